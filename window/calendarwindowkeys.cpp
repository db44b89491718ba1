// SPDX-License-Identifier: GPL-3.0-or-later
// The window's keyboard and what it tells screen readers: the keys' handler,
// the commands' shortcuts, and the events that follow each drawing.
#include "window/calendarwindow.h"

#include "window/contextmenu.h"
#include "window/errorbox.h"
#include "window/pageview.h"
#include "window/pageaccessible.h"
#include "window/pagekeys.h"

#include <QAccessible>
#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>

#include <functional>
#include <utility>

namespace jourmois {

// ---- Keyboard -----------------------------------------------------------

void CalendarWindow::setUpKeyboard()
{
    // The page takes the focus when the window is activated, by Tab or by a
    // click, so that keys reach the window.
    m_pageView->setFocusPolicy(Qt::StrongFocus);

    // Every command has a key, shown beside its caption. The actions belong
    // to the window too, so the keys work with the menu closed; their
    // commands stay queued. Save, print and quit take the desktop's standard
    // keys, Ctrl+S, Ctrl+P and Ctrl+Q where its key scheme names none
    // (Windows-like schemes have no quit key). The others are keys no desktop
    // (GNOME, KDE, Xfce, openbox) takes for itself nor gives another meaning
    // in a program: Home today's year, Ctrl+G "go to" a year, Ctrl+L the letters' face, F1 the
    // credit (help), Ctrl+D and Ctrl+E switch Sunday ("Dimanche") and the
    // weeks ("sEmaine") to the other item of their pair.
    const auto shortcut = [this](QAction *action, const QList<QKeySequence> &keys) {
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
        addAction(action);
    };
    const auto standard = [](QKeySequence::StandardKey key, QKeyCombination fallback) {
        QList<QKeySequence> keys = QKeySequence::keyBindings(key);
        return keys.isEmpty() ? QList<QKeySequence>{QKeySequence(fallback)} : keys;
    };
    shortcut(m_menu->todayAction(), {QKeySequence(Qt::Key_Home)});
    shortcut(m_menu->goToYearAction(), {QKeySequence(Qt::CTRL | Qt::Key_G)});
    shortcut(m_menu->fontAction(), {QKeySequence(Qt::CTRL | Qt::Key_L)});
    shortcut(m_menu->saveAction(), standard(QKeySequence::Save, Qt::CTRL | Qt::Key_S));
    shortcut(m_menu->printAction(), standard(QKeySequence::Print, Qt::CTRL | Qt::Key_P));
    shortcut(m_menu->creditsAction(), {QKeySequence(Qt::Key_F1)});
    shortcut(m_menu->quitAction(), standard(QKeySequence::Quit, Qt::CTRL | Qt::Key_Q));

    // A submenu's own item opens it and runs nothing; its key switches the
    // pair to the item not checked, through that item's handler.
    const auto switchKey = [&](QMenu *submenu, QKeyCombination key, std::function<void()> handler) {
        QAction *action = submenu->menuAction();
        shortcut(action, {QKeySequence(key)});
        connect(action, &QAction::triggered, this, std::move(handler), Qt::QueuedConnection);
    };
    switchKey(m_menu->sundayMenu(), Qt::CTRL | Qt::Key_D, [this] { m_menu->sundayLastAction()->isChecked() ? setSundayPosition(SundayPosition::Start) : setSundayPosition(SundayPosition::End); });
    switchKey(m_menu->weekLayoutMenu(), Qt::CTRL | Qt::Key_E,
              [this] { m_menu->weeksInRowsAction()->isChecked() ? setWeekLayout(WeekLayout::Columns) : setWeekLayout(WeekLayout::Rows); });
}

PagePlace CalendarWindow::pagePlace() const
{
    return {m_shownYear, m_pickedDay};
}

// The picked day's cell, grid lines included; with no pick on the page, the
// middle of the banner, where the year is.
QRect CalendarWindow::keyboardPlace() const
{
    const CellSize size = m_cellSize;
    if (const std::optional<DateValue> picked = pickOnPage(pagePlace())) {
        const YearMonthDay day = DecodeDate(*picked);
        const Point corner = dayCellCorner(size, {weekLayout(), sundayPosition()}, day.year, day.month, day.day);
        return QRect(corner.x, corner.y, size.w + 1, size.h + 1);
    }
    return yearPlace();
}

QRect CalendarWindow::yearPlace() const
{
    return QRect(13 * m_cellSize.w + 10, 4, 2 * m_cellSize.w + 1, m_cellSize.h + 1);
}

void CalendarWindow::keyPressEvent(QKeyEvent *event)
{
    // Also a key that reaches the window without the page having the focus
    // (no window manager made it active).
    m_pageView->keyPressed();
    if (pageKeyDown(event->key(), event->modifiers()) || commandKeyDown(event))
        return;
    QWidget::keyPressEvent(event);
}

// Qt runs a window's shortcuts only while the window system has made it the
// active one; a window system without a window manager never does, yet gives
// the window the keys while the pointer is over it. A command's key that
// reaches the window here was not taken as a shortcut: it runs the command
// all the same, so that the commands' keys work whenever the page's do.
bool CalendarWindow::commandKeyDown(const QKeyEvent *event)
{
    const QKeySequence pressed(event->keyCombination());
    for (QAction *action : actions()) {
        if (action->isEnabled() && action->shortcuts().contains(pressed)) {
            action->trigger();
            return true;
        }
    }
    return false;
}

bool CalendarWindow::pageKeyDown(int key, Qt::KeyboardModifiers shift)
{
    // With a modifier the key is left to shortcuts.
    if (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key == Qt::Key_Home) {
        showCurrentYear();
        return true;
    }
    bool pageKey = false;
    guarded(this, [&] {
        const PagePlace before = pagePlace();
        const std::optional<PagePlace> after = pageAfterKey(before, m_today, {weekLayout(), sundayPosition()}, key);
        if (!after)
            return;
        pageKey = true;
        if (*after == before)
            return;
        // A new year is shown as the arrows show it: same month, day 1.
        if (after->year != before.year)
            m_shownYear = after->year;
        m_pickedDay = after->picked;
        redrawPage();
    });
    return pageKey;
}

// ---- Screen readers -----------------------------------------------------

void CalendarWindow::setUpAccessibility()
{
    installPageAccessibility();
    // Every change of the year or the pick is followed by a drawing.
    connect(this, &CalendarWindow::drawn, this, &CalendarWindow::announcePage);
    connect(this, &CalendarWindow::drawn, this, [this] { m_pageView->setKeyboardPlace(keyboardPlace()); });
}

// The keyboard's place moves as a calendar's focus does: readers follow the
// focus and speak what gets it, the picked day's cell or, with no pick on
// the page, the year in the banner.
void CalendarWindow::announcePage()
{
    const PagePlace view = pagePlace();
    const SpokenPlace place{view.year, pickOnPage(view)};
    // The first drawing only notes the place: nothing has changed for a
    // reader yet.
    const std::optional<SpokenPlace> before = std::exchange(m_spokenPlace, place);
    if (!before || *before == place)
        return;
    const auto notify = [this](QAccessibleEvent &&event) {
        if (m_accessibilityNotifier)
            m_accessibilityNotifier(&event);
        else
            QAccessible::updateAccessibility(&event);
    };
    if (!m_accessibilityNotifier && !QAccessible::isActive())
        return;
    const auto cell = [this](DateValue day) {
        const YearMonthDay date = DecodeDate(day);
        return dayAccessible(m_pageView, date.month, date.day);
    };
    QAccessible::State selection;
    selection.selected = true;
    if (before->year != place.year)
        notify(QAccessibleEvent(m_pageView, QAccessible::NameChanged));
    else if (before->picked)
        if (QAccessibleInterface *old = cell(*before->picked))
            notify(QAccessibleStateChangeEvent(old, selection));
    if (!place.picked) {
        if (QAccessibleInterface *year = yearAccessible(m_pageView))
            notify(QAccessibleEvent(year, QAccessible::Focus));
        return;
    }
    if (QAccessibleInterface *now = cell(*place.picked)) {
        notify(QAccessibleStateChangeEvent(now, selection));
        notify(QAccessibleEvent(now, QAccessible::Focus));
    }
}

} // namespace jourmois
