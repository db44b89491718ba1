// SPDX-License-Identifier: GPL-3.0-or-later
// The installed program as a person uses it, on the desktops people run: a
// real X server (Xvfb) with or without a window manager (openbox), at a
// screen scale of 1 or more, the built jourmois started in a fresh start-up
// directory, real pointer and key events from xdotool, and what reaches the
// screen and the disk.
//
//   tst_e2e [--window-manager openbox|i3] [--scale <factor>] [QTest options]
//
// Under i3, a tiling window manager, only tiledWindowsPaintEveryPixel
// applies (the others expect a window placed where it asks); CTest runs it
// alone there. Tests that need a window manager's frame or states are
// skipped on the bare server.
//
// The expected pictures are drawn here with the page code on the same X
// display (same fonts, same text rendering), at the program's scale, so the
// screen and the saved BMP must match them pixel for pixel. The year shown
// comes from the real clock: the expectations follow the date at test time,
// never a fixed one.
//
// Nothing is skipped: without Xvfb, xdotool, openbox or the program the test
// fails.
#include "surfacepixels.h"

#include "calendar/dates.h"
#include "calendar/rules.h"
#include "page/geometry.h"
#include "page/hittest.h"
#include "page/pagecanvas.h"
#include "page/yearpage.h"
#include "surfacepixels.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLibraryInfo>
#include <QMap>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace jourmois {

#ifndef JOURMOIS_PROGRAM
#error "JOURMOIS_PROGRAM must name the built program"
#endif

