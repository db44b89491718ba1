// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file atomically: what a folder holds while a file is written,
// names of every length, links (dangling ones too, and those another user
// planted), what is not a regular file, folders that refuse a replacement
// while the file itself may be written, and what failures and killed writes
// leave behind.
#include "childprocess.h"
#include "testfiles.h"

#include "files/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace jourmois {

namespace {

// What happened to the names of a folder, one line per event: "create x",
// "modify x", "close x", "from x", "to x", "delete x".
class FolderEvents
{
public:
    explicit FolderEvents(const QString &folder)
    {
        m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                            IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE);
    }
    ~FolderEvents() { ::close(m_fd); }
    bool valid() const { return m_fd >= 0; }

    QStringList read()
    {
        QStringList events;
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                return events;
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                const QString name = event->len ? QFile::decodeName(event->name) : QString();
                if (event->mask & IN_CREATE)
                    events << "create " + name;
                if (event->mask & IN_MODIFY)
                    events << "modify " + name;
                if (event->mask & IN_CLOSE_WRITE)
                    events << "close " + name;
                if (event->mask & IN_MOVED_FROM)
                    events << "from " + name;
                if (event->mask & IN_MOVED_TO)
                    events << "to " + name;
                if (event->mask & IN_DELETE)
                    events << "delete " + name;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd = -1;
};

// The events of named entries. Writes to a file without a name show as
// events of "#<inode>"; they are checked to be nothing but writes.
QStringList namedEvents(const QStringList &events)
{
    QStringList named;
    for (const QString &event : events) {
        if (event.section(u' ', 1).startsWith(u'#')) {
            if (!event.startsWith(u"modify ") && !event.startsWith(u"close "))
                named << "unexpected: " + event;
        } else {
            named << event;
        }
    }
    return named;
}

// The unprivileged user "nobody": another user than the files' owner, so
// that permissions apply even when the tests run as root.
constexpr uid_t otherUser = 65534;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Makes the folder "start" in dir, both open to otherUser; its path, or a
// null text when that fails.
QString folderForOtherUser(const QTemporaryDir &dir)
{
    if (!dir.isValid() || ::chmod(native(dir.path()).constData(), 0755) != 0 || !QDir().mkdir(dir.filePath("start")))
        return QString();
    return dir.filePath("start");
}

bool becomeOtherUser()
{
    return ::setgroups(0, nullptr) == 0 && ::setresgid(otherUser, otherUser, otherUser) == 0
        && ::setresuid(otherUser, otherUser, otherUser) == 0;
}

// Runs `write` in a child process as otherUser; the child's exit status is
// `write`'s result, -1 when it did not end by itself (a write blocked for
// half a minute is ended).
int asAnotherUser(const std::function<int()> &write)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(30);
        if (!becomeOtherUser())
            ::_exit(100);
        ::_exit(write());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A result as one exit status: 0 when replaced, else the stage times 64
// plus the error code.
int resultCode(FileReplaceResult::Stage stage, int error)
{
    return stage == FileReplaceResult::Replaced ? 0 : int(stage) * 64 + (error & 63);
}

int resultCode(const FileReplaceResult &result)
{
    return resultCode(result.stage, result.error);
}

// Old and new contents of a file, told apart at every byte.
QByteArray pattern(qsizetype size, char first)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype k = 0; k < size; ++k)
        bytes[k] = char(first + k % 23);
    return bytes;
}

QByteArray oldData(qsizetype size)
{
    return pattern(size, 'a');
}

QByteArray newData(qsizetype size)
{
    return pattern(size, 'A');
}

// The size of a saved picture: 1600 × 1200 pixels at 24 bits and its headers.
constexpr qsizetype pictureSize = 1600 * 1200 * 3 + 54;

