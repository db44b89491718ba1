// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/fittedfont.h"

#include <algorithm>

namespace jourmois {

namespace {

constexpr int defaultPointSize = 8;

} // namespace

FittedFont::FittedFont(const QString &name, int height, bool bold)
    : m_font(fitted(name, height, bold))
    , m_metrics(m_font)
    , m_ascent(m_metrics.ascent())
    , m_cellHeight(height > 0 ? std::max(height, m_metrics.height()) : m_metrics.height())
{
}

QFont FittedFont::fitted(const QString &name, int height, bool bold)
{
    QFont font(name);
    font.setBold(bold);
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    // Hinted the same way whatever the screen: left to itself, Qt drops
    // hinting in a program whose screens are scaled, and the page saved from
    // such a session would not be the page saved from another.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    if (height > 0) {
        auto cellAt = [&font](int pixelSize) {
            font.setPixelSize(pixelSize);
            return QFontMetrics(font).height();
        };
        // The cell grows with the pixel size in a near-constant ratio: the
        // size that ratio gives, then a step at a time to the largest that
        // fits (each size measured costs a font lookup).
        const int cell = height;
        const int atCell = cellAt(cell);
        int size = atCell <= cell ? cell : std::clamp(int(qint64(cell) * cell / atCell), 1, cell);
        if (cellAt(size) <= cell) {
            while (size < cell && cellAt(size + 1) <= cell)
                ++size;
        } else {
            while (size > 1 && cellAt(size - 1) > cell)
                --size;
            size = std::max(size - 1, 1);
        }
        font.setPixelSize(size);
    } else {
        font.setPointSize(defaultPointSize);
    }
    return font;
}

} // namespace jourmois
