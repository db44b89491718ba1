// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/menuitemaccessible.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QWindow>

namespace jourmois {

namespace {

// The dynamic property that marks a menu of the page's.
constexpr char ownMenu[] = "jourmoisMenuItems";

// An action can be associated with several objects, so the search goes on until it finds a menu
// that carries the mark; null means the action is not one of ours.
QMenu *ownMenuOf(QAction *action)
{
    for (QObject *associated : action->associatedObjects())
        if (auto *menu = qobject_cast<QMenu *>(associated); menu && menu->property(ownMenu).toBool())
            return menu;
    return nullptr;
}

// Qt tries a class name and then its base classes, so actions of a derived class get here as
// "QAction" too. Null leaves the object to the other factories; an interface returned belongs to
// Qt's accessibility cache.
QAccessibleInterface *menuItemFactory(const QString &className, QObject *object)
{
    if (className != QLatin1String("QAction"))
        return nullptr;
    auto *action = qobject_cast<QAction *>(object);
    QMenu *menu = action ? ownMenuOf(action) : nullptr;
    return menu ? new MenuItemAccessible(menu, action) : nullptr;
}

// A caption as shown: without its mnemonic's mark ("A&nnée", "&&").
QString shownCaption(const QString &caption)
{
    QString shown;
    for (qsizetype k = 0; k < caption.size(); ++k) {
        // Skips the mark and takes the next character as it is, so "&&" gives "&"; a lone "&" at
        // the very end stays.
        if (caption[k] == QLatin1Char('&') && k + 1 < caption.size())
            ++k;
        shown += caption[k];
    }
    return shown;
}

} // namespace

MenuItemAccessible::MenuItemAccessible(QMenu *menu, QAction *action)
    : m_menu(menu)
    , m_action(action)
{
}

// state, rect and doAction ask this before they use the menu and the action together.
bool MenuItemAccessible::isValid() const
{
    return m_menu && m_action;
}

QObject *MenuItemAccessible::object() const
{
    return m_action;
}

QWindow *MenuItemAccessible::window() const
{
    return m_menu ? m_menu->windowHandle() : nullptr;
}

QAccessibleInterface *MenuItemAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(m_menu);
}

// A submenu is the item's one possible child, at index 0; childCount must agree with this.
QAccessibleInterface *MenuItemAccessible::child(int index) const
{
    if (index != 0 || !m_action || !m_action->menu())
        return nullptr;
    return QAccessible::queryAccessibleInterface(m_action->menu());
}

int MenuItemAccessible::childCount() const
{
    return m_action && m_action->menu() ? 1 : 0;
}

int MenuItemAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // Qt keeps one interface per object, so comparing pointers is enough. The null test comes
    // first because child(0) is null without a submenu and would match a null argument.
    return child && child == this->child(0) ? 0 : -1;
}

QAccessibleInterface *MenuItemAccessible::childAt(int, int) const
{
    return nullptr;
}

QAccessible::Role MenuItemAccessible::role() const
{
    return m_action && m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
}

QString MenuItemAccessible::text(QAccessible::Text t) const
{
    if (!m_action)
        return {};
    switch (t) {
    case QAccessible::Name:
        return shownCaption(m_action->text());
    case QAccessible::Accelerator:
        return m_action->shortcut().toString(QKeySequence::NativeText);
    default:
        return {};
    }
}

void MenuItemAccessible::setText(QAccessible::Text, const QString &) {}

QAccessible::State MenuItemAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invisible = true;
        return state;
    }
    // A closed menu may still have an active action, so focus also requires the item to be shown.
    const bool shown = m_menu->isVisible() && m_action->isVisible();
    state.invisible = !shown;
    state.disabled = !m_action->isEnabled();
    state.focusable = true;
    state.focused = shown && m_menu->activeAction() == m_action;
    state.checkable = m_action->isCheckable();
    state.checked = m_action->isChecked();
    state.hasPopup = m_action->menu() != nullptr;
    return state;
}

QRect MenuItemAccessible::rect() const
{
    if (!isValid())
        return {};
    // The geometry is in the menu's own coordinates; only the corner needs mapping to the screen.
    const QRect box = m_menu->actionGeometry(m_action);
    return QRect(m_menu->mapToGlobal(box.topLeft()), box.size());
}

void *MenuItemAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast comes before the conversion to void *, which loses the type: the action interface
    // is a separate base and may lie at another address.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
}

// Offers at most one action, and none for a separator or a disabled item. doAction and
// keyBindingsForAction check names against this list, so they refuse the same items.
QStringList MenuItemAccessible::actionNames() const
{
    if (!m_action || m_action->isSeparator() || !m_action->isEnabled())
        return {};
    return {m_action->menu() ? showMenuAction() : pressAction()};
}

void MenuItemAccessible::doAction(const QString &actionName)
{
    if (!isValid() || !actionNames().contains(actionName))
        return;
    // An item with a submenu has no command to trigger, so it becomes the menu's active item. For
    // the others, trigger() acts like a user's pick: it moves the mark of a checkable item and
    // emits the signal ContextMenu listens to.
    if (m_action->menu())
        m_menu->setActiveAction(m_action);
    else
        m_action->trigger();
}

// The mnemonic as the menu takes it, a bare letter; no sequence, as the
// page's menu opens from the pointer; the key beside the caption.
QStringList MenuItemAccessible::keyBindingsForAction(const QString &actionName) const
{
    if (!actionNames().contains(actionName))
        return {};
    // The mnemonic of "&Police" is Alt+P; key() drops the modifier and leaves "P". An empty
    // sequence has no first key to read, hence the test.
    const QKeySequence mnemonic = QKeySequence::mnemonic(m_action->text());
    const QString letter = mnemonic.isEmpty() ? QString()
                                              : QKeySequence(mnemonic[0].key()).toString(QKeySequence::NativeText);
    // The parts are mnemonic, sequence and shortcut, the middle one left empty: "P;;Ctrl+P" for a
    // shortcut of Ctrl+P, "P;;" without one.
    return {QStringLiteral("%1;;%2").arg(letter, text(QAccessible::Accelerator))};
}

void useMenuItemAccessibility(QMenu *menu)
{
    // The static's initialiser runs on the first call only, so one factory serves every menu;
    // later calls just mark theirs.
    static const bool installed = [] {
        QAccessible::installFactory(menuItemFactory);
        return true;
    }();
    Q_UNUSED(installed);
    menu->setProperty(ownMenu, true);
}

} // namespace jourmois
