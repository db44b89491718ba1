// SPDX-License-Identifier: GPL-3.0-or-later
#include "childprocess.h"
#include "filesizelimit.h"
#include "testfiles.h"

#include "files/atomicfile.h"
#include "files/errors.h"
#include "files/folderhandle.h"
#include "files/settingsfile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jourmois {

namespace {

// Logs every call in the order it comes.
class RecordingTarget : public SettingsTarget
{
public:
    QStringList calls;
    void setSundayAtStart() override { calls << "sundayAtStart"; }
    void setVertical() override { calls << "vertical"; }
    void setTop(int v) override { calls << QString("top %1").arg(v); }
    void setLeft(int v) override { calls << QString("left %1").arg(v); }
    void setWidth(int v) override { calls << QString("width %1").arg(v); }
    void setHeight(int v) override { calls << QString("height %1").arg(v); }
};

// Runs read; returns the error's message, or a null text when none.
template<typename Read>
QString messageOf(Read read)
{
    try {
        read();
    } catch (const ProgramError &error) {
        return error.message();
    }
    return QString();
}

QString readRecording(const QString &path, RecordingTarget &target)
{
    return messageOf([&] { readSettings(path, target); });
}

// Reads the settings file of folder.
QString readRecording(const FolderHandle &folder, RecordingTarget &target)
{
    return messageOf([&] { readSettings(folder, QString::fromLatin1(settingsFileName), target); });
}

QString notInteger(const QString &text)
{
    return QString("'%1' n'est pas une valeur entière correcte").arg(text);
}

int openDescriptors()
{
    return QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size();
}

enum class Fixture {
    File,
    Folder,
    Missing,
    Pipe,
    LinkToDevice,
    LinkToKernelFile,
    // In a sticky folder that everyone may write, a link to the file
    // holding the bytes, in a private folder:
    OtherUsersLink, // of another user
    OwnLink,        // of the user's own
};

// The unprivileged user "nobody", who owns another user's link.
constexpr uid_t otherUser = 65534;

// Sets fs.protected_symlinks, so that the kernel follows every link; the
// setting it had comes back with the guard's end. Needs root.
class KernelFollowsEveryLink
{
public:
    KernelFollowsEveryLink()
    {
        QFile setting(QString::fromLatin1(path));
        if (setting.open(QIODevice::ReadOnly))
            m_previous = setting.readAll().trimmed();
        m_set = !m_previous.isEmpty() && write("0");
    }
    ~KernelFollowsEveryLink()
    {
        if (m_set)
            write(m_previous);
    }
    bool isSet() const { return m_set; }

private:
    static constexpr char path[] = "/proc/sys/fs/protected_symlinks";
    static bool write(const QByteArray &value)
    {
        QFile setting(QString::fromLatin1(path));
        return setting.open(QIODevice::WriteOnly) && setting.write(value + '\n') == value.size() + 1;
    }
    QByteArray m_previous;
    bool m_set = false;
};

// Bytes this process has read so far, from any file.
qint64 bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// The most memory this process has held at once, in KiB.
long peakMemory()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The child's side of a pipe handshake, on its standard input and output:
// at the first check of the settings file (strace sends SIGUSR1 on it), it
// says "?" and waits for the parent's go, which comes once the parent has
// put something else in the file's place.
void handshake(int)
{
    char go = 0;
    (void)!::write(STDOUT_FILENO, "?\n", 2);
    (void)!::read(STDIN_FILENO, &go, 1);
}

// The child: reads the settings file at <path> and prints what it applied.
int childMain(const QStringList &arguments)
{
    if (arguments.size() != 1)
        return 255;
    struct sigaction action
    {
    };
    action.sa_handler = handshake;
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGUSR1, &action, nullptr);
    RecordingTarget target;
    const QString message = readRecording(arguments[0], target);
    std::printf("applied %s\n", qPrintable(target.calls.join(u',')));
    return message.isNull() ? 0 : 1;
}

const QStringList allSix = {"sundayAtStart", "vertical", "top 100", "left 200", "width 900", "height 700"};
const QStringList valuesOnly = {"top 100", "left 200", "width 900", "height 700"};

} // namespace

} // namespace jourmois

Q_DECLARE_METATYPE(jourmois::Fixture)
Q_DECLARE_METATYPE(jourmois::WindowSettings)

