// SPDX-License-Identifier: GPL-3.0-or-later
// The window's outer bounds as the settings file keeps them, and the frame
// that turns them into the client area the page is drawn in; the place a
// window gets on the screens there are; what the window system answers to
// the sizes asked for, and what its window states do to them. Decided here,
// free of any window system, so that every reading of the real one can be
// tested with made-up frames, screens and answers.
//
// Outer bounds are the frame's: what the window manager adds (title bar,
// borders) around the client area. The window system tells the frame only
// once it has framed the shown window, sometimes with a false reading first
// (a frame window still 1 × 1 gives negative margins); on Wayland no window
// knows its global position at all. Sizes are in device-independent pixels.
#pragma once

#include <optional>
#include <vector>

namespace jourmois {

// The frame around the client area, in pixels on each side.
struct FrameMargins
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    constexpr int width() const { return left + right; }
    constexpr int height() const { return top + bottom; }
    friend constexpr bool operator==(const FrameMargins &, const FrameMargins &) = default;
};

struct ClientSize
{
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(const ClientSize &, const ClientSize &) = default;
};

// A rectangle of the desktop: a window's outer bounds, or the available
// area of a screen (the screen less its panels and docks).
struct Area
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(const Area &, const Area &) = default;
};

class WindowGeometry
{
public:
    // The largest outer size; the drawing surface is this big.
    static constexpr int largestWidth = 1600;
    static constexpr int largestHeight = 1200;
    // A margin beyond this is no frame but a false reading.
    static constexpr int largestMargin = 256;
    // Window positions handed to the window system stay within this, so that
    // no coordinate arithmetic of the window system overflows; X11 itself
    // keeps only 16 bits.
    static constexpr int positionLimit = 1 << 24;

    // knowsPosition: whether the window system tells and sets the window's
    // global position (false on Wayland).
    explicit WindowGeometry(bool knowsPosition = true);

    // ---- The frame -------------------------------------------------------

    // A reading of the frame from the window system, around a client area
    // of size `client`. Believed when every margin lies in 0..largestMargin;
    // otherwise ignored and the last believed frame stays. The first
    // believed frame that is not empty ends the wait for the frame: an outer
    // size set meanwhile is returned, as the client size to set now.
    std::optional<ClientSize> frameReported(FrameMargins reading, ClientSize client);

    // The frame last believed; empty until one is.
    FrameMargins frame() const { return m_frame; }

    // ---- Outer bounds ----------------------------------------------------

    // The outer bounds of a client area at (clientLeft, clientTop) of this
    // size. Where the window system keeps the position to itself, top and
    // left are the last ones set (the settings file's or the defaults).
    // Within the 32-bit range whatever the inputs.
    int top(int clientTop) const;
    int left(int clientLeft) const;
    int width(int clientWidth) const;
    int height(int clientHeight) const;

    // Where the settings put the frame; the position to ask the window
    // system for, within positionLimit.
    int setTop(int top);
    int setLeft(int left);

    // The client width or height for an outer one, with the frame known so
    // far, at least 1 (a window has a pixel at least). Until the frame is
    // known the outer size is also kept, for frameReported to apply again.
    int setWidth(int width);
    int setHeight(int height);

    // A size the window system set that this program did not ask for (the
    // user's drag, a tiling or maximising window manager): an outer size
    // still waiting for the frame no longer applies.
    void sizeImposed();

    // The largest client area: the largest outer size less the frame, at
    // least 1 × 1 whatever the reading.
    ClientSize largestClient() const;

    // Whether a frame has been believed yet.
    bool frameKnown() const { return m_frameKnown; }

