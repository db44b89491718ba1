// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/settingsfile.h"

#include "files/atomicfile.h"
#include "files/errors.h"
#include "files/fileerrortext.h"
#include "files/folderhandle.h"
#include "files/parseinteger.h"
#include "files/posixfile.h"

#include <QByteArray>
#include <QFile>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jourmois {

namespace {

// Bytes a line may take, line end included: far above any value of the
// format, low enough that a huge file is refused at once, read no further.
constexpr qsizetype longestLine = 64 * 1024;

// How the settings file is cut into lines, so that a file written on another
// system or edited by hand reads the same: a line ends at LF (so CR LF too);
// a CR anywhere else is dropped from the line; a Ctrl-Z ends the data; once
// the data has ended every further line is empty. A line of more than
// longestLine bytes is cut there, and the data ends.
class LineReader
{
public:
    explicit LineReader(QIODevice &device)
        : device_(device)
    {
    }

    struct Line
    {
        QByteArray text;
        bool cut = false; // only its first longestLine bytes were read
    };

    Line readLine()
    {
        Line line;
        qsizetype taken = 0;
        while (!ended_) {
            if (pos_ == filled_ && !refill())
                break;
            if (taken == longestLine) {
                line.cut = true;
                ended_ = true;
                break;
            }
            const char c = buffer_[pos_++];
            ++taken;
            if (c == '\n')
                break;
            if (c == '\x1a')
                ended_ = true;
            else if (c != '\r')
                line.text.append(c);
        }
        return line;
    }

private:
    bool refill()
    {
        const qint64 got = device_.read(buffer_, sizeof buffer_);
        if (got <= 0) {
            ended_ = true; // end of the device, or a read error
            return false;
        }
        filled_ = got;
        pos_ = 0;
        return true;
    }

    QIODevice &device_;
    char buffer_[4096];
    qint64 filled_ = 0;
    qint64 pos_ = 0;
    bool ended_ = false;
};

// The line's text for parseInteger and its error message: UTF-8 when the bytes
// are valid UTF-8, otherwise Latin-1, which maps every byte to a character.
// A cut line may end inside a character; that part of it is left out.
QString lineText(const LineReader::Line &line)
{
    QStringDecoder utf8(QStringDecoder::Utf8,
                        line.cut ? QStringDecoder::Flag::Default : QStringDecoder::Flag::Stateless);
    QString text = utf8(line.text);
    if (utf8.hasError())
        return QString::fromLatin1(line.text);
    return text;
}

// A line cut short is a bad value whatever it starts with.
void refuseCut(const LineReader::Line &line)
{
    if (line.cut)
        throw ProgramError(notIntegerMessage(lineText(line), true));
}

int readInteger(LineReader &reader)
{
    const LineReader::Line line = reader.readLine();
    refuseCut(line);
    return parseInteger(lineText(line));
}

} // namespace

void readSettings(QIODevice &device, SettingsTarget &target)
{
    LineReader reader(device);

    const LineReader::Line first = reader.readLine();
    refuseCut(first);
    const QByteArray &marks = first.text;
    if (marks == "10" || marks == "11")
        target.setSundayAtStart();
    if (marks == "01" || marks == "11")
        target.setVertical();

    // Each value is applied before the next line is read: a bad line leaves
    // the earlier ones in force.
    target.setTop(readInteger(reader));
    target.setLeft(readInteger(reader));
    target.setWidth(readInteger(reader));
    target.setHeight(readInteger(reader));
}

namespace {

// The settings file at path (from folder) open for reading, or none (-1).
// Only a regular file counts: a folder of that name is not a settings file,
// nor is a pipe or a device, which could block or never end, nor a file of
// the kernel's. Links are followed only where a write would follow them
// (resolve): another user's link in a shared folder leads nowhere. The
// file is opened without waiting (a pipe would wait for a writer) and
// checked once open to be the file found, so that nothing put in its place
// after the first check is read.
int openSettings(int from, const QByteArray &path)
{
    const Target found = resolve(from, path);
    if (found.error != 0 || !found.exists || !S_ISREG(found.status.st_mode))
        return -1;
    FileDescriptor fd(
        ::openat(from, found.path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status = {};
    if (!fd.valid() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)
        || status.st_dev != found.status.st_dev || status.st_ino != found.status.st_ino || onKernelFileSystem(fd.get()))
        return -1;
    return fd.release();
}

void readSettingsAt(int from, const QString &path, SettingsTarget &target)
{
    const int fd = openSettings(from, QFile::encodeName(path));
    if (fd < 0)
        return;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return;
    }
    readSettings(file, target); // the file closes however this ends
}

QByteArray settingsText(const WindowSettings &settings)
{
    return QByteArray(settings.sundayAtStart ? "1" : "0") + (settings.vertical ? "1" : "0") + "\r\n"
        + QByteArray::number(settings.top) + "\r\n" + QByteArray::number(settings.left) + "\r\n"
        + QByteArray::number(settings.width) + "\r\n" + QByteArray::number(settings.height) + "\r\n";
}

// A file that cannot be created is skipped; one that could but failed
// throws with the I/O error's text.
void reportFailedWrite(const FileReplaceResult &result)
{
    if (result.stage == FileReplaceResult::NotWritten)
        throw ProgramError(fileErrorText(result.error, FileErrorWording::InputOutputCode));
}

} // namespace

void readSettings(const QString &path, SettingsTarget &target)
{
    readSettingsAt(AT_FDCWD, path, target);
}

void readSettings(const FolderHandle &folder, const QString &path, SettingsTarget &target)
{
    readSettingsAt(folder.fd(), path, target);
}

// Replaced atomically: the folder holds the whole old file or the whole new
// one at every moment.
void writeSettings(const QString &path, const WindowSettings &settings)
{
    reportFailedWrite(replaceFile(path, settingsText(settings)));
}

void writeSettings(const FolderHandle &folder, const QString &path, const WindowSettings &settings)
{
    reportFailedWrite(replaceFile(folder, path, settingsText(settings)));
}

} // namespace jourmois