namespace {

// ---- The desktop -----------------------------------------------------------

// What the test runs the program on, from the command line.
struct Desktop
{
    QString windowManager; // empty: none
    qreal scale = 1;       // QT_SCALE_FACTOR of the program
};

Desktop desktop;

// Screen pixels of a length in page pixels, as Qt converts window geometry.
int onScreen(int pagePixels)
{
    return qRound(pagePixels * desktop.scale);
}

// The first screen pixel of page pixel v, as the program draws it.
int firstPixel(int v)
{
    return int(std::ceil(v * desktop.scale - 1e-9));
}

pid_t spawn(const char *const argv[], int keepFd = -1)
{
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    // Dies with the test even if the test is killed.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent)
        ::_exit(1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    if (keepFd < 0)
        ::dup2(null, STDERR_FILENO);
    ::execvp(argv[0], const_cast<char *const *>(argv));
    std::fprintf(stderr, "cannot run %s: %s\n", argv[0], std::strerror(errno));
    ::_exit(127);
}

void stopProcess(pid_t &pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        ::usleep(50000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

// Xvfb on the first free display, found by the server itself (-displayfd),
// and the window manager on it when one is asked for.
class XServer
{
public:
    bool start(QString *error)
    {
        int fds[2];
        if (::pipe(fds) != 0) {
            *error = QStringLiteral("pipe: %1").arg(std::strerror(errno));
            return false;
        }
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        const std::string fd = std::to_string(fds[1]);
        // Room for the largest window at twice the scale; for tiles, a
        // common desktop's screen, where half a tile is smaller than the
        // largest page.
        const char *const screen = tiling() ? "1920x1200x24" : "3400x2600x24";
        const char *const xvfb[] = {"Xvfb",    "-displayfd", fd.c_str(), "-nolisten", "tcp",
                                    "-screen", "0",          screen,     nullptr};
        m_server = spawn(xvfb, fds[1]);
        ::close(fds[1]);
        // The server writes its display number and a newline once it listens.
        std::string number;
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            const int left = 20000 - int(clock.elapsed());
            pollfd entry{fds[0], POLLIN, 0};
            if (left <= 0 || ::poll(&entry, 1, left) <= 0)
                break;
            char c;
            if (::read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        ::close(fds[0]);
        if (number.empty()) {
            *error = QStringLiteral("Xvfb did not report a display (is the xvfb package installed?)");
            stop();
            return false;
        }
        display = ":" + QByteArray::fromStdString(number);
        qputenv("DISPLAY", display);
        if (desktop.windowManager.isEmpty())
            return true;

        const QByteArray manager = desktop.windowManager.toLocal8Bit();
        // A window mapped while the manager is still starting can be left
        // unframed and unshown, even once the manager has claimed the root
        // window: the manager is ready when it runs its start-up command,
        // which touches this file.
        const QString ready = m_folder.filePath(QStringLiteral("ready"));
        const QByteArray touch = "touch " + QFile::encodeName(ready);
        // i3 with a configuration of its own: no bar, no first-start
        // questions.
        const QByteArray config = QFile::encodeName(m_folder.filePath(QStringLiteral("i3.conf")));
        if (tiling()) {
            QFile file(QString::fromLocal8Bit(config));
            if (!m_folder.isValid() || !file.open(QIODevice::WriteOnly)
                || file.write("# i3 config file (v4)\nfont pango:DejaVu Sans 8\ndefault_border normal 2\nexec " + touch
                              + "\n")
                    < 0) {
                *error = QStringLiteral("cannot write i3's configuration");
                stop();
                return false;
            }
        }
        const char *const wm[] = {manager.constData(), tiling() ? "-c" : "--startup",
                                  tiling() ? config.constData() : touch.constData(), nullptr};
        m_manager = spawn(wm);
        for (int i = 0; i < 200; ++i) {
            if (QFile::exists(ready))
                return true;
            ::usleep(50000);
        }
        *error = QStringLiteral("%1 did not take the screen (is it installed?)").arg(desktop.windowManager);
        stop();
        return false;
    }

    void stop()
    {
        stopProcess(m_manager);
        stopProcess(m_server);
    }

    QByteArray display;

    static bool tiling() { return desktop.windowManager == QLatin1String("i3"); }

private:
    QTemporaryDir m_folder;
    pid_t m_server = -1;
    pid_t m_manager = -1;
};

// ---- Timing ----------------------------------------------------------------

// Generous limits for a slow machine; polling returns as soon as it can.
constexpr int windowTimeout = 20000;
constexpr int pageTimeout = 10000;
constexpr int commandTimeout = 10000;

bool waitUntil(const std::function<bool()> &condition, int timeout)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (condition())
            return true;
        if (clock.elapsed() > timeout)
            return false;
        QTest::qWait(50);
    }
}

// ---- The page as the program must show it ---------------------------------

struct Layout
{
    CellSize cell{27, 25};
    SundayPosition sundayPosition = SundayPosition::End;
    WeekLayout weekLayout = WeekLayout::Rows;
};

struct Shown
{
    int year = 0;
    std::chrono::year_month_day today{};
    std::optional<std::chrono::year_month_day> picked;
    Layout layout;
    QSize client; // in page pixels
};

YearPage pageState(const Shown &shown)
{
    YearPage state;
    state.shownYear = shown.year;
    state.today = shown.today;
    state.pickedDay = shown.picked;
    state.cellSize.w = shown.layout.cell.w;
    state.cellSize.h = shown.layout.cell.h;
    state.sundayPosition = shown.layout.sundayPosition;
    state.weekLayout = shown.layout.weekLayout;
    state.visibleSize.setWidth(shown.client.width());
    state.visibleSize.setHeight(shown.client.height());
    return state;
}

// The page surface, as saved.
QImage expectedSurface(const Shown &shown)
{
    QImage surface(1600, 1200, QImage::Format_RGB32);
    surface.fill(Qt::white);
    PageCanvas canvas(surface);
    paintYearPage(canvas, pageState(shown));
    return surface;
}

// The client area as the screen shows it, at the program's scale.
QImage expectedScreen(const Shown &shown, QSize screenSize)
{
    QImage surface(screenSize, QImage::Format_RGB32);
    surface.fill(Qt::white);
    PageCanvas canvas(surface, desktop.scale);
    paintYearPage(canvas, pageState(shown));
    return surface;
}

// Top-left corner of the cell of a day on the page.
QPoint dayCorner(const Layout &layout, int year, int month, int day)
{
    return dayCorner(layout.cell, layout.sundayPosition, layout.weekLayout, year, month, day);
}

// Inside the banner frame: the year's digits and the two arrows.
QRect bannerInside(CellSize cell)
{
    return QRect(QPoint(5, 5), QPoint(28 * cell.w + 15, cell.h + 3));
}

QString hex(QRgb colour)
{
    return QStringLiteral("%1").arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

// Whether a client area on the screen has a size in page pixels. At a
// fractional scale a size goes through the window system's pixels and back,
// rounded: a screen pixel either way.
bool hasSize(QRect client, QSize pageSize)
{
    const int slack = desktop.scale == std::floor(desktop.scale) ? 0 : 1;
    return std::abs(client.width() - onScreen(pageSize.width())) <= slack
        && std::abs(client.height() - onScreen(pageSize.height())) <= slack;
}

// The snapped client size for a client area: whole cells.
QSize snapped(QSize client)
{
    const CellSize cell = cellSize(client.width(), client.height());
    return {pageWidth(cell.w), pageHeight(cell.h)};
}

// Where a failing comparison leaves its pictures: the test's working folder.
QString keepForInspection(const QImage &image, const QString &name)
{
    const QString path = QDir::current().filePath(QStringLiteral("e2e-%1.png").arg(name));
    image.save(path);
    return path;
}

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void opensAtItsPlaceAndSnapsToWholeCells();
    void clickOnADayTurnsItGreen();
    void pressOnTheLastScreenPixelOfACell();
    void redArrowShowsTheNextYear();
    void saveCommandWritesThePageAsBmp();
    void sizeImposedFromOutsideEndsSnapped();
    void burstOfResizesKeepsTheWindow();
    void sameSizeFromOutsideSnapsEachTime();
    void sizeHintsWholePixelsOrNone();
    void stateAndBackFiveTimes_data();
    void stateAndBackFiveTimes();
    void dragEndsSnappedInPlace();
    void quitCommandEndsAndWritesTheSettings();
    void restartsComeBackUnchanged_data();
    void restartsComeBackUnchanged();
    void commandKeysWithoutAClick();
    void toolkitOptionsAreIgnored();
    void tiledWindowsPaintEveryPixel();

private:
    // Runs a tool to its end; its standard output, or nothing on failure.
    std::optional<QString> run(const QString &program, const QStringList &arguments, int timeout = commandTimeout);
    std::optional<QString> xdotool(const QStringList &arguments, int timeout = commandTimeout)
    {
        return run(QStringLiteral("xdotool"), arguments, timeout);
    }

    std::unique_ptr<QProcess> launch(const QString &folder, const QStringList &arguments = {});
    bool startProgram(const QStringList &arguments = {});
    void stopProgram();
    bool findWindow();
    std::optional<QString> windowOf(const QProcess &program);
    std::optional<QRect> clientGeometry(const QString &window = QString());
    std::optional<QRect> frameGeometry(const QString &window);
    QMap<QString, QSize> sizeHints();
    bool backToTheDefaultSize();
    bool setState(const QString &change);
    QMargins frameExtents();
    QMargins pageFrame() const;
    QPoint framePosition(QRect client) const;
    bool waitForClient(const std::function<bool(QRect)> &good, QRect *found);
    QStringList visibleWindows();
    QImage screenshot() const;
    QImage clientShot() const { return screenshot().copy(m_client); }
    bool showsPage(const Shown &shown, QString *failure);
    QPoint onClient(QPoint pagePoint) const;
    bool click(QPoint pagePoint, int button);
    bool clickScreenPixel(QPoint clientPixel, int button);
    bool chooseFromMenu(const QString &accessKey);
    bool quitAndWait();
    QString saveDialogWindow();
    QString dialogWindow(const QString &title);
    QByteArray settingsText() const;
    void putSettings(const QByteArray &text);

    QTemporaryDir m_dir;
    QString m_lastError;
    std::unique_ptr<QProcess> m_program;
    QString m_window;
    QRect m_client;     // on the screen, in its pixels
    QMargins m_extents; // the window manager's frame, in screen pixels

    std::chrono::year_month_day m_today{};
    int m_year = 0;
    int m_pickMonth = 3;
    int m_pickDay = 10;
    Shown m_shown;
    QImage m_bannerBeforeStep;
};

// ---- Helpers ---------------------------------------------------------------

std::optional<QString> TestEndToEnd::run(const QString &program, const QStringList &arguments, int timeout)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(timeout)) {
        m_lastError = QStringLiteral("%1 did not start: %2").arg(program, process.errorString());
        return std::nullopt;
    }
    if (!process.waitForFinished(timeout)) {
        process.kill();
        process.waitForFinished();
        m_lastError = QStringLiteral("%1 %2 did not end within %3 ms").arg(program, arguments.join(u' ')).arg(timeout);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_lastError = QStringLiteral("%1 %2 failed (%3): %4")
                          .arg(program, arguments.join(u' '))
                          .arg(process.exitCode())
                          .arg(QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
        return std::nullopt;
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

std::unique_ptr<QProcess> TestEndToEnd::launch(const QString &folder, const QStringList &arguments)
{
    auto program = std::make_unique<QProcess>();
    program->setProgram(QStringLiteral(JOURMOIS_PROGRAM));
    program->setArguments(arguments);
    program->setWorkingDirectory(folder);
    program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (desktop.scale != 1)
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(desktop.scale));
    program->setProcessEnvironment(environment);
    // The program must not outlive a killed test.
    program->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    program->start();
    if (!program->waitForStarted(commandTimeout)) {
        m_lastError = QStringLiteral("jourmois did not start: %1").arg(program->errorString());
        return nullptr;
    }
    return program;
}

bool TestEndToEnd::startProgram(const QStringList &arguments)
{
    m_program = launch(m_dir.path(), arguments);
    return m_program != nullptr;
}

bool TestEndToEnd::findWindow()
{
    const std::optional<QString> found = windowOf(*m_program);
    if (found)
        m_window = *found;
    return found.has_value();
}

std::optional<QString> TestEndToEnd::windowOf(const QProcess &program)
{
    const auto found = xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--all"), QStringLiteral("--pid"), QString::number(program.processId()),
                                QStringLiteral("--name"), QStringLiteral("^Jourmois$")},
                               windowTimeout);
    if (!found)
        return std::nullopt;
    const QStringList windows = found->split(u'\n', Qt::SkipEmptyParts);
    if (windows.size() != 1) {
        m_lastError = QStringLiteral("expected one window \"Jourmois\", found: %1").arg(windows.join(u' '));
        return std::nullopt;
    }
    return windows.constFirst();
}

// The place and size on the screen of a window (the program's by default),
// in the screen's pixels.
std::optional<QRect> TestEndToEnd::clientGeometry(const QString &window)
{
    const auto text = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window.isEmpty() ? m_window : window});
    if (!text)
        return std::nullopt;
    QHash<QString, int> values;
    for (const QString &line : text->split(u'\n')) {
        const qsizetype at = line.indexOf(u':');
        if (at > 0)
            values.insert(line.left(at).trimmed(), line.mid(at + 1).trimmed().toInt());
    }
    if (!values.contains(QStringLiteral("Width")))
        return std::nullopt;
    return QRect(values.value(QStringLiteral("Absolute upper-left X")),
                 values.value(QStringLiteral("Absolute upper-left Y")), values.value(QStringLiteral("Width")),
                 values.value(QStringLiteral("Height")));
}

