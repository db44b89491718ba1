// SPDX-License-Identifier: GPL-3.0-or-later
// The program under GNOME's compositor, mutter, as GNOME users run it: the
// built jourmois as an X11 client through mutter's Xwayland and as a Wayland
// client, closed as a desktop closes a window (Alt+F4), must end and write
// its settings file.
//
// mutter runs nested (--nested) in an Xvfb of the test's own, whose screen
// the test watches and whose keyboard it types on (xdotool). mutter's
// Xwayland takes the first free display numbers for itself, so the test
// runs in a mount, network and process namespace of its own (unshare), with
// a /tmp of its own, where X servers keep their sockets and lock files: no
// display it takes is one another program uses, and nothing it starts
// outlives it.
//
// Nothing is skipped: without unshare, Xvfb, mutter, Xwayland,
// dbus-run-session, xdotool or xprop the test fails.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <csignal>

#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jourmois {

#ifndef JOURMOIS_PROGRAM
#error "JOURMOIS_PROGRAM must name the built program"
#endif

namespace {

// Set in the environment of the test once it runs in its own namespaces.
constexpr char privateMark[] = "JOURMOIS_TEST_OWN_NAMESPACES";

// Generous limits for a slow machine; waiting ends as soon as it can.
constexpr int startTimeout = 30000;
constexpr int commandTimeout = 10000;

// The size of mutter's nested screen, room for the default window.
constexpr char mutterScreen[] = "1280x1024";

// The Wayland display mutter makes, in the test's runtime folder.
constexpr char waylandDisplay[] = "jourmois-test";

// The yellow of a public holiday's disc, which nothing else on mutter's
// screen shows: where the page is.
std::optional<QPoint> pageOnScreen()
{
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
    for (int y = 0; y < screen.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0xFFFF00)
                return QPoint(x, y);
    }
    return std::nullopt;
}

void stopChild(std::unique_ptr<QProcess> &process)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(5000)) {
        process->kill();
        process->waitForFinished();
    }
}

} // namespace

class TestMutter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void closeRequestEndsAndWritesTheSettings_data();
    void closeRequestEndsAndWritesTheSettings();

private:
    // Runs a tool to its end, on the test's Xvfb or on another X display;
    // its standard output, or nothing on failure.
    std::optional<QString> run(const QString &program, const QStringList &arguments, const QString &display = {});
    QString mutterLog() const;

    QTemporaryDir m_runtime; // XDG_RUNTIME_DIR of mutter and the program
    std::unique_ptr<QProcess> m_mutter;
    QString m_x11Display; // mutter's Xwayland
    QString m_xauthority; // its key
    QString m_lastError;
};