namespace jourmois {

class TestSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void read_data();
    void read();
    void hugeFiles_data();
    void hugeFiles();
    void swappedForPipeAfterTheCheck();
    void writtenBytes_data();
    void writtenBytes();
    void roundTrip_data();
    void roundTrip();
    void writeReplacesWholeFile();
    void writeSkippedWhenNotCreatable();
    void writeKeepsModeAndFollowsLink();
    void writeFailureKeepsOldFile();
    void startFolderRenamed_data();
    void startFolderRenamed();
};

// As the program does at start-up: a write past the file size limit fails
// with an error rather than a signal.
void TestSettingsFile::initTestCase()
{
    ignoreFileSizeSignal();
}

void TestSettingsFile::read_data()
{
    QTest::addColumn<Fixture>("fixture");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("error"); // null: none

    const QString none;
    auto file = [](const char *name, const QByteArray &bytes, const QStringList &calls, const QString &error) {
        QTest::newRow(name) << Fixture::File << bytes << calls << error;
    };

    // First line: exact match on "10", "01" and "11" only.
    file("five lines CR LF", "11\r\n100\r\n200\r\n900\r\n700\r\n", allSix, none);
    file("sunday first", "10\r\n100\r\n200\r\n900\r\n700\r\n", QStringList{"sundayAtStart"} + valuesOnly, none);
    file("vertical", "01\r\n100\r\n200\r\n900\r\n700\r\n", QStringList{"vertical"} + valuesOnly, none);
    file("00 marks nothing", "00\r\n100\r\n200\r\n900\r\n700\r\n", valuesOnly, none);
    file("1 alone marks nothing", "1\r\n100\r\n200\r\n900\r\n700\r\n", valuesOnly, none);
    file("10 and a space marks nothing", "10 \r\n100\r\n200\r\n900\r\n700\r\n", valuesOnly, none);
    file("space and 11 marks nothing", " 11\r\n100\r\n200\r\n900\r\n700\r\n", valuesOnly, none);
    file("byte order mark marks nothing",
         "\xEF\xBB\xBF"
         "11\r\n100\r\n200\r\n900\r\n700\r\n",
         valuesOnly, none);

    // Values go through parseInteger, unchecked for range.
    file("leading spaces", "00\r\n  100\r\n200\r\n900\r\n700\r\n", valuesOnly, none);
    file("hexadecimal", "00\r\n$64\r\n0xC8\r\nx384\r\n$2BC\r\n", valuesOnly, none);
    file("negative and extreme", "00\r\n-32000\r\n-2147483648\r\n2147483647\r\n0\r\n",
         {"top -32000", "left -2147483648", "width 2147483647", "height 0"}, none);
    file("trailing space stops", "11\r\n100 \r\n200\r\n900\r\n700\r\n", {"sundayAtStart", "vertical"},
         notInteger("100 "));
    file("bad width keeps top and left", "00\r\n100\r\n200\r\n9OO\r\n700\r\n", {"top 100", "left 200"},
         notInteger("9OO"));
    file("out of range height", "00\r\n100\r\n200\r\n900\r\n2147483648\r\n", {"top 100", "left 200", "width 900"},
         notInteger("2147483648"));
    file("UTF-8 text in the message", "00\r\n\xC3\xA9t\xC3\xA9\r\n", {}, notInteger(QStringLiteral(u"été")));
    file("NUL kept in the message",
         QByteArray("00\r\n1\0"
                    "2\r\n",
                    8),
         {}, notInteger(QStringLiteral("1") + QChar(0) + QStringLiteral("2")));
    file("Latin-1 text in the message", "00\r\n\xE9t\xE9\r\n", {}, notInteger(QStringLiteral(u"été")));

    // Lines: LF or CR LF ends one, a lone CR is dropped, Ctrl-Z ends the
    // data, missing lines read as empty.
    file("LF only", "11\n100\n200\n900\n700\n", allSix, none);
    file("no final line end", "11\r\n100\r\n200\r\n900\r\n700", allSix, none);
    file("mixed line ends", "11\n100\r\n200\n900\r\n700", allSix, none);
    file("lone CR inside a value", "11\r\n1\r00\r\n200\r\n900\r\n700\r\n", allSix, none);
    file("lone CR inside the marks", "1\r1\r\n100\r\n200\r\n900\r\n700\r\n", allSix, none);
    file("CR CR LF", "11\r\r\n100\r\r\n200\r\n900\r\n700\r\n", allSix, none);
    file("CR only line ends", "11\r100\r200\r900\r700\r", {}, notInteger(""));
    file("lines after the fifth ignored", "11\r\n100\r\n200\r\n900\r\n700\r\nrubbish\r\n", allSix, none);
    file("three lines", "11\r\n100\r\n200\r\n", {"sundayAtStart", "vertical", "top 100", "left 200"}, notInteger(""));
    file("empty file", "", {}, notInteger(""));
    file("empty second line", "11\r\n\r\n200\r\n900\r\n700\r\n", {"sundayAtStart", "vertical"}, notInteger(""));
    file("Ctrl-Z inside a value",
         "11\r\n100\r\n20\x1A"
         "0\r\n900\r\n700\r\n",
         {"sundayAtStart", "vertical", "top 100", "left 20"}, notInteger(""));
    file("Ctrl-Z after the last value",
         "11\r\n100\r\n200\r\n900\r\n700\x1A"
         "garbage",
         allSix, none);
    file("Ctrl-Z first",
         "\x1A"
         "11\r\n100\r\n200\r\n900\r\n700\r\n",
         {}, notInteger(""));

    // A line takes at most 64 KiB, its line end included; a longer one is
    // cut there and not an integer, nor read further.
    const QByteArray lastLines = "200\r\n900\r\n700\r\n";
    file("a top of 64 KiB with its line end", "00\r\n" + QByteArray(65531, ' ') + "100\r\n" + lastLines, valuesOnly,
         none);
    file("a top a byte longer", "00\r\n" + QByteArray(65532, ' ') + "100\r\n" + lastLines, {},
         notInteger(QString(99, u' ') + QChar(0x2026) + QString(97, u' ') + "100"));
    file("a first line over 64 KiB", QByteArray(70000, '1') + "\r\n100\r\n" + lastLines, {},
         notInteger(QString(99, u'1') + QChar(0x2026) + QString(100, u'1')));
    file("a character cut at 64 KiB left out", "00\r\nx" + QByteArray("\xC3\xA9").repeated(40000) + "\r\n", {},
         notInteger("x" + QString(98, QChar(0xE9)) + QChar(0x2026) + QString(100, QChar(0xE9))));

    // Only a regular file is opened: what could block or never end is not
    // a settings file.
    QTest::newRow("folder of that name") << Fixture::Folder << QByteArray() << QStringList() << none;
    QTest::newRow("missing file") << Fixture::Missing << QByteArray() << QStringList() << none;
    QTest::newRow("a pipe") << Fixture::Pipe << QByteArray() << QStringList() << none;
    QTest::newRow("a link to /dev/zero") << Fixture::LinkToDevice << QByteArray() << QStringList() << none;
    // Nor is a file of the kernel's, which is regular to stat.
    QTest::newRow("a link to /proc/self/environ") << Fixture::LinkToKernelFile << QByteArray() << QStringList() << none;

    // Links are read where writing would follow them: in a shared folder,
    // another user's link is not, whatever fs.protected_symlinks says.
    const QByteArray five = "11\r\n100\r\n200\r\n900\r\n700\r\n";
    QTest::newRow("another user's link in a sticky shared folder: not read")
        << Fixture::OtherUsersLink << QByteArray("secret\r\n") << QStringList() << none;
    QTest::newRow("one's own link there: read") << Fixture::OwnLink << five << allSix << none;
}

