// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of one program as the X server sees it, measured from outside.
//
//   startup_probe [--settle MS] [--timeout MS] [--] PROGRAM [ARGUMENT...]
//
// Runs PROGRAM on $DISPLAY and prints one line:
//
//   map_ms=51.234 map_cpu_ms=44.020 paint_ms=55.102 paint_cpu_ms=50.310 peak_rss_kib=40876
//
// map_ms     from the exec to the MapNotify that makes the program's top-level
//            window viewable: its own map without a window manager; under
//            one, the later of its map inside the frame and the frame's map.
// map_cpu_ms the processor time the program's threads had used by then
//            (/proc/<pid>/task/*/schedstat): less at the mercy of other
//            work on a shared machine than the time on the clock.
// paint_ms   from the exec to the first drawing into that window once mapped
//            (the first DAMAGE report on it), that is Qt's first flush of
//            its backing store; "nan" when the probe missed it (see below).
// paint_cpu_ms the processor time its threads had used by then: a program
//            that draws its content only once mapped spends that after the
//            map ("nan" with the paint missed).
// peak_rss   VmHWM of /proc/<pid>/status, read MS milliseconds (default 600)
//            after the first paint, then the program is ended with SIGTERM.
//            A paint missed is taken to have come at the latest 3 s after
//            the map, and the reading is made then.
//
// The program's window is the one that carries _NET_WM_PID = its process id.
// The exec time is taken in the child right before execvp(), after the
// probe has connected and watches the root window, so no event is missed.
// Exits 1 with a message on standard error when the program cannot be run,
// ends early or maps no window within the timeout (default 20 s).

#include "probesupport.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace jourmois {

namespace {

using probe::milliseconds;
using probe::Nanoseconds;
using probe::now;
using probe::owned;
using probe::second;

[[noreturn]] void fail(const std::string &message)
{
    probe::fail("startup_probe", message);
}

// Peak resident set of a live process, in KiB; nullopt once it has gone.
std::optional<long> peakResidentKib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return std::nullopt;
}

// Processor time of a live process's threads, in nanoseconds.
Nanoseconds processorTime(pid_t pid)
{
    Nanoseconds total = 0;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        Nanoseconds onCpu = 0;
        if (schedstat >> onCpu)
            total += onCpu;
    }
    return total;
}

struct Options
{
    int settleMs = 600;
    int timeoutMs = 20000;
    char **command = nullptr;
};

Options parseOptions(int argc, char **argv)
{
    Options options;
    int i = 1;
    const auto number = [&](const char *name) {
        if (i + 1 >= argc)
            fail(std::string(name) + " needs a number of milliseconds");
        char *end = nullptr;
        const long value = std::strtol(argv[i + 1], &end, 10);
        if (*end != '\0' || value < 0 || value > 600000)
            fail(std::string(name) + ": not a number of milliseconds: " + argv[i + 1]);
        i += 2;
        return int(value);
    };
    while (i < argc) {
        const std::string argument = argv[i];
        if (argument == "--settle") {
            options.settleMs = number("--settle");
        } else if (argument == "--timeout") {
            options.timeoutMs = number("--timeout");
        } else if (argument == "--") {
            ++i;
            break;
        } else {
            break;
        }
    }
    if (i >= argc)
        fail("usage: startup_probe [--settle MS] [--timeout MS] [--] PROGRAM [ARGUMENT...]");
    options.command = argv + i;
    return options;
}

