// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/accessibleleaf.h"
#include "window/pagepart.h"

namespace jourmois {

// What the page last said of a change readers cannot see from the focus,
// such as Sunday moved or the weeks turned (CalendarWindow::pageNotice): a
// notification, shown each time it says something new, which readers speak
// as it shows. Hidden while it has said nothing.
class NoticeAccessible : public AccessibleLeaf, private PagePart
{
public:
    explicit NoticeAccessible(QWidget *view);

    bool isValid() const override;
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    // None: it is not drawn, and no point of the page is its.
    QRect rect() const override;
};

} // namespace jourmois
