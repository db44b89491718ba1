// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/dessine.h"

#include "page/canvas.h"
#include "page/pagenames.h"

#include <algorithm>

namespace jourmois {

namespace {

// Text centred in a cell, measured in the current font.
void centreInCell(Canvas &canvas, CellSize size, Point cell, const QString &text)
{
    const Point at = centredText(size, cell, canvas.TextWidth(text), canvas.fontHeight());
    canvas.TextOut(at.x, at.y, text);
}

template<size_t N>
void polyline(Canvas &canvas, const std::array<Point, N> &points)
{
    canvas.MoveTo(points[0].x, points[0].y);
    for (size_t k = 1; k < N; ++k)
        canvas.LineTo(points[k].x, points[k].y);
}

} // namespace

void dessine(Canvas &canvas, const PageState &state)
{
    const CellSize size{state.largeur, state.hauteur};

    // Only the shown part is cleared: drawing left beyond it stays.
    canvas.setBrushColor(PageColor::white);
    canvas.setPenColor(PageColor::white);
    canvas.setFontColor(PageColor::white);
    canvas.Rectangle(0, 0, state.visibleWidth, state.visibleHeight);
    canvas.setPenColor(PageColor::black);

    const int year = DecodeDate(state.datecourante).year;
    const int fontHeight = std::max(size.h < size.w ? size.h - 6 : size.w - 6, 1);

    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            const int month = monthOfBlock(i, j);
            const Point origin = blockOrigin(size, i, j);
            auto cellAt = [&](Point cell) { return cellOrigin(size, origin, cell); };

            canvas.setFontColor(PageColor::blue);
            canvas.setFontName(state.police);
            canvas.setFontBold(true);
            canvas.setFontHeight(fontHeight);

            // Weekday labels: the first two characters of the abbreviated
            // names, on white.
            for (int k = 0; k < 7; ++k) {
                const int weekday = weekdayOfSlot(k, state.sunday);
                canvas.setFontColor(weekday == Sunday ? PageColor::red : PageColor::blue);
                centreInCell(canvas, size, cellAt(labelCell(k, state.orientation)), weekdayLabel(weekday));
            }

            const int first = decalage(year, month, state.sunday);

            polyline(canvas, boxOutline(size, origin));
            for (const Line &line : gridLines(size, origin)) {
                canvas.MoveTo(line.from.x, line.from.y);
                canvas.LineTo(line.to.x, line.to.y);
            }

            const int days = joursdumois(year, month);
            const std::uint32_t holidays = holidaysOfMonth(year, month);
            const DateValue firstDay = EncodeDate(year, month, 1);
            for (int n = 1; n <= days; ++n) {
                const int position = first + n - 1;
                const int slot = position % 7;
                const Point cell = cellAt(dayCell(slot, position / 7, state.orientation));

                canvas.setFontColor(PageColor::black);
                canvas.setFontBold(false);
                if (slot == sundaySlot(state.sunday))
                    canvas.setFontColor(PageColor::red);
                canvas.setBrushColor(PageColor::white);

                const bool mark = holidays >> n & 1; // ferie(year, month, n)
                const Box disc = discBox(size, cell);
                if (mark) {
                    canvas.setBrushColor(PageColor::yellow);
                    canvas.setFontBold(true);
                    canvas.Ellipse(disc.left, disc.top, disc.right, disc.bottom);
                }

                const DateValue date = firstDay + (n - 1); // EncodeDate(year, month, n)
                if (date == state.datedujour)
                    canvas.setFontColor(PageColor::fuchsia);
                if (state.datechoisie && date == *state.datechoisie)
                    canvas.setFontColor(PageColor::green);

                centreInCell(canvas, size, cell, dayNumberText(n));

                if (mark) {
                    // The number's box may cover the rim, and a box as wide
                    // as the cell the grid line beside it: both are drawn
                    // again, so that the corners outside the disc go back to
                    // white and the refill stays in the cell.
                    canvas.Arc(disc.left, disc.top, disc.right, disc.bottom);
                    for (const Line &side : cellSides(size, cell)) {
                        canvas.MoveTo(side.from.x, side.from.y);
                        canvas.LineTo(side.to.x, side.to.y);
                    }
                    canvas.setBrushColor(PageColor::white);
                    const Point seed = refillSeed(cell);
                    canvas.FloodFill(seed.x, seed.y, PageColor::black);
                }
            }

            canvas.setBrushColor(PageColor::white);
            canvas.setFontColor(PageColor::black);
            canvas.setFontBold(false);

            const QString &name = monthName(month);
            const Point at = monthNamePosition(size, origin, canvas.TextWidth(name), canvas.fontHeight());
            canvas.TextOut(at.x, at.y, name);
        }
    }

    const QString yearString = yearText(year);
    const Point at = yearPosition(size, canvas.TextWidth(yearString), canvas.fontHeight());
    canvas.TextOut(at.x, at.y, yearString);

    polyline(canvas, bannerFrame(size));

    canvas.setBrushColor(PageColor::blue);
    const auto down = downArrow(size);
    canvas.Polygon(down);
    canvas.setBrushColor(PageColor::red);
    const auto up = upArrow(size);
    canvas.Polygon(up);
}

} // namespace jourmois
