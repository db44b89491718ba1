// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/yearpage.h"

#include "page/canvas.h"
#include "page/pagenames.h"

#include <algorithm>

namespace jourmois {

namespace {

// Text centred in a cell, measured in the current font.
void centreInCell(Canvas &canvas, CellSize size, Point cell, const QString &text)
{
    const Point at = centredText(size, cell, canvas.textWidth(text), canvas.fontHeight());
    canvas.drawText(at.x, at.y, text);
}

// Draws N - 1 joined segments. The figure is closed only if the last point repeats the first.
template<size_t N>
void polyline(Canvas &canvas, const std::array<Point, N> &points)
{
    canvas.moveTo(points[0].x, points[0].y);
    for (size_t k = 1; k < N; ++k)
        canvas.lineTo(points[k].x, points[k].y);
}

} // namespace

// Pen, brush and font are state of the canvas and carry over from one step to the next, so the
// order of the calls matters: a font must be set before a text is measured, and a colour before
// what is drawn with it.
void paintYearPage(Canvas &canvas, const YearPage &state)
{
    const CellSize size{state.cellSize.w, state.cellSize.h};

    // Only the shown part is cleared: drawing left beyond it stays.
    canvas.setBrushColor(PageColor::white);
    canvas.setPenColor(PageColor::white);
    canvas.setFontColor(PageColor::white);
    canvas.drawRect(0, 0, state.visibleSize.width(), state.visibleSize.height());
    // Black from here on: the grid drawn with this pen is also what bounds the white refill around
    // a holiday's disc.
    canvas.setPenColor(PageColor::black);

    const int year = state.shownYear;
    // The smaller side of the cell less 6, and at least 1: a cell 30 by 22 gives 16, and one only
    // 5 wide gives 1 instead of -1.
    const int fontHeight = std::max(size.h < size.w ? size.h - 6 : size.w - 6, 1);

    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            const int month = monthOfBlock(i, j);
            const Point origin = blockOrigin(size, i, j);
            auto cellAt = [&](Point cell) { return cellOrigin(size, origin, cell); };

            // Set again for each block, since the block before it ended in black and not bold.
            canvas.setFontColor(PageColor::blue);
            canvas.setFontName(state.fontFamily);
            canvas.setFontBold(true);
            canvas.setFontHeight(fontHeight);

            // Weekday labels: the first two characters of the abbreviated
            // names, on white.
            for (int k = 0; k < 7; ++k) {
                const std::chrono::weekday weekday = weekdayOfSlot(k, state.sundayPosition);
                canvas.setFontColor(weekday == std::chrono::Sunday ? PageColor::red : PageColor::blue);
                centreInCell(canvas, size, cellAt(labelCell(k, state.weekLayout)), weekdayLabel(weekday));
            }

            const int first = firstDaySlot(year, month, state.sundayPosition);

            polyline(canvas, boxOutline(size, origin));
            for (const Line &line : gridLines(size, origin)) {
                canvas.moveTo(line.from.x, line.from.y);
                canvas.lineTo(line.to.x, line.to.y);
            }

            const int days = daysInMonth(year, month);
            // Asked once per month: bit n stands for day n, so the loop below tests a bit instead
            // of working out the holidays for each day.
            const std::uint32_t holidays = holidaysOfMonth(year, month);
            const std::chrono::year_month monthOfYear = std::chrono::year{year} / month;
            for (int n = 1; n <= days; ++n) {
                // Days counted from the first slot of the first week. With the 1st in slot 6, day
                // 1 is in slot 6 of week 0, and day 2, at position 7, in slot 0 of week 1.
                const int position = first + n - 1;
                const int slot = position % 7;
                const Point cell = cellAt(dayCell(slot, position / 7, state.weekLayout));

                // Undoes what the day before may have left: its colour, and bold after a holiday.
                canvas.setFontColor(PageColor::black);
                canvas.setFontBold(false);
                if (slot == sundaySlot(state.sundayPosition))
                    canvas.setFontColor(PageColor::red);
                canvas.setBrushColor(PageColor::white);

                const bool mark = holidays >> n & 1; // isPublicHoliday(year, month, n)
                const Box disc = discBox(size, cell);
                // The brush stays yellow while the number is drawn, and turns white only for the
                // refill.
                if (mark) {
                    canvas.setBrushColor(PageColor::yellow);
                    canvas.setFontBold(true);
                    canvas.drawEllipse(disc.left, disc.top, disc.right, disc.bottom);
                }

                const std::chrono::year_month_day date = monthOfYear / n;
                // The last colour set wins: green for the picked day over fuchsia for today, over
                // red for a Sunday, over black.
                if (date == state.today)
                    canvas.setFontColor(PageColor::fuchsia);
                if (state.pickedDay && date == *state.pickedDay)
                    canvas.setFontColor(PageColor::green);

                centreInCell(canvas, size, cell, dayNumberText(n));

                if (mark) {
                    // The number's box may cover the rim, and a box as wide
                    // as the cell the grid line beside it: both are drawn
                    // again, so that the corners outside the disc go back to
                    // white and the refill stays in the cell.
                    canvas.drawArc(disc.left, disc.top, disc.right, disc.bottom);
                    for (const Line &side : cellSides(size, cell)) {
                        canvas.moveTo(side.from.x, side.from.y);
                        canvas.lineTo(side.to.x, side.to.y);
                    }
                    canvas.setBrushColor(PageColor::white);
                    const Point seed = refillSeed(cell);
                    canvas.floodFill(seed.x, seed.y, PageColor::black);
                }
            }

            // The last day of the month may have left red or bold, and the name must be measured
            // in the font it is drawn in.
            canvas.setBrushColor(PageColor::white);
            canvas.setFontColor(PageColor::black);
            canvas.setFontBold(false);

            const QString &name = monthName(month);
            const Point at = monthNamePosition(size, origin, canvas.textWidth(name), canvas.fontHeight());
            canvas.drawText(at.x, at.y, name);
        }
    }

    // Drawn with the font, black and white brush that the last block left set.
    const QString yearString = yearText(year);
    const Point at = yearPosition(size, canvas.textWidth(yearString), canvas.fontHeight());
    canvas.drawText(at.x, at.y, yearString);

    polyline(canvas, bannerFrame(size));

    canvas.setBrushColor(PageColor::blue);
    const auto down = downArrow(size);
    canvas.drawPolygon(down);
    canvas.setBrushColor(PageColor::red);
    const auto up = upArrow(size);
    canvas.drawPolygon(up);
}

} // namespace jourmois
