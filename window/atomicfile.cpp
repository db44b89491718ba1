#include "window/atomicfile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A temporary file beside the target, removed unless committed.
class TemporaryFile
{
public:
    explicit TemporaryFile(const QByteArray &pattern) : name_(pattern)
    {
        fd_ = ::mkstemp(name_.data());
        error_ = fd_ >= 0 ? 0 : errno;
    }
    ~TemporaryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (created() && !committed_)
            ::unlink(name_.constData());
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    bool created() const { return error_ == 0; }
    int creationError() const { return error_; }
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
    int error_ = 0;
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

FileReplaceResult notCreated(int error) { return {FileReplaceResult::NotCreated, error}; }

} // namespace

FileReplaceResult replaceFile(const QString &path, const QByteArray &data)
{
    const QFileInfo info(path);
    if (info.isDir())
        return notCreated(EISDIR);
    QString target = path;
    mode_t mode = newFileMode();
    if (info.exists()) {
        target = info.canonicalFilePath();
        const QByteArray existing = QFile::encodeName(target);
        // A file we may not write cannot be replaced either.
        if (::access(existing.constData(), W_OK) != 0)
            return notCreated(errno);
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
        return notCreated(temporary.creationError());

    int error = ::fchmod(temporary.fd(), mode) == 0 ? 0 : errno;
    if (error == 0)
        error = writeAll(temporary.fd(), data);
    if (error == 0 && ::fsync(temporary.fd()) != 0)
        error = errno;
    const int closeError = temporary.close();
    if (error == 0)
        error = closeError;
    if (error == 0 && ::rename(temporary.name(), finalName.constData()) != 0)
        error = errno;
    if (error != 0)
        return {FileReplaceResult::NotWritten, error};
    temporary.setCommitted();

    // Make the new name itself durable; the file is in place whatever this
    // gives, so a failure here is not reported.
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return {};
}