// The window manager's frame around the client area, in screen pixels;
// none without a manager.
QMargins TestEndToEnd::frameExtents()
{
    if (desktop.windowManager.isEmpty())
        return {};
    const auto text = run(QStringLiteral("xprop"),
                          {QStringLiteral("-id"), m_window, QStringLiteral("_NET_FRAME_EXTENTS")});
    if (!text || !text->contains(u'='))
        return {};
    const QStringList values = text->section(u'=', 1).split(u',');
    if (values.size() != 4)
        return {};
    // left, right, top, bottom
    return QMargins(values[0].trimmed().toInt(), values[2].trimmed().toInt(), values[1].trimmed().toInt(),
                    values[3].trimmed().toInt());
}

// The frame in page pixels, as the program counts it: Qt rounds each
// margin.
QMargins TestEndToEnd::pageFrame() const
{
    const auto page = [](int extent) { return qRound(extent / desktop.scale); };
    return QMargins(page(m_extents.left()), page(m_extents.top()), page(m_extents.right()), page(m_extents.bottom()));
}

// Where the frame is on the screen.
QPoint TestEndToEnd::framePosition(QRect client) const
{
    return client.topLeft() - QPoint(m_extents.left(), m_extents.top());
}

bool TestEndToEnd::waitForClient(const std::function<bool(QRect)> &good, QRect *found)
{
    std::optional<QRect> geometry;
    const bool ok = waitUntil(
        [&] {
            geometry = clientGeometry();
            return geometry && good(*geometry);
        },
        pageTimeout);
    if (geometry)
        *found = *geometry;
    if (!ok)
        m_lastError = geometry ? QStringLiteral("client area at %1,%2 size %3 x %4")
                                     .arg(geometry->x())
                                     .arg(geometry->y())
                                     .arg(geometry->width())
                                     .arg(geometry->height())
                               : m_lastError;
    return ok;
}

QStringList TestEndToEnd::visibleWindows()
{
    // xdotool search ends with status 1 when nothing matches.
    QProcess process;
    process.start(QStringLiteral("xdotool"),
                  {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                   QString::number(m_program->processId())});
    process.waitForFinished(commandTimeout);
    return QString::fromLocal8Bit(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

QImage TestEndToEnd::screenshot() const
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// Waits until the client area on screen is the expected page; on a timeout
// leaves both pictures for inspection.
bool TestEndToEnd::showsPage(const Shown &shown, QString *failure)
{
    const QImage expected = expectedScreen(shown, m_client.size());
    QImage actual;
    if (waitUntil(
            [&] {
                actual = clientShot();
                return actual == expected;
            },
            pageTimeout))
        return true;
    const QString name = QString::fromLatin1(QTest::currentTestFunction());
    *failure = QStringLiteral("the screen does not show the expected page of %1 after %2 ms; see %3 and %4")
                   .arg(shown.year)
                   .arg(pageTimeout)
                   .arg(keepForInspection(actual, name + QStringLiteral("-screen")),
                        keepForInspection(expected, name + QStringLiteral("-expected")));
    return false;
}

// The screen pixel of the client area where a page pixel starts.
QPoint TestEndToEnd::onClient(QPoint pagePoint) const
{
    return {firstPixel(pagePoint.x()), firstPixel(pagePoint.y())};
}

bool TestEndToEnd::click(QPoint pagePoint, int button)
{
    return clickScreenPixel(onClient(pagePoint), button);
}

bool TestEndToEnd::clickScreenPixel(QPoint clientPixel, int button)
{
    const QPoint at = m_client.topLeft() + clientPixel;
    // No --sync: it waits forever when the pointer is already there. The
    // server handles the move before the click anyway.
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("click"), QString::number(button)})
        .has_value();
}

// Opens the context menu with a right click on the name row of June (it
// picks nothing and lies on every page) and picks an item by its access
// letter once the menu is on screen.
bool TestEndToEnd::chooseFromMenu(const QString &accessKey)
{
    const CellSize cell = m_shown.layout.cell;
    const Point june = blockOrigin(cell, 1, 1);
    const int before = int(visibleWindows().size());
    if (!click(QPoint(june.x + 2 * cell.w, june.y + cell.h * 3 / 2), 3))
        return false;
    if (!waitUntil([&] { return visibleWindows().size() > before; }, commandTimeout)) {
        m_lastError = QStringLiteral("no menu after a right click");
        return false;
    }
    return xdotool({QStringLiteral("key"), accessKey}).has_value();
}

bool TestEndToEnd::quitAndWait()
{
    if (!chooseFromMenu(QStringLiteral("q")))
        return false;
    if (!m_program->waitForFinished(commandTimeout)) {
        m_lastError = QStringLiteral("jourmois still runs after \"Quitter\"");
        return false;
    }
    return true;
}

// The save dialog's window, when it shows: Qt's own, titled in French when
// Qt's French texts are installed.
QString TestEndToEnd::saveDialogWindow()
{
    const bool french = QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                                      + QStringLiteral("/qtbase_fr.qm"));
    return dialogWindow(french ? QStringLiteral("Enregistrer sous") : QStringLiteral("Save As"));
}

// A visible window of the program's with exactly that title; empty if none.
QString TestEndToEnd::dialogWindow(const QString &title)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--all"),
                  QStringLiteral("--pid"), QString::number(m_program->processId()), QStringLiteral("--name"),
                  QLatin1Char('^') + title + QLatin1Char('$')});
    search.waitForFinished(commandTimeout);
    return QString::fromLocal8Bit(search.readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
}

