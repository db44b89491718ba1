// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file so that it is never seen half written.
#pragma once

#include <QByteArray>
#include <QString>

namespace jourmois {

class FolderHandle;

// How replaceFile ended: where it stopped, and the system's error code then.
struct FileReplaceResult
{
    enum Stage {
        Replaced,   // the file now holds the new data
        NotCreated, // nothing was written: the file could not be created
        NotWritten, // created, but writing, syncing or renaming failed
    };
    Stage stage = Replaced;
    int error = 0; // errno, when not Replaced

    bool ok() const { return stage == Replaced; }
};

// Replaces the file at path with data, so that at every moment the file
// holds the whole old data (or there is none) or the whole new data. The new
// data goes to an unnamed file in the same folder, is synced, and only then
// takes the name, replacing the old file in one step; a failure leaves no
// file behind. Names of any length the folder accepts can be written. Where
// the file system has no unnamed files, or one cannot be named (a sandbox
// without /proc), the new data goes to a named file instead.
//
// A process killed in the moment between naming the new file and the rename
// (or, where the file system has no unnamed files, at any time during the
// write) leaves a hidden ".jourmois-XXXXXXXX" beside the target. Each call
// first removes such files of the user's from the target's folder once
// they have been left unchanged for a minute.
//
// Links are followed as the kernel would follow them for this user where
// other users may plant them (fs.protected_symlinks, applied whatever the
// system's setting): in a sticky folder that everyone may write, only the
// user's own links and the folder owner's; another's is refused (EACCES).
// A dangling link that may be followed has its target created; the link
// stays. Only a regular file is replaced: a device, a pipe or a socket at
// the name is never opened and cannot be created (EACCES), nor can a file
// on one of the kernel's file systems (/proc, /sys and the like), nor a new
// one among them. A new file gets
// mode 0666 less the umask; a replaced one keeps its mode. "Cannot be
// created" also covers a missing folder, a file standing where a folder
// should be, a folder standing at the name (EISDIR), an existing file we
// may not write (EACCES), a loop of links (ELOOP) and a folder we cannot
// create files in.
//
// When no new file can take the existing file's place but the file itself
// may be written (a read-only folder, a sticky folder holding another
// user's file, no free inode for the new file), the data is written over
// the file in place, as its owner allowed. That is not atomic for other
// readers, but a failure (a full disk, the file size limit, an I/O error)
// puts the old contents back and reports the write's error: the room for
// the new data is reserved before the old data is touched, and should the
// old data not go back, the file still has its old length. A file over
// 16 MiB, whose old contents would not be kept in memory, is not written in
// place: where the folder refused, it cannot be created, with the folder's
// error; otherwise it was not written, with the new file's error.
//
// A relative path is taken from the current folder.
FileReplaceResult replaceFile(const QString &path, const QByteArray &data);

// The same, with a relative path taken from `folder`, wherever that folder
// is now.
FileReplaceResult replaceFile(const FolderHandle &folder, const QString &path, const QByteArray &data);

// A write past the process's file size limit (ulimit -f) fails with EFBIG,
// reported like any other write error, instead of ending the process with
// SIGXFSZ. The program calls this once at start-up.
void ignoreFileSizeSignal();

} // namespace jourmois
