// SPDX-License-Identifier: GPL-3.0-or-later
// The window's keyboard and what it tells screen readers: the keys' handler,
// the commands' shortcuts, and the events that follow each drawing. The
// rules themselves are interaction/pagekeys.h; README.md, "Keyboard" and
// "Screen readers", gives what a user meets.
#include "window/calendarwindow.h"

#include "interaction/pagekeys.h"
#include "interaction/spokentexts.h"
#include "page/geometry.h"
#include "window/contextmenu.h"
#include "window/errorbox.h"
#include "window/pageaccessible.h"
#include "window/pageview.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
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
    // in a program: Home today's year, Ctrl+G "go to" a year, Ctrl+L the
    // letters' face, F1 the credit (help), Ctrl+D and Ctrl+E switch Sunday
    // (« Dimanche ») and the weeks (« sEmaine ») to the other item of their
    // pair.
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
    switchKey(m_menu->sundayMenu(), Qt::CTRL | Qt::Key_D, [this] {
        setSundayPosition(m_sundayPosition == SundayPosition::End ? SundayPosition::Start : SundayPosition::End);
    });
    switchKey(m_menu->weekLayoutMenu(), Qt::CTRL | Qt::Key_E,
              [this] { setWeekLayout(m_weekLayout == WeekLayout::Rows ? WeekLayout::Columns : WeekLayout::Rows); });
}

PagePlace CalendarWindow::pagePlace() const
{
    return {m_shownYear, m_pickedDay};
}

namespace {

// A cell's box takes in its grid lines: one pixel more than the cell each
// way.
constexpr int gridLine = 1;

// The banner's top, in page pixels (as inBannerBand).
constexpr int bannerTop = 4;

} // namespace

// The picked day's cell; with no pick on the page, the year in the banner.
QRect CalendarWindow::keyboardPlace() const
{
    const CellSize size = m_cellSize;
    if (const std::optional<std::chrono::year_month_day> picked = pickOnPage(pagePlace())) {
        const Point corner = dayCellCorner(size, {weekLayout(), sundayPosition()}, *picked);
        return QRect(corner.x, corner.y, size.w + gridLine, size.h + gridLine);
    }
    return yearPlace();
}

// Two cells wide, centred where the year is written (yearPosition), one cell
// high from the banner's top.
QRect CalendarWindow::yearPlace() const
{
    const CellSize size = m_cellSize;
    const int centre = yearPosition(size, 0, 0).x;
    return QRect(centre - size.w, bannerTop, 2 * size.w + gridLine, size.h + gridLine);
}

void CalendarWindow::keyPressEvent(QKeyEvent *event)
{
    // Also a key that reaches the window without the page having the focus
    // (no window manager made it active).
    m_pageView->noteKeyPress();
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

bool CalendarWindow::pageKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // With a modifier the key is left to shortcuts; the keypad's mark is none.
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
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
    // Back from the menu, a dialog or another window, the page gets the
    // focus as a whole: readers are told where on it the keyboard is. Qt
    // tells them of the page once the focus has moved, hence the queue.
    // The focus also moves while the window is destroyed: the view, not a
    // member of a window half gone, is compared.
    QWidget *view = m_pageView;
    connect(qApp, &QApplication::focusChanged, view, [this, view](QWidget *, QWidget *now) {
        if (now == view)
            QMetaObject::invokeMethod(this, &CalendarWindow::focusKeyboardPlace, Qt::QueuedConnection);
    });
}

void CalendarWindow::notifyReaders(QAccessibleEvent &&event)
{
    if (m_accessibilityNotifier)
        m_accessibilityNotifier(&event);
    else if (QAccessible::isActive())
        QAccessible::updateAccessibility(&event);
}

QAccessibleInterface *CalendarWindow::keyboardPlaceAccessible() const
{
    if (const std::optional<std::chrono::year_month_day> picked = pickOnPage(pagePlace()))
        return dayAccessible(m_pageView, monthOf(*picked), dayOf(*picked));
    return yearAccessible(m_pageView);
}

void CalendarWindow::focusKeyboardPlace()
{
    if (!m_pageView->hasFocus() || (!m_accessibilityNotifier && !QAccessible::isActive()))
        return;
    if (QAccessibleInterface *place = keyboardPlaceAccessible())
        notifyReaders(QAccessibleEvent(place, QAccessible::Focus));
}

// The keyboard's place moves as a calendar's focus does: readers follow the
// focus and speak what gets it, the picked day's cell or, with no pick on
// the page, the year in the banner. A new layout leaves the focus where it
// is; the notice says it, once, as the menu's items do.
void CalendarWindow::announcePage()
{
    const PagePlace shown = pagePlace();
    const SpokenPlace place{shown.year, pickOnPage(shown), m_weekLayout, m_sundayPosition};
    // The first drawing only notes the place: nothing has changed for a
    // reader yet.
    const std::optional<SpokenPlace> before = std::exchange(m_spokenPlace, place);
    if (!before || *before == place)
        return;
    // Ctrl+D and Ctrl+E change one of the two at a time, a menu item too.
    if (before->sundayPosition != place.sundayPosition)
        m_pageNotice = sundayPositionText(place.sundayPosition);
    else if (before->weekLayout != place.weekLayout)
        m_pageNotice = weekLayoutText(place.weekLayout);
    if (!m_accessibilityNotifier && !QAccessible::isActive())
        return;
    if (before->sundayPosition != place.sundayPosition || before->weekLayout != place.weekLayout)
        if (QAccessibleInterface *notice = noticeAccessible(m_pageView))
            notifyReaders(QAccessibleEvent(notice, QAccessible::ObjectShow));
    if (before->year == place.year && before->picked == place.picked)
        return;
    QAccessible::State selection;
    selection.selected = true;
    if (before->year != place.year)
        notifyReaders(QAccessibleEvent(m_pageView, QAccessible::NameChanged));
    else if (before->picked)
        if (QAccessibleInterface *old = dayAccessible(m_pageView, monthOf(*before->picked), dayOf(*before->picked)))
            notifyReaders(QAccessibleStateChangeEvent(old, selection));
    QAccessibleInterface *now = keyboardPlaceAccessible();
    if (!now)
        return;
    if (place.picked)
        notifyReaders(QAccessibleStateChangeEvent(now, selection));
    notifyReaders(QAccessibleEvent(now, QAccessible::Focus));
}

} // namespace jourmois
