// SPDX-License-Identifier: GPL-3.0-or-later
// Direct access to the pixels of a 32-bit surface, for one drawing operation:
// rows of QRgb, clipped fills of one colour.
#pragma once

#include <QImage>
#include <QRgb>

#include <algorithm>
#include <cwchar>

namespace jourmois {

class Pixels
{
public:
    // image must be 32 bits per pixel, of the given size and row length (in
    // pixels). Only the pixels' address is asked of it: writing to them
    // detaches a shared image, and its size does not change.
    Pixels(QImage &image, QSize size, qsizetype rowLength)
        : m_bits(reinterpret_cast<QRgb *>(image.bits()))
        , m_stride(rowLength)
        , m_width(size.width())
        , m_height(size.height())
    {
    }

    int width() const { return m_width; }
    int height() const { return m_height; }
    qsizetype stride() const { return m_stride; }
    QRgb &at(int x, int y) { return m_bits[y * m_stride + x]; }

    // Pixels x1 .. x2 - 1 of row y, clipped.
    void fillSpan(int y, int x1, int x2, QRgb color)
    {
        if (y < 0 || y >= m_height)
            return;
        x1 = std::max(x1, 0);
        x2 = std::min(x2, m_width);
        if (x1 < x2)
            fill(&at(x1, y), x2 - x1, color);
    }

    // Columns left .. right - 1 of rows top .. bottom - 1, clipped.
    void fillBox(int left, int top, int right, int bottom, QRgb color)
    {
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, m_width);
        bottom = std::min(bottom, m_height);
        for (int row = top; row < bottom && left < right; ++row)
            fill(&at(left, row), right - left, color);
    }

    // n pixels of one colour from p. Through the C library's wide-character
    // fill, which uses the widest stores the processor has: at -O2 (the
    // program's build) std::fill_n is left scalar. In bench_page, pinned to
    // one core, std::fill_n makes clearing the largest page at scale 2 take
    // 5.5 ms instead of 3.6–3.9 ms and its whole drawing 10.3–10.4 ms instead
    // of 8.4–8.8 ms (the default page at scale 1: 439 us instead of 365 us),
    // where that drawing and its copy to the screen must fit in one 60 Hz
    // frame.
    static void fill(QRgb *p, qsizetype n, QRgb color)
    {
        static_assert(sizeof(wchar_t) == sizeof(QRgb));
        std::wmemset(reinterpret_cast<wchar_t *>(p), static_cast<wchar_t>(color), size_t(n));
    }

private:
    QRgb *m_bits;
    qsizetype m_stride;
    int m_width;
    int m_height;
};

} // namespace jourmois