QByteArray TestEndToEnd::settingsText() const
{
    QFile file(m_dir.filePath(QStringLiteral("jourmois.ini")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void TestEndToEnd::putSettings(const QByteArray &text)
{
    QFile file(m_dir.filePath(QStringLiteral("jourmois.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(text), text.size());
}

QByteArray settingsLines(int top, int left, int width, int height, const char *marks = "00")
{
    return QStringLiteral("%1\r\n%2\r\n%3\r\n%4\r\n%5\r\n")
        .arg(QLatin1String(marks))
        .arg(top)
        .arg(left)
        .arg(width)
        .arg(height)
        .toLatin1();
}

// The frame around a window: its parent's place and size (the window
// manager's frame window); the window's own where it has none.
std::optional<QRect> TestEndToEnd::frameGeometry(const QString &window)
{
    const auto tree = run(QStringLiteral("xwininfo"), {QStringLiteral("-tree"), QStringLiteral("-id"), window});
    if (!tree)
        return std::nullopt;
    const qsizetype at = tree->indexOf(QStringLiteral("Parent window id:"));
    const QString parent = at < 0 ? QString() : tree->mid(at).section(u':', 1).trimmed().section(u' ', 0, 0);
    const QString root = tree->section(QStringLiteral("Root window id:"), 1).trimmed().section(u' ', 0, 0);
    return clientGeometry(parent.isEmpty() || parent == root ? window : parent);
}

// The size hints the program publishes (WM_NORMAL_HINTS), by their names
// as xprop gives them: "program specified resize increment", ...
QMap<QString, QSize> TestEndToEnd::sizeHints()
{
    QMap<QString, QSize> hints;
    const auto text = run(QStringLiteral("xprop"),
                          {QStringLiteral("-id"), m_window, QStringLiteral("WM_NORMAL_HINTS")});
    for (const QString &line : text.value_or(QString()).split(u'\n')) {
        const QString values = line.section(u':', 1).trimmed();
        const QStringList numbers = values.split(QStringLiteral(" by "));
        if (numbers.size() == 2)
            hints.insert(line.section(u':', 0, 0).trimmed(), QSize(numbers[0].toInt(), numbers[1].toInt()));
    }
    return hints;
}

// Sets the window's size from outside to 782 x 664, which snaps to the
// default page, and waits until it has.
bool TestEndToEnd::backToTheDefaultSize()
{
    if (!xdotool(
            {QStringLiteral("windowsize"), m_window, QString::number(onScreen(782)), QString::number(onScreen(664))}))
        return false;
    m_shown.client = QSize(776, 645);
    m_shown.layout.cell = {27, 25};
    return waitForClient([&](QRect found) { return hasSize(found, QSize(776, 645)); }, &m_client);
}

// Asks the window manager to change the window's state, as its own menu or
// keys do: "add,fullscreen", "remove,maximized_vert,maximized_horz", ...
bool TestEndToEnd::setState(const QString &change)
{
    return run(QStringLiteral("wmctrl"),
               {QStringLiteral("-i"), QStringLiteral("-r"), m_window, QStringLiteral("-b"), change})
        .has_value();
}

// ---- Tests -----------------------------------------------------------------

void TestEndToEnd::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QFile::exists(QStringLiteral(JOURMOIS_PROGRAM)), JOURMOIS_PROGRAM " is not built");
    for (const char *tool : {"xdotool", "xwininfo", "xprop", "wmctrl"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is missing (Debian packages xdotool, x11-utils, wmctrl)").arg(tool)));
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.0);
    qInfo("desktop: %s, scale %g",
          desktop.windowManager.isEmpty() ? "no window manager" : qPrintable(desktop.windowManager), desktop.scale);

    // The program reads the same clock when it starts, a moment later.
    m_today = currentDate();
    m_year = yearOf(m_today);
    if (m_today == std::chrono::year{m_year} / m_pickMonth / m_pickDay)
        ++m_pickDay;
    m_shown = Shown{m_year, m_today, std::nullopt, Layout{}, QSize(776, 645)};
}

// The first run goes on from one test to the next; a failed step ends it.
void TestEndToEnd::cleanup()
{
    if (QTest::currentTestFailed())
        stopProgram();
}

void TestEndToEnd::cleanupTestCase()
{
    stopProgram();
}

void TestEndToEnd::stopProgram()
{
    if (m_program && m_program->state() != QProcess::NotRunning) {
        m_program->kill();
        m_program->waitForFinished();
    }
}

// With no settings file the frame is at (53, 32) (the client area there when
// there is no frame) and the client area, 782 × 664 at creation, is snapped
// at once to cells of 27 × 25: 776 × 645.
void TestEndToEnd::opensAtItsPlaceAndSnapsToWholeCells()
{
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("jourmois.ini"))));
    QVERIFY2(startProgram(), qPrintable(m_lastError));
    QVERIFY2(findWindow(), qPrintable(m_lastError));

    const QSize client(onScreen(776), onScreen(645));
    QVERIFY2(waitForClient([&](QRect found) { return found.size() == client; }, &m_client), qPrintable(m_lastError));
    // The window manager tells its frame once it has framed the window.
    QVERIFY(waitUntil(
        [&] {
            m_extents = frameExtents();
            return desktop.windowManager.isEmpty() || !m_extents.isNull();
        },
        pageTimeout));
    QVERIFY2(waitForClient([&](QRect found) { return found.size() == client; }, &m_client), qPrintable(m_lastError));
    QCOMPARE(framePosition(m_client), QPoint(onScreen(53), onScreen(32)));

    QString failure;
    QVERIFY2(showsPage(m_shown, &failure), qPrintable(failure));

    // A few landmarks checked on their own, from the page's layout.
    const QImage page = clientShot();
    const CellSize cell = m_shown.layout.cell;
    const auto pixel = [&](QPoint pagePoint) { return hex(page.pixel(onClient(pagePoint))); };
    QCOMPARE(pixel({1, 1}), hex(PageColor::white));
    QCOMPARE(pixel({pageWidth(cell.w) - 2, pageHeight(cell.h) - 2}), hex(PageColor::white));
    QCOMPARE(pixel(centroid(downArrow(cell))), hex(PageColor::blue));
    QCOMPARE(pixel(centroid(upArrow(cell))), hex(PageColor::red));
    const QPoint newYear = dayCorner(m_shown.layout, m_year, 1, 1);
    QCOMPARE(pixel(newYear + QPoint(4, cell.h / 2)), hex(PageColor::yellow));
    QCOMPARE(pixel(newYear + QPoint(cell.w - 4, cell.h / 2)), hex(PageColor::yellow));
    QCOMPARE(count(page, page.rect(), PageColor::green), 0); // nothing picked yet

    if (desktop.scale == 1)
        return;
    // At the screen's resolution: text is drawn with that many pixels, not
    // a page pixel blown up into a block. Where the month names are, a page
    // drawn at scale 1 and enlarged is not what the screen shows.
    const QRect names(onClient({4, 8 + cell.h}), onClient({pageWidth(cell.w) - 4, 8 + 2 * cell.h}));
    QImage enlarged = expectedSurface(m_shown).copy(QRect(QPoint(0, 0), m_shown.client));
    enlarged = enlarged.scaled(m_client.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    int differing = 0;
    for (int y = names.top(); y <= names.bottom(); ++y)
        for (int x = names.left(); x <= names.right(); ++x)
            differing += page.pixel(x, y) != enlarged.pixel(x, y);
    QVERIFY2(differing > names.width() * names.height() / 100,
             qPrintable(QStringLiteral("%1 pixels differ from an enlarged page").arg(differing)));
    if (desktop.scale == 2) {
        // Some 2 x 2 block on the text is not of one colour.
        int mixed = 0;
        for (int y = names.top() & ~1; y + 1 <= names.bottom(); y += 2)
            for (int x = names.left() & ~1; x + 1 <= names.right(); x += 2) {
                const QRgb p = page.pixel(x, y);
                mixed += page.pixel(x + 1, y) != p || page.pixel(x, y + 1) != p || page.pixel(x + 1, y + 1) != p;
            }
        QVERIFY(mixed > 100);
    }
    // Every vertical grid line of the page is equally thick on the screen:
    // along the weekday labels' row of each month (blue and red text, black
    // lines), the black runs are of one length.
    QList<int> runs;
    for (int i = 0; i < 3; ++i) {
        const Point origin = blockOrigin(cell, i, 0);
        const int y = onClient({0, origin.y + 2 * cell.h + cell.h / 2}).y();
        int run = 0;
        for (int x = 0; x < page.width(); ++x) {
            if ((page.pixel(x, y) | 0xFF000000) == PageColor::black) {
                ++run;
            } else if (run) {
                runs << run;
                run = 0;
            }
        }
    }
    QVERIFY(runs.size() > 20);
    for (int run : runs)
        QCOMPARE(run, int(std::floor(desktop.scale)));
}

void TestEndToEnd::clickOnADayTurnsItGreen()
{
    QVERIFY(m_program && m_program->state() == QProcess::Running);
    const CellSize cell = m_shown.layout.cell;
    const QPoint corner = dayCorner(m_shown.layout, m_year, m_pickMonth, m_pickDay);
    const QPoint centre = corner + QPoint(cell.w / 2, cell.h / 2);
    // The page's own hit-testing agrees on the cell.
    QCOMPARE(pressAt({centre.x(), centre.y()}, cell, m_year, m_shown.layout.sundayPosition, m_shown.layout.weekLayout),
             (PagePress{PagePress::Day, std::chrono::year{m_year} / m_pickMonth / m_pickDay}));

    QVERIFY2(click(centre, 1), qPrintable(m_lastError));
    m_shown.picked = std::chrono::year{m_year} / m_pickMonth / m_pickDay;
    QString failure;
    QVERIFY2(showsPage(m_shown, &failure), qPrintable(failure));

    // The green is in that cell and nowhere else.
    const QImage page = clientShot();
    const QRect dayRect(onClient(corner), onClient(corner + QPoint(cell.w, cell.h)) - QPoint(1, 1));
    const int inside = count(page, dayRect, PageColor::green);
    QVERIFY2(inside > 5, qPrintable(QStringLiteral("%1 green pixels in the cell").arg(inside)));
    QCOMPARE(count(page, page.rect(), PageColor::green), inside);
}

// A press on the last screen pixel of a cell (at a scale, between two page
// pixels' worth of the pointer's travel) picks that cell's day, not the
// next one: the press goes to the page pixel under the pointer.
void TestEndToEnd::pressOnTheLastScreenPixelOfACell()
{
    QVERIFY(m_program && m_program->state() == QProcess::Running);
    const CellSize cell = m_shown.layout.cell;
    const int day = m_pickDay + 1; // the same week, one cell to the right
    const QPoint corner = dayCorner(m_shown.layout, m_year, m_pickMonth, day);
    const QPoint lastPixel(firstPixel(corner.x() + cell.w) - 1, firstPixel(corner.y() + cell.h / 2));
    QVERIFY2(clickScreenPixel(lastPixel, 1), qPrintable(m_lastError));
    m_shown.picked = std::chrono::year{m_year} / m_pickMonth / day;
    QString failure;
    QVERIFY2(showsPage(m_shown, &failure), qPrintable(failure));
}

void TestEndToEnd::redArrowShowsTheNextYear()
{
    QVERIFY(m_program && m_program->state() == QProcess::Running);
    const CellSize cell = m_shown.layout.cell;
    m_bannerBeforeStep = expectedSurface(m_shown).copy(bannerInside(cell));

    // One short click: a single step, well before the auto-repeat's 500 ms.
    QVERIFY2(click(centroid(upArrow(cell)), 1), qPrintable(m_lastError));
    m_shown.year = m_year + 1;
    QString failure;
    QVERIFY2(showsPage(m_shown, &failure), qPrintable(failure));
    // The picked day belongs to the year before: no green on this page.
    QCOMPARE(count(clientShot(), QRect(QPoint(0, 0), m_client.size()), PageColor::green), 0);
}

void TestEndToEnd::saveCommandWritesThePageAsBmp()
{
    QVERIFY(m_program && m_program->state() == QProcess::Running);
    const CellSize cell = m_shown.layout.cell;
    const QImage screenBefore = clientShot();
    QVERIFY2(chooseFromMenu(QStringLiteral("e")), qPrintable(m_lastError));

    const auto dialogShown = [&] { return !saveDialogWindow().isEmpty(); };
    QVERIFY2(waitUntil(dialogShown, windowTimeout), "no save dialog");

    // A name without the extension: the program adds ".bmp".
    const QString typed = m_dir.filePath(QStringLiteral("annee"));
    const QString saved = typed + QStringLiteral(".bmp");
    QVERIFY2(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), typed}),
             qPrintable(m_lastError));
    QVERIFY2(xdotool({QStringLiteral("key"), QStringLiteral("Return")}), qPrintable(m_lastError));
    QVERIFY2(waitUntil([&] { return QFile::exists(saved); }, commandTimeout),
             qPrintable(QStringLiteral("%1 was not written").arg(saved)));
    QVERIFY(waitUntil([&] { return !dialogShown(); }, commandTimeout));
    QVERIFY(!QFile::exists(typed));

    // A Windows BMP of the whole 1600 × 1200 page surface, at every scale.
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(54);
    QCOMPARE(header.left(2), QByteArray("BM"));
    QCOMPARE(qFromLittleEndian<quint32>(header.constData() + 2), quint32(file.size()));
    QImage bmp;
    QVERIFY(bmp.load(saved, "BMP"));
    bmp = bmp.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(bmp.size(), QSize(1600, 1200));

    // The page shown: white beyond it, the yellow disc of 1 January, and the
    // banner with the new year's digits.
    QCOMPARE(hex(bmp.pixel(1599, 1199)), hex(PageColor::white));
    const QPoint newYear = dayCorner(m_shown.layout, m_shown.year, 1, 1);
    QCOMPARE(hex(bmp.pixel(newYear + QPoint(4, cell.h / 2))), hex(PageColor::yellow));
    QVERIFY(bmp.copy(bannerInside(cell)) != m_bannerBeforeStep);
    const QImage expected = expectedSurface(m_shown);
    if (bmp != expected)
        QFAIL(qPrintable(QStringLiteral("the BMP is not the expected page; see %1 and %2")
                             .arg(keepForInspection(bmp, QStringLiteral("saved")),
                                  keepForInspection(expected, QStringLiteral("saved-expected")))));
    // Saving redraws nothing.
    QVERIFY(clientShot() == screenBefore);
}