// Makes the file look `seconds` old, its own times (a link's too, not its
// target's).
bool setAge(const QString &path, int seconds)
{
    const timespec then{std::time(nullptr) - seconds, 0};
    const timespec times[2] = {then, then};
    return ::utimensat(AT_FDCWD, native(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// The child: replaceFile(<path>, newData(<size>)), as <who> ("self" or
// "other"), under a file size limit of <limit> bytes (0: none), as the
// program runs, with SIGXFSZ ignored. Its exit status is resultCode's.
int childMain(const QStringList &arguments)
{
    if (arguments.size() != 4)
        return 255;
    const rlim_t limit = arguments[3].toULongLong();
    const rlimit fileSize{limit, limit};
    if (limit > 0 && ::setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
        return 254;
    if (arguments[2] == QLatin1String("other") && !becomeOtherUser())
        return 253;
    ignoreFileSizeSignal();
    return resultCode(replaceFile(arguments[0], newData(arguments[1].toLongLong())));
}

} // namespace

class TestAtomicFile : public QObject
{
    Q_OBJECT

private slots:
    void newFileTakesItsNameComplete();
    void replacedFileNeverWrittenUnderAName();
    void longestNames_data();
    void longestNames();
    void danglingLinkCreatesItsTarget();
    void linksThatLeadNowhere_data();
    void linksThatLeadNowhere();
    void folderRefusingTheReplacement_data();
    void folderRefusingTheReplacement();
    void linksInSharedFolders_data();
    void linksInSharedFolders();
    void notRegularFiles_data();
    void notRegularFiles();
    void inPlaceWriteFailures_data();
    void inPlaceWriteFailures();
    void largeFileNotWrittenInPlace();
    void temporaryNotMade_data();
    void temporaryNotMade();
    void withoutProc_data();
    void withoutProc();
    void killedBeforeTheRename_data();
    void killedBeforeTheRename();
    void leftoverTemporaries_data();
    void leftoverTemporaries();
};

// The data is written while the file has no name in the folder; it appears
// under its own name, complete, in one step. A process killed at any moment
// therefore leaves no file behind but the one it replaces.
void TestAtomicFile::newFileTakesItsNameComplete()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    FolderEvents events(dir.path());
    QVERIFY(events.valid());
    const QByteArray data(3 * 1024 * 1024, 'x');

    const FileReplaceResult result = replaceFile(dir.filePath("annee.bmp"), data);
    QVERIFY(result.ok());
    QCOMPARE(namedEvents(events.read()), QStringList{"create annee.bmp"});
    QCOMPARE(contents(dir.filePath("annee.bmp")), data);
}

// An existing file is replaced by a rename from a name that holds the
// complete data from the moment it exists.
void TestAtomicFile::replacedFileNeverWrittenUnderAName()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    putFile(dir.filePath("jourmois.ini"), "old");
    FolderEvents events(dir.path());
    QVERIFY(events.valid());

    QVERIFY(replaceFile(dir.filePath("jourmois.ini"), "new").ok());
    const QStringList seen = namedEvents(events.read());
    QCOMPARE(seen.size(), 3);
    QVERIFY2(seen[0].startsWith("create "), qPrintable(seen.join(", ")));
    const QString temporary = seen[0].mid(7);
    QCOMPARE(seen, (QStringList{"create " + temporary, "from " + temporary, "to jourmois.ini"}));
    QCOMPARE(contents(dir.filePath("jourmois.ini")), QByteArray("new"));
    QCOMPARE(entries(dir.path()), QStringList{"jourmois.ini"});
}

void TestAtomicFile::longestNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("255 bytes, ASCII") << QString(251, u'a') + ".bmp";
    QTest::newRow("255 bytes, two-byte characters") << QString(123, u'é') + "abcde.bmp";
}

// Any name the file system accepts can be written, new or replaced.
void TestAtomicFile::longestNames()
{
    QFETCH(QString, name);
    QCOMPARE(QFile::encodeName(name).size(), 255);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    QVERIFY(replaceFile(path, "first").ok());
    QVERIFY(replaceFile(path, "second").ok());
    QCOMPARE(contents(path), QByteArray("second"));
    QCOMPARE(entries(dir.path()), QStringList{name});
}

// A link whose file does not exist yet: the file is created where the link
// points, through a chain of links, relative or absolute; the links stay.
void TestAtomicFile::danglingLinkCreatesItsTarget()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath("dotfiles/jourmois"));
    const QString link = dir.filePath("jourmois.ini");
    QCOMPARE(::symlink("middle.ini", QFile::encodeName(link).constData()), 0);
    QCOMPARE(::symlink("dotfiles/jourmois/jourmois.ini", QFile::encodeName(dir.filePath("middle.ini")).constData()), 0);

    QVERIFY(replaceFile(link, "00\r\n").ok());
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(QFileInfo(dir.filePath("middle.ini")).isSymLink());
    QCOMPARE(contents(dir.filePath("dotfiles/jourmois/jourmois.ini")), QByteArray("00\r\n"));

    // Once it exists, the same file is replaced.
    QVERIFY(replaceFile(link, "11\r\n").ok());
    QCOMPARE(contents(dir.filePath("dotfiles/jourmois/jourmois.ini")), QByteArray("11\r\n"));
    QCOMPARE(entries(dir.filePath("dotfiles/jourmois")), QStringList{"jourmois.ini"});
    QCOMPARE(entries(dir.path()), (QStringList{"dotfiles", "jourmois.ini", "middle.ini"}));
}

