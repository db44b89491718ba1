// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmark's X clients (startup_probe, press_probe) share: the
// monotonic clock in nanoseconds, failure with a message, and replies of
// xcb freed when they go out of scope.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace jourmois::probe {

using Nanoseconds = std::int64_t;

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

} // namespace jourmois::probe