// A size set from outside (a window manager's or another program's) that is
// not whole cells ends snapped, and the whole client area shows the page
// drawn for it.
void TestEndToEnd::sizeImposedFromOutsideEndsSnapped()
{
    QVERIFY(m_program && m_program->state() == QProcess::Running);
    QVERIFY2(xdotool({QStringLiteral("windowsize"), m_window, QString::number(onScreen(826)),
                      QString::number(onScreen(675))}),
             qPrintable(m_lastError));
    const QSize client = snapped(QSize(826, 675)); // 804 × 670
    QVERIFY2(waitForClient([&](QRect found) { return hasSize(found, client); }, &m_client), qPrintable(m_lastError));
    m_shown.client = client;
    m_shown.layout.cell = cellSize(client.width(), client.height());
    QString failure;
    QVERIFY2(showsPage(m_shown, &failure), qPrintable(failure));
}

// Quick resizes from outside, far too small and far too large, leave the
// window on the screen, snapped, with the page drawn for its size.
void TestEndToEnd::burstOfResizesKeepsTheWindow()
{
    QVERIFY(m_program && m_program->state() == QProcess::Running);
    for (int round = 0; round < 5; ++round)
        for (const int size : {400, 3000}) {
            QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("windowsize"), m_window, QString::number(onScreen(size)),
                               QString::number(onScreen(size))});
            QTest::qWait(4);
        }
    QVERIFY2(xdotool({QStringLiteral("windowsize"), m_window, QString::number(onScreen(782)),
                      QString::number(onScreen(664))}),
             qPrintable(m_lastError));
    QVERIFY2(waitForClient([&](QRect found) { return hasSize(found, QSize(776, 645)); }, &m_client),
             qPrintable(m_lastError));
    QCOMPARE(visibleWindows().contains(m_window), true);
    m_shown.client = QSize(776, 645);
    m_shown.layout.cell = {27, 25};
    QString failure;
    QVERIFY2(showsPage(m_shown, &failure), qPrintable(failure));
}