std::optional<QString> TestMutter::run(const QString &program, const QStringList &arguments, const QString &display)
{
    QProcess process;
    if (!display.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("XAUTHORITY"), m_xauthority);
        process.setProcessEnvironment(environment);
    }
    process.start(program, arguments);
    if (!process.waitForFinished(commandTimeout) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        m_lastError = QStringLiteral("%1 %2 failed: %3")
                          .arg(program, arguments.join(u' '),
                               QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

QString TestMutter::mutterLog() const
{
    QFile log(m_runtime.filePath(QStringLiteral("mutter.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

void TestMutter::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    QVERIFY2(QFile::exists(QStringLiteral(JOURMOIS_PROGRAM)), JOURMOIS_PROGRAM " is not built");
    for (const char *tool : {"mutter", "Xwayland", "dbus-run-session", "xdotool", "xprop"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is missing (Debian packages mutter, xwayland, dbus, xdotool, x11-utils)")
                                .arg(QLatin1String(tool))));
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));

    // mutter on the test's Xvfb, with a session bus of its own.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    environment.insert(QStringLiteral("MUTTER_DEBUG_DUMMY_MODE_SPECS"), QString::fromLatin1(mutterScreen));
    m_mutter = std::make_unique<QProcess>();
    m_mutter->setProcessEnvironment(environment);
    m_mutter->setProcessChannelMode(QProcess::MergedChannels);
    m_mutter->setStandardOutputFile(m_runtime.filePath(QStringLiteral("mutter.log")));
    m_mutter->start(QStringLiteral("dbus-run-session"),
                    {QStringLiteral("--"), QStringLiteral("mutter"), QStringLiteral("--nested"),
                     QStringLiteral("--wayland-display"), QString::fromLatin1(waylandDisplay)});
    QVERIFY2(m_mutter->waitForStarted(commandTimeout), qPrintable(m_mutter->errorString()));

    // mutter names its Xwayland's display once it has made it, and keeps its
    // key in the runtime folder.
    const QRegularExpression displayLine(QStringLiteral("Using public X11 display (:\\d+)"));
    QRegularExpressionMatch found;
    const bool ready = QTest::qWaitFor(
        [&] {
            found = displayLine.match(mutterLog());
            return found.hasMatch() && QFile::exists(m_runtime.filePath(QString::fromLatin1(waylandDisplay)))
                && !QDir(m_runtime.path())
                        .entryList({QStringLiteral(".mutter-Xwaylandauth.*")}, QDir::Hidden | QDir::Files)
                        .isEmpty();
        },
        startTimeout);
    QVERIFY2(ready, qPrintable(QStringLiteral("mutter did not start its Wayland and X11 displays:\n") + mutterLog()));
    m_x11Display = found.captured(1);
    m_xauthority = m_runtime.filePath(
        QDir(m_runtime.path())
            .entryList({QStringLiteral(".mutter-Xwaylandauth.*")}, QDir::Hidden | QDir::Files)
            .constFirst());
}

void TestMutter::cleanupTestCase()
{
    stopChild(m_mutter);
}

void TestMutter::closeRequestEndsAndWritesTheSettings_data()
{
    QTest::addColumn<QString>("platform");
    QTest::newRow("X11 client, through Xwayland") << QStringLiteral("xcb");
    QTest::newRow("Wayland client") << QStringLiteral("wayland");
}

// The window comes up on mutter's screen; Alt+F4, mutter's key for closing
// a window, ends the program, which writes its five-line settings file.
// Through Xwayland, mutter first reads from the window's hints what the
// user may do with it: closing and maximising are among it.
void TestMutter::closeRequestEndsAndWritesTheSettings()
{
    QFETCH(QString, platform);
    // A window closed a moment ago may still be on the screen.
    QVERIFY2(QTest::qWaitFor([] { return !pageOnScreen(); }, commandTimeout), "a page is on mutter's screen already");
    QTemporaryDir startFolder;
    QVERIFY(startFolder.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QString::fromLatin1(waylandDisplay));
    environment.insert(QStringLiteral("DISPLAY"), m_x11Display);
    environment.insert(QStringLiteral("XAUTHORITY"), m_xauthority);
    QProcess program;
    program.setProgram(QStringLiteral(JOURMOIS_PROGRAM));
    program.setWorkingDirectory(startFolder.path());
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    program.start();
    QVERIFY2(program.waitForStarted(commandTimeout), qPrintable(program.errorString()));
    const auto stop = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished();
    });

    std::optional<QPoint> page;
    QVERIFY2(QTest::qWaitFor([&] { return (page = pageOnScreen()).has_value(); }, startTimeout),
             "the page did not come up on mutter's screen");

    if (platform == QLatin1String("xcb")) {
        QString window;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         window = run(QStringLiteral("xdotool"),
                                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--pid"), QString::number(program.processId()),
                                       QStringLiteral("--name"), QStringLiteral("^Jourmois$")},
                                      m_x11Display)
                                      .value_or(QString());
                         return !window.isEmpty() && !window.contains(u'\n');
                     },
                     commandTimeout),
                 qPrintable(m_lastError));
        const std::optional<QString> actions =
            run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_ALLOWED_ACTIONS")},
                m_x11Display);
        QVERIFY2(actions, qPrintable(m_lastError));
        for (const char *action :
             {"_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
            QVERIFY2(actions->contains(QLatin1String(action)),
                     qPrintable(QStringLiteral("%1 not allowed: %2").arg(QLatin1String(action), *actions)));
    }

    // A click on the window makes it the one the keys go to: mutter may
    // keep a new window from taking the focus away from the one the user
    // last used. The pointer stays over mutter's screen, which gets the
    // keys from the test's Xvfb.
    QVERIFY2(run(QStringLiteral("xdotool"),
                 {QStringLiteral("mousemove"), QString::number(page->x()), QString::number(page->y()),
                  QStringLiteral("click"), QStringLiteral("1")}),
             qPrintable(m_lastError));
    QVERIFY2(run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+F4")}),
             qPrintable(m_lastError));
    if (!program.waitForFinished(commandTimeout)) {
        const QString shot = QDir::current().filePath(QStringLiteral("mutter-%1.png").arg(platform));
        QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
        QFAIL(qPrintable(QStringLiteral("jourmois still runs after Alt+F4; see %1").arg(shot)));
    }
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    QFile settings(QDir(startFolder.path()).filePath(QStringLiteral("jourmois.ini")));
    QVERIFY2(settings.open(QIODevice::ReadOnly), "no jourmois.ini after Alt+F4");
    const QList<QByteArray> lines = settings.readAll().split('\n');
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[0], QByteArray("00\r"));
    for (int k = 1; k < 5; ++k) {
        bool number = false;
        const int value = lines[k].chopped(1).toInt(&number);
        QVERIFY2(lines[k].endsWith('\r') && number && (k < 3 || value > 0), lines[k].constData());
    }
}