void TestAtomicFile::linksThatLeadNowhere_data()
{
    QTest::addColumn<QByteArray>("pointsTo");
    QTest::addColumn<int>("error");
    QTest::newRow("into a folder that does not exist") << QByteArray("missing/jourmois.ini") << ENOENT;
    QTest::newRow("a loop") << QByteArray("jourmois.ini") << ELOOP;
}

// A link that cannot lead to a file is a file that cannot be created: the
// link stays as it was and nothing is made.
void TestAtomicFile::linksThatLeadNowhere()
{
    QFETCH(QByteArray, pointsTo);
    QFETCH(int, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString link = dir.filePath("jourmois.ini");
    QCOMPARE(::symlink(pointsTo.constData(), QFile::encodeName(link).constData()), 0);

    const FileReplaceResult result = replaceFile(link, "00\r\n");
    QCOMPARE(result.stage, FileReplaceResult::NotCreated);
    QCOMPARE(result.error, error);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFile::symLinkTarget(link), QDir(dir.path()).absoluteFilePath(QString::fromLocal8Bit(pointsTo)));
    QCOMPARE(entries(dir.path()), QStringList{"jourmois.ini"});
}

void TestAtomicFile::folderRefusingTheReplacement_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<bool>("written");
    QTest::newRow("read-only folder, writable file: written in place") << 0555 << 0666 << true;
    QTest::newRow("sticky folder, another user's writable file: written in place") << 01777 << 0666 << true;
    QTest::newRow("read-only folder, read-only file: not created") << 0555 << 0644 << false;
    QTest::newRow("sticky folder, another user's read-only file: not created") << 01777 << 0644 << false;
}

// Where the folder allows no new file or no rename over the old one, but
// the file itself may be written, the data goes over the file in place:
// the file keeps its owner and mode. Run as another user than the files'
// owner, since the owner of the tests may be root.
void TestAtomicFile::folderRefusingTheReplacement()
{
    QFETCH(int, folderMode);
    QFETCH(int, fileMode);
    QFETCH(bool, written);
    if (::geteuid() != 0)
        QSKIP("needs root, to make files another user cannot replace");

    QTemporaryDir dir;
    const QString folder = folderForOtherUser(dir);
    QVERIFY(!folder.isNull());
    const QString path = folder + "/jourmois.ini";
    putFile(path, "11\r\n100\r\n200\r\n900\r\n700\r\n");
    QCOMPARE(::chmod(native(path).constData(), mode_t(fileMode)), 0);
    QCOMPARE(::chmod(native(folder).constData(), mode_t(folderMode)), 0);

    const QByteArray data = "00\r\n1\r\n2\r\n3\r\n4\r\n";
    const int stage = asAnotherUser([&] { return int(replaceFile(path, data).stage); });
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);

    QCOMPARE(stage, int(written ? FileReplaceResult::Replaced : FileReplaceResult::NotCreated));
    QCOMPARE(contents(path), written ? data : QByteArray("11\r\n100\r\n200\r\n900\r\n700\r\n"));
    struct stat status = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    QCOMPARE(status.st_uid, uid_t(0));
    QCOMPARE(int(status.st_mode & 07777), fileMode);
    QCOMPARE(entries(folder), QStringList{"jourmois.ini"});
}

