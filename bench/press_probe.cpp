// SPDX-License-Identifier: GPL-3.0-or-later
// Presses and sizes given to other programs' windows, timed from outside to
// the drawing that reaches the X server. Driven by bench/latency.py and
// bench/soak.py: one command a line on standard input, one line of answer
// each on standard output.
//
//   window PID      the viewable top-level window that carries
//                   _NET_WM_PID = PID, waited for up to 20 s:
//                   "window ID X Y WIDTH HEIGHT", its client area in root
//                   coordinates, in the screen's pixels
//   geometry ID     the same for that window now: "geometry ID X Y W H"
//   focus ID        gives it the input focus, through the window manager
//                   when one runs, and waits until it has it (at most
//                   2 s): "focused" or "focus timeout"
//   press ID X Y LEFT TOP RIGHT BOTTOM [HOLD_MS]
//                   moves the pointer to (X, Y) in the window, presses the
//                   left button through XTest and waits until the drawing
//                   into the window since the press covers the rectangle
//                   LEFT ≤ x < RIGHT, TOP ≤ y < BOTTOM (any drawing when it
//                   is empty): "press MS" from the press to the X DAMAGE
//                   report that completes it, or "press timeout" after 5 s.
//                   With HOLD_MS the button is held that long and every
//                   drawing that covers the rectangle anew counts:
//                   "hold MS MS ...", each from the press. The button is
//                   then released.
//   size ID WIDTH HEIGHT
//                   asks for that client size, in the screen's pixels, and
//                   waits for the first drawing into the window after it
//                   (at most 2 s): "size W H", the size the window then
//                   has, or "size timeout W H"
//   key ID KEYSYM COUNT INTERVAL_MS [MODIFIER_KEYSYM...]
//                   COUNT presses of the key, INTERVAL_MS apart, each
//                   released just before the next, as the X server reports
//                   a held key's repeats, through XTest, with the modifier
//                   keys held around them (keysyms in hexadecimal):
//                   "keys COUNT"
//   drag ID RATE W H W H ...
//                   asks for each client size in turn, RATE a second, as a
//                   window manager does while a frame is dragged, then
//                   reads events one second more: "drag SHOWN WORST_GAP_MS
//                   INDEX:MS ...", the sizes shown (a drawing that reaches
//                   the size's right and bottom edges while it is the latest
//                   request of that size), each with its time from the first
//                   request, and the longest time between two of them
//   watch ID        from now on, pings the window (_NET_WM_PING, which Qt
//                   and GTK answer from their event loops) every millisecond
//                   while the probe waits for anything: "watching"
//   wait MS         reads events MS milliseconds (pinging if watching):
//                   "waited"
//   busy            stops the pings, once the last is answered (at most
//                   5 s): "busy PINGS LONGEST_MS P99_MS", the longest time
//                   the window's event loop took to answer one
//   quit
//
// Nothing sleeps between the press and the report that ends its time: the
// probe waits in poll() on the X connection and reads the time as it reads
// each event. Only drawing the server did after it had done the press
// counts (the sequence number each event carries). A ping's answer comes
// back to the root window, sent to those who take its structure events,
// which the probe selects.

#include "probesupport.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace jourmois {

namespace {

using probe::Nanoseconds;
using probe::now;
using probe::owned;
using probe::second;

[[noreturn]] void fail(const std::string &message)
{
    probe::fail("press_probe", message);
}

// A rectangle of pixels, right and bottom edges outside.
struct Rect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
};

// The part of a rectangle left to be drawn: what the drawing reported since
// a start has not covered yet.
class Coverage
{
public:
    explicit Coverage(Rect target)
        : m_target(target)
    {
        reset();
    }

    void reset()
    {
        m_left.clear();
        if (!m_target.empty())
            m_left.push_back(m_target);
    }