    // Where a window of these outer bounds is to be on screens with these
    // available areas, conservatively, as Qt's own restoreGeometry does:
    // - where the window system tells and sets positions, a frame that
    //   overlaps no available area by a title bar's height at least, across
    //   and down, goes to `defaultPlace` (a screen unplugged since, or a
    //   desktop made smaller, would leave it where no one sees it);
    // - a window larger than the available area of its screen (the one it
    //   overlaps most; the first one where there is none) gets the largest
    //   client area of whole cells that fits there, and is moved in as far
    //   as it then needs to be, its bottom-right corner within reach.
    // A window that fits its screen keeps its bounds exactly; one brought in
    // once is kept whole on its screen at the next call (its frame, known
    // later, may have made it larger). Without positions (Wayland),
    // `screens` is the window's own and only the size may change.
    Area placed(Area outer, const std::vector<Area> &screens, int titleBar, Area defaultPlace);

    // ---- What the window system answers -------------------------------

    // A client size this program asks the window system for.
    void sizeAsked(ClientSize size);

    // How a size the window system reports (at each report it makes, also
    // one that changes nothing) stands to the sizes asked for, within
    // `tolerance` pixels each way. `managed`: a window manager stands
    // between the requests and the window and may answer with a size of its
    // own. Without one every request is granted as it comes, so a size
    // other than those asked was set from outside, even with requests
    // waiting: their reports may be merged into a later one, or never come
    // for a request that changed nothing.
    enum class Answer {
        Granted,  // the size last asked for: every request answered
        OnTheWay, // one asked for before it: the answer to the last is to come
        Imposed,  // another size in answer to a request: the window manager's own
        Outside,  // no request waiting, or no window manager: set from outside
    };
    Answer sizeReported(ClientSize size, int tolerance = 0, bool managed = true);

    // ---- Snapping --------------------------------------------------------

    // Whether to ask for the snapped client size after the window system
    // reported `reported`. Yes, unless it is already that size (within
    // `tolerance` pixels each way), or the window system answered a request
    // with that size of its own (a tiling window manager does, and keeps
    // it): asking again would only be refused, round after round. A window
    // system that grants a request answers with the size asked for, so a
    // size from outside afterwards, the same one again included, is asked
    // to snap once more.
    bool askForSnap(ClientSize reported, ClientSize snapped, int tolerance = 0) const;

    // ---- Window states ---------------------------------------------------

    enum class State { Normal, Maximised, FullScreen };

    // The window system has changed the window's state. A size it set
    // before the window system had settled belongs to the new state (it
    // comes with, or just before, the change), never to the user.
    void stateChanged(State state);
    State state() const { return m_state; }

    // The window system has been quiet for a while since its last size,
    // `current`, for which `snapped` is the snapped size: in the normal
    // state, the size to ask for now, if any. Back from maximised or full
    // screen, that is the size the window had before, unless the window
    // system gave it back itself; otherwise the snapped size, as
    // askForSnap has it, or, once, the snapped size exactly where the window
    // is within `tolerance` of it. A size kept (or asked for) in the normal
    // state is the one a later restore gives back.
    std::optional<ClientSize> settled(ClientSize current, ClientSize snapped, int tolerance = 0);

private:
    bool m_knowsPosition;
    FrameMargins m_frame;
    bool m_frameKnown = false;
    int m_top = 0;                      // as set, for window systems that keep positions
    int m_left = 0;                     // to themselves
    std::optional<int> m_pendingWidth;  // outer sizes set before the frame
    std::optional<int> m_pendingHeight; // was known
    // Sizes asked for that the window system has not answered yet, the
    // last one last; a window system that never answers (Wayland has no
    // such reports) keeps only the latest few.
    std::vector<ClientSize> m_asked;
    static constexpr size_t askedKept = 8;
    std::optional<ClientSize> m_imposed; // the window system's answer of its own
    State m_state = State::Normal;
    bool m_restoring = false;                 // back to normal, not settled yet
    std::optional<ClientSize> m_normal;       // the size the normal state has had
    bool m_broughtIn = false;                 // placed() has moved or shrunk the window
    std::optional<ClientSize> m_exactlyAsked; // a snapped size asked for once more, exactly
};

} // namespace jourmois
