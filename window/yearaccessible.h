// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/accessibleleaf.h"
#include "window/pagepart.h"

namespace jourmois {

// The shown year in the banner, where the keyboard is while no day of that
// year is picked; named as the page is, by calendarName. One is made per
// year shown: a reader that follows the focus speaks each new year, where
// it would say nothing of the page, already focused, renamed. Valid while
// its year is shown.
class YearAccessible : public AccessibleLeaf, private PagePart
{
public:
    YearAccessible(QWidget *view, QAccessible::Id page, int year);

    bool isValid() const override;
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QRect rect() const override;

private:
    QAccessible::Id m_page;
    int m_year;
};

} // namespace jourmois