    // Takes a drawn rectangle away; true when nothing is left (at once for
    // an empty target: any drawing completes it).
    bool draw(Rect drawn)
    {
        std::vector<Rect> still;
        for (const Rect &part : m_left) {
            if (drawn.right <= part.left || drawn.left >= part.right || drawn.bottom <= part.top
                || drawn.top >= part.bottom) {
                still.push_back(part);
                continue;
            }
            // The bands above and below the drawn rectangle, then the two
            // sides between them.
            const int top = std::max(part.top, drawn.top);
            const int bottom = std::min(part.bottom, drawn.bottom);
            const Rect pieces[] = {{part.left, part.top, part.right, top},
                                   {part.left, bottom, part.right, part.bottom},
                                   {part.left, top, std::max(part.left, drawn.left), bottom},
                                   {std::min(part.right, drawn.right), top, part.right, bottom}};
            for (const Rect &piece : pieces) {
                if (!piece.empty())
                    still.push_back(piece);
            }
        }
        m_left = std::move(still);
        return m_left.empty();
    }

private:
    Rect m_target;
    std::vector<Rect> m_left;
};

class PressProbe
{
public:
    PressProbe()
    {
        const probe::DamageConnection connected = probe::connectWithDamage("press_probe");
        m_connection = connected.connection;
        m_root = connected.root;
        m_damageEvent = connected.damageEvent;
        const xcb_query_extension_reply_t *test = xcb_get_extension_data(m_connection, &xcb_test_id);
        if (!test || !test->present)
            fail("the X server has no XTEST extension");

        m_pidAtom = probe::internAtom(m_connection, "_NET_WM_PID");
        m_activeWindowAtom = probe::internAtom(m_connection, "_NET_ACTIVE_WINDOW");
        m_managerCheckAtom = probe::internAtom(m_connection, "_NET_SUPPORTING_WM_CHECK");
        m_protocolsAtom = probe::internAtom(m_connection, "WM_PROTOCOLS");
        m_pingAtom = probe::internAtom(m_connection, "_NET_WM_PING");
        if (!m_pidAtom || !m_activeWindowAtom || !m_managerCheckAtom || !m_protocolsAtom || !m_pingAtom)
            fail("cannot intern the window manager's atoms");
        // Where the toolkits send a ping's answer: Qt to the root's
        // structure listeners, GTK to its substructure's.
        const std::uint32_t rootEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &rootEvents);
        loadKeyboard();
    }

    ~PressProbe() { xcb_disconnect(m_connection); }

    PressProbe(const PressProbe &) = delete;
    PressProbe &operator=(const PressProbe &) = delete;

    // Answers the commands on standard input until "quit" or its end.
    void serve()
    {
        std::string line;
        while (std::getline(std::cin, line)) {
            std::istringstream words(line);
            std::string command;
            words >> command;
            if (command == "quit")
                break;
            std::string answer = execute(command, words);
            std::fputs((answer + '\n').c_str(), stdout);
            std::fflush(stdout);
        }
    }