void TestAtomicFile::linksInSharedFolders_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<bool>("folderOfOther");  // the shared folder is otherUser's
    QTest::addColumn<bool>("linkOfOther");    // the link in it is otherUser's
    QTest::addColumn<bool>("dangling");       // the file it names does not exist
    QTest::addColumn<bool>("throughOwnLink"); // reached through a link of the user's
    QTest::addColumn<bool>("followed");

    QTest::newRow("another user's link in a sticky shared folder: refused")
        << 01777 << false << true << false << false << false;
    QTest::newRow("another user's dangling link there: refused") << 01777 << false << true << true << false << false;
    QTest::newRow("another user's link reached through one's own: refused")
        << 01777 << false << true << false << true << false;
    QTest::newRow("one's own link there: followed") << 01777 << false << false << false << false << true;
    QTest::newRow("one's own dangling link there: followed") << 01777 << false << false << true << false << true;
    QTest::newRow("the folder owner's link: followed") << 01777 << true << true << false << false << true;
    QTest::newRow("a shared folder without the sticky bit: followed")
        << 0777 << false << true << false << false << true;
    QTest::newRow("a sticky folder only its group may write: followed")
        << 01775 << false << true << false << false << true;
}

// In a folder everyone may write (/tmp), another user may plant a link
// named like our file, pointing at a file of ours. It is followed only where
// the kernel's rule for such folders (fs.protected_symlinks) would follow it,
// whatever the system's setting; refused, the file it names is neither
// written nor created.
void TestAtomicFile::linksInSharedFolders()
{
    QFETCH(int, folderMode);
    QFETCH(bool, folderOfOther);
    QFETCH(bool, linkOfOther);
    QFETCH(bool, dangling);
    QFETCH(bool, throughOwnLink);
    QFETCH(bool, followed);
    if (::geteuid() != 0)
        QSKIP("needs root, to give links and folders to another user");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString shared = dir.filePath("shared");
    const QString privateFolder = dir.filePath("private");
    QVERIFY(QDir().mkdir(shared));
    QVERIFY(QDir().mkdir(privateFolder));
    QCOMPARE(::chmod(native(privateFolder).constData(), 0700), 0);
    const QString victim = privateFolder + (dangling ? "/new.ini" : "/secret");
    if (!dangling) {
        putFile(victim, "secret");
        QCOMPARE(::chmod(native(victim).constData(), 0600), 0);
    }
    const QString link = shared + "/jourmois.ini";
    QCOMPARE(::symlink(native(victim).constData(), native(link).constData()), 0);
    if (linkOfOther)
        QCOMPARE(::lchown(native(link).constData(), otherUser, otherUser), 0);
    if (folderOfOther)
        QCOMPARE(::chown(native(shared).constData(), otherUser, otherUser), 0);
    QCOMPARE(::chmod(native(shared).constData(), mode_t(folderMode)), 0);
    QString path = link;
    if (throughOwnLink) {
        path = dir.filePath("jourmois.ini");
        QCOMPARE(::symlink(native(link).constData(), native(path).constData()), 0);
    }

    const QByteArray data = "00\r\n1\r\n2\r\n3\r\n4\r\n";
    const FileReplaceResult result = replaceFile(path, data);
    if (followed) {
        QCOMPARE(resultCode(result), 0);
        QCOMPARE(contents(victim), data);
    } else {
        QCOMPARE(resultCode(result), resultCode(FileReplaceResult::NotCreated, EACCES));
        QCOMPARE(contents(victim), dangling ? QByteArray("<unreadable>") : QByteArray("secret"));
        QCOMPARE(entries(privateFolder), dangling ? QStringList() : QStringList{"secret"});
    }
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(entries(shared), QStringList{"jourmois.ini"});
}

void TestAtomicFile::notRegularFiles_data()
{
    QTest::addColumn<QString>("entry"); // what stands at the name
    QTest::addColumn<bool>("asOther");  // written as otherUser
    QTest::addColumn<int>("folderMode");

    QTest::newRow("a pipe") << "pipe" << false << 0755;
    QTest::newRow("a link to a pipe") << "link to pipe" << false << 0755;
    QTest::newRow("a device") << "device" << false << 0755;
    QTest::newRow("another user's pipe in a sticky shared folder") << "pipe" << true << 01777;
    QTest::newRow("a link to /dev/null, as an ordinary user") << "link to /dev/null" << true << 0755;
    // The kernel's own files are regular to stat, but none is data.
    QTest::newRow("a link to /proc/self/mem") << "link to /proc/self/mem" << false << 0755;
    QTest::newRow("a link to /proc/self/comm, which its owner may write") << "link to /proc/self/comm" << false << 0755;
    QTest::newRow("a link to a new file in /proc") << "link to /proc/self/jourmois.ini" << false << 0755;
}

