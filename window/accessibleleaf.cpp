// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/accessibleleaf.h"

namespace jourmois {

QObject *AccessibleLeaf::object() const
{
    return nullptr;
}

void AccessibleLeaf::setText(QAccessible::Text, const QString &) {}

QAccessibleInterface *AccessibleLeaf::child(int) const
{
    return nullptr;
}

int AccessibleLeaf::childCount() const
{
    return 0;
}

int AccessibleLeaf::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

QAccessibleInterface *AccessibleLeaf::childAt(int, int) const
{
    return nullptr;
}

} // namespace jourmois
