// SPDX-License-Identifier: GPL-3.0-or-later
// Layout of the year page, as pure functions of the cell size w × h (a
// CellSize).
//
// From top to bottom: a 4-pixel margin, the banner (one cell high), a 4-pixel
// gap, three rows of month boxes eight cells high separated by 4-pixel gaps,
// a 4-pixel margin. From left to right: a 4-pixel margin, four boxes seven
// cells wide separated by 4-pixel gaps, a 4-pixel margin. So the page is
// 28·w + 20 by 25·h + 20 pixels. All divisions truncate toward zero.
#pragma once

#include <array>
#include <limits>

namespace jourmois {

// How the weeks are laid out in a month's grid.
enum class WeekLayout {
    Rows,    // the week runs along a row (the default)
    Columns, // the week runs down a column
};

struct Point
{
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(const Point &, const Point &) = default;
};

struct Line
{
    Point from;
    Point to;
    friend constexpr bool operator==(const Line &, const Line &) = default;
};

// A box whose right and bottom edges are outside, as the canvas takes it.
struct Box
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend constexpr bool operator==(const Box &, const Box &) = default;
};

struct CellSize
{
    int w = 0;
    int h = 0;
    friend constexpr bool operator==(const CellSize &, const CellSize &) = default;
};

// The page's grid: a month is six weeks of seven days, a week a row (or a
// column); the twelve months stand in three rows of four.
inline constexpr int daysPerWeek = 7;
inline constexpr int weeksPerMonth = 6;
inline constexpr int monthsPerYear = 12;
inline constexpr int monthsPerBlockRow = 4;

// The page's pixels outside its cells, across and down alike: the two 4-pixel
// margins and three 4-pixel gaps (between the four boxes of a row; between
// the banner and the three rows of boxes); and its cells: four boxes of seven
// across, the banner and three boxes of eight down.
inline constexpr int pageFrame = 20;
inline constexpr int cellsAcross = 28;
inline constexpr int cellsDown = 25;

// Cell size for a client area; below 48 × 45 pixels a dimension is 0.
constexpr CellSize cellSize(int clientWidth, int clientHeight)
{
    return {(clientWidth - pageFrame) / cellsAcross, (clientHeight - pageFrame) / cellsDown};
}

constexpr int pageWidth(int w)
{
    return cellsAcross * w + pageFrame;
}
constexpr int pageHeight(int h)
{
    return cellsDown * h + pageFrame;
}

// Origin of month block (i, j): block row i = 0..2, block column j = 0..3,
// holding month 4·i + j + 1.
constexpr Point blockOrigin(CellSize size, int i, int j)
{
    return {j * (7 * size.w + 4) + 4, i * (8 * size.h + 4) + 8};
}

constexpr int monthOfBlock(int i, int j)
{
    return 4 * i + j + 1;
}

// Top-left corner of cell (column, row) of the block at origin: column
// 0..6, row 0..8, as labelCell and dayCell give them.
constexpr Point cellOrigin(CellSize size, Point origin, Point cell)
{
    return {origin.x + cell.x * size.w, origin.y + cell.y * size.h};
}

// The banner frame, a closed outline of five points.
constexpr std::array<Point, 5> bannerFrame(CellSize size)
{
    const auto [w, h] = size;
    return {{{4, 4}, {4, h + 4}, {28 * w + 16, h + 4}, {28 * w + 16, 4}, {4, 4}}};
}

// The outline of a month box: rows 1..8 of the block (row 1 holds the name).
constexpr std::array<Point, 5> boxOutline(CellSize size, Point origin)
{
    const auto [w, h] = size;
    const auto [x0, y0] = origin;
    return {{{x0, y0 + h}, {x0, y0 + 9 * h}, {x0 + 7 * w, y0 + 9 * h}, {x0 + 7 * w, y0 + h}, {x0, y0 + h}}};
}

// The grid of a box: seven horizontal lines (rows 2..8), then six vertical
// lines (columns 1..6) from row 2 down; the month-name row is not divided.
constexpr std::array<Line, 13> gridLines(CellSize size, Point origin)
{
    const auto [w, h] = size;
    const auto [x0, y0] = origin;
    std::array<Line, 13> lines{};
    for (int l = 2; l <= 8; ++l)
        lines[l - 2] = {{x0, y0 + l * h}, {x0 + 7 * w, y0 + l * h}};
    for (int m = 1; m <= 6; ++m)
        lines[6 + m] = {{x0 + m * w, y0 + 2 * h}, {x0 + m * w, y0 + 9 * h}};
    return lines;
}

