// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/posixfile.h"

#include <cerrno>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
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
bool mayFollow(const struct stat &link, int from, const QByteArray &folder)
{
    struct stat status = {};
    if (::fstatat(from, folder.constData(), &status, 0) != 0)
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

Target resolve(int from, const QByteArray &path)
{
    Target target{path};
    for (int hops = 0;; ++hops) {
        struct stat link = {};
        if (::fstatat(from, target.path.constData(), &link, AT_SYMLINK_NOFOLLOW) != 0) {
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
        if (!mayFollow(link, from, folder)) {
            target.error = EACCES; // as the kernel refuses it
            return target;
        }
        QByteArray next(qsizetype(link.st_size > 0 ? link.st_size : 4096) + 1, Qt::Uninitialized);
        const ssize_t length = ::readlinkat(from, target.path.constData(), next.data(), size_t(next.size()));
        if (length < 0 || length >= next.size()) {
            target.error = length < 0 ? errno : ENAMETOOLONG;
            return target;
        }
        next.truncate(length);
        target.path = next.startsWith('/') ? next : folder + '/' + next;
    }
}

bool onKernelFileSystem(int fd)
{
    // The magic numbers of <linux/magic.h>; a few are spelt out where that
    // header does not name them.
    constexpr decltype(statfs::f_type) kernelFileSystems[] = {
        PROC_SUPER_MAGIC, SYSFS_MAGIC,          DEBUGFS_MAGIC,      TRACEFS_MAGIC,       SECURITYFS_MAGIC,
        SELINUX_MAGIC,    SMACK_MAGIC,          CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC, DEVPTS_SUPER_MAGIC,
        BPF_FS_MAGIC,     PSTOREFS_MAGIC,       EFIVARFS_MAGIC,     BINFMTFS_MAGIC,      USBDEVICE_SUPER_MAGIC,
        NSFS_MAGIC,       RDTGROUP_SUPER_MAGIC,
        0x62656570, // configfs
        0x65735543, // fusectl
        0x19800202, // mqueue
    };
    struct statfs system
    {
    };
    if (::fstatfs(fd, &system) != 0)
        return false;
    for (const auto type : kernelFileSystems)
        if (system.f_type == type)
            return true;
    return false;
}

} // namespace jourmois
