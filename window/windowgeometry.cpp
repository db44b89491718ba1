// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/windowgeometry.h"

#include "page/geometry.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

namespace jourmois {

namespace {

// Converts outer bounds to client sizes and back through the last plausible frame, fits a window
// to the screens and decides which size to request next. Requested sizes enter m_asked through
// sizeAsked; sizeReported matches each report against that queue and notes a differing answer in
// m_imposed, which askForSnap and settled consult so as not to ask in vain. stateChanged marks a
// return to the normal state, and settled uses the mark to give back m_normal. The methods only
// record and return values: the caller makes the actual requests and must report them through
// sizeAsked.
int toInt(long long value)
{
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

bool plausible(FrameMargins frame)
{
    for (const int margin : {frame.left, frame.top, frame.right, frame.bottom})
        if (margin < 0 || margin > WindowGeometry::largestMargin)
            return false;
    return true;
}

bool near(ClientSize a, ClientSize b, int tolerance)
{
    return std::abs(a.width - b.width) <= tolerance && std::abs(a.height - b.height) <= tolerance;
}

int atLeastOne(long long value)
{
    return toInt(std::max<long long>(value, 1));
}

// The overlap of two areas, across and down; negative where they are apart.
ClientSize overlap(Area a, Area b)
{
    // Nearest far edge less farthest near edge: spans 0..100 and 80..180 give 100 - 80 = 20, while
    // 0..100 and 150..250 give -50.
    const long long across = std::min<long long>((long long)a.left + a.width, (long long)b.left + b.width)
        - std::max(a.left, b.left);
    const long long down = std::min<long long>((long long)a.top + a.height, (long long)b.top + b.height)
        - std::max(a.top, b.top);
    return {toInt(across), toInt(down)};
}

// The largest snapped length (the page's margins and whole cells of
// `cell`) of at most `room`, at least the bare margins.
int snappedWithin(int room, int margins, int cell)
{
    // With margins 20, cell 30 and room 100, 80 / 30 leaves 2 whole cells, so the result is 80.
    // Room smaller than the margins still gives the margins, which then exceed it.
    return margins + std::max(0, (room - margins) / cell) * cell;
}

// Moved in as far as needed for [start, start + length) to end within
// [low, low + room), never before low.
int movedIn(int start, int length, int low, int room)
{
    // With low 0, room 1000 and length 300, a start of 900 becomes 700. If the length exceeds the
    // room, this end lies before low and low wins, keeping the near edge in view.
    const long long end = (long long)low + room - length;
    return toInt(std::max<long long>(low, std::min<long long>(start, end)));
}

} // namespace

WindowGeometry::WindowGeometry(bool knowsPosition)
    : m_knowsPosition(knowsPosition)
{
}

std::optional<ClientSize> WindowGeometry::frameReported(FrameMargins reading, ClientSize client)
{
    if (!plausible(reading))
        return std::nullopt;
    m_frame = reading;
    if (m_frameKnown || reading == FrameMargins{})
        return std::nullopt;
    m_frameKnown = true;
    if (!m_pendingWidth && !m_pendingHeight)
        return std::nullopt;
    // Only the dimensions set before the frame was known are recomputed; the other keeps the
    // client's present value, so a size set in one direction leaves the other alone.
    const ClientSize size{m_pendingWidth ? atLeastOne(*m_pendingWidth - (long long)m_frame.width()) : client.width,
                          m_pendingHeight ? atLeastOne(*m_pendingHeight - (long long)m_frame.height()) : client.height};
    m_pendingWidth.reset();
    m_pendingHeight.reset();
    return size;
}

int WindowGeometry::top(int clientTop) const
{
    return m_knowsPosition ? toInt((long long)clientTop - m_frame.top) : m_top;
}

int WindowGeometry::left(int clientLeft) const
{
    return m_knowsPosition ? toInt((long long)clientLeft - m_frame.left) : m_left;
}

int WindowGeometry::width(int clientWidth) const
{
    return toInt((long long)clientWidth + m_frame.width());
}

int WindowGeometry::height(int clientHeight) const
{
    return toInt((long long)clientHeight + m_frame.height());
}

int WindowGeometry::setTop(int top)
{
    m_top = top;
    return std::clamp(top, -positionLimit, positionLimit);
}

int WindowGeometry::setLeft(int left)
{
    m_left = left;
    return std::clamp(left, -positionLimit, positionLimit);
}

int WindowGeometry::setWidth(int width)
{
    if (!m_frameKnown)
        m_pendingWidth = width;
    return atLeastOne((long long)width - m_frame.width());
}

int WindowGeometry::setHeight(int height)
{
    if (!m_frameKnown)
        m_pendingHeight = height;
    return atLeastOne((long long)height - m_frame.height());
}

void WindowGeometry::sizeImposed()
{
    m_pendingWidth.reset();
    m_pendingHeight.reset();
}

ClientSize WindowGeometry::largestClient() const
{
    return {atLeastOne(largestWidth - m_frame.width()), atLeastOne(largestHeight - m_frame.height())};
}

Area WindowGeometry::placed(Area outer, const std::vector<Area> &screens, int titleBar, Area defaultPlace)
{
    if (screens.empty())
        return outer;
    const Area given = outer;
    // A window smaller than a title bar counts whole.
    const auto reachable = [&](Area frame) {
        // The lower bound of 1 demands a real overlap even for a zero title bar or frame size, so
        // areas that merely touch do not count.
        const int across = std::max(1, std::min(titleBar, frame.width));
        const int down = std::max(1, std::min(titleBar, frame.height));
        return std::any_of(screens.begin(), screens.end(), [&](Area screen) {
            const ClientSize shared = overlap(frame, screen);
            return shared.width >= across && shared.height >= down;
        });
    };
    if (m_knowsPosition && !reachable(outer)) {
        outer.left = defaultPlace.left;
        outer.top = defaultPlace.top;
    }
    // Its screen: the one it overlaps most.
    Area screen = screens.front();
    long long most = 0;
    if (m_knowsPosition) {
        for (const Area candidate : screens) {
            const ClientSize shared = overlap(outer, candidate);
            // Negative overlaps are raised to 0 before multiplying; otherwise a screen apart both
            // ways, say -50 by -40, would score 2000. With no overlap at all the first screen
            // stays, and on a tie the earlier one.
            const long long size = (long long)std::max(shared.width, 0) * std::max(shared.height, 0);
            if (size > most) {
                most = size;
                screen = candidate;
            }
        }
    }
    const bool wider = outer.width > screen.width;
    const bool higher = outer.height > screen.height;
    // Only the client area is made of margins and whole cells, so the frame is taken off before
    // snapping and added back after. The difference between the page widths for 1 and 0 is one
    // cell.
    if (wider)
        outer.width = snappedWithin(screen.width - m_frame.width(), pageWidth(0), pageWidth(1) - pageWidth(0))
            + m_frame.width();
    if (higher)
        outer.height = snappedWithin(screen.height - m_frame.height(), pageHeight(0), pageHeight(1) - pageHeight(0))
            + m_frame.height();
    // Each direction is judged alone: a window that is only too wide keeps its top, unless an
    // earlier call has already brought it in.
    if (m_knowsPosition && (wider || m_broughtIn))
        outer.left = movedIn(outer.left, outer.width, screen.left, screen.width);
    if (m_knowsPosition && (higher || m_broughtIn))
        outer.top = movedIn(outer.top, outer.height, screen.top, screen.height);
    m_broughtIn = m_broughtIn || !(outer == given);
    return outer;
}

void WindowGeometry::sizeAsked(ClientSize size)
{
    if (m_asked.size() >= askedKept)
        m_asked.erase(m_asked.begin());
    m_asked.push_back(size);
    // In the other states the size is not noted, so the one to give back on restore is not
    // overwritten.
    if (m_state == State::Normal)
        m_normal = size;
}

WindowGeometry::Answer WindowGeometry::sizeReported(ClientSize size, int tolerance, bool managed)
{
    // Without a window manager a size matching no request empties the queue, which leads to
    // Outside just below.
    if (!managed
        && std::none_of(m_asked.begin(), m_asked.end(), [&](ClientSize asked) { return near(asked, size, tolerance); }))
        m_asked.clear();
    if (m_asked.empty()) {
        // Reports repeating the imposed size keep it noted, so askForSnap stays silent; a
        // different size forgets it and allows snapping again.
        if (m_imposed && !near(*m_imposed, size, tolerance))
            m_imposed.reset();
        return Answer::Outside;
    }
    // The last request is tried first: after asking for A, B and A again, a report of A answers
    // everything, not just the first A.
    if (near(m_asked.back(), size, tolerance)) {
        m_asked.clear();
        m_imposed.reset();
        return Answer::Granted;
    }
    // A request asked in steps (the width, then the height) is answered
    // step by step by a window system that grants each.
    const auto earlier = std::find_if(m_asked.begin(), m_asked.end(),
                                      [&](ClientSize asked) { return near(asked, size, tolerance); });
    if (earlier != m_asked.end()) {
        // Requests older than the match go with it, as a later one has been answered; those after
        // it keep waiting.
        m_asked.erase(m_asked.begin(), earlier + 1);
        return Answer::OnTheWay;
    }
    m_asked.clear();
    m_imposed = size;
    return Answer::Imposed;
}

bool WindowGeometry::askForSnap(ClientSize reported, ClientSize snapped, int tolerance) const
{
    if (near(reported, snapped, tolerance))
        return false;
    return !(m_imposed && near(*m_imposed, reported, tolerance));
}

void WindowGeometry::stateChanged(State state)
{
    if (state == m_state)
        return;
    // The mark outlives a new maximising before things settle, because settled() returns before
    // reading it in any other state.
    if (state == State::Normal)
        m_restoring = true;
    m_state = state;
}

std::optional<ClientSize> WindowGeometry::settled(ClientSize current, ClientSize snapped, int tolerance)
{
    if (m_state != State::Normal)
        return std::nullopt;
    // The exchange comes first so that the mark is cleared even when there is nothing to give
    // back: a restore asks for the old size at most once.
    if (std::exchange(m_restoring, false) && m_normal && !near(*m_normal, current, tolerance))
        return *m_normal;
    if (!askForSnap(current, snapped, tolerance)) {
        // Within the rounding of a fractional scale, but not exactly the
        // size (a window manager may round the window as it maps it): asked
        // for exactly, once.
        if (!(current == snapped) && !(m_imposed && near(*m_imposed, current, tolerance))
            && m_exactlyAsked != snapped) {
            m_exactlyAsked = snapped;
            return snapped;
        }
        // Reached also for a size the window manager imposed, so that one too becomes the size a
        // later restore gives back.
        m_normal = current;
        return std::nullopt;
    }
    return snapped;
}

} // namespace jourmois
