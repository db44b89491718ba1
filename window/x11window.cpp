// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/x11window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace jourmois {

namespace {

// WM_SIZE_HINTS (ICCCM 4.1.2.3): 18 cardinals, the first the flags.
constexpr uint32_t sizeHintsLength = 18;
// Each flag bit says whether the matching fields of the property hold: a reader skips the fields
// of a bit that is not set, so clearing the bit is enough to withdraw a hint.
constexpr uint32_t resizeIncrementFlag = 1u << 6;
constexpr uint32_t baseSizeFlag = 1u << 8;
constexpr uint32_t falseHints = resizeIncrementFlag | baseSizeFlag;

// _MOTIF_WM_HINTS, as Motif's window manager reads it and the others
// after it: five cardinals, the first saying which of the next ones hold.
constexpr uint32_t motifHintsLength = 5;
constexpr uint32_t motifDecorationsGiven = 1u << 1;
constexpr uint32_t motifBorder = 1u << 1;
constexpr uint32_t motifResizeHandles = 1u << 2;
constexpr uint32_t motifTitle = 1u << 3;

xcb_connection_t *connectionOf(void *connection)
{
    return static_cast<xcb_connection_t *>(connection);
}

// Waits for the server's reply. The 0 lets the server create a name it does not know yet, so
// XCB_ATOM_NONE comes back only when the request failed.
xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    // xcb hands over replies allocated with malloc: the caller frees them, here on whichever path
    // returns. Errors are not asked for, so a failure shows only as a null reply.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

void askForPlainFrame(QWindow *window)
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    // On a platform other than X11 the native interface is null and nothing is done. The window
    // must already have its platform window, as the property is set on that.
    if (!window || !window->handle() || !x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    const xcb_atom_t motifHints = internAtom(connection, "_MOTIF_WM_HINTS");
    if (motifHints == XCB_ATOM_NONE)
        return;
    // Flags, functions, decorations, input mode, status.
    const uint32_t hints[motifHintsLength] = {motifDecorationsGiven, 0, motifBorder | motifResizeHandles | motifTitle,
                                              0, 0};
    // The atom serves as both the property's name and its type. The flags mark only the
    // decorations as given, so the zeros in the other fields ask for nothing.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), motifHints, motifHints, 32,
                        motifHintsLength, hints);
    // xcb only queues a request; without the flush it could wait in the buffer until something
    // else is sent.
    xcb_flush(connection);
}

// Gives null where there is no X11 connection, which is why WindowSizer tests m_x11 before using
// it.
std::unique_ptr<X11Window> X11Window::watch(QWindow *window)
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!window || !x11 || !x11->connection())
        return nullptr;
    return std::unique_ptr<X11Window>(new X11Window(window, x11->connection()));
}

X11Window::X11Window(QWindow *window, void *connection)
    : m_window(window)
    , m_connection(connection)
{
    // The filter sees the native events of the whole application, so nativeEventFilter has to pick
    // out this window's own.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11Window::~X11Window()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

bool X11Window::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // Sent by a window manager (the top bit set) or by the server alike.
    if ((event->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY)
        return false;
    const auto *configure = static_cast<const xcb_configure_notify_event_t *>(message);
    if (configure->window != m_window->winId())
        return false;
    // Kept in the window system's own pixels, unscaled, so that sizeReportOnTheWay can compare
    // them exactly with the server's geometry.
    m_reportedWidth = configure->width;
    m_reportedHeight = configure->height;
    m_reports.append(QSize(configure->width, configure->height));
    // Qt handles the event after this filter: tell once it has, every size
    // in turn (a run of reports can hold the answer to a request and a size
    // set from outside after it).
    if (m_reports.size() == 1) {
        // Only the first report of a batch queues this call; those that come before it runs join
        // the list. With `this` as context, the call is dropped if the object is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                const qreal scale = m_window->devicePixelRatio();
                QList<QSize> sizes;
                // The list is emptied before the signal goes out, so a report that arrives during
                // its handlers starts a new batch with a call of its own. At a scale of 1.5, 1005
                // native pixels become 670 and 1004 become 669.
                for (const QSize native : std::exchange(m_reports, {}))
                    sizes.append(QSize(qRound(native.width() / scale), qRound(native.height() / scale)));
                emit sizesReported(sizes);
            },
            Qt::QueuedConnection);
    }
    // The event is only observed: returning true would keep it from Qt, which must still handle
    // it.
    return false;
}

