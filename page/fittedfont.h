// SPDX-License-Identifier: GPL-3.0-or-later
// A font of the page: a face at the height the canvas was asked for.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QString>

namespace jourmois {

class FittedFont
{
public:
    // height as the canvas takes it: a positive height is the character cell
    // (ascent plus descent, internal leading included), and the font is the
    // largest pixel size whose cell fits in it, at least 1; any other height
    // is the default size, 8 points.
    FittedFont(const QString &name, int height, bool bold);

    const QFont &font() const { return m_font; }
    const QFontMetrics &metrics() const { return m_metrics; }
    int ascent() const { return m_ascent; }
    // The height of a text's box: the height asked for, or the font's own
    // cell where that is taller (a 1-pixel font is taller than 1) or where
    // none was asked for.
    int cellHeight() const { return m_cellHeight; }

private:
    static QFont fitted(const QString &name, int height, bool bold);

    QFont m_font;
    QFontMetrics m_metrics;
    int m_ascent;
    int m_cellHeight;
};

} // namespace jourmois
