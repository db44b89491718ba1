// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleInterface>

namespace jourmois {

// A part of the page with no children, for screen readers: an arrow, a day,
// the year in the banner.
class AccessibleLeaf : public QAccessibleInterface
{
public:
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
};

} // namespace jourmois
