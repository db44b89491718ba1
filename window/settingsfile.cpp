#include "window/settingsfile.h"

#include "window/errors.h"
#include "window/strtoint.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The run-time library's texts for an I/O error, by the system's error code.
QString ioErrorText(int code)
{
    switch (code) {
    case EACCES:
    case EPERM:
        return QStringLiteral("Accès au fichier refusé");
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("Disque plein");
    default:
        return QStringLiteral("Erreur E/S %1").arg(code);
    }
}

// A temporary file beside the settings file, removed unless committed.
class TemporaryFile
{
public:
    explicit TemporaryFile(const QByteArray &pattern) : name_(pattern)
    {
        fd_ = ::mkstemp(name_.data());
    }
    ~TemporaryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!committed_)
            ::unlink(name_.constData());
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    bool created() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const char *name() const { return name_.constData(); }

    // Closes the descriptor; 0 on success, else the error code.
    int close()
    {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }
    void setCommitted() { committed_ = true; }

private:
    QByteArray name_;
    int fd_ = -1;
    bool committed_ = false;
};

// Writes all of data; 0 on success, else the error code.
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

// The mode a newly created file gets: read and write for all, less the umask.
mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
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

    // The file is written beside the old one and renamed over it, so the
    // folder holds the whole old file or the whole new one at every moment.
    // A link is followed: its target is the file replaced.
    const QFileInfo info(path);
    if (info.isDir())
        return;
    QString target = path;
    mode_t mode = newFileMode();
    if (info.exists()) {
        target = info.canonicalFilePath();
        const QByteArray existing = QFile::encodeName(target);
        // A file we may not write cannot be replaced either, as with any
        // other file that cannot be created.
        if (::access(existing.constData(), W_OK) != 0)
            return;
        struct stat status {};
        if (::stat(existing.constData(), &status) == 0)
            mode = status.st_mode & 07777;
    }
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    const QByteArray finalName = QFile::encodeName(targetInfo.absoluteFilePath());

    TemporaryFile temporary(QFile::encodeName(folder + QLatin1Char('/') + QLatin1Char('.')
                                              + targetInfo.fileName() + QLatin1String(".XXXXXX")));
    if (!temporary.created())
        return; // missing folder, or one we cannot create files in

    int error = ::fchmod(temporary.fd(), mode) == 0 ? 0 : errno;
    if (error == 0)
        error = writeAll(temporary.fd(), text);
    if (error == 0 && ::fsync(temporary.fd()) != 0)
        error = errno;
    const int closeError = temporary.close();
    if (error == 0)
        error = closeError;
    if (error == 0 && ::rename(temporary.name(), finalName.constData()) != 0)
        error = errno;
    if (error != 0)
        throw ProgramError(ioErrorText(error));
    temporary.setCommitted();

    // Make the new name itself durable; the file is in place whatever this
    // gives, so a failure here is not reported.
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
}