// Reads the property, clears two flags and writes it back whole, so that the other hints, such as
// the largest size, survive. It must run after Qt has published its hints, since Qt's next write
// brings the flags back.
void X11Window::dropFalseHints()
{
    xcb_connection_t *connection = connectionOf(m_connection);
    const auto window = xcb_window_t(m_window->winId());
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, XCB_ATOM_WM_NORMAL_HINTS,
                                                              XCB_ATOM_WM_SIZE_HINTS, 0, sizeHintsLength);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    // A missing or shorter property is left alone: the copy below needs all 18 values.
    if (!reply || reply->format != 32 || reply->value_len < sizeHintsLength)
        return;
    uint32_t hints[sizeHintsLength];
    std::memcpy(hints, xcb_get_property_value(reply.get()), sizeof hints);
    // With both flags already clear nothing is written, so the repeated calls, one at each batch
    // of size reports, do not keep changing the property.
    if (!(hints[0] & falseHints))
        return;
    hints[0] &= ~falseHints;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                        sizeHintsLength, hints);
    xcb_flush(connection);
}

void X11Window::requestSize(int width, int height)
{
    xcb_connection_t *connection = connectionOf(m_connection);
    // In the window system's pixels, at least 1 each: X11 rejects a window of zero width or
    // height. The order must follow the mask bits, width before height.
    const uint32_t size[] = {uint32_t(std::max(width, 1)), uint32_t(std::max(height, 1))};
    // The position is not in the mask, so the request leaves it out. The outcome comes back as a
    // configure event through nativeEventFilter.
    xcb_configure_window(connection, xcb_window_t(m_window->winId()),
                         XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    xcb_flush(connection);
}

// Compares the size the server has now with the last one reported: if the server says 1005 wide
// and the last report said 900, a report is still to come. A failed request counts as none, so the
// caller does not wait on it.
bool X11Window::sizeReportOnTheWay()
{
    // No X11 window is 0 wide, so 0 means no report has been seen and there is nothing to compare
    // with.
    if (m_reportedWidth == 0)
        return false;
    xcb_connection_t *connection = connectionOf(m_connection);
    const xcb_get_geometry_cookie_t cookie = xcb_get_geometry(connection, xcb_drawable_t(m_window->winId()));
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> reply(
        xcb_get_geometry_reply(connection, cookie, nullptr), &std::free);
    return reply && (reply->width != m_reportedWidth || reply->height != m_reportedHeight);
}

bool X11Window::pointerButtonHeld()
{
    xcb_connection_t *connection = connectionOf(m_connection);
    const xcb_query_pointer_cookie_t cookie = xcb_query_pointer(connection, xcb_window_t(m_window->winId()));
    const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
        xcb_query_pointer_reply(connection, cookie, nullptr), &std::free);
    // The mask also carries the keyboard modifiers; without this filter a held Shift would pass
    // for a button.
    constexpr uint16_t buttons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 | XCB_BUTTON_MASK_4
        | XCB_BUTTON_MASK_5;
    return reply && (reply->mask & buttons);
}

// X11 lets only one client at a time select substructure redirection on a root window, and that
// client is the window manager. If either request fails, the window is taken as managed.
bool X11Window::windowManaged()
{
    xcb_connection_t *connection = connectionOf(m_connection);
    // The tree is asked for only to learn the root of the screen this window is on.
    const xcb_query_tree_cookie_t treeCookie = xcb_query_tree(connection, xcb_window_t(m_window->winId()));
    const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(connection, treeCookie, nullptr), &std::free);
    if (!tree)
        return true;
    const xcb_get_window_attributes_cookie_t cookie = xcb_get_window_attributes(connection, tree->root);
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> root(
        xcb_get_window_attributes_reply(connection, cookie, nullptr), &std::free);
    // all_event_masks: what every client has selected on the root window.
    return !root || (root->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
}

} // namespace jourmois
