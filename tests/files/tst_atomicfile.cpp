// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file atomically: what a folder holds while a file is written,
// names of every length, links (dangling ones too), and folders that refuse
// a replacement while the file itself may be written.
#include "testfiles.h"

#include "files/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <functional>
#include <grp.h>
#include <sys/inotify.h>
#include <sys/stat.h>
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

// Runs `write` in a child process as the unprivileged user "nobody" (uid and
// gid 65534), so that permissions apply even when the tests run as root;
// the child's exit status is `write`'s result.
int asAnotherUser(const std::function<int()> &write)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0
            || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(100);
        ::_exit(write());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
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
    QCOMPARE(::symlink("dotfiles/jourmois/jourmois.ini", QFile::encodeName(dir.filePath("middle.ini")).constData()),
             0);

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
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath("start");
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + "/jourmois.ini";
    putFile(path, "11\r\n100\r\n200\r\n900\r\n700\r\n");
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(fileMode)), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);

    const QByteArray data = "00\r\n1\r\n2\r\n3\r\n4\r\n";
    const int stage = asAnotherUser([&] { return int(replaceFile(path, data).stage); });
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);

    QCOMPARE(stage, int(written ? FileReplaceResult::Replaced : FileReplaceResult::NotCreated));
    QCOMPARE(contents(path), written ? data : QByteArray("11\r\n100\r\n200\r\n900\r\n700\r\n"));
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    QCOMPARE(status.st_uid, uid_t(0));
    QCOMPARE(int(status.st_mode & 07777), fileMode);
    QCOMPARE(entries(folder), QStringList{"jourmois.ini"});
}

} // namespace jourmois

QTEST_GUILESS_MAIN(jourmois::TestAtomicFile)
#include "tst_atomicfile.moc"