void TestSettingsFile::read()
{
    QFETCH(Fixture, fixture);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, calls);
    QFETCH(QString, error);
    const bool shared = fixture == Fixture::OtherUsersLink || fixture == Fixture::OwnLink;
    if (shared && ::geteuid() != 0)
        QSKIP("needs root, to give a link to another user and to set fs.protected_symlinks");
    std::optional<KernelFollowsEveryLink> everyLink;
    if (shared) {
        everyLink.emplace();
        QVERIFY2(everyLink->isSet(), "fs.protected_symlinks cannot be set");
    }

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath(settingsFileName);
    if (shared) {
        QVERIFY(QDir(dir.path()).mkdir("shared"));
        QVERIFY(QDir(dir.path()).mkdir("private"));
        QCOMPARE(::chmod(QFile::encodeName(dir.filePath("shared")).constData(), 01777), 0);
        QCOMPARE(::chmod(QFile::encodeName(dir.filePath("private")).constData(), 0700), 0);
        putFile(dir.filePath("private/file"), bytes);
        path = dir.filePath("shared/") + settingsFileName;
        QVERIFY(QFile::link(dir.filePath("private/file"), path));
        if (fixture == Fixture::OtherUsersLink)
            QCOMPARE(::lchown(QFile::encodeName(path).constData(), otherUser, otherUser), 0);
    }
    if (fixture == Fixture::File)
        putFile(path, bytes);
    else if (fixture == Fixture::Folder)
        QVERIFY(QDir(dir.path()).mkdir(settingsFileName));
    else if (fixture == Fixture::Pipe)
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
    else if (fixture == Fixture::LinkToDevice)
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    else if (fixture == Fixture::LinkToKernelFile)
        QVERIFY(QFile::link(QStringLiteral("/proc/self/environ"), path));

    const int descriptorsBefore = openDescriptors();
    RecordingTarget target;
    const QString message = readRecording(path, target);
    QCOMPARE(target.calls, calls);
    QCOMPARE(message, error);
    QCOMPARE(message.isNull(), error.isNull());
    QCOMPARE(openDescriptors(), descriptorsBefore); // closed on every way out
}

