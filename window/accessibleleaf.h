// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleInterface>

namespace jourmois {

// A part of the page with no children, for screen readers: an arrow, a day,
// the year in the banner. Each is drawn on the page, not a widget of its
// own, and its name is the page's to say: no object, no text to set.
class AccessibleLeaf : public QAccessibleInterface
{
public:
    QObject *object() const override;
    void setText(QAccessible::Text, const QString &) override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
};

} // namespace jourmois