// Cell (column, row) of weekday label k = 0..6.
constexpr Point labelCell(int k, WeekLayout orientation)
{
    return orientation == WeekLayout::Rows ? Point{k, 2} : Point{0, k + 2};
}

// Cell (column, row) of the day in week slot 0..6 and week row 0..5.
constexpr Point dayCell(int slot, int weekRow, WeekLayout orientation)
{
    return orientation == WeekLayout::Rows ? Point{slot, weekRow + 3} : Point{weekRow + 1, slot + 2};
}

// Top-left corner of a text of width textWidth in a cell whose top-left
// corner is cell, with fontHeight the pixel height set on the font.
constexpr Point centredText(CellSize size, Point cell, int textWidth, int fontHeight)
{
    return {cell.x + size.w / 2 - textWidth / 2, cell.y + size.h / 2 - fontHeight / 2};
}

// The month name, centred over the box width in row 1.
constexpr Point monthNamePosition(CellSize size, Point origin, int textWidth, int fontHeight)
{
    const auto [w, h] = size;
    return {origin.x + (7 * w) / 2 - textWidth / 2, origin.y + h + h / 2 - fontHeight / 2};
}

// The year, centred in the banner.
constexpr Point yearPosition(CellSize size, int textWidth, int fontHeight)
{
    return {14 * size.w + 10 - textWidth / 2, size.h / 2 + 4 - fontHeight / 2};
}

// The box of a holiday disc in a cell whose top-left corner is cell.
constexpr Box discBox(CellSize size, Point cell)
{
    return {cell.x + 2, cell.y + 2, cell.x + size.w - 1, cell.y + size.h - 1};
}

// The four grid lines around a cell whose top-left corner is cell: top,
// left, bottom, right, each drawn rightward or downward as the grid's own.
constexpr std::array<Line, 4> cellSides(CellSize size, Point cell)
{
    const auto [w, h] = size;
    const auto [x, y] = cell;
    return {{{{x, y}, {x + w, y}}, {{x, y}, {x, y + h}}, {{x, y + h}, {x + w, y + h}}, {{x + w, y}, {x + w, y + h}}}};
}

// Where the refill of the cell corners outside the disc starts.
constexpr Point refillSeed(Point cell)
{
    return {cell.x + 1, cell.y + 1};
}

// The year-down arrow (blue), pointing down.
constexpr std::array<Point, 3> downArrow(CellSize size)
{
    const auto [w, h] = size;
    const int q4 = w / 4, q8 = w / 8;
    const int x = 12 * w + 8;
    return {{{x + q4, h + 2}, {x + q8, 6}, {x + q4 + q8, 6}}};
}

// The year-up arrow (red), pointing up.
constexpr std::array<Point, 3> upArrow(CellSize size)
{
    const auto [w, h] = size;
    const int q2 = w / 2, q4 = w / 4, q8 = w / 8;
    const int x = 15 * w + 12 + q2;
    return {{{x + q4, 6}, {x + q8, h + 2}, {x + q4 + q8, h + 2}}};
}

// The banner band, where presses go to the arrows: 4 ≤ x, 4 ≤ y < h + 4.
constexpr bool inBannerBand(CellSize size, Point at)
{
    return at.x >= 4 && at.y >= 4 && at.y < size.h + 4;
}

// The press zones of the arrows in the banner band, wider than the
// triangles; the year-up zone reaches on past the page's right edge.
constexpr Box yearDownZone(CellSize size)
{
    return {6 * size.w + 5, 4, 12 * size.w + size.w / 2 + 8, size.h + 4};
}

constexpr Box yearUpZone(CellSize size)
{
    return {15 * size.w + size.w / 2 + 13, 4, std::numeric_limits<int>::max(), size.h + 4};
}

// A point of the banner band in the arrows' zones, by column.
constexpr bool inYearDownZone(CellSize size, int x)
{
    const Box zone = yearDownZone(size);
    return zone.left <= x && x < zone.right;
}

constexpr bool inYearUpZone(CellSize size, int x)
{
    return x >= yearUpZone(size).left;
}

} // namespace jourmois
