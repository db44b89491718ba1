// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class QAction;
class QMenu;

namespace jourmois {

// An item of the page's menu for screen readers, as Qt's own menu item is,
// but with the key binding readers speak: Qt gives the item's key alone,
// which AT-SPI readers take for the key sequence that reaches the item
// through the menus and do not say; here it is the third field of
// "mnemonic;sequence;shortcut", as the bridge's readers expect, so that an
// item is read with the key shown beside it (« Année Ctrl+G »).
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    MenuItemAccessible(QMenu *menu, QAction *action);

    bool isValid() const override;
    QObject *object() const override;
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    // A submenu's item has the submenu as its one child.
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override;
    QAccessible::State state() const override;
    QRect rect() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // Press runs the item; a submenu's item shows its submenu.
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_action;
};

// Marks `menu` as one whose items are MenuItemAccessible, and lets Qt's
// accessibility make them so. Marking a menu again changes nothing.
void useMenuItemAccessibility(QMenu *menu);

} // namespace jourmois
