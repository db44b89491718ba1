// SPDX-License-Identifier: GPL-3.0-or-later
// The system-level pieces of reading and replacing a file: an open
// descriptor, a write that goes on until all is written, where a path really
// leads once its links are followed, and which files belong to the kernel.
// Paths are taken relative to a folder descriptor, as the *at system calls
// take them (AT_FDCWD: the current folder); an absolute one ignores it.
#pragma once

#include <QByteArray>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace jourmois {

// An open descriptor, closed when it goes.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    // Takes fd, closing the one held.
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    int get() const { return m_fd; }
    // Gives the descriptor up, to be closed by the caller.
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    bool valid() const { return m_fd >= 0; }
    // Closes now; 0 on success, else the error code.
    int close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// Writes `size` bytes from p at `offset`; 0 on success, else the error code.
int writeAllAt(int fd, const char *p, qint64 size, qint64 offset);

// The folder part of a path ("." for a bare name).
QByteArray folderOf(const QByteArray &path);

// Where writing to path (from folder) really goes: links are followed, also
// a link whose target does not exist yet (that target is the file to
// create), where the rule for shared folders allows (see replaceFile). The
// path is kept as the system resolves it, never tidied ("a/../b" through a
// link is not "b").
struct Target
{
    QByteArray path;
    bool exists = false;
    struct stat status = {};
    int error = 0; // a loop of links, a link that cannot be read or followed
};

Target resolve(int folder, const QByteArray &path);

// Whether the open file or folder fd is on one of the kernel's own file
// systems (procfs, sysfs, debugfs, cgroup and the like), whose files are
// the kernel's interfaces, not data: none of them is a settings file or a
// picture to write, whatever its type and mode say.
bool onKernelFileSystem(int fd);

} // namespace jourmois
