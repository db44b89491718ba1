// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/settingsfile.h"

#include "files/atomicfile.h"
#include "files/errors.h"
#include "files/fileerrortext.h"
#include "files/strtoint.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace jourmois {

namespace {

// Text-file lines as the settings file has always been read: a line ends at
// LF (so CR LF too); a CR anywhere else is dropped from the line; a Ctrl-Z
// ends the data; once the data has ended every further line is empty.
class LineReader
{
public:
    explicit LineReader(QIODevice &device) : device_(device) {}

    QByteArray readLine()
    {
        QByteArray line;
        while (!ended_) {
            if (pos_ == filled_ && !refill())
                break;
            const char c = buffer_[pos_++];
            if (c == '\n')
                break;
            if (c == '\x1a')
                ended_ = true;
            else if (c != '\r')
                line.append(c);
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

// The line's text for StrToInt and its error message: UTF-8 when the bytes
// are valid UTF-8, otherwise Latin-1, which maps every byte to a character.
QString lineText(const QByteArray &line)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(line);
    if (utf8.hasError())
        return QString::fromLatin1(line);
    return text;
}

int readInteger(LineReader &reader)
{
    return StrToInt(lineText(reader.readLine()));
}

} // namespace

void readSettings(QIODevice &device, SettingsTarget &target)
{
    LineReader reader(device);

    const QByteArray marks = reader.readLine();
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

void readSettings(const QString &path, SettingsTarget &target)
{
    // Only a regular file (or a link to one) counts: a folder of that name
    // is not a settings file, nor is a pipe or a device that could block.
    if (!QFileInfo(path).isFile())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    readSettings(file, target); // the file closes however this ends
}

void writeSettings(const QString &path, const WindowSettings &settings)
{
    const QByteArray text = QByteArray(settings.sundayAtStart ? "1" : "0")
        + (settings.vertical ? "1" : "0") + "\r\n"
        + QByteArray::number(settings.top) + "\r\n"
        + QByteArray::number(settings.left) + "\r\n"
        + QByteArray::number(settings.width) + "\r\n"
        + QByteArray::number(settings.height) + "\r\n";

    // Replaced atomically: the folder holds the whole old file or the whole
    // new one at every moment. A file that cannot be created is skipped.
    const FileReplaceResult result = replaceFile(path, text);
    if (result.stage == FileReplaceResult::NotWritten)
        throw ProgramError(fileErrorText(result.error, FileErrorWording::RunTimeIo));
}

} // namespace jourmois
