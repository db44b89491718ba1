// Replacing a file so that it is never seen half written.
#pragma once

#include <QByteArray>
#include <QString>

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

// Replaces the file at path with data. The data goes to a temporary file
// ".<name>.XXXXXX" beside it, is synced, and is renamed over the old file, so
// at every moment the folder holds the whole old file (or none) or the whole
// new one; on any failure the temporary file is removed.
//
// A link is followed: the file it points to is replaced. A new file gets mode
// 0666 less the umask; a replaced one keeps its mode. "Cannot be created"
// covers a missing folder, a file standing where a folder should be, a
// folder standing at path (EISDIR), an existing file we may not write
// (EACCES) and a folder we cannot create files in.
FileReplaceResult replaceFile(const QString &path, const QByteArray &data);
