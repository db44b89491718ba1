// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file so that it is never seen half written.
#pragma once

#include <QByteArray>
#include <QString>

namespace jourmois {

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
// takes the name, replacing the old file in one step; a failure or a killed
// process leaves no file behind. Names of any length the folder accepts can
// be written.
//
// Links are followed, a dangling one too: the file it names is replaced or
// created, the link stays. A new file gets mode 0666 less the umask; a
// replaced one keeps its mode. "Cannot be created" covers a missing folder,
// a file standing where a folder should be, a folder standing at the name
// (EISDIR), an existing file we may not write (EACCES), a loop of links
// (ELOOP) and a folder we cannot create files in.
//
// When the folder refuses the replacement but the existing file itself may
// be written (a read-only folder, a sticky folder holding another user's
// file), the data is written over the file in place, as its owner allowed;
// only that write's errors are reported.
FileReplaceResult replaceFile(const QString &path, const QByteArray &data);

// A write past the process's file size limit (ulimit -f) fails with EFBIG,
// reported like any other write error, instead of ending the process with
// SIGXFSZ. The program calls this once at start-up.
void ignoreFileSizeSignal();

} // namespace jourmois