// Forks and execs the command; returns its pid and the time of its exec.
// The child dies with the probe. A failed exec is reported and ends the probe.
std::pair<pid_t, Nanoseconds> launch(char **command)
{
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        fail(std::string("pipe: ") + std::strerror(errno));
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0)
        fail(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        ::close(channel[0]);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        const Nanoseconds start = now();
        if (::write(channel[1], &start, sizeof start) != sizeof start)
            ::_exit(127);
        ::execvp(command[0], command);
        const int error = errno;
        (void)!::write(channel[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(channel[1]);
    // The exec time, then nothing (the exec closed the pipe) or its errno.
    Nanoseconds start = 0;
    int error = 0;
    const bool started = ::read(channel[0], &start, sizeof start) == sizeof start;
    const bool failed = ::read(channel[0], &error, sizeof error) == sizeof error;
    ::close(channel[0]);
    if (!started || failed) {
        ::waitpid(pid, nullptr, 0);
        fail(std::string("cannot run ") + command[0] + ": " + std::strerror(failed ? error : EIO));
    }
    return {pid, start};
}

// What the probe knows of one top-level window created since the exec.
struct Window
{
    xcb_damage_damage_t damage = 0;
    bool ours = false;
    bool foreign = false;
};

class Probe
{
public:
    Probe()
    {
        const probe::DamageConnection connected = probe::connectWithDamage("startup_probe");
        m_connection = connected.connection;
        m_root = connected.root;
        m_damageEvent = connected.damageEvent;

        m_pidAtom = probe::internAtom(m_connection, "_NET_WM_PID");
        if (!m_pidAtom)
            fail("cannot intern _NET_WM_PID");

        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        // A round trip: the selection is in force before the program starts.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    ~Probe() { xcb_disconnect(m_connection); }

    Probe(const Probe &) = delete;
    Probe &operator=(const Probe &) = delete;

    int run(const Options &options)
    {
        const auto [pid, start] = launch(options.command);
        m_pid = pid;
        // The glibc wrapper lacks C linkage in its header; the system call is the same.
        const int exitWatch = int(::syscall(SYS_pidfd_open, pid, 0));
        if (exitWatch < 0)
            fail(std::string("pidfd_open: ") + std::strerror(errno));

        const Nanoseconds deadline = start + Nanoseconds(options.timeoutMs) * 1'000'000;
        std::optional<Nanoseconds> readAt;
        for (;;) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                handle(event, now());
                std::free(event);
            }
            if (xcb_connection_has_error(m_connection))
                stop(pid, "the X connection broke");
            if (m_paint && !readAt)
                readAt = *m_paint + Nanoseconds(options.settleMs) * 1'000'000;

            // A probe that handles the map late, on a busy machine, resets
            // the damage after the program has drawn: no report follows.
            const Nanoseconds missedPaint = m_map ? *m_map + 3 * second : deadline;
            const Nanoseconds until = readAt ? *readAt : std::min(deadline, missedPaint);
            const Nanoseconds left = until - now();
            if (left <= 0) {
                if (!readAt && !m_map)
                    stop(pid, "no window was mapped");
                break;
            }
            pollfd watched[2] = {{xcb_get_file_descriptor(m_connection), POLLIN, 0}, {exitWatch, POLLIN, 0}};
            ::poll(watched, 2, int(left / 1'000'000) + 1);
            if (watched[1].revents & POLLIN) {
                ::waitpid(pid, nullptr, 0);
                fail(std::string(options.command[0]) + " ended before its window was shown and settled");
            }
        }

        const std::optional<long> peak = peakResidentKib(pid);
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        ::close(exitWatch);
        if (!peak)
            fail("cannot read VmHWM of the program");
        const double paintMs = m_paint ? milliseconds(*m_paint - start) : std::nan("");
        const double paintCpuMs = m_paint ? milliseconds(m_paintCpu) : std::nan("");
        std::printf("map_ms=%.3f map_cpu_ms=%.3f paint_ms=%.3f paint_cpu_ms=%.3f peak_rss_kib=%ld\n",
                    milliseconds(*m_map - start), milliseconds(m_mapCpu), paintMs, paintCpuMs, *peak);
        return 0;
    }

private:
    [[noreturn]] void stop(pid_t pid, const std::string &message)
    {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        fail(message);
    }

    void handle(const xcb_generic_event_t *event, Nanoseconds at)
    {
        const int type = event->response_type & 0x7f;
        if (type == 0)
            return; // an error, from a window that went away before a request on it
        if (type == XCB_CREATE_NOTIFY) {
            const auto *created = reinterpret_cast<const xcb_create_notify_event_t *>(event);
            if (created->parent == m_root && !created->override_redirect)
                watch(created->window);
        } else if (type == m_damageEvent && m_map && !m_paint) {
            // Counted from the reset on: the event's sequence is that of our
            // last request the server had done when it made the event.
            const auto *damage = reinterpret_cast<const xcb_damage_notify_event_t *>(event);
            if (damage->drawable == m_target && probe::sentSince(damage->sequence, m_resetSequence)) {
                m_paint = at;
                m_paintCpu = processorTime(m_pid);
            }
        }
        // A map or a reparenting may be the one that makes the window
        // viewable: its own map, or under a window manager its frame's.
        if (!m_map && (type == XCB_MAP_NOTIFY || type == XCB_REPARENT_NOTIFY))
            checkViewable(at);
    }

    // Follows a new top-level window: its map wherever it is reparented
    // (StructureNotify) and the drawing into it (a DAMAGE object, reporting
    // once, when the window first gets drawn into).
    void watch(xcb_window_t window)
    {
        Window &known = m_windows[window];
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &mask);
        known.damage = xcb_generate_id(m_connection);
        xcb_damage_create(m_connection, known.damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(m_connection);
    }

    void checkViewable(Nanoseconds at)
    {
        for (auto &[window, known] : m_windows) {
            if (known.foreign)
                continue;
            if (!known.ours) {
                auto property = owned(xcb_get_property_reply(
                    m_connection, xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                    nullptr));
                if (!property || xcb_get_property_value_length(property.get()) != 4)
                    continue; // not set yet, or a window manager's frame
                const auto owner = *static_cast<const std::uint32_t *>(xcb_get_property_value(property.get()));
                known.ours = owner == std::uint32_t(m_pid);
                known.foreign = !known.ours;
                if (known.foreign)
                    continue;
            }
            auto attributes = owned(xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE) {
                m_map = at;
                m_target = window;
                // Without a window manager the server reports a top-level
                // window damaged as it maps it, even one of background None
                // that nobody drew into (so Xvfb does). Reset the damage now:
                // the program cannot have drawn yet, as it must first read
                // its Expose event, paint, and send the picture.
                m_resetSequence = std::uint16_t(
                    xcb_damage_subtract(m_connection, known.damage, XCB_NONE, XCB_NONE).sequence);
                xcb_flush(m_connection);
                m_mapCpu = processorTime(m_pid);
                return;
            }
        }
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = 0;
    int m_damageEvent = 0;
    pid_t m_pid = 0;
    std::map<xcb_window_t, Window> m_windows;
    xcb_window_t m_target = 0;
    std::uint16_t m_resetSequence = 0;
    std::optional<Nanoseconds> m_map;
    Nanoseconds m_mapCpu = 0;
    Nanoseconds m_paintCpu = 0;
    std::optional<Nanoseconds> m_paint;
};

} // namespace

int run(int argc, char **argv)
{
    const Options options = parseOptions(argc, argv);
    Probe probe;
    return probe.run(options);
}

} // namespace jourmois

int main(int argc, char **argv)
{
    return jourmois::run(argc, argv);
}