// Only a regular file is replaced. A pipe or a device at the name (or where
// a link leads) is left as it is, never opened: opening a pipe would wait
// for a reader, a device would take the data, and /dev/null would fail to
// be truncated at every try, so that the window could never close. The
// same for a file of the kernel's (/proc), which would take the data as a
// command or fail at every try. To the caller the file cannot be created.
void TestAtomicFile::notRegularFiles()
{
    QFETCH(QString, entry);
    QFETCH(bool, asOther);
    QFETCH(int, folderMode);
    if (asOther && ::geteuid() != 0)
        QSKIP("needs root, to write as another user");

    QTemporaryDir dir;
    const QString folder = folderForOtherUser(dir);
    QVERIFY(!folder.isNull());
    const QString path = folder + "/jourmois.ini";
    const QByteArray name = native(path);
    mode_t type = S_IFIFO;
    if (entry == "pipe") {
        QCOMPARE(::mkfifo(name.constData(), 0666), 0);
    } else if (entry == "link to pipe") {
        QCOMPARE(::mkfifo(native(folder + "/pipe").constData(), 0666), 0);
        QCOMPARE(::symlink("pipe", name.constData()), 0);
        type = S_IFLNK;
    } else if (entry == "device") {
        // A copy of /dev/null.
        if (::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("device nodes cannot be made here");
        type = S_IFCHR;
    } else {
        QVERIFY(entry.startsWith("link to /"));
        QCOMPARE(::symlink(QFile::encodeName(entry.mid(8)).constData(), name.constData()), 0);
        type = S_IFLNK;
    }
    QFile comm("/proc/self/comm");
    QVERIFY(comm.open(QIODevice::ReadOnly));
    const QByteArray name0 = comm.readAll();
    QCOMPARE(::chmod(native(folder).constData(), mode_t(folderMode)), 0);
    const QStringList before = entries(folder);

    const auto write = [&] { return resultCode(replaceFile(path, "00\r\n1\r\n2\r\n3\r\n4\r\n")); };
    QCOMPARE(asOther ? asAnotherUser(write) : write(), resultCode(FileReplaceResult::NotCreated, EACCES));
    struct stat status = {};
    QCOMPARE(::lstat(name.constData(), &status), 0);
    QCOMPARE(status.st_mode & S_IFMT, type);
    QCOMPARE(entries(folder), before);
    QCOMPARE(contents("/proc/self/comm"), name0);
}

void TestAtomicFile::inPlaceWriteFailures_data()
{
    QTest::addColumn<qsizetype>("oldSize");
    QTest::addColumn<qsizetype>("newSize");
    QTest::addColumn<QString>("fault"); // an errno name, or "limit"
    QTest::addColumn<bool>("lasting");  // the fault comes again at every later call of its kind
    QTest::addColumn<int>("error");

    const struct
    {
        const char *name;
        qsizetype oldSize;
        qsizetype newSize;
    } kinds[] = {{"settings, shorter than the old file", 100, 60}, {"picture, over a small file", 1000, pictureSize}};
    for (const auto &kind : kinds) {
        QTest::addRow("%s: file size limits", kind.name) << kind.oldSize << kind.newSize << "limit" << false << EFBIG;
        QTest::addRow("%s: ENOSPC at each call", kind.name)
            << kind.oldSize << kind.newSize << "ENOSPC" << false << ENOSPC;
        QTest::addRow("%s: EIO at each call", kind.name) << kind.oldSize << kind.newSize << "EIO" << false << EIO;
        // The old contents cannot be written back either: the file keeps
        // its old length, and the old bytes, which the failed write never
        // reached.
        QTest::addRow("%s: EIO from each call on, the put-back failing too", kind.name)
            << kind.oldSize << kind.newSize << "EIO" << true << EIO;
    }
}

// Written in place (the folder refuses the replacement, the file may be
// written), a failed write leaves the old file byte for byte, and reports
// the failure; a write that succeeds leaves the new file complete. Faults:
// the file size limit (a write past it fails, possibly after part of it was
// written), and an error injected by strace at each call of each kind on
// the file in turn, in a child process writing as another user.
void TestAtomicFile::inPlaceWriteFailures()
{
    QFETCH(qsizetype, oldSize);
    QFETCH(qsizetype, newSize);
    QFETCH(QString, fault);
    QFETCH(bool, lasting);
    QFETCH(int, error);
    if (::geteuid() != 0)
        QSKIP("needs root, to make a folder that refuses another user the replacement");

    QTemporaryDir dir;
    const QString folder = folderForOtherUser(dir);
    QVERIFY(!folder.isNull());
    const QString path = folder + "/annee.bmp";
    const QByteArray old = oldData(oldSize);
    const QByteArray fresh = newData(newSize);
    const auto setUp = [&] {
        ::chmod(native(folder).constData(), 0755);
        putFile(path, old);
        ::chmod(native(path).constData(), 0666);
        ::chmod(native(folder).constData(), 0555);
    };
    const auto run = [&](const QString &limit, const QStringList &strace) {
        return runChild({path, QString::number(newSize), "other", limit}, strace);
    };
    const int failed = resultCode(FileReplaceResult::NotWritten, error);

    if (fault == "limit") {
        for (const qsizetype limit : {qsizetype(8), oldSize, newSize - 1, newSize}) {
            setUp();
            const ChildRun child = run(QString::number(limit), {});
            const bool written = limit >= newSize;
            const QByteArray now = contents(path);
            const QByteArray where = "limit " + QByteArray::number(limit);
            QVERIFY2(child.exited && child.code == (written ? 0 : failed), where);
            QVERIFY2(now == (written ? fresh : old), where);
            QCOMPARE(entries(folder), QStringList{"annee.bmp"});
        }
        return;
    }

    // Which calls the write makes on the file, when nothing fails.
    const QString calls = "read,pread64,fallocate,write,pwrite64,ftruncate,fsync";
    const QString report = dir.filePath("calls");
    setUp();
    const ChildRun clean = run("0", {"-o", report, "-P", path, "-e", "trace=" + calls});
    QVERIFY(clean.exited);
    QCOMPARE(clean.code, 0);
    QCOMPARE(contents(path), fresh);
    const QMap<QString, int> made = countCalls(report);
    QVERIFY2(made.value("write") + made.value("pwrite64") > 0, "not written in place");

    for (const QString &call : calls.split(u',')) {
        for (int n = 1; n <= made.value(call); ++n) {
            setUp();
            const QString when = QString::number(n) + (lasting ? "+" : "");
            const ChildRun child =
                run("0", {"-P", path, "-e", QString("inject=%1:error=%2:when=%3").arg(call, fault, when)});
            const QByteArray where = QString("%1 #%2").arg(call, when).toUtf8();
            QVERIFY2(child.exited && child.code == failed, where + ": " + QByteArray::number(child.code));
            QVERIFY2(contents(path) == old, where);
            QCOMPARE(entries(folder), QStringList{"annee.bmp"});
        }
    }
}

// Over 16 MiB, the old contents are not kept in memory to be put back, so
// the file is not written in place: it cannot be created, with the
// folder's error, and stays as it was.
void TestAtomicFile::largeFileNotWrittenInPlace()
{
    if (::geteuid() != 0)
        QSKIP("needs root, to make a folder that refuses another user the replacement");
    QTemporaryDir dir;
    const QString folder = folderForOtherUser(dir);
    QVERIFY(!folder.isNull());
    const QString path = folder + "/annee.bmp";
    const qint64 size = 16 * 1024 * 1024 + 1;
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
    }
    QCOMPARE(::chmod(native(path).constData(), 0666), 0);
    QCOMPARE(::chmod(native(folder).constData(), 0555), 0);

    QCOMPARE(asAnotherUser([&] { return resultCode(replaceFile(path, newData(1000))); }),
             resultCode(FileReplaceResult::NotCreated, EACCES));
    QCOMPARE(QFileInfo(path).size(), size);
    QCOMPARE(contents(path).count('\0'), size);
}