// The same size set from outside again and again is snapped each time (a
// window system that grants every request says nothing of it).
void TestEndToEnd::sameSizeFromOutsideSnapsEachTime()
{
    QVERIFY(m_program && m_program->state() == QProcess::Running);
    for (int time = 1; time <= 4; ++time) {
        QVERIFY2(xdotool({QStringLiteral("windowsize"), m_window, QString::number(onScreen(1000)),
                          QString::number(onScreen(800))}),
                 qPrintable(m_lastError));
        QVERIFY2(waitForClient([&](QRect found) { return hasSize(found, QSize(1000, 795)); }, &m_client),
                 qPrintable(QStringLiteral("time %1: %2").arg(time).arg(m_lastError)));
    }
    QVERIFY2(backToTheDefaultSize(), qPrintable(m_lastError));
}

// The snapping as size hints, in the screen's pixels: where whole pixels
// (scale 1 or 2) exactly the cells; where not (1.5), no resize increment
// and no base size at all.
void TestEndToEnd::sizeHintsWholePixelsOrNone()
{
    QVERIFY(m_program && m_program->state() == QProcess::Running);
    const QMap<QString, QSize> hints = sizeHints();
    QVERIFY(hints.contains(QStringLiteral("program specified maximum size")));
    const QString increment = QStringLiteral("program specified resize increment");
    const QString base = QStringLiteral("program specified base size");
    if (desktop.scale == std::floor(desktop.scale)) {
        QCOMPARE(hints.value(increment), QSize(onScreen(28), onScreen(25)));
        QCOMPARE(hints.value(base), QSize(onScreen(20), onScreen(20)));
    } else {
        QVERIFY2(
            !hints.contains(increment),
            qPrintable(
                QStringLiteral("%1 x %2").arg(hints.value(increment).width()).arg(hints.value(increment).height())));
        QVERIFY(!hints.contains(base));
    }
}

void TestEndToEnd::stateAndBackFiveTimes_data()
{
    QTest::addColumn<QString>("state"); // as _NET_WM_STATE names it
    QTest::newRow("maximised and restored") << "maximized_vert,maximized_horz";
    QTest::newRow("full screen and back") << "fullscreen";
}

// Maximised and restored, or full screen and back, by the window manager,
// five times: the window comes back where it was, at the size it had, and
// stays so.
void TestEndToEnd::stateAndBackFiveTimes()
{
    QFETCH(QString, state);
    if (desktop.windowManager.isEmpty())
        QSKIP("window states are the window manager's");
    QVERIFY(m_program && m_program->state() == QProcess::Running);
    const QRect before = m_client;
    QRect found;
    for (int time = 1; time <= 5; ++time) {
        const QString round = QStringLiteral("time %1: ").arg(time);
        QVERIFY2(setState(QStringLiteral("add,") + state), qPrintable(round + m_lastError));
        QVERIFY2(waitForClient([&](QRect now) { return now.width() > before.width(); }, &found),
                 qPrintable(round + m_lastError));
        QVERIFY2(setState(QStringLiteral("remove,") + state), qPrintable(round + m_lastError));
        QVERIFY2(waitForClient([&](QRect now) { return now == before; }, &found), qPrintable(round + m_lastError));
    }
    QTest::qWait(600);
    QCOMPARE(clientGeometry(), std::optional<QRect>(before));
    QString failure;
    QVERIFY2(showsPage(m_shown, &failure), qPrintable(failure));
}

// A drag of the frame's bottom-right corner ends snapped to whole cells,
// the client area's top-left corner where it was. (Where the scale makes
// the cells whole screen pixels the window manager snaps while dragging;
// elsewhere the program snaps once the drag has ended.)
void TestEndToEnd::dragEndsSnappedInPlace()
{
    if (desktop.windowManager.isEmpty())
        QSKIP("no frame to drag without a window manager");
    QVERIFY(m_program && m_program->state() == QProcess::Running);
    const QRect before = m_client;
    const QPoint corner = before.bottomRight() + QPoint(m_extents.right(), m_extents.bottom() - 1);
    const auto to = [](QPoint at) { return QStringList{QString::number(at.x()), QString::number(at.y())}; };
    QVERIFY2(xdotool(QStringList{QStringLiteral("mousemove")} + to(corner)), qPrintable(m_lastError));
    QVERIFY2(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}), qPrintable(m_lastError));
    const QPoint travel(onScreen(45), onScreen(37));
    for (int step = 1; step <= 10; ++step)
        QVERIFY2(xdotool(QStringList{QStringLiteral("mousemove")} + to(corner + travel * step / 10)),
                 qPrintable(m_lastError));
    QVERIFY2(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}), qPrintable(m_lastError));

    const int slack = desktop.scale == std::floor(desktop.scale) ? 0 : 1;
    QRect found;
    QVERIFY2(waitForClient(
                 [&](QRect now) {
                     const QSize page(qRound(now.width() / desktop.scale), qRound(now.height() / desktop.scale));
                     return now.width() > before.width() && hasSize(now, snapped(page))
                         && (now.topLeft() - before.topLeft()).manhattanLength() <= 2 * slack;
                 },
                 &found),
             qPrintable(m_lastError));
    // It stays there.
    QTest::qWait(600);
    QCOMPARE(clientGeometry(), std::optional<QRect>(found));
    QVERIFY2(backToTheDefaultSize(), qPrintable(m_lastError));
    QVERIFY((m_client.topLeft() - before.topLeft()).manhattanLength() <= 2 * slack);
}

void TestEndToEnd::quitCommandEndsAndWritesTheSettings()
{
    QVERIFY(m_program && m_program->state() == QProcess::Running);
    const QPoint frame = framePosition(m_client);
    QVERIFY2(quitAndWait(), qPrintable(m_lastError));
    QCOMPARE(m_program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program->exitCode(), 0);

    // Five CR LF lines: week settings, then the frame's top, left, width and
    // height, in page pixels (at a scale, as near as they go).
    const QMargins margins = pageFrame();
    const QList<QByteArray> lines = settingsText().split('\n');
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[0], QByteArray("00\r"));
    const QList<int> expected{qRound(frame.y() / desktop.scale), qRound(frame.x() / desktop.scale),
                              776 + margins.left() + margins.right(), 645 + margins.top() + margins.bottom()};
    for (int k = 0; k < 4; ++k) {
        QVERIFY(lines[k + 1].endsWith('\r'));
        const int value = lines[k + 1].chopped(1).toInt();
        QVERIFY2(desktop.scale == 1 ? value == expected[k] : std::abs(value - expected[k]) <= 1,
                 qPrintable(QStringLiteral("line %1: %2, expected %3").arg(k + 2).arg(value).arg(expected[k])));
    }
}

