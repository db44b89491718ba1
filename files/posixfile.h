// SPDX-License-Identifier: GPL-3.0-or-later
// The system-level pieces of replacing a file: an open descriptor, a write
// that goes on until all is written, and where a path really leads once its
// links are followed.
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
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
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

// Where writing to path really goes: links are followed, also a link whose
// target does not exist yet (that target is the file to create). The path
// is kept as the system resolves it, never tidied ("a/../b" through a link
// is not "b").
struct Target
{
    QByteArray path;
    bool exists = false;
    struct stat status = {};
    int error = 0; // a loop of links, a link that cannot be read or followed
};

Target resolve(const QByteArray &path);

} // namespace jourmois