void TestAtomicFile::temporaryNotMade_data()
{
    QTest::addColumn<bool>("exists");     // the file is there already, and may be written
    QTest::addColumn<QString>("error");   // the new file's, injected on its open
    QTest::addColumn<QString>("inPlace"); // empty, or an error injected on reserving room in place
    QTest::addColumn<int>("result");

    const int written = resultCode(FileReplaceResult::Replaced, 0);
    QTest::newRow("no free inode: written in place") << true << "ENOSPC"
                                                     << "" << written;
    QTest::newRow("no quota left: written in place") << true << "EDQUOT"
                                                     << "" << written;
    QTest::newRow("an I/O error: written in place") << true << "EIO"
                                                    << "" << written;
    QTest::newRow("EXDEV: written in place") << true << "EXDEV"
                                             << "" << written;
    QTest::newRow("an I/O error, and in place too: not written")
        << true << "EIO"
        << "EIO" << resultCode(FileReplaceResult::NotWritten, EIO);
    QTest::newRow("no free inode for a new file: not created")
        << false << "ENOSPC"
        << "" << resultCode(FileReplaceResult::NotCreated, ENOSPC);
}

// Where the new file cannot be made beside a file that may be written, the
// file is written in place, as where the folder refuses a new file; a
// failure then is reported as a write's, never passed over as a file that
// cannot be created. The new file's open is failed by strace.
void TestAtomicFile::temporaryNotMade()
{
    QFETCH(bool, exists);
    QFETCH(QString, error);
    QFETCH(QString, inPlace);
    QFETCH(int, result);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("jourmois.ini");
    const QByteArray old = oldData(100);
    const QStringList arguments{path, "200", "self", "0"};
    const QString report = dir.filePath("calls");
    if (exists)
        putFile(path, old);
    QVERIFY(runChild(arguments, {"-o", report, "-e", "trace=openat"}).exited);
    const int call = callNumber(report, "openat", "O_TMPFILE");
    QVERIFY(call > 0);
    QVERIFY(QFile::remove(report));
    if (exists)
        putFile(path, old);
    else
        QVERIFY(QFile::remove(path));

    QStringList strace{"-e", QString("inject=openat:error=%1:when=%2").arg(error).arg(call)};
    if (!inPlace.isEmpty())
        strace << "-e" << QString("inject=fallocate:error=%1").arg(inPlace);
    const ChildRun child = runChild(arguments, strace);
    QVERIFY(child.exited);
    QCOMPARE(child.code, result);
    if (result == 0)
        QCOMPARE(contents(path), newData(200));
    else
        QCOMPARE(contents(path), exists ? old : QByteArray("<unreadable>"));
    QCOMPARE(entries(dir.path()), exists ? QStringList{"jourmois.ini"} : QStringList());
}