void TestSettingsFile::hugeFiles_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<qint64>("size"); // the rest up to it is a hole: NUL bytes
    QTest::addColumn<QByteArray>("end");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("error");

    const qint64 gigabyte = qint64(1) << 30;
    QTest::newRow("1 GB of NUL bytes") << QByteArray() << gigabyte << QByteArray() << QStringList()
                                       << notInteger(QString(99, QChar(0)) + QChar(0x2026) + QString(100, QChar(0)));
    QTest::newRow("a top of 100 MB") << "11\r\n" + QByteArray(70000, '7') << qint64(100 * 1000 * 1000)
                                     << QByteArray("\r\n200\r\n900\r\n700\r\n")
                                     << QStringList{"sundayAtStart", "vertical"}
                                     << notInteger(QString(99, u'7') + QChar(0x2026) + QString(100, u'7'));
    QTest::newRow("five lines, then 1 GB")
        << QByteArray("11\r\n100\r\n200\r\n900\r\n700\r\n") << gigabyte << QByteArray() << allSix << QString();
}

// A huge settings file does not stall the start: no more than the five
// lines is read, each up to 64 KiB, whatever the file's size. Measured by
// the bytes read and the memory taken, not by time.
void TestSettingsFile::hugeFiles()
{
    QFETCH(QByteArray, start);
    QFETCH(qint64, size);
    QFETCH(QByteArray, end);
    QFETCH(QStringList, calls);
    QFETCH(QString, error);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(settingsFileName);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(start), start.size());
        QVERIFY(file.resize(size));
        QVERIFY(file.seek(size));
        QCOMPARE(file.write(end), end.size());
    }

    const qint64 readBefore = bytesRead();
    const long memoryBefore = peakMemory();
    RecordingTarget target;
    const QString message = readRecording(path, target);
    QVERIFY(readBefore >= 0);
    QCOMPARE_LT(bytesRead() - readBefore, 1024 * 1024);
    QCOMPARE_LT(peakMemory() - memoryBefore, 8 * 1024);
    QCOMPARE(target.calls, calls);
    QCOMPARE(message, error);
}

