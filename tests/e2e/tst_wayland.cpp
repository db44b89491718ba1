// SPDX-License-Identifier: GPL-3.0-or-later
// The window on Wayland: a real compositor (weston's headless backend,
// started by the test) and the calendar window made in this process, on
// Qt's Wayland platform. A Wayland client may set no global position, must
// take the size a maximised window is given, and is ended by the compositor
// at the first protocol error; the test lives through maximising,
// restoring, closing and starting again.
//
// Nothing is skipped: without weston or Qt's Wayland platform the test
// fails.
#include "testfiles.h"
#include "window/calendarwindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace jourmois {

namespace {

constexpr int timeout = 10000;

bool waitUntil(const std::function<bool()> &condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeout)
            return false;
        QTest::qWait(20);
    }
    return true;
}

// weston on a socket of its own in a private runtime folder; it dies with
// the test.
class Compositor
{
public:
    bool start(const QString &runtimeFolder, QString *error)
    {
        const QByteArray socket = "jourmois-test-" + QByteArray::number(::getpid());
        const QByteArray folder = QFile::encodeName(runtimeFolder);
        const pid_t parent = ::getpid();
        m_pid = ::fork();
        if (m_pid < 0) {
            *error = QStringLiteral("fork: %1").arg(std::strerror(errno));
            return false;
        }
        if (m_pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent)
                ::_exit(1);
            ::setenv("XDG_RUNTIME_DIR", folder.constData(), 1);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            const std::string socketOption = "--socket=" + socket.toStdString();
            ::execlp("weston", "weston", "--backend=headless-backend.so", socketOption.c_str(), "--width=1600",
                     "--height=1200", "--idle-time=0", static_cast<char *>(nullptr));
            ::_exit(127);
        }
        // Ready once its socket is there.
        const QString path = runtimeFolder + QLatin1Char('/') + QString::fromLatin1(socket);
        QElapsedTimer clock;
        clock.start();
        while (!QFile::exists(path)) {
            if (clock.elapsed() > 20000 || ::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                *error = QStringLiteral("weston did not start (is the weston package installed?)");
                m_pid = -1;
                return false;
            }
            ::usleep(20000);
        }
        display = socket;
        return true;
    }

    void stop()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    QByteArray display;

private:
    pid_t m_pid = -1;
};

// The frame Qt draws around the client area on Wayland.
QSize frameSize(const CalendarWindow &calendar)
{
    return calendar.frameGeometry().size() - calendar.size();
}

} // namespace

class TestWayland : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void maximisedRestoredAndClosed();
    void settingsComeBackExactly_data();
    void settingsComeBackExactly();

private:
    QTemporaryDir *m_dir = nullptr;
    QString m_previous;
};

void TestWayland::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
}

// Every test in a fresh start-up folder.
void TestWayland::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    m_previous = QDir::currentPath();
    QDir::setCurrent(m_dir->path());
}

void TestWayland::cleanup()
{
    QDir::setCurrent(m_previous);
    delete m_dir;
    m_dir = nullptr;
}

