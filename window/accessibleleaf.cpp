// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/accessibleleaf.h"

namespace jourmois {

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
