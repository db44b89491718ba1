// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmark's X clients (startup_probe, press_probe) share: the
// monotonic clock in nanoseconds, failure with a message, replies of xcb
// freed when they go out of scope, and the connection with DAMAGE.
#pragma once

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <fcntl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace jourmois::probe {

using Nanoseconds = std::int64_t;

constexpr Nanoseconds second = 1'000'000'000;

inline Nanoseconds now()
{
    timespec clock{};
    ::clock_gettime(CLOCK_MONOTONIC, &clock);
    return Nanoseconds(clock.tv_sec) * 1'000'000'000 + clock.tv_nsec;
}

inline double milliseconds(Nanoseconds span)
{
    return double(span) / 1e6;
}

// Ends the probe with "PROGRAM: MESSAGE" on standard error and status 1.
[[noreturn]] inline void fail(const char *program, const std::string &message)
{
    std::fprintf(stderr, "%s: %s\n", program, message.c_str());
    std::exit(1);
}

template<typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template<typename Reply>
ReplyPointer<Reply> owned(Reply *reply)
{
    return ReplyPointer<Reply>(reply, &std::free);
}

// The atom of that name, or XCB_ATOM_NONE when the server refuses it.
inline xcb_atom_t internAtom(xcb_connection_t *connection, const std::string &name)
{
    auto reply = owned(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(name.size()), name.c_str()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Whether an event the server sent after it had done our request of that
// sequence number (each event carries the number of the last request it had
// done; the numbers wrap at 16 bits).
inline bool sentSince(std::uint16_t eventSequence, std::uint16_t requestSequence)
{
    return std::int16_t(std::uint16_t(eventSequence - requestSequence)) >= 0;
}

// A connection to $DISPLAY, closed on exec, with the DAMAGE extension
// ready; its first event type is that of DamageNotify. Ends the probe with a
// message when there is no display or no such extension.
struct DamageConnection
{
    xcb_connection_t *connection;
    xcb_window_t root;
    int damageEvent;
};

inline DamageConnection connectWithDamage(const char *program)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        fail(program, "cannot open the display (is DISPLAY set?)");
    ::fcntl(xcb_get_file_descriptor(connection), F_SETFD, FD_CLOEXEC);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(connection, &xcb_damage_id);
    if (!damage || !damage->present)
        fail(program, "the X server has no DAMAGE extension");
    // The protocol asks for the version query before any other request.
    std::free(xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1), nullptr));
    return {connection, root, damage->first_event + XCB_DAMAGE_NOTIFY};
}

} // namespace jourmois::probe