void TestAtomicFile::withoutProc_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("a new file") << false;
    QTest::newRow("a file replaced") << true;
}

// Without /proc (a sandbox, a container), an unnamed file cannot be given
// a name: the data goes to a named file instead, which takes the file's
// place as on a file system without unnamed files. The child runs in a
// mount namespace of its own, with an empty /proc.
void TestAtomicFile::withoutProc()
{
    QFETCH(bool, exists);
    const QStringList emptyProc{"unshare",
                                "-m",
                                "--propagation",
                                "private",
                                "sh",
                                "-c",
                                "mount -t tmpfs none /proc && ! test -e /proc/self && exec \"$@\"",
                                "sh"};
    QProcess probe;
    probe.start(emptyProc.first(), emptyProc.mid(1) + QStringList{"true"});
    if (!probe.waitForFinished(30 * 1000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        QSKIP(qPrintable("no mount namespace with an empty /proc here: " + probe.readAllStandardError().trimmed()));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("annee.bmp");
    if (exists)
        putFile(path, oldData(1000));
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(emptyProc.first(),
                emptyProc.mid(1) + childCommand({path, QString::number(pictureSize), "self", "0"}, {}));
    QVERIFY(child.waitForFinished(60 * 1000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(contents(path), newData(pictureSize));
    QCOMPARE(entries(dir.path()), QStringList{"annee.bmp"});
}

void TestAtomicFile::killedBeforeTheRename_data()
{
    QTest::addColumn<bool>("unnamedFiles");
    QTest::newRow("unnamed file, named just before the rename") << true;
    QTest::newRow("a file system without unnamed files") << false;
}

// A write killed on entering its rename leaves its temporary file, complete,
// beside the old file, which is whole. The next write into that folder
// leaves it while it may be another instance's write under way, and removes
// it once it has been left a minute.
void TestAtomicFile::killedBeforeTheRename()
{
    QFETCH(bool, unnamedFiles);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("annee.bmp");
    const QByteArray old = oldData(1000);
    putFile(path, old);

    const QStringList arguments{path, QString::number(pictureSize), "self", "0"};
    QStringList strace{"-e", "inject=rename,renameat,renameat2:signal=KILL"};
    if (!unnamedFiles) {
        // The call that asks for the unnamed file is refused, as such a file
        // system refuses it.
        QTemporaryDir reportDir;
        QVERIFY(reportDir.isValid());
        const QString report = reportDir.filePath("calls");
        QVERIFY(runChild(arguments, {"-o", report, "-e", "trace=openat"}).exited);
        const int call = callNumber(report, "openat", "O_TMPFILE");
        QVERIFY(call > 0);
        strace << "-e" << QString("inject=openat:error=EOPNOTSUPP:when=%1").arg(call);
        putFile(path, old);
    }
    const ChildRun killed = runChild(arguments, strace);
    QVERIFY(!killed.exited);
    QCOMPARE(contents(path), old);
    const QStringList left = entries(dir.path());
    QCOMPARE(left.size(), 2);
    const QString stray = left.first();
    QVERIFY2(QRegularExpression("^\\.jourmois-[0-9a-f]{8}$").match(stray).hasMatch(), qPrintable(stray));
    QCOMPARE(contents(dir.filePath(stray)), newData(pictureSize));

    QVERIFY(setAge(dir.filePath(stray), 0));
    QVERIFY(replaceFile(path, "second").ok());
    QCOMPARE(entries(dir.path()), (QStringList{stray, "annee.bmp"}));
    QVERIFY(setAge(dir.filePath(stray), 61));
    QVERIFY(replaceFile(path, "third").ok());
    QCOMPARE(entries(dir.path()), QStringList{"annee.bmp"});
    QCOMPARE(contents(path), QByteArray("third"));
}

void TestAtomicFile::leftoverTemporaries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("age"); // seconds
    QTest::addColumn<bool>("removed");

    const QString ours = ".jourmois-0123abcd";
    QTest::newRow("ours, left a minute: removed") << ours << "file" << 61 << true;
    QTest::newRow("ours, changed just now: kept") << ours << "file" << 0 << false;
    QTest::newRow("another user's: kept") << ours << "other user's file" << 61 << false;
    QTest::newRow("a file of another name too: kept") << ours << "second name" << 61 << false;
    QTest::newRow("a link: kept") << ours << "link" << 61 << false;
    QTest::newRow("a folder: kept") << ours << "folder" << 61 << false;
    QTest::newRow("upper-case digits: kept") << ".jourmois-0123ABCD"
                                             << "file" << 61 << false;
    QTest::newRow("seven digits: kept") << ".jourmois-0123abc"
                                        << "file" << 61 << false;
    QTest::newRow("nine digits: kept") << ".jourmois-0123abcde"
                                       << "file" << 61 << false;
    QTest::newRow("no leading dot: kept") << "jourmois-0123abcd"
                                          << "file" << 61 << false;
}

// What a write removes from its folder: only what can be nothing but a
// temporary file of ours that no write still uses.
void TestAtomicFile::leftoverTemporaries()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(int, age);
    QFETCH(bool, removed);
    if (kind == "other user's file" && ::geteuid() != 0)
        QSKIP("needs root, to give a file to another user");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    if (kind == "folder") {
        QVERIFY(QDir(dir.path()).mkdir(name));
    } else if (kind == "link") {
        putFile(dir.filePath("kept"), "kept");
        QCOMPARE(::symlink("kept", native(path).constData()), 0);
    } else if (kind == "second name") {
        putFile(dir.filePath("kept"), "kept");
        QCOMPARE(::link(native(dir.filePath("kept")).constData(), native(path).constData()), 0);
    } else {
        putFile(path, "left");
        if (kind == "other user's file")
            QCOMPARE(::chown(native(path).constData(), otherUser, otherUser), 0);
    }
    QVERIFY(setAge(path, age));
    const QStringList before = entries(dir.path());

    QVERIFY(replaceFile(dir.filePath("jourmois.ini"), "00\r\n").ok());
    QStringList after = before;
    if (removed)
        after.removeOne(name);
    after << "jourmois.ini";
    after.sort();
    QCOMPARE(entries(dir.path()), after);
}

} // namespace jourmois

JOURMOIS_TEST_MAIN_WITH_CHILD(jourmois::TestAtomicFile, jourmois::childMain)
#include "tst_atomicfile.moc"