void TestEndToEnd::restartsComeBackUnchanged_data()
{
    QTest::addColumn<QByteArray>("settings"); // before the first start; empty: none
    QTest::addColumn<QPoint>("frame");        // where the frame stays, in page pixels
    QTest::addColumn<QSize>("asked");         // the size asked for: the client's, or the frame's
    QTest::addColumn<bool>("outer");          // with a file: the frame's
    QTest::addColumn<int>("sunday");
    QTest::addColumn<int>("orientation");

    QTest::newRow("no settings file") << QByteArray() << QPoint(53, 32) << QSize(782, 664) << false
                                      << int(SundayPosition::End) << int(WeekLayout::Rows);
    // The outer 900 × 700 less the frame, snapped.
    QTest::newRow("larger, elsewhere, Sunday first, vertical weeks")
        << QByteArray("11\r\n100\r\n200\r\n900\r\n700\r\n") << QPoint(200, 100) << QSize(900, 700) << true
        << int(SundayPosition::Start) << int(WeekLayout::Columns);
}

// Quit and start again, four times: the window comes back at the same frame
// place and size each time, and the file is the same each time.
void TestEndToEnd::restartsComeBackUnchanged()
{
    QFETCH(QByteArray, settings);
    QFETCH(QPoint, frame);
    QFETCH(QSize, asked);
    QFETCH(bool, outer);
    QFETCH(int, sunday);
    QFETCH(int, orientation);
    if (settings.isEmpty())
        QFile::remove(m_dir.filePath(QStringLiteral("jourmois.ini")));
    else
        putSettings(settings);

    const QMargins margins = pageFrame();
    const QSize frameSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QSize client = snapped(outer ? asked - frameSize : asked);
    // At a scale, window geometry goes through the window system's pixels
    // and back, rounded: a screen pixel either way.
    const int slack = desktop.scale == 1 ? 0 : 1;
    const auto near = [slack](int a, int b) { return std::abs(a - b) <= slack; };
    QByteArray written;
    for (int run = 1; run <= 4; ++run) {
        const QString round = QStringLiteral("run %1: ").arg(run);
        QVERIFY2(startProgram(), qPrintable(round + m_lastError));
        QVERIFY2(findWindow(), qPrintable(round + m_lastError));
        QVERIFY2(waitForClient(
                     [&](QRect found) {
                         const QPoint at = framePosition(found);
                         return near(at.x(), onScreen(frame.x())) && near(at.y(), onScreen(frame.y()))
                             && near(found.width(), onScreen(client.width()))
                             && near(found.height(), onScreen(client.height()));
                     },
                     &m_client),
                 qPrintable(round + m_lastError));
        // A new run: this year again, nothing picked, the stored week
        // settings.
        m_shown = Shown{
            m_year, m_today, std::nullopt,
            Layout{cellSize(client.width(), client.height()), SundayPosition(sunday), WeekLayout(orientation)}, client};
        if (m_client.size() == QSize(onScreen(client.width()), onScreen(client.height()))) {
            QString failure;
            QVERIFY2(showsPage(m_shown, &failure), qPrintable(round + failure));
        }
        QVERIFY2(quitAndWait(), qPrintable(round + m_lastError));
        QCOMPARE(m_program->exitCode(), 0);
        if (run == 1)
            written = settingsText();
        else
            QCOMPARE(settingsText(), written);
    }
    if (slack == 0)
        QCOMPARE(written,
                 settingsLines(frame.y(), frame.x(), client.width() + frameSize.width(),
                               client.height() + frameSize.height(),
                               sunday == int(SundayPosition::Start) ? "11" : "00"));
}

