// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interaction/pagekeys.h"
#include "window/accessibleleaf.h"
#include "window/pagepart.h"

namespace jourmois {

// One of the year arrows, a button named by yearArrowName: the blue one
// (Direction::Down, the year before) or the red one (the year after). Its
// press steps the year once, as Page Up / Page Down do; a held arrow's
// repeat is the pointer's alone.
class YearArrowAccessible : public AccessibleLeaf, public QAccessibleActionInterface, private PagePart
{
public:
    YearArrowAccessible(QWidget *view, Direction direction);

    bool isValid() const override;
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    // The arrow's triangle on the screen.
    QRect rect() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    QString localizedActionName(const QString &actionName) const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    static bool isPress(const QString &actionName);
    int pageKey() const;

    Direction m_direction;
};

} // namespace jourmois
