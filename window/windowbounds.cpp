// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/windowbounds.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace jourmois {

namespace {

// Converts between outer window bounds and client area with the last plausible frame, and limits
// repeated requests for a snapped size. Outer sizes set before a non-empty frame is believed are
// converted with the margins held so far and also kept pending; frameReported converts them again,
// once, unless sizeImposed has dropped them. Bounds are computed in long long and clamped to int,
// so extreme inputs saturate instead of overflowing.
int toInt(long long value)
{
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

bool plausible(FrameMargins frame)
{
    for (const int margin : {frame.left, frame.top, frame.right, frame.bottom})
        if (margin < 0 || margin > WindowBounds::largestMargin)
            return false;
    return true;
}

int atLeastOne(long long value)
{
    return toInt(std::max<long long>(value, 1));
}

} // namespace

WindowBounds::WindowBounds(bool knowsPosition)
    : m_knowsPosition(knowsPosition)
{
}

std::optional<ClientSize> WindowBounds::frameReported(FrameMargins reading, ClientSize client)
{
    if (!plausible(reading))
        return std::nullopt;
    m_frame = reading;
    // An all-zero reading is stored but does not end the wait, so the pending sizes survive until
    // real margins come.
    if (m_frameKnown || reading == FrameMargins{})
        return std::nullopt;
    m_frameKnown = true;
    if (!m_pendingWidth && !m_pendingHeight)
        return std::nullopt;
    // A pending outer width of 800 with side margins of 4 and 4 gives a client width of 792; a
    // dimension with nothing pending keeps the client's present value.
    const ClientSize size{m_pendingWidth ? atLeastOne(*m_pendingWidth - (long long)m_frame.width()) : client.width,
                          m_pendingHeight ? atLeastOne(*m_pendingHeight - (long long)m_frame.height())
                                          : client.height};
    m_pendingWidth.reset();
    m_pendingHeight.reset();
    return size;
}

int WindowBounds::top(int clientTop) const
{
    return m_knowsPosition ? toInt((long long)clientTop - m_frame.top) : m_top;
}

int WindowBounds::left(int clientLeft) const
{
    return m_knowsPosition ? toInt((long long)clientLeft - m_frame.left) : m_left;
}

int WindowBounds::width(int clientWidth) const
{
    return toInt((long long)clientWidth + m_frame.width());
}

int WindowBounds::height(int clientHeight) const
{
    return toInt((long long)clientHeight + m_frame.height());
}

int WindowBounds::setTop(int top)
{
    // Kept unclamped, since top() gives it back where positions are unknown; only the position to
    // request is limited.
    m_top = top;
    return std::clamp(top, -positionLimit, positionLimit);
}

int WindowBounds::setLeft(int left)
{
    m_left = left;
    return std::clamp(left, -positionLimit, positionLimit);
}

int WindowBounds::setWidth(int width)
{
    if (!m_frameKnown)
        m_pendingWidth = width;
    return atLeastOne((long long)width - m_frame.width());
}

int WindowBounds::setHeight(int height)
{
    if (!m_frameKnown)
        m_pendingHeight = height;
    return atLeastOne((long long)height - m_frame.height());
}

void WindowBounds::sizeImposed()
{
    m_pendingWidth.reset();
    m_pendingHeight.reset();
}

ClientSize WindowBounds::largestClient() const
{
    return {atLeastOne(largestWidth - m_frame.width()), atLeastOne(largestHeight - m_frame.height())};
}

bool WindowBounds::askForSnap(ClientSize reported, ClientSize snapped, int tolerance)
{
    if (std::abs(reported.width - snapped.width) <= tolerance && std::abs(reported.height - snapped.height) <= tolerance)
        return false;
    // The same pair again means the last request changed nothing. The first request counts as 0
    // refusals, and a new reported or snapped size starts the count afresh.
    if (m_snapFrom == reported && m_snapTo == snapped) {
        if (++m_refusals >= refusalsTaken)
            return false;
    } else {
        m_refusals = 0;
        m_snapFrom = reported;
        m_snapTo = snapped;
    }
    return true;
}

} // namespace jourmois
