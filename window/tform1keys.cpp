// SPDX-License-Identifier: GPL-3.0-or-later
// The window's keyboard and what it tells screen readers: the keys' handler,
// the commands' shortcuts, and the events that follow each drawing.
#include "window/tform1.h"

#include "window/errorbox.h"
#include "window/imagecontrol.h"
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

void TForm1::setUpKeyboard()
{
    // The page takes the focus when the window is activated, by Tab or by a
    // click, so that keys reach the window.
    Image1->setFocusPolicy(Qt::StrongFocus);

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
    shortcut(Aujourdhui1, {QKeySequence(Qt::Key_Home)});
    shortcut(Anne1, {QKeySequence(Qt::CTRL | Qt::Key_G)});
    shortcut(Police1, {QKeySequence(Qt::CTRL | Qt::Key_L)});
    shortcut(Enregistrer1, standard(QKeySequence::Save, Qt::CTRL | Qt::Key_S));
    shortcut(Imprimer1, standard(QKeySequence::Print, Qt::CTRL | Qt::Key_P));
    shortcut(Credit1, {QKeySequence(Qt::Key_F1)});
    shortcut(Quitter1, standard(QKeySequence::Quit, Qt::CTRL | Qt::Key_Q));

    // A submenu's own item opens it and runs nothing; its key switches the
    // pair to the item not checked, through that item's handler.
    const auto switchKey = [&](QMenu *submenu, QKeyCombination key, std::function<void()> handler) {
        QAction *action = submenu->menuAction();
        shortcut(action, {QKeySequence(key)});
        connect(action, &QAction::triggered, this, std::move(handler), Qt::QueuedConnection);
    };
    switchKey(Dimanche1, Qt::CTRL | Qt::Key_D, [this] { Fin1->isChecked() ? Debut1Click() : Fin1Click(); });
    switchKey(Semaine, Qt::CTRL | Qt::Key_E,
              [this] { Horizontal1->isChecked() ? Vertical1Click() : Horizontal1Click(); });
}

PageView TForm1::pageView() const
{
    return {DecodeDate(datecourante).year, datechoisie};
}

// The picked day's cell, grid lines included; with no pick on the page, the
// middle of the banner, where the year is.
QRect TForm1::keyboardPlace() const
{
    const CellSize size{largeur, hauteur};
    if (const std::optional<DateValue> picked = pickOnPage(pageView())) {
        const YearMonthDay day = DecodeDate(*picked);
        const Point corner = dayCellCorner(size, {orientation(), sundayPosition()}, day.year, day.month, day.day);
        return QRect(corner.x, corner.y, size.w + 1, size.h + 1);
    }
    return yearPlace();
}

QRect TForm1::yearPlace() const
{
    return QRect(13 * largeur + 10, 4, 2 * largeur + 1, hauteur + 1);
}

void TForm1::keyPressEvent(QKeyEvent *event)
{
    // Also a key that reaches the window without the page having the focus
    // (no window manager made it active).
    Image1->keyPressed();
    if (pageKeyDown(event->key(), event->modifiers()) || commandKeyDown(event))
        return;
    QWidget::keyPressEvent(event);
}

// Qt runs a window's shortcuts only while the window system has made it the
// active one; a window system without a window manager never does, yet gives
// the window the keys while the pointer is over it. A command's key that
// reaches the window here was not taken as a shortcut: it runs the command
// all the same, so that the commands' keys work whenever the page's do.
bool TForm1::commandKeyDown(const QKeyEvent *event)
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

bool TForm1::pageKeyDown(int key, Qt::KeyboardModifiers shift)
{
    // With a modifier the key is left to shortcuts.
    if (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key == Qt::Key_Home) {
        Aujourdhui1Click();
        return true;
    }
    bool pageKey = false;
    guarded(this, [&] {
        const PageView before = pageView();
        const std::optional<PageView> after = pageAfterKey(before, datedujour, {orientation(), sundayPosition()}, key);
        if (!after)
            return;
        pageKey = true;
        if (*after == before)
            return;
        // A new year is shown as the arrows show it: same month, day 1.
        if (after->year != before.year)
            datecourante = EncodeDate(after->year, DecodeDate(datecourante).month, 1);
        datechoisie = after->picked;
        dessine();
    });
    return pageKey;
}

// ---- Screen readers -----------------------------------------------------

void TForm1::setUpAccessibility()
{
    installPageAccessibility();
    // Every change of the year or the pick is followed by a drawing.
    connect(this, &TForm1::drawn, this, &TForm1::announcePage);
    connect(this, &TForm1::drawn, this, [this] { Image1->setKeyboardPlace(keyboardPlace()); });
}

// The keyboard's place moves as a calendar's focus does: readers follow the
// focus and speak what gets it, the picked day's cell or, with no pick on
// the page, the year in the banner.
void TForm1::announcePage()
{
    const PageView view = pageView();
    const SpokenPlace place{view.year, pickOnPage(view)};
    // The first drawing only notes the place: nothing has changed for a
    // reader yet.
    const std::optional<SpokenPlace> before = std::exchange(m_spokenPlace, place);
    if (!before || *before == place)
        return;
    const auto notify = [this](QAccessibleEvent &&event) {
        if (accessibilityNotifier)
            accessibilityNotifier(&event);
        else
            QAccessible::updateAccessibility(&event);
    };
    if (!accessibilityNotifier && !QAccessible::isActive())
        return;
    const auto cell = [this](DateValue day) {
        const YearMonthDay date = DecodeDate(day);
        return dayAccessible(Image1, date.month, date.day);
    };
    QAccessible::State selection;
    selection.selected = true;
    if (before->year != place.year)
        notify(QAccessibleEvent(Image1, QAccessible::NameChanged));
    else if (before->picked)
        if (QAccessibleInterface *old = cell(*before->picked))
            notify(QAccessibleStateChangeEvent(old, selection));
    if (!place.picked) {
        if (QAccessibleInterface *year = yearAccessible(Image1))
            notify(QAccessibleEvent(year, QAccessible::Focus));
        return;
    }
    if (QAccessibleInterface *now = cell(*place.picked)) {
        notify(QAccessibleStateChangeEvent(now, selection));
        notify(QAccessibleEvent(now, QAccessible::Focus));
    }
}

} // namespace jourmois