// The file is checked on the open file, not only by its name: one put in
// the name's place by a pipe after the first check is not opened for
// reading, which would wait for a writer for ever. A child process reads
// the file; strace stops it, by a pipe handshake, right after its first
// check of the name, while the file is replaced by a pipe.
void TestSettingsFile::swappedForPipeAfterTheCheck()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(settingsFileName);
    putFile(path, "11\r\n100\r\n200\r\n900\r\n700\r\n");

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    startChild(child, {path}, {"-P", path, "-e", "inject=stat,lstat,newfstatat,statx:signal=USR1:when=1"});
    QVERIFY(child.waitForStarted());
    // A child stuck opening the pipe is released by a writer that comes
    // and goes, before strace is ended.
    const auto stop = qScopeGuard([&child, &path] {
        const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        child.kill();
        child.waitForFinished();
    });
    QByteArray said;
    bool swapped = false;
    while (!said.contains("applied")) {
        if (!child.waitForReadyRead(20 * 1000))
            QFAIL(qPrintable("the child is stuck: " + said));
        said += child.readAllStandardOutput();
        while (said.contains("?\n")) {
            said.replace("?\n", "");
            if (!swapped) {
                const QString pipe = dir.filePath("pipe");
                QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
                QCOMPARE(::rename(QFile::encodeName(pipe).constData(), QFile::encodeName(path).constData()), 0);
                swapped = true;
            }
            child.write("g");
        }
    }
    QVERIFY(swapped);
    QVERIFY(child.waitForFinished(20 * 1000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(said.trimmed(), QByteArray("applied"));
}

void TestSettingsFile::writtenBytes_data()
{
    QTest::addColumn<WindowSettings>("settings");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("defaults") << WindowSettings{false, false, 32, 53, 790, 690}
                              << QByteArray("00\r\n32\r\n53\r\n790\r\n690\r\n");
    QTest::newRow("sunday first, negative top")
        << WindowSettings{true, false, -32, 53, 900, 700} << QByteArray("10\r\n-32\r\n53\r\n900\r\n700\r\n");
    QTest::newRow("vertical, zero") << WindowSettings{false, true, 0, -7, 0, 1}
                                    << QByteArray("01\r\n0\r\n-7\r\n0\r\n1\r\n");
    QTest::newRow("both, extremes") << WindowSettings{true, true, INT_MIN, INT_MAX, 1600, 1200}
                                    << QByteArray("11\r\n-2147483648\r\n2147483647\r\n1600\r\n1200\r\n");
}

void TestSettingsFile::writtenBytes()
{
    QFETCH(WindowSettings, settings);
    QFETCH(QByteArray, bytes);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(settingsFileName);
    writeSettings(path, settings);
    QCOMPARE(contents(path), bytes);
    // Nothing but the settings file is left in the folder.
    QCOMPARE(entries(dir.path()), QStringList{settingsFileName});
}

void TestSettingsFile::roundTrip_data()
{
    writtenBytes_data();
}

void TestSettingsFile::roundTrip()
{
    QFETCH(WindowSettings, settings);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(settingsFileName);
    writeSettings(path, settings);

    RecordingTarget target;
    QVERIFY(readRecording(path, target).isNull());

    QStringList expected;
    if (settings.sundayAtStart)
        expected << "sundayAtStart";
    if (settings.vertical)
        expected << "vertical";
    expected << QString("top %1").arg(settings.top) << QString("left %1").arg(settings.left)
             << QString("width %1").arg(settings.width) << QString("height %1").arg(settings.height);
    QCOMPARE(target.calls, expected);
}

void TestSettingsFile::writeReplacesWholeFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(settingsFileName);
    putFile(path, "11\r\n-2147483648\r\n-2147483648\r\n-2147483648\r\n-2147483648\r\nmore\r\n");

    writeSettings(path, {false, true, 1, 2, 3, 4});
    QCOMPARE(contents(path), QByteArray("01\r\n1\r\n2\r\n3\r\n4\r\n"));
    QCOMPARE(entries(dir.path()), QStringList{settingsFileName});
}

void TestSettingsFile::writeSkippedWhenNotCreatable()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    // A missing folder: nothing is created, nothing is thrown.
    const QString missing = dir.filePath("missing/") + settingsFileName;
    writeSettings(missing, {true, true, 1, 2, 3, 4});
    QVERIFY(!QFile::exists(missing));
    QVERIFY(!QFile::exists(dir.filePath("missing")));

    // A folder standing at the path stays, with what it holds.
    const QString folder = dir.filePath(settingsFileName);
    QVERIFY(QDir(dir.path()).mkdir(settingsFileName));
    putFile(folder + "/inside", "kept");
    writeSettings(folder, {true, true, 1, 2, 3, 4});
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(contents(folder + "/inside"), QByteArray("kept"));
    QCOMPARE(entries(folder), QStringList{"inside"});
    QCOMPARE(entries(dir.path()), QStringList{settingsFileName});

    // A plain file standing where the folder should be.
    putFile(dir.filePath("plain"), "x");
    writeSettings(dir.filePath("plain/") + settingsFileName, {true, true, 1, 2, 3, 4});
    QCOMPARE(contents(dir.filePath("plain")), QByteArray("x"));

    // A pipe at the path stays, never opened (no reader would come).
    const QString pipe = dir.filePath("pipe.ini");
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    writeSettings(pipe, {true, true, 1, 2, 3, 4});
    struct stat status = {};
    QCOMPARE(::lstat(QFile::encodeName(pipe).constData(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));

    // A file of the kernel's takes no settings: this one would take them
    // as the process's name.
    const QString kernelFile = dir.filePath("comm.ini");
    QVERIFY(QFile::link(QStringLiteral("/proc/self/comm"), kernelFile));
    const QByteArray name = contents(QStringLiteral("/proc/self/comm"));
    writeSettings(kernelFile, {true, true, 1, 2, 3, 4});
    QCOMPARE(contents(QStringLiteral("/proc/self/comm")), name);
    QVERIFY(QFileInfo(kernelFile).isSymLink());
}

