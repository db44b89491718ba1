// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/posixfile.h"

#include <cerrno>

#include <unistd.h>

namespace jourmois {

namespace {

// Links followed before giving up, as the kernel's own limit (ELOOP).
constexpr int maximumLinks = 40;

// Whether this user may follow the link `link` in `folder`, by the
// kernel's rule for links in shared folders (fs.protected_symlinks): in a
// sticky folder that everyone may write (/tmp), only a link of the user's
// own or of the folder's owner. Applied whatever the system's setting:
// another user's link there is a trap, which would have the program write
// wherever that user chooses with this user's rights.
bool mayFollow(const struct stat &link, const QByteArray &folder)
{
    struct stat status = {};
    if (::stat(folder.constData(), &status) != 0)
        return false;
    const bool shared = (status.st_mode & S_ISVTX) && (status.st_mode & S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == status.st_uid;
}

} // namespace

int writeAllAt(int fd, const char *p, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, p, size_t(size), off_t(offset));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        p += written;
        size -= written;
        offset += written;
    }
    return 0;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

Target resolve(const QByteArray &path)
{
    Target target{path};
    for (int hops = 0;; ++hops) {
        struct stat link = {};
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
        const QByteArray folder = folderOf(target.path);
        if (!mayFollow(link, folder)) {
            target.error = EACCES; // as the kernel refuses it
            return target;
        }
        QByteArray next(qsizetype(link.st_size > 0 ? link.st_size : 4096) + 1, Qt::Uninitialized);
        const ssize_t length = ::readlink(target.path.constData(), next.data(), size_t(next.size()));
        if (length < 0 || length >= next.size()) {
            target.error = length < 0 ? errno : ENAMETOOLONG;
            return target;
        }
        next.truncate(length);
        target.path = next.startsWith('/') ? next : folder + '/' + next;
    }
}

} // namespace jourmois