private:
    std::string execute(const std::string &command, std::istringstream &words)
    {
        if (command == "window") {
            long pid = 0;
            if (!(words >> pid) || pid <= 0)
                return "error window needs a process id";
            return findWindow(std::uint32_t(pid));
        }
        if (command == "wait") {
            int ms = 0;
            if (!(words >> ms) || ms < 0)
                return "error wait needs MS";
            readEvents(now() + Nanoseconds(ms) * 1'000'000,
                       [](const xcb_generic_event_t *, Nanoseconds) { return false; });
            return "waited";
        }
        if (command == "busy")
            return busy();
        if (command != "geometry" && command != "focus" && command != "press" && command != "size" && command != "key"
            && command != "drag" && command != "watch")
            return "error unknown command: " + command;
        xcb_window_t window = 0;
        if (!(words >> window) || !m_damages.contains(window))
            return "error " + command + " needs the id of a window found by a window command";
        if (command == "geometry")
            return "geometry " + std::to_string(window) + ' ' + describe(window);
        if (command == "focus")
            return focus(window);
        if (command == "watch") {
            m_pinged = window;
            m_pingDue = now();
            m_pingTimes.clear();
            return "watching";
        }
        if (command == "key") {
            unsigned keysym = 0;
            int count = 0, intervalMs = 0;
            if (!(words >> std::hex >> keysym >> std::dec >> count >> intervalMs) || count < 1 || intervalMs < 0)
                return "error key needs KEYSYM COUNT INTERVAL_MS [MODIFIER_KEYSYM...]";
            std::vector<xcb_keycode_t> modifiers;
            for (unsigned modifier = 0; words >> std::hex >> modifier;) {
                const xcb_keycode_t code = keycode(modifier);
                if (!code)
                    return "error no key for a modifier keysym";
                modifiers.push_back(code);
            }
            const xcb_keycode_t code = keycode(keysym);
            if (!code)
                return "error no key for that keysym";
            return keys(code, count, intervalMs, modifiers);
        }
        if (command == "drag") {
            int rate = 0;
            std::vector<std::pair<int, int>> sizes;
            words >> rate;
            for (int width = 0, height = 0; words >> width >> height;)
                sizes.emplace_back(width, height);
            if (rate < 1 || sizes.empty())
                return "error drag needs RATE W H [W H ...]";
            return drag(window, rate, sizes);
        }
        if (command == "press") {
            int x = 0, y = 0;
            Rect target;
            if (!(words >> x >> y >> target.left >> target.top >> target.right >> target.bottom))
                return "error press needs X Y LEFT TOP RIGHT BOTTOM [HOLD_MS]";
            int holdMs = 0;
            if (!(words >> holdMs))
                holdMs = 0;
            return press(window, x, y, target, holdMs);
        }
        int width = 0, height = 0;
        if (!(words >> width >> height) || width < 1 || height < 1 || width > 32767 || height > 32767)
            return "error size needs WIDTH HEIGHT";
        return resize(window, width, height);
    }

    // A round trip: the server has done every request sent before.
    void sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

    // Reads events until `until`, handing each to `handle` with the time it
    // was read, and stops early once `handle` returns true.
    // While a window is watched, it is pinged meanwhile: a ping a
    // millisecond after the last one was answered.
    template<typename Handle>
    bool readEvents(Nanoseconds until, Handle handle)
    {
        for (;;) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                const Nanoseconds at = now();
                const bool done = !pingAnswered(event, at) && handle(event, at);
                std::free(event);
                if (done)
                    return true;
            }
            if (xcb_connection_has_error(m_connection))
                fail("the X connection broke");
            Nanoseconds left = until - now();
            if (left <= 0)
                return false;
            if (m_pinged && !m_pingSent) {
                if (now() >= m_pingDue)
                    ping();
                else
                    left = std::min(left, m_pingDue - now());
            }
            pollfd watched{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&watched, 1, int((left + 999'999) / 1'000'000));
        }
    }

    void ping()
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = m_pinged;
        message.type = m_protocolsAtom;
        message.data.data32[0] = m_pingAtom;
        message.data.data32[1] = ++m_pingSerial; // a timestamp, as the window sends it back
        message.data.data32[2] = m_pinged;
        xcb_send_event(m_connection, 0, m_pinged, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
        xcb_flush(m_connection);
        m_pingSent = now();
    }

    // Whether the event is the answer to the ping in flight, which it
    // then counts.
    bool pingAnswered(const xcb_generic_event_t *event, Nanoseconds at)
    {
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event);
        if (message->type != m_protocolsAtom || message->data.data32[0] != m_pingAtom)
            return false;
        if (m_pingSent && message->data.data32[1] == m_pingSerial) {
            m_pingTimes.push_back(at - m_pingSent);
            m_pingSent = 0;
            m_pingDue = at + 1'000'000;
        }
        return true;
    }

    std::string busy()
    {
        if (!m_pinged)
            return "error busy needs a watch before";
        if (m_pingSent)
            readEvents(now() + 5 * second, [this](const xcb_generic_event_t *, Nanoseconds) { return !m_pingSent; });
        const Nanoseconds unanswered = m_pingSent ? now() - m_pingSent : 0;
        m_pinged = 0;
        m_pingSent = 0;
        std::vector<Nanoseconds> times = m_pingTimes;
        if (unanswered)
            times.push_back(unanswered);
        if (times.empty())
            return "busy 0 0 0";
        std::sort(times.begin(), times.end());
        const Nanoseconds p99 = times[std::min(times.size() - 1, times.size() * 99 / 100)];
        char answer[96];
        std::snprintf(answer, sizeof answer, "busy %zu %.3f %.3f", times.size(), probe::milliseconds(times.back()),
                      probe::milliseconds(p99));
        return answer;
    }

    // The server's keyboard map: the first keycode of each keysym.
    void loadKeyboard()
    {
        const xcb_setup_t *setup = xcb_get_setup(m_connection);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto mapping = owned(xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, std::uint8_t(count)), nullptr));
        if (!mapping)
            fail("cannot read the keyboard map");
        const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
        for (int code = 0; code < count; ++code)
            for (int level = 0; level < mapping->keysyms_per_keycode; ++level)
                m_keycodes.emplace(symbols[code * mapping->keysyms_per_keycode + level],
                                   xcb_keycode_t(setup->min_keycode + code));
    }

    xcb_keycode_t keycode(xcb_keysym_t keysym) const
    {
        const auto found = m_keycodes.find(keysym);
        return found == m_keycodes.end() ? 0 : found->second;
    }

    void fakeKey(std::uint8_t type, xcb_keycode_t code)
    {
        xcb_test_fake_input(m_connection, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }

    std::string keys(xcb_keycode_t code, int count, int intervalMs, const std::vector<xcb_keycode_t> &modifiers)
    {
        for (xcb_keycode_t modifier : modifiers)
            fakeKey(XCB_KEY_PRESS, modifier);
        const Nanoseconds start = now();
        for (int k = 0; k < count; ++k) {
            if (k > 0)
                fakeKey(XCB_KEY_RELEASE, code);
            fakeKey(XCB_KEY_PRESS, code);
            xcb_flush(m_connection);
            readEvents(start + Nanoseconds(k + 1) * intervalMs * 1'000'000,
                       [](const xcb_generic_event_t *, Nanoseconds) { return false; });
        }
        fakeKey(XCB_KEY_RELEASE, code);
        for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier)
            fakeKey(XCB_KEY_RELEASE, *modifier);
        sync();
        return "keys " + std::to_string(count);
    }

    std::string drag(xcb_window_t window, int rate, const std::vector<std::pair<int, int>> &sizes)
    {
        readEvents(now(), [](const xcb_generic_event_t *, Nanoseconds) { return false; });
        std::vector<Nanoseconds> shown(sizes.size(), -1);
        std::map<std::pair<int, int>, std::size_t> latest; // size → the latest request of it
        std::uint16_t firstAsked = 0;
        const auto drawn = [&](const xcb_generic_event_t *event, Nanoseconds at, Nanoseconds start) {
            const std::optional<Rect> rect = drawing(event, window, firstAsked);
            if (!rect)
                return false;
            const auto request = latest.find({rect->right, rect->bottom});
            if (request != latest.end() && shown[request->second] < 0)
                shown[request->second] = at - start;
            return false;
        };
        const Nanoseconds start = now();
        for (std::size_t k = 0; k < sizes.size(); ++k) {
            const std::uint32_t size[] = {std::uint32_t(sizes[k].first), std::uint32_t(sizes[k].second)};
            const std::uint16_t asked = std::uint16_t(
                xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size)
                    .sequence);
            if (k == 0)
                firstAsked = asked;
            latest[sizes[k]] = k;
            xcb_flush(m_connection);
            const Nanoseconds next = start + Nanoseconds(k + 1) * second / rate;
            readEvents(next, [&](const xcb_generic_event_t *event, Nanoseconds at) { return drawn(event, at, start); });
        }
        readEvents(now() + second,
                   [&](const xcb_generic_event_t *event, Nanoseconds at) { return drawn(event, at, start); });

        std::vector<Nanoseconds> times;
        for (Nanoseconds at : shown)
            if (at >= 0)
                times.push_back(at);
        std::sort(times.begin(), times.end());
        Nanoseconds worst = 0;
        for (std::size_t k = 1; k < times.size(); ++k)
            worst = std::max(worst, times[k] - times[k - 1]);
        char number[48];
        std::snprintf(number, sizeof number, "drag %zu %.3f", times.size(), probe::milliseconds(worst));
        std::string answer = number;
        for (std::size_t k = 0; k < shown.size(); ++k) {
            if (shown[k] < 0)
                continue;
            std::snprintf(number, sizeof number, " %zu:%.1f", k, probe::milliseconds(shown[k]));
            answer += number;
        }
        return answer;
    }

    // The drawn rectangle an event reports for this window since the
    // request of that sequence number, if it is one.
    std::optional<Rect> drawing(const xcb_generic_event_t *event, xcb_window_t window, std::uint16_t since) const
    {
        if ((event->response_type & 0x7f) != m_damageEvent)
            return std::nullopt;
        const auto *damage = reinterpret_cast<const xcb_damage_notify_event_t *>(event);
        if (damage->drawable != window || !probe::sentSince(damage->sequence, since))
            return std::nullopt;
        return Rect{damage->area.x, damage->area.y, damage->area.x + damage->area.width,
                    damage->area.y + damage->area.height};
    }

    std::optional<std::uint32_t> ownerPid(xcb_window_t window)
    {
        auto property = owned(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        if (!property || xcb_get_property_value_length(property.get()) != 4)
            return std::nullopt;
        return *static_cast<const std::uint32_t *>(xcb_get_property_value(property.get()));
    }

    bool viewable(xcb_window_t window)
    {
        auto attributes = owned(
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    template<typename Visit>
    void forEachChild(xcb_window_t window, Visit visit)
    {
        auto tree = owned(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
        if (!tree)
            return;
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
            visit(children[i]);
    }

    // The top-level windows, under a window manager inside their frames.
    std::string findWindow(std::uint32_t pid)
    {
        const Nanoseconds deadline = now() + 20 * second;
        while (now() < deadline) {
            std::optional<xcb_window_t> found;
            int largest = 0;
            const auto consider = [&](xcb_window_t window) {
                if (ownerPid(window) != pid || !viewable(window))
                    return;
                auto geometry = owned(
                    xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
                if (geometry && geometry->width * geometry->height > largest) {
                    largest = geometry->width * geometry->height;
                    found = window;
                }
            };
            forEachChild(m_root, [&](xcb_window_t top) {
                consider(top);
                forEachChild(top, consider);
            });
            if (found) {
                watch(*found);
                return "window " + std::to_string(*found) + ' ' + describe(*found);
            }
            ::usleep(20'000);
        }
        return "error no window of process " + std::to_string(pid);
    }

    // Every drawing into the window is reported, one rectangle an event.
    // The server hands a new client the ids of one that has gone, so a
    // window known by its id may be another one now: it is watched anew.
    void watch(xcb_window_t window)
    {
        if (const auto known = m_damages.find(window); known != m_damages.end())
            xcb_damage_destroy(m_connection, known->second); // gone with its window, or not
        const xcb_damage_damage_t damage = xcb_generate_id(m_connection);
        xcb_damage_create(m_connection, damage, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        m_damages[window] = damage;
        sync();
    }

    // "X Y WIDTH HEIGHT": the client area in root coordinates.
    std::string describe(xcb_window_t window)
    {
        auto geometry = owned(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
        auto place = owned(xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
        if (!geometry || !place)
            return "0 0 0 0";
        return std::to_string(place->dst_x) + ' ' + std::to_string(place->dst_y) + ' ' + std::to_string(geometry->width)
            + ' ' + std::to_string(geometry->height);
    }

    bool windowManagerRuns()
    {
        auto property = owned(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, m_root, m_managerCheckAtom, XCB_ATOM_WINDOW, 0, 1),
            nullptr));
        return property && xcb_get_property_value_length(property.get()) == 4;
    }

    std::string focus(xcb_window_t window)
    {
        if (windowManagerRuns()) {
            // As a pager asks (source 2), which window managers obey at once.
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = window;
            message.type = m_activeWindowAtom;
            message.data.data32[0] = 2;
            message.data.data32[1] = XCB_CURRENT_TIME;
            xcb_send_event(m_connection, 0, m_root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char *>(&message));
        } else {
            xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        }
        const Nanoseconds deadline = now() + 2 * second;
        do {
            auto focused = owned(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
            if (focused && focused->focus == window)
                return "focused";
            ::usleep(5'000);
        } while (now() < deadline);
        return "focus timeout";
    }

    std::string press(xcb_window_t window, int x, int y, Rect target, int holdMs)
    {
        auto place = owned(xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, m_root, std::int16_t(x), std::int16_t(y)),
            nullptr));
        if (!place)
            return "error the window has gone";
        xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, place->dst_x, place->dst_y,
                            0);
        sync();
        // What was drawn before the press is not the press's.
        readEvents(now(), [](const xcb_generic_event_t *, Nanoseconds) { return false; });

        Coverage coverage(target);
        std::vector<Nanoseconds> frames;
        const Nanoseconds start = now();
        const std::uint16_t pressed = std::uint16_t(
            xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0).sequence);
        xcb_flush(m_connection);
        const auto frameDrawn = [&](const xcb_generic_event_t *event, Nanoseconds at) {
            const std::optional<Rect> drawn = drawing(event, window, pressed);
            if (!drawn || !coverage.draw(*drawn))
                return false;
            frames.push_back(at - start);
            coverage.reset();
            return holdMs == 0;
        };
        const Nanoseconds until = start + (holdMs > 0 ? Nanoseconds(holdMs) * 1'000'000 : 5 * second);
        readEvents(until, frameDrawn);

        xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();

        char number[32];
        if (holdMs > 0) {
            std::string answer = "hold";
            for (Nanoseconds frame : frames) {
                std::snprintf(number, sizeof number, " %.3f", probe::milliseconds(frame));
                answer += number;
            }
            return answer;
        }
        if (frames.empty())
            return "press timeout";
        std::snprintf(number, sizeof number, "press %.3f", probe::milliseconds(frames.front()));
        return number;
    }

    std::string resize(xcb_window_t window, int width, int height)
    {
        auto geometry = owned(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
        if (!geometry)
            return "error the window has gone";
        if (geometry->width == width && geometry->height == height)
            return "size " + std::to_string(width) + ' ' + std::to_string(height);
        const std::uint32_t size[] = {std::uint32_t(width), std::uint32_t(height)};
        const std::uint16_t asked = std::uint16_t(
            xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size)
                .sequence);
        xcb_flush(m_connection);
        const bool drawn = readEvents(now() + 2 * second, [&](const xcb_generic_event_t *event, Nanoseconds) {
            return drawing(event, window, asked).has_value();
        });
        geometry = owned(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
        if (!geometry)
            return "error the window has gone";
        return std::string(drawn ? "size " : "size timeout ") + std::to_string(geometry->width) + ' '
            + std::to_string(geometry->height);
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    int m_damageEvent = 0;
    xcb_atom_t m_pidAtom = 0;
    xcb_atom_t m_activeWindowAtom = 0;
    xcb_atom_t m_managerCheckAtom = 0;
    xcb_atom_t m_protocolsAtom = 0;
    xcb_atom_t m_pingAtom = 0;
    std::map<xcb_window_t, xcb_damage_damage_t> m_damages;
    std::map<xcb_keysym_t, xcb_keycode_t> m_keycodes; // the first key of each keysym

    // The window pinged (0: none), the ping in flight (its sending time, 0
    // when none), when the next is due, and the times of those answered.
    xcb_window_t m_pinged = 0;
    Nanoseconds m_pingSent = 0;
    Nanoseconds m_pingDue = 0;
    std::uint32_t m_pingSerial = 0;
    std::vector<Nanoseconds> m_pingTimes;
};

} // namespace

} // namespace jourmois

int main()
{
    jourmois::PressProbe probe;
    probe.serve();
    return 0;
}