void TestSettingsFile::writeKeepsModeAndFollowsLink()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(settingsFileName);

    // A new file gets the usual mode; a replaced one keeps its own.
    struct stat status = {};
    const mode_t mask = ::umask(022);
    {
        const auto restore = qScopeGuard([mask] { ::umask(mask); });
        writeSettings(path, {});
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
        QCOMPARE(status.st_mode & 07777, mode_t(0644));
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        writeSettings(path, {true, false, 1, 2, 3, 4});
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    }
    QCOMPARE(status.st_mode & 07777, mode_t(0640));
    QCOMPARE(contents(path), QByteArray("10\r\n1\r\n2\r\n3\r\n4\r\n"));

    // Through a link: the file it points to is replaced, the link stays.
    QVERIFY(QDir(dir.path()).mkdir("real"));
    const QString real = dir.filePath("real/settings");
    putFile(real, "old");
    const QString link = dir.filePath("link.ini");
    QVERIFY(QFile::link(real, link));
    writeSettings(link, {false, true, 5, 6, 7, 8});
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(contents(real), QByteArray("01\r\n5\r\n6\r\n7\r\n8\r\n"));
}

void TestSettingsFile::writeFailureKeepsOldFile()
{
    // Running as root, permissions stop nothing: a file size limit below the
    // new file's size makes the write itself fail (EFBIG), after creation.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(settingsFileName);
    const QByteArray old = "11\r\n100\r\n200\r\n900\r\n700\r\n";
    putFile(path, old);

    QString message;
    {
        FileSizeLimit limit(8);
        try {
            writeSettings(path, {false, false, -2147483647, -2147483647, 1600, 1200});
        } catch (const ProgramError &error) {
            message = error.message();
        }
    }

    QCOMPARE(message, QStringLiteral("Disque plein"));
    QCOMPARE(contents(path), old);
    QCOMPARE(entries(dir.path()), QStringList{settingsFileName});
}

void TestSettingsFile::startFolderRenamed_data()
{
    QTest::addColumn<QString>("oldPath"); // what takes the folder's old path once it is renamed
    QTest::addColumn<bool>("removed");    // the folder is removed instead

    QTest::newRow("renamed, nothing at its old path") << "nothing" << false;
    QTest::newRow("renamed, a new folder at its old path") << "folder" << false;
    QTest::newRow("renamed, a link to another folder at its old path") << "link" << false;
    QTest::newRow("removed, a new folder at its old path") << "folder" << true;
}

// The start-up folder is held open, not named: the settings file is read
// from it and written into it wherever it has been renamed to since, and
// never into what took its old path. A folder removed since holds no file
// and takes none, silently.
void TestSettingsFile::startFolderRenamed()
{
    QFETCH(QString, oldPath);
    QFETCH(bool, removed);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir top(dir.path());
    QVERIFY(top.mkdir("start"));
    QVERIFY(top.mkdir("elsewhere"));
    putFile(dir.filePath("start/") + settingsFileName, "11\r\n100\r\n200\r\n900\r\n700\r\n");
    const FolderHandle start(dir.filePath("start"));

    if (removed)
        QVERIFY(QDir(dir.filePath("start")).removeRecursively());
    else
        QVERIFY(top.rename("start", "moved"));
    if (oldPath == "folder")
        QVERIFY(top.mkdir("start"));
    else if (oldPath == "link")
        QVERIFY(QFile::link(dir.filePath("elsewhere"), dir.filePath("start")));

    RecordingTarget target;
    QVERIFY(readRecording(start, target).isNull());
    QCOMPARE(target.calls, removed ? QStringList() : allSix);
    writeSettings(start, QString::fromLatin1(settingsFileName), {false, true, 1, 2, 3, 4});
    if (!removed) {
        QCOMPARE(contents(dir.filePath("moved/") + settingsFileName), QByteArray("01\r\n1\r\n2\r\n3\r\n4\r\n"));
        QCOMPARE(entries(dir.filePath("moved")), QStringList{settingsFileName});
    }
    QCOMPARE(entries(dir.filePath("elsewhere")), QStringList());
    if (oldPath == "folder")
        QCOMPARE(entries(dir.filePath("start")), QStringList());
}

} // namespace jourmois

JOURMOIS_TEST_MAIN_WITH_CHILD(jourmois::TestSettingsFile, jourmois::childMain)
#include "tst_settingsfile.moc"