// On a fresh start, with the pointer over the page and nothing clicked (a
// bare X server then makes no window active, yet gives the keys to the one
// under the pointer), the commands' keys work as the page's do, also after
// a dialog has closed: Ctrl+S opens the save dialog, Ctrl+G the year entry,
// Ctrl+D and Ctrl+E switch Sunday and the weeks, Ctrl+Q writes the settings
// and ends the program.
void TestEndToEnd::commandKeysWithoutAClick()
{
    QFile::remove(m_dir.filePath(QStringLiteral("jourmois.ini")));
    QVERIFY2(startProgram(), qPrintable(m_lastError));
    QVERIFY2(findWindow(), qPrintable(m_lastError));
    QVERIFY2(waitForClient([](QRect found) { return found.width() > 100; }, &m_client), qPrintable(m_lastError));
    const auto pointAt = [this](QPoint at) {
        return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}).has_value();
    };
    QVERIFY2(pointAt(m_client.center()), qPrintable(m_lastError));

    QVERIFY2(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")}), qPrintable(m_lastError));
    QString dialog;
    QVERIFY2(waitUntil([&] { return !(dialog = saveDialogWindow()).isEmpty(); }, windowTimeout),
             "Ctrl+S opened no save dialog");
    // Closed with Esc, the pointer over it, and the keys go back to the page.
    const auto dialogArea = run(QStringLiteral("xdotool"),
                                {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), dialog});
    QVERIFY2(dialogArea, qPrintable(m_lastError));
    QHash<QString, int> values;
    for (const QString &line : dialogArea->split(u'\n'))
        values.insert(line.section(u'=', 0, 0), line.section(u'=', 1).toInt());
    QVERIFY2(pointAt(QPoint(values.value(QStringLiteral("X")) + values.value(QStringLiteral("WIDTH")) / 2,
                            values.value(QStringLiteral("Y")) + values.value(QStringLiteral("HEIGHT")) / 2)),
             qPrintable(m_lastError));
    QVERIFY2(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}), qPrintable(m_lastError));
    QVERIFY(waitUntil([&] { return saveDialogWindow().isEmpty(); }, commandTimeout));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("jourmois.ini"))));

    // → picks today, and the dotted box marks its cell. Ctrl+G opens the
    // year entry; once it is closed, the box is on the screen again, and the
    // keys that switch Sunday and the weeks still work.
    QVERIFY2(pointAt(m_client.center()), qPrintable(m_lastError));
    QVERIFY2(xdotool({QStringLiteral("key"), QStringLiteral("Right")}), qPrintable(m_lastError));
    const Shown todayPicked{m_year, m_today, m_today, Layout{}, QSize(776, 645)};
    const QPoint todayCorner = dayCorner(todayPicked.layout, m_year, monthOf(m_today), dayOf(m_today));
    const CellSize cell = todayPicked.layout.cell;
    const QRect todayBox(onClient(todayCorner), onClient(todayCorner + QPoint(cell.w + 1, cell.h + 1)));
    const QImage expected = expectedScreen(todayPicked, m_client.size());
    // Where the screen differs from the page: the box, inside today's cell.
    const auto boxShown = [&] {
        const QImage screen = clientShot();
        QRect differs;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                if (screen.pixel(x, y) != expected.pixel(x, y))
                    differs |= QRect(x, y, 1, 1);
        return !differs.isEmpty() && todayBox.contains(differs);
    };
    QVERIFY2(waitUntil(boxShown, pageTimeout), "→ does not mark today's cell");
    QVERIFY2(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+g")}), qPrintable(m_lastError));
    QVERIFY2(waitUntil([&] { return !dialogWindow(QStringLiteral("Année")).isEmpty(); }, windowTimeout),
             "Ctrl+G opened no year entry");
    QVERIFY2(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}), qPrintable(m_lastError));
    QVERIFY(waitUntil([&] { return dialogWindow(QStringLiteral("Année")).isEmpty(); }, commandTimeout));
    QVERIFY2(waitUntil(boxShown, pageTimeout),
             qPrintable(QStringLiteral("the box is not back once the year entry has closed; see %1")
                            .arg(keepForInspection(clientShot(), QStringLiteral("box-after-dialog")))));
    QVERIFY2(pointAt(m_client.center()), qPrintable(m_lastError));
    QVERIFY2(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+d")}), qPrintable(m_lastError));
    QVERIFY2(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+e")}), qPrintable(m_lastError));

    QVERIFY2(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+q")}), qPrintable(m_lastError));
    QVERIFY2(m_program->waitForFinished(commandTimeout), "jourmois still runs after Ctrl+Q");
    QCOMPARE(m_program->exitCode(), 0);
    QVERIFY(settingsText().startsWith("11\r\n"));
}

// Under a tiling window manager (i3) the window takes the tile it is given,
// alone and beside another window: the page of the largest cells that fit,
// every client pixel beyond it white; it asks for its snapped size once and
// then no more; and the settings file holds the frame it really had.
void TestEndToEnd::tiledWindowsPaintEveryPixel()
{
    if (!XServer::tiling())
        QSKIP("for a tiling window manager (--window-manager i3)");
    QFile::remove(m_dir.filePath(QStringLiteral("jourmois.ini")));
    QVERIFY2(startProgram(), qPrintable(m_lastError));
    QVERIFY2(findWindow(), qPrintable(m_lastError));
    // The page for the tile: the largest cells that fit, the frame's room
    // left out of the largest outer size.
    const auto showsTile = [&](const QString &which) {
        const std::optional<QRect> frame = frameGeometry(m_window);
        if (!frame)
            return QStringLiteral("%1: no frame").arg(which);
        const QSize room = QSize(1600, 1200) - (frame->size() - m_client.size());
        const QSize client = m_client.size().boundedTo(room);
        m_shown = Shown{m_year, m_today, std::nullopt, Layout{cellSize(client.width(), client.height())},
                        m_client.size()};
        QString failure;
        return showsPage(m_shown, &failure) ? QString() : which + QStringLiteral(": ") + failure;
    };

    // Alone: the whole screen but the frame.
    QVERIFY2(waitForClient([](QRect found) { return found.width() > 1800; }, &m_client), qPrintable(m_lastError));
    QString failure = showsTile(QStringLiteral("alone"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const QRect alone = m_client;

    // Beside a second window: half the screen each.
    QTemporaryDir otherFolder;
    QVERIFY(otherFolder.isValid());
    std::unique_ptr<QProcess> other = launch(otherFolder.path());
    QVERIFY2(other, qPrintable(m_lastError));
    const auto stopOther = qScopeGuard([&other] {
        other->kill();
        other->waitForFinished();
    });
    const std::optional<QString> otherWindow = windowOf(*other);
    QVERIFY2(otherWindow, qPrintable(m_lastError));
    QVERIFY2(waitForClient([&](QRect found) { return found.width() < alone.width() / 2 + 10; }, &m_client),
             qPrintable(m_lastError));
    QVERIFY(m_client.width() < 1600 && m_client.height() < 1200); // a strip beyond the page
    failure = showsTile(QStringLiteral("split"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    {
        const QString mine = std::exchange(m_window, *otherWindow);
        const QRect myClient = m_client;
        QVERIFY2(waitForClient([&](QRect found) { return found.width() < alone.width() / 2 + 10; }, &m_client),
                 qPrintable(m_lastError));
        failure = showsTile(QStringLiteral("the other window"));
        m_window = mine;
        m_client = myClient;
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Nothing more is asked: the tile stays, the page with it.
    QTest::qWait(1000);
    QCOMPARE(clientGeometry(), std::optional<QRect>(m_client));
    failure = showsTile(QStringLiteral("a second later"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    // The file holds the frame as it was on the screen.
    const std::optional<QRect> frame = frameGeometry(m_window);
    QVERIFY(frame);
    QVERIFY2(quitAndWait(), qPrintable(m_lastError));
    QCOMPARE(settingsText(), settingsLines(frame->y(), frame->x(), frame->width(), frame->height()));
}

// The command line's arguments, the toolkit's own among them, change
// nothing: given a platform that does not exist, a right-to-left layout and
// a geometry, the program opens its window on X11, the platform its
// environment names, at its default size, and quits as usual.
void TestEndToEnd::toolkitOptionsAreIgnored()
{
    stopProgram();
    QFile::remove(m_dir.filePath(QStringLiteral("jourmois.ini")));
    QVERIFY2(startProgram({QStringLiteral("-platform"), QStringLiteral("nosuchplatform"), QStringLiteral("-reverse"),
                           QStringLiteral("-geometry"), QStringLiteral("300x200+400+300")}),
             qPrintable(m_lastError));
    QVERIFY2(findWindow(), qPrintable(m_lastError));
    const int slack = desktop.scale == 1 ? 0 : 1;
    QVERIFY2(waitForClient(
                 [slack](QRect found) {
                     return std::abs(found.width() - onScreen(776)) <= slack
                         && std::abs(found.height() - onScreen(645)) <= slack;
                 },
                 &m_client),
             qPrintable(m_lastError));
    QVERIFY2(quitAndWait(), qPrintable(m_lastError));
    QCOMPARE(m_program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program->exitCode(), 0);
}

// The X server (and window manager) come first: the test's own drawing and
// screenshots use the same display as the program.
int runTests(int argc, char *argv[])
{
    // Our options out, QTest's left.
    std::vector<char *> arguments;
    for (int i = 0; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--window-manager" && i + 1 < argc) {
            desktop.windowManager = QString::fromLocal8Bit(argv[++i]);
        } else if (argument == "--scale" && i + 1 < argc) {
            desktop.scale = std::atof(argv[++i]);
        } else {
            arguments.push_back(argv[i]);
        }
    }
    int count = int(arguments.size());
    if (desktop.scale < 1) {
        std::fprintf(stderr, "FAIL: --scale wants a factor of 1 or more\n");
        return 1;
    }

    XServer server;
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "FAIL: no desktop: %s\n", qPrintable(error));
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("QT_SCALE_FACTOR");
    // A private runtime folder for the test and the program, as a session has.
    QTemporaryDir runtime;
    if (runtime.isValid() && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    int result = 0;
    {
        QGuiApplication application(count, arguments.data());
        TestEndToEnd test;
        result = QTest::qExec(&test, count, arguments.data());
    }
    server.stop();
    return result;
}

} // namespace jourmois

int main(int argc, char *argv[])
{
    return jourmois::runTests(argc, argv);
}

#include "tst_e2e.moc"
