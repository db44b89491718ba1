// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/atomicfile.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jourmois {

namespace {

// Links followed before giving up, as the kernel's own limit (ELOOP).
constexpr int maximumLinks = 40;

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

// Writes all of data from the descriptor's current offset; 0 on success,
// else the error code.
int writeAll(int fd, const QByteArray &data)
{
    const char *p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, p, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        p += written;
        left -= written;
    }
    return 0;
}

// The folder part of a path ("." for a bare name) and its last part.
QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

// Where writing to path really goes: links are followed, also a link whose
// target does not exist yet (that target is the file to create). The path
// is kept as the system resolves it, never tidied ("a/../b" through a link
// is not "b").
struct Target
{
    QByteArray path;
    bool exists = false;
    struct stat status {};
    int error = 0; // a loop of links, a link that cannot be read
};

Target resolve(const QByteArray &path)
{
    Target target{path};
    for (int hops = 0;; ++hops) {
        struct stat link {};
        if (::lstat(target.path.constData(), &link) != 0) {
            if (errno != ENOENT)
                target.error = errno;
            return target; // nothing there: the file to create
        }
        if (!S_ISLNK(link.st_mode)) {
            target.exists = true;
            target.status = link;
            return target;
        }
        if (hops == maximumLinks) {
            target.error = ELOOP;
            return target;
        }
        QByteArray next(qsizetype(link.st_size > 0 ? link.st_size : 4096) + 1, Qt::Uninitialized);
        const ssize_t length = ::readlink(target.path.constData(), next.data(), size_t(next.size()));
        if (length < 0 || length >= next.size()) {
            target.error = length < 0 ? errno : ENAMETOOLONG;
            return target;
        }
        next.truncate(length);
        target.path = next.startsWith('/') ? next : folderOf(target.path) + '/' + next;
    }
}

// A short, fresh name in folder for the moment before the rename: short, so
// that any name the folder accepts can be written.
QByteArray temporaryName(const QByteArray &folder)
{
    static std::mt19937 random{std::random_device{}()};
    char name[32];
    std::snprintf(name, sizeof name, "/.jourmois-%08x", unsigned(random()));
    return folder + name;
}

FileReplaceResult notCreated(int error) { return {FileReplaceResult::NotCreated, error}; }
FileReplaceResult notWritten(int error) { return {FileReplaceResult::NotWritten, error}; }

// The new contents in a file of their own in the folder, not yet under the
// target's name. Preferably an unnamed file (O_TMPFILE): it has no name
// until it is complete, so nothing is left behind whenever the program
// stops. Where the file system cannot make one, a named file that is
// removed on failure.
class NewContents
{
public:
    NewContents(const QByteArray &folder, mode_t mode)
        : m_folder(folder)
    {
        m_fd.reset(::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        if (m_fd.valid())
            return;
        // Kernels and file systems without unnamed files answer one of these.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            m_error = errno;
            return;
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_name = temporaryName(folder);
            m_fd.reset(::open(m_name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode));
            if (m_fd.valid() || errno != EEXIST)
                break;
        }
        if (!m_fd.valid()) {
            m_error = errno;
            m_name.clear();
        }
    }
    ~NewContents()
    {
        if (!m_name.isEmpty())
            ::unlink(m_name.constData());
    }
    NewContents(const NewContents &) = delete;
    NewContents &operator=(const NewContents &) = delete;

    int creationError() const { return m_error; }
    int fd() const { return m_fd.get(); }

    // Gives the complete contents the target's name, replacing any file
    // there in one step; 0 on success, else the error code. The descriptor
    // is closed first, so that a late write error still shows.
    int publish(const QByteArray &target, bool targetExists)
    {
        if (m_name.isEmpty()) {
            // An unnamed file gets a name through its /proc entry. A new
            // target takes it directly; an existing one is replaced by a
            // rename from a short-lived name.
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd.get());
            if (!targetExists) {
                if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) == 0)
                    return m_fd.close();
                if (errno != EEXIST)
                    return errno;
            }
            for (int attempt = 0;; ++attempt) {
                const QByteArray name = temporaryName(m_folder);
                if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
                    m_name = name;
                    break;
                }
                if (errno != EEXIST || attempt == 100)
                    return errno;
            }
        }
        if (const int error = m_fd.close())
            return error;
        if (::rename(m_name.constData(), target.constData()) != 0)
            return errno;
        m_name.clear();
        return 0;
    }

private:
    QByteArray m_folder;
    QByteArray m_name; // empty while the file has no name
    FileDescriptor m_fd;
    int m_error = 0;
};

// The folder refuses the replacement itself (no new file may be made in it,
// or the old one may not be renamed over), not the file.
bool refusedByFolder(int error)
{
    return error == EACCES || error == EPERM;
}

// Writes data over the existing file itself: what its owner allowed when
// the folder does not allow a replacement. Not atomic, but over blocks the
// file already has, so a full disk rarely stops it.
FileReplaceResult writeInPlace(const QByteArray &target, const QByteArray &data)
{
    FileDescriptor fd(::open(target.constData(), O_WRONLY | O_CLOEXEC));
    if (!fd.valid())
        return notCreated(errno);
    int error = writeAll(fd.get(), data);
    if (error == 0 && ::ftruncate(fd.get(), data.size()) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd.get()) != 0)
        error = errno;
    const int closeError = fd.close();
    if (error == 0)
        error = closeError;
    return error == 0 ? FileReplaceResult{} : notWritten(error);
}

// Makes the folder's new entry durable; the file is in place whatever this
// gives, so a failure here is not reported.
void syncFolder(const QByteArray &folder)
{
    FileDescriptor fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        ::fsync(fd.get());
}

} // namespace

void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

FileReplaceResult replaceFile(const QString &path, const QByteArray &data)
{
    const Target target = resolve(QFile::encodeName(path));
    if (target.error != 0)
        return notCreated(target.error);
    if (target.exists && S_ISDIR(target.status.st_mode))
        return notCreated(EISDIR);
    // A file we may not write cannot be replaced either.
    if (target.exists && ::access(target.path.constData(), W_OK) != 0)
        return notCreated(errno);
    const QByteArray folder = folderOf(target.path);

    // A new file gets read and write for all, less the umask; a replaced one
    // keeps its mode.
    NewContents contents(folder, target.exists ? (target.status.st_mode & 07777) : 0666);
    if (contents.creationError() != 0) {
        if (target.exists && refusedByFolder(contents.creationError()))
            return writeInPlace(target.path, data);
        return notCreated(contents.creationError());
    }
    int error = 0;
    if (target.exists && ::fchmod(contents.fd(), target.status.st_mode & 07777) != 0)
        error = errno;
    if (error == 0)
        error = writeAll(contents.fd(), data);
    if (error == 0 && ::fsync(contents.fd()) != 0)
        error = errno;
    if (error != 0)
        return notWritten(error);
    error = contents.publish(target.path, target.exists);
    if (error != 0) {
        if (target.exists && refusedByFolder(error))
            return writeInPlace(target.path, data);
        return notWritten(error);
    }
    syncFolder(folder);
    return {};
}

} // namespace jourmois
