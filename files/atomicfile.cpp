// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/atomicfile.h"

#include "files/folderhandle.h"
#include "files/posixfile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jourmois {

namespace {

// The largest file written over in place: its old contents are kept in
// memory to be put back should the write fail. Twice the largest picture
// (1600 × 1200 at 32 bits a pixel).
constexpr qint64 largestInPlace = 16 * 1024 * 1024;

// A temporary file of ours left unchanged this long belongs to no write
// under way: every write touches its file just before naming it, and
// renames it at once.
constexpr time_t staleAfterSeconds = 60;

// Our temporary names: ".jourmois-" and eight lower-case hexadecimal digits.
constexpr char temporaryPrefix[] = ".jourmois-";

bool isTemporaryName(const char *name)
{
    const size_t prefix = sizeof temporaryPrefix - 1;
    if (std::strncmp(name, temporaryPrefix, prefix) != 0 || std::strlen(name) != prefix + 8)
        return false;
    return std::all_of(name + prefix, name + prefix + 8,
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Removes what a write stopped before its rename (a killed process, a lost
// machine) left in folder: files of our temporary names, the user's own,
// regular, with no other name, unchanged for staleAfterSeconds. A write
// under way in another instance touches its file just before naming it, so
// it is not taken for one unless it stalls a minute before its rename; it
// then fails, reported, with its old file whole.
void removeStaleTemporaries(int from, const QByteArray &folder)
{
    const int fd = ::openat(from, folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    const time_t now = std::time(nullptr);
    while (const dirent *entry = ::readdir(dir)) {
        if (!isTemporaryName(entry->d_name))
            continue;
        struct stat status = {};
        if (::fstatat(fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)
            || status.st_uid != ::geteuid() || status.st_nlink != 1 || now - status.st_mtime < staleAfterSeconds)
            continue;
        ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(dir); // closes fd too
}

// A short, fresh name in folder for the moment before the rename: short, so
// that any name the folder accepts can be written.
QByteArray temporaryName(const QByteArray &folder)
{
    static std::mt19937 random{std::random_device{}()};
    char name[32];
    std::snprintf(name, sizeof name, "/%s%08x", temporaryPrefix, unsigned(random()));
    return folder + name;
}

FileReplaceResult notCreated(int error)
{
    return {FileReplaceResult::NotCreated, error};
}
FileReplaceResult notWritten(int error)
{
    return {FileReplaceResult::NotWritten, error};
}

// The descriptor's entry in /proc, through which an unnamed file is given
// a name.
QByteArray procEntry(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}

// Whether the unnamed file fd can be given a name: /proc is there (a
// sandbox may have none, or an empty one) and its entry leads to that file.
bool nameable(int fd)
{
    struct stat own = {};
    struct stat entry = {};
    return ::fstat(fd, &own) == 0 && ::stat(procEntry(fd).constData(), &entry) == 0 && own.st_dev == entry.st_dev
        && own.st_ino == entry.st_ino;
}

// The new contents in a file of their own in the folder, not yet under the
// target's name. Preferably an unnamed file (O_TMPFILE): it has no name
// until it is complete, so nothing is left behind whenever the program
// stops. Where the file system cannot make one, or it could not be named
// (no /proc), a named file that is removed on failure.
class NewContents
{
public:
    NewContents(int from, const QByteArray &folder, mode_t mode)
        : m_from(from)
        , m_folder(folder)
    {
        m_fd.reset(::openat(from, folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        if (m_fd.valid() && nameable(m_fd.get()))
            return;
        // Kernels and file systems without unnamed files answer one of these.
        if (!m_fd.valid() && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            m_error = errno;
            return;
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_name = temporaryName(folder);
            m_fd.reset(::openat(from, m_name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode));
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
            ::unlinkat(m_from, m_name.constData(), 0);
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
        // Fresh from here to the rename, so that no other instance takes
        // the named file for a stale one (see removeStaleTemporaries).
        ::futimens(m_fd.get(), nullptr);
        if (m_name.isEmpty()) {
            // An unnamed file gets a name through its /proc entry. A new
            // target takes it directly; an existing one is replaced by a
            // rename from a short-lived name.
            const QByteArray self = procEntry(m_fd.get());
            if (!targetExists) {
                if (::linkat(AT_FDCWD, self.constData(), m_from, target.constData(), AT_SYMLINK_FOLLOW) == 0)
                    return m_fd.close();
                if (errno != EEXIST)
                    return errno;
            }
            for (int attempt = 0;; ++attempt) {
                const QByteArray name = temporaryName(m_folder);
                if (::linkat(AT_FDCWD, self.constData(), m_from, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
                    m_name = name;
                    break;
                }
                if (errno != EEXIST || attempt == 100)
                    return errno;
            }
        }
        if (const int error = m_fd.close())
            return error;
        if (::renameat(m_from, m_name.constData(), m_from, target.constData()) != 0)
            return errno;
        m_name.clear();
        return 0;
    }

private:
    int m_from; // what m_folder and m_name are relative to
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
// no new file can take its place: the folder does not allow a replacement,
// or the new file could not be made (no free inode, an I/O error). Not
// atomic, but a failure leaves the old contents: the new length is reserved
// first, and the old contents, kept in memory, are written back should a
// later step fail. Only the file seen at `target` is written: no link
// swapped in since is followed, nor anything but a regular file opened.
// Where it cannot be written in place, the result is `unable`, with the
// reason; for a file too large to be put back, `unable` itself.
FileReplaceResult writeInPlace(int from, const Target &target, const QByteArray &data, FileReplaceResult unable)
{
    const auto cannot = [&unable](int error) { return FileReplaceResult{unable.stage, error}; };
    FileDescriptor fd(::openat(from, target.path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid())
        return cannot(errno == ELOOP ? EACCES : errno);
    struct stat status = {};
    if (::fstat(fd.get(), &status) != 0)
        return cannot(errno);
    if (!S_ISREG(status.st_mode) || status.st_dev != target.status.st_dev || status.st_ino != target.status.st_ino)
        return cannot(EACCES);
    if (status.st_size > largestInPlace)
        return unable;

    QByteArray old(qsizetype(status.st_size), Qt::Uninitialized);
    qsizetype taken = 0;
    while (taken < old.size()) {
        const ssize_t got = ::pread(fd.get(), old.data() + taken, size_t(old.size() - taken), off_t(taken));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return notWritten(errno);
        if (got == 0)
            break;
        taken += got;
    }
    old.truncate(taken);

    const qint64 oldSize = old.size();
    const qint64 newSize = data.size();
    // As far as it goes: the error reported is the one that stopped the
    // write. The old length first: the old bytes lie within it, untouched
    // unless a write over them began, so that a file whose old bytes cannot
    // be written back either is at least no longer than before, and holds
    // them all if the write failed before reaching them.
    const auto putBack = [&](int error) {
        (void)!::ftruncate(fd.get(), oldSize);
        writeAllAt(fd.get(), old.constData(), oldSize, 0);
        ::fsync(fd.get());
        return notWritten(error);
    };
    if (newSize > oldSize) {
        // The room past the old end first, so that a full disk or the file
        // size limit stops the write before a byte of the old data changes:
        // reserved where the file system can, and written first in any case.
        if (::fallocate(fd.get(), FALLOC_FL_KEEP_SIZE, oldSize, newSize - oldSize) != 0 && errno != EOPNOTSUPP
            && errno != ENOSYS)
            return putBack(errno);
        if (const int error = writeAllAt(fd.get(), data.constData() + oldSize, newSize - oldSize, oldSize))
            return putBack(error);
    }
    if (const int error = writeAllAt(fd.get(), data.constData(), std::min(oldSize, newSize), 0))
        return putBack(error);
    if (newSize < oldSize && ::ftruncate(fd.get(), newSize) != 0)
        return putBack(errno);
    if (::fsync(fd.get()) != 0)
        return putBack(errno);
    return {};
}

// Makes the folder's new entry durable; the file is in place whatever this
// gives, so a failure here is not reported.
void syncFolder(int from, const QByteArray &folder)
{
    FileDescriptor fd(::openat(from, folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        ::fsync(fd.get());
}

// Whether path, a file or a folder, is one of the kernel's (see
// onKernelFileSystem); one that cannot be opened is not.
bool kernelFile(int from, const QByteArray &path)
{
    FileDescriptor fd(::openat(from, path.constData(), O_PATH | O_CLOEXEC));
    return fd.valid() && onKernelFileSystem(fd.get());
}

FileReplaceResult replaceFileAt(int from, const QByteArray &path, const QByteArray &data)
{
    const Target target = resolve(from, path);
    if (target.error != 0)
        return notCreated(target.error);
    if (target.exists && S_ISDIR(target.status.st_mode))
        return notCreated(EISDIR);
    // Only a regular file is replaced: a device or a pipe at the name is
    // left alone, never opened.
    if (target.exists && !S_ISREG(target.status.st_mode))
        return notCreated(EACCES);
    const QByteArray folder = folderOf(target.path);
    // Nor is a file of the kernel's written, nor one created among them.
    if (kernelFile(from, target.exists ? target.path : folder))
        return notCreated(EACCES);
    // A file we may not write cannot be replaced either.
    if (target.exists && ::faccessat(from, target.path.constData(), W_OK, 0) != 0)
        return notCreated(errno);
    removeStaleTemporaries(from, folder);

    // A new file gets read and write for all, less the umask; a replaced one
    // keeps its mode.
    NewContents contents(from, folder, target.exists ? (target.status.st_mode & 07777) : 0666);
    if (const int error = contents.creationError()) {
        if (!target.exists)
            return notCreated(error);
        // The file itself may still be written. Where the folder refuses
        // a new file, the file cannot be created unless in place; where
        // the new file failed for another reason (no free inode, an I/O
        // error), it is a write that failed, never one silently dropped.
        return writeInPlace(from, target, data, refusedByFolder(error) ? notCreated(error) : notWritten(error));
    }
    int error = 0;
    if (target.exists && ::fchmod(contents.fd(), target.status.st_mode & 07777) != 0)
        error = errno;
    if (error == 0)
        error = writeAllAt(contents.fd(), data.constData(), data.size(), 0);
    if (error == 0 && ::fsync(contents.fd()) != 0)
        error = errno;
    if (error != 0)
        return notWritten(error);
    error = contents.publish(target.path, target.exists);
    if (error != 0) {
        if (target.exists && refusedByFolder(error))
            return writeInPlace(from, target, data, notCreated(error));
        return notWritten(error);
    }
    syncFolder(from, folder);
    return {};
}

} // namespace

void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

FileReplaceResult replaceFile(const QString &path, const QByteArray &data)
{
    return replaceFileAt(AT_FDCWD, QFile::encodeName(path), data);
}

FileReplaceResult replaceFile(const FolderHandle &folder, const QString &path, const QByteArray &data)
{
    return replaceFileAt(folder.fd(), QFile::encodeName(path), data);
}

} // namespace jourmois
