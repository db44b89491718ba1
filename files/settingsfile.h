// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file "jourmois.ini": five text lines, the week settings and
// the window's outer bounds, read at start-up and written at close.
//
//   1  two characters: "1" when Sunday starts the week (else "0"), then "1"
//      when weeks are vertical (else "0")
//   2  window top        3  window left
//   4  window width      5  window height   (outer bounds, decimal)
#pragma once

#include <QString>

class QIODevice;

namespace jourmois {

class FolderHandle;

inline constexpr char settingsFileName[] = "jourmois.ini";

// Receives the values read, each applied at once, in file order.
class SettingsTarget
{
public:
    virtual ~SettingsTarget() = default;
    virtual void setSundayAtStart() = 0; // line 1 "10" or "11"
    virtual void setVertical() = 0;      // line 1 "01" or "11"
    virtual void setTop(int top) = 0;
    virtual void setLeft(int left) = 0;
    virtual void setWidth(int width) = 0;
    virtual void setHeight(int height) = 0;
};

struct WindowSettings
{
    bool sundayAtStart = false;
    bool vertical = false;
    int top = 0;
    int left = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowSettings &, const WindowSettings &) = default;
};

// Reads the file at path into target. A missing file (a folder, a pipe or a
// device of that name does not count: only a regular file is ever opened,
// never one of the kernel's such as /proc's) or one that cannot be opened
// changes nothing, silently; so does a link that writing it would not
// follow (another user's in a shared folder, see replaceFile). A line 2..5 that
// is not an integer (a missing line reads as empty) stops the reading
// there, keeps what was applied, and throws ProgramError.
void readSettings(const QString &path, SettingsTarget &target);

// The same, with a relative path taken from `folder`, wherever that folder
// is now (the start-up folder, held open from the start).
void readSettings(const FolderHandle &folder, const QString &path, SettingsTarget &target);

// The same, from a device already open for reading (the file above, once
// opened; a buffer in tests and fuzzing). A read error ends the data as the
// end of the device would. No more than the five lines is read, each up to
// 64 KiB: a longer line, the first included, is not an integer, quoted by
// its start and a "…", and nothing after it is read.
void readSettings(QIODevice &device, SettingsTarget &target);

// Replaces the file at path with the five lines, CR LF ended, atomically: at
// every moment the folder holds the whole old file or the whole new one. A
// file that cannot be created (replaceFile says which: another user's link
// in a shared folder and a device or a pipe at the name among them) is
// skipped silently; a failure after that throws ProgramError with the I/O
// error's text and leaves the old file.
void writeSettings(const QString &path, const WindowSettings &settings);

// The same, with a relative path taken from `folder`, wherever that folder
// is now.
void writeSettings(const FolderHandle &folder, const QString &path, const WindowSettings &settings);

} // namespace jourmois