// Maximised, the window takes the compositor's size (asking for another is
// a protocol error that ends the program) and fits the page to it; restored,
// it is snapped again. On closing, the file keeps the default place rather
// than anything Wayland makes up, and the size the window had.
void TestWayland::maximisedRestoredAndClosed()
{
    CalendarWindow calendar;
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    QVERIFY(waitUntil([&] { return calendar.size() == QSize(776, 645); }));
    QVERIFY(waitUntil([&] { return !frameSize(calendar).isEmpty(); }));
    QCOMPARE(calendar.outerGeometry().y(), 32);
    QCOMPARE(calendar.outerGeometry().x(), 53);

    calendar.showMaximized();
    QVERIFY(waitUntil([&] { return calendar.isMaximized() && calendar.width() > 776; }));
    QTest::qWait(200); // room for a protocol error to end the test
    const QSize maximised = calendar.size();
    QVERIFY(maximised.width() > 1000);
    // The cells of the largest page that fits, however large the window.
    QCOMPARE(calendar.cellSize().w,
             qMin((maximised.width() - 20) / 28, (1600 - frameSize(calendar).width() - 20) / 28));
    QCOMPARE(calendar.cellSize().h,
             qMin((maximised.height() - 20) / 25, (1200 - frameSize(calendar).height() - 20) / 25));

    calendar.showNormal();
    QVERIFY(waitUntil([&] { return !calendar.isMaximized() && calendar.size() == QSize(776, 645); }));
    QCOMPARE(calendar.cellSize().w, 27);
    QCOMPARE(calendar.cellSize().h, 25);

    const QSize outer = QSize(776, 645) + frameSize(calendar);
    QVERIFY(calendar.close());
    QCOMPARE(contents(QStringLiteral("jourmois.ini")),
             QStringLiteral("00\r\n32\r\n53\r\n%1\r\n%2\r\n").arg(outer.width()).arg(outer.height()).toLatin1());
}

void TestWayland::settingsComeBackExactly_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("left");
    QTest::addColumn<QSize>("outer"); // asked for; snapped to whole cells
    QTest::newRow("the default window") << QByteArray() << 32 << 53 << QSize();
    QTest::newRow("a place and a size of its own")
        << QByteArray("10\r\n100\r\n200\r\n900\r\n700\r\n") << 100 << 200 << QSize(900, 700);
}

// Started again from its own file, the window has the same size and the
// file comes back byte for byte, the place it was given included.
void TestWayland::settingsComeBackExactly()
{
    QFETCH(QByteArray, settings);
    QFETCH(int, top);
    QFETCH(int, left);
    QFETCH(QSize, outer);
    if (!settings.isEmpty()) {
        QFile file(QStringLiteral("jourmois.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
    }
    QByteArray first;
    QSize client;
    for (int run = 1; run <= 3; ++run) {
        CalendarWindow calendar;
        calendar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        QVERIFY(waitUntil([&] { return !frameSize(calendar).isEmpty(); }));
        const QSize frame = frameSize(calendar);
        if (run == 1) {
            const QSize asked = outer.isValid() ? outer - frame : QSize(782, 664);
            client = QSize((asked.width() - 20) / 28 * 28 + 20, (asked.height() - 20) / 25 * 25 + 20);
        }
        QVERIFY2(waitUntil([&] { return calendar.size() == client; }),
                 qPrintable(QStringLiteral("run %1: %2 x %3").arg(run).arg(calendar.width()).arg(calendar.height())));
        QCOMPARE(calendar.outerGeometry().y(), top);
        QCOMPARE(calendar.outerGeometry().x(), left);
        QVERIFY(calendar.close());
        const QByteArray written = contents(QStringLiteral("jourmois.ini"));
        QCOMPARE(written.split('\n').mid(1, 2),
                 (QList<QByteArray>{QByteArray::number(top) + '\r', QByteArray::number(left) + '\r'}));
        if (run == 1)
            first = written;
        else
            QCOMPARE(written, first);
    }
}

// The compositor comes first; the application then connects to it.
int runTests(int argc, char *argv[])
{
    QTemporaryDir runtime;
    if (!runtime.isValid()
        || !QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        std::fprintf(stderr, "FAIL: no runtime folder\n");
        return 1;
    }
    Compositor compositor;
    QString error;
    if (!compositor.start(runtime.path(), &error)) {
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(error));
        return 1;
    }
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qputenv("WAYLAND_DISPLAY", compositor.display);
    qputenv("QT_QPA_PLATFORM", "wayland");
    qunsetenv("QT_SCALE_FACTOR");
    int result = 0;
    {
        QApplication application(argc, argv);
        TestWayland test;
        result = QTest::qExec(&test, argc, argv);
    }
    compositor.stop();
    return result;
}

} // namespace jourmois

int main(int argc, char *argv[])
{
    return jourmois::runTests(argc, argv);
}

#include "tst_wayland.moc"
