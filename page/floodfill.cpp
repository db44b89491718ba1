// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/floodfill.h"

#include <vector>

namespace jourmois::floodfill {

namespace {

// Colours are compared on their RGB part only.
constexpr QRgb rgbOf(QRgb color)
{
    return color & 0x00FFFFFF;
}

// A run of pixels the fill has filled: columns left .. right of a row.
struct Span
{
    int row;
    int left;
    int right;
};

// A run of a row the fill has yet to look at, next to the filled run it came
// from on row `row - direction`.
struct Run
{
    int row;
    int left;
    int right;
    int direction;
};

} // namespace

// Scanline fill: each run to look at lies across from a filled run, and what
// leaks past the ends of that run is followed back the other way.
void fill(Pixels &pixels, int x, int y, QRgb border, QRgb brush)
{
    const int width = pixels.width(), height = pixels.height();
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    const QRgb stop = rgbOf(border);
    if (rgbOf(pixels.at(x, y)) == stop)
        return;

    const QRgb marked = rgbOf(brush);
    const auto open = [stop](QRgb pixel) { return (pixel & 0xFF000000) != 0 && rgbOf(pixel) != stop; };

    std::vector<Run> stack;
    std::vector<Span> spans;
    const auto push = [&](int row, int left, int right, int direction) {
        if (row + direction >= 0 && row + direction < height)
            stack.push_back({row + direction, left, right, direction});
    };
    // The whole open run of the row through column, marked and kept.
    const auto fillRun = [&](QRgb *line, int row, int column) {
        int left = column, right = column;
        while (left > 0 && open(line[left - 1]))
            --left;
        while (right + 1 < width && open(line[right + 1]))
            ++right;
        Pixels::fill(line + left, right + 1 - left, marked);
        spans.push_back({row, left, right});
        return spans.back();
    };
    // The seed's own run first, then both of its neighbours.
    const Span first = fillRun(&pixels.at(0, y), y, x);
    push(y, first.left, first.right, 1);
    push(y, first.left, first.right, -1);
    while (!stack.empty()) {
        const Run run = stack.back();
        stack.pop_back();
        QRgb *line = &pixels.at(0, run.row);
        int column = run.left;
        while (column <= run.right) {
            if (!open(line[column])) {
                ++column;
                continue;
            }
            const auto [row, left, right] = fillRun(line, run.row, column);
            push(row, left, right, run.direction);
            if (left < run.left - 1)
                push(run.row, left, run.left - 2, -run.direction);
            if (right > run.right + 1)
                push(run.row, run.right + 2, right, -run.direction);
            column = right + 2;
        }
    }
    for (const Span &span : spans)
        Pixels::fill(&pixels.at(span.left, span.row), span.right + 1 - span.left, brush);
}

} // namespace jourmois::floodfill