// Runs the tests in namespaces of their own, with an empty /tmp, then Xvfb
// there, then the tests on Xvfb.
int runTests(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet(privateMark)) {
        qputenv(privateMark, "1");
        // A /proc of the new process namespace's own, where each process
        // finds itself by the number it knows (the sanitizers do).
        std::vector<const char *> command{"unshare", "--mount",      "--net",        "--pid",
                                          "--fork",  "--mount-proc", "--kill-child", "--map-root-user"};
        for (int k = 0; k < argc; ++k)
            command.push_back(argv[k]);
        command.push_back(nullptr);
        ::execvp(command[0], const_cast<char *const *>(command.data()));
        std::fprintf(stderr, "FAIL: cannot run unshare (Debian package util-linux): %s\n", std::strerror(errno));
        return 1;
    }
    // X servers keep their sockets in /tmp/.X11-unix and their lock files in
    // /tmp, where mutter's Xwayland, which sees no process outside the
    // namespace, would take another server's lock for a stale one.
    if (::mount("tmpfs", "/tmp", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") != 0 || ::mkdir("/tmp/.X11-unix", 0) != 0
        || ::chmod("/tmp/.X11-unix", 01777) != 0) {
        std::fprintf(stderr, "FAIL: no /tmp of the test's own: %s\n", std::strerror(errno));
        return 1;
    }

    // Xvfb writes its display number to its standard output (-displayfd 1)
    // once it listens.
    QProcess xvfb;
    xvfb.start(QStringLiteral("Xvfb"),
               {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1600x1200x24")});
    QByteArray number;
    QElapsedTimer clock;
    clock.start();
    while (!number.contains('\n') && clock.elapsed() < startTimeout && xvfb.waitForReadyRead(startTimeout))
        number += xvfb.readAllStandardOutput();
    if (!number.contains('\n')) {
        std::fprintf(stderr, "FAIL: Xvfb did not report a display (is the xvfb package installed?)\n");
        return 1;
    }
    qputenv("DISPLAY", ":" + number.trimmed());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("QT_SCALE_FACTOR");
    int result = 0;
    {
        QGuiApplication application(argc, argv);
        TestMutter test;
        result = QTest::qExec(&test, argc, argv);
    }
    xvfb.terminate();
    xvfb.waitForFinished();
    return result;
}

} // namespace jourmois

int main(int argc, char *argv[])
{
    return jourmois::runTests(argc, argv);
}

#include "tst_mutter.moc"
