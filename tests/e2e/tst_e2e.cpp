// The installed program as a person uses it: a real X server (Xvfb), the
// built jourmois started in a fresh start-up directory, real pointer and key
// events from xdotool, and what reaches the screen and the disk.
//
// The expected pictures are drawn here with the page code on the same X
// display (same fonts, same text rendering), so the screen and the saved BMP
// must match them pixel for pixel. The year shown comes from the real clock:
// the expectations follow the date at test time, never a fixed one.
//
// Nothing is skipped: without Xvfb, xdotool or the program the test fails.
#include "calendar/dates.h"
#include "calendar/rules.h"
#include "page/dessine.h"
#include "page/geometry.h"
#include "page/hittest.h"
#include "page/imagecanvas.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLibraryInfo>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef JOURMOIS_PROGRAM
#error "JOURMOIS_PROGRAM must name the built program"
#endif

namespace {

// ---- The X server ---------------------------------------------------------

// Xvfb on the first free display, found by the server itself (-displayfd).
// It dies with this process even if the test is killed (parent-death signal).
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
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                     "1280x1024x24", static_cast<char *>(nullptr));
            std::fprintf(stderr, "cannot run Xvfb: %s\n", std::strerror(errno));
            ::_exit(127);
        }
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
        return true;
    }

    void stop()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                return;
            }
            ::usleep(50000);
        }
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    QByteArray display;

private:
    pid_t m_pid = -1;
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
    SundayPosition sunday = SundayPosition::End;
    Orientation orientation = Orientation::Horizontal;
};

struct Shown
{
    int year = 0;
    DateValue today = 0;
    std::optional<DateValue> picked;
    Layout layout;
    QSize client;
};

QImage expectedSurface(const Shown &shown)
{
    QImage surface(1600, 1200, QImage::Format_RGB32);
    surface.fill(Qt::white);
    ImageCanvas canvas(surface);
    PageState state;
    state.datecourante = EncodeDate(shown.year, 1, 1);
    state.datedujour = shown.today;
    state.datechoisie = shown.picked;
    state.largeur = shown.layout.cell.w;
    state.hauteur = shown.layout.cell.h;
    state.sunday = shown.layout.sunday;
    state.orientation = shown.layout.orientation;
    state.visibleWidth = shown.client.width();
    state.visibleHeight = shown.client.height();
    dessine(canvas, state);
    return surface;
}

// Top-left corner of the cell of a day on the page.
QPoint dayCorner(const Layout &layout, int year, int month, int day)
{
    const int w = layout.cell.w, h = layout.cell.h;
    const Point origin = blockOrigin(w, h, (month - 1) / 4, (month - 1) % 4);
    const int index = decalage(year, month, layout.sunday) + day - 1;
    const Point cell = dayCell(index % 7, index / 7, layout.orientation);
    const Point corner = cellOrigin(w, h, origin, cell.x, cell.y);
    return {corner.x, corner.y};
}

QPoint centroid(const std::array<Point, 3> &triangle)
{
    return {(triangle[0].x + triangle[1].x + triangle[2].x) / 3, (triangle[0].y + triangle[1].y + triangle[2].y) / 3};
}

// Inside the banner frame: the year's digits and the two arrows.
QRect bannerInside(CellSize cell)
{
    return QRect(QPoint(5, 5), QPoint(28 * cell.w + 15, cell.h + 3));
}

int countColour(const QImage &image, const QRect &area, QRgb colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += (image.pixel(x, y) | 0xFF000000) == colour;
    return count;
}

QString hex(QRgb colour)
{
    return QStringLiteral("%1").arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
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
    void redArrowShowsTheNextYear();
    void saveCommandWritesThePageAsBmp();
    void quitCommandEndsAndWritesTheSettings();
    void restartComesBackFromTheSettings_data();
    void restartComesBackFromTheSettings();

private:
    // Runs a tool to its end; its standard output, or nothing on failure.
    std::optional<QString> run(const QString &program, const QStringList &arguments, int timeout = commandTimeout);
    std::optional<QString> xdotool(const QStringList &arguments, int timeout = commandTimeout)
    {
        return run(QStringLiteral("xdotool"), arguments, timeout);
    }

    bool startProgram();
    void stopProgram();
    bool findWindow();
    std::optional<QRect> windowGeometry();
    QStringList visibleWindows();
    QImage screenshot() const;
    bool showsPage(const Shown &shown, QString *failure);
    bool click(QPoint pagePoint, int button);
    bool chooseFromMenu(QPoint pagePoint, const QString &accessKey);
    bool quitAndWait();
    QByteArray settingsText() const;

    QTemporaryDir m_dir;
    QString m_lastError;
    std::unique_ptr<QProcess> m_program;
    QString m_window;
    QRect m_client;

    DateValue m_today = 0;
    int m_year = 0;
    int m_pickMonth = 3;
    int m_pickDay = 10;
    Shown m_shown;
    QImage m_bannerBeforeStep;
    QRect m_startGeometry;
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

bool TestEndToEnd::startProgram()
{
    m_program = std::make_unique<QProcess>();
    m_program->setProgram(QStringLiteral(JOURMOIS_PROGRAM));
    m_program->setWorkingDirectory(m_dir.path());
    m_program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The program must not outlive a killed test.
    m_program->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_program->start();
    if (!m_program->waitForStarted(commandTimeout)) {
        m_lastError = QStringLiteral("jourmois did not start: %1").arg(m_program->errorString());
        return false;
    }
    return true;
}

bool TestEndToEnd::findWindow()
{
    const auto found = xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--all"), QStringLiteral("--pid"),
                                QString::number(m_program->processId()), QStringLiteral("--name"),
                                QStringLiteral("^Jourmois$")},
                               windowTimeout);
    if (!found)
        return false;
    const QStringList windows = found->split(u'\n', Qt::SkipEmptyParts);
    if (windows.size() != 1) {
        m_lastError = QStringLiteral("expected one window \"Jourmois\", found: %1").arg(windows.join(u' '));
        return false;
    }
    m_window = windows.constFirst();
    return true;
}

// Without a window manager there is no frame: the window's place and size
// are those of its client area.
std::optional<QRect> TestEndToEnd::windowGeometry()
{
    const auto text = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), m_window});
    if (!text)
        return std::nullopt;
    QHash<QString, int> values;
    for (const QString &line : text->split(u'\n')) {
        const qsizetype at = line.indexOf(u'=');
        if (at > 0)
            values.insert(line.left(at), line.mid(at + 1).toInt());
    }
    return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                 values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
}

QStringList TestEndToEnd::visibleWindows()
{
    // xdotool search ends with status 1 when nothing matches.
    QProcess process;
    process.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                              QStringLiteral("--pid"), QString::number(m_program->processId())});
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
    const QImage expected = expectedSurface(shown).copy(QRect(QPoint(0, 0), shown.client));
    QImage actual;
    if (waitUntil([&] {
            actual = screenshot().copy(m_client);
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

bool TestEndToEnd::click(QPoint pagePoint, int button)
{
    const QPoint at = m_client.topLeft() + pagePoint;
    // No --sync: it waits forever when the pointer is already there. The
    // server handles the move before the click anyway.
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()),
                    QString::number(at.y()), QStringLiteral("click"), QString::number(button)})
        .has_value();
}

// Opens the context menu with a right click and picks an item by its access
// letter once the menu is on screen.
bool TestEndToEnd::chooseFromMenu(QPoint pagePoint, const QString &accessKey)
{
    const int before = int(visibleWindows().size());
    if (!click(pagePoint, 3))
        return false;
    if (!waitUntil([&] { return visibleWindows().size() > before; }, commandTimeout)) {
        m_lastError = QStringLiteral("no menu after a right click");
        return false;
    }
    return xdotool({QStringLiteral("key"), accessKey}).has_value();
}

bool TestEndToEnd::quitAndWait()
{
    // The name row of June picks nothing and lies on every page.
    const Point june = blockOrigin(m_shown.layout.cell.w, m_shown.layout.cell.h, 1, 1);
    if (!chooseFromMenu(QPoint(june.x + 2 * m_shown.layout.cell.w, june.y + m_shown.layout.cell.h * 3 / 2),
                        QStringLiteral("q")))
        return false;
    if (!m_program->waitForFinished(commandTimeout)) {
        m_lastError = QStringLiteral("jourmois still runs after \"Quitter\"");
        return false;
    }
    return true;
}

QByteArray TestEndToEnd::settingsText() const
{
    QFile file(m_dir.filePath(QStringLiteral("jourmois.ini")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// ---- Tests -----------------------------------------------------------------

void TestEndToEnd::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QFile::exists(QStringLiteral(JOURMOIS_PROGRAM)), JOURMOIS_PROGRAM " is not built");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(),
             "xdotool is missing (Debian package xdotool)");
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const QImage screen = screenshot();
    QCOMPARE(screen.size(), QSize(1280, 1024));

    // The program reads the same clock when it starts, a moment later.
    m_today = dateOnly(Now());
    m_year = DecodeDate(m_today).year;
    if (m_today == EncodeDate(m_year, m_pickMonth, m_pickDay))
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

void TestEndToEnd::opensAtItsPlaceAndSnapsToWholeCells()
{
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("jourmois.ini"))));
    QVERIFY2(startProgram(), qPrintable(m_lastError));
    QVERIFY2(findWindow(), qPrintable(m_lastError));

    // 782 × 664 at (53, 32), snapped at once to cells of 27 × 25.
    std::optional<QRect> geometry;
    const bool snapped = waitUntil(
        [&] {
            geometry = windowGeometry();
            return geometry == QRect(53, 32, 776, 645);
        },
        pageTimeout);
    QVERIFY2(snapped, qPrintable(geometry ? QStringLiteral("window at %1,%2 size %3 x %4")
                                                .arg(geometry->x())
                                                .arg(geometry->y())
                                                .arg(geometry->width())
                                                .arg(geometry->height())
                                          : m_lastError));
    m_startGeometry = *geometry;
    m_client = *geometry;

    QString failure;
    QVERIFY2(showsPage(m_shown, &failure), qPrintable(failure));

    // A few landmarks checked on their own, from the page's layout.
    const QImage page = screenshot().copy(m_client);
    const CellSize cell = m_shown.layout.cell;
    QCOMPARE(hex(page.pixel(1, 1)), hex(PageColor::white));
    QCOMPARE(hex(page.pixel(pageWidth(cell.w) - 2, pageHeight(cell.h) - 2)), hex(PageColor::white));
    QCOMPARE(hex(page.pixel(centroid(downArrow(cell.w, cell.h)))), hex(PageColor::blue));
    QCOMPARE(hex(page.pixel(centroid(upArrow(cell.w, cell.h)))), hex(PageColor::red));
    const QPoint newYear = dayCorner(m_shown.layout, m_year, 1, 1);
    QCOMPARE(hex(page.pixel(newYear + QPoint(4, cell.h / 2))), hex(PageColor::yellow));
    QCOMPARE(hex(page.pixel(newYear + QPoint(cell.w - 4, cell.h / 2))), hex(PageColor::yellow));
    QVERIFY(countColour(page, bannerInside(cell), PageColor::black) > 20); // the year's digits
    QCOMPARE(countColour(page, page.rect(), PageColor::green), 0);         // nothing picked yet
}

void TestEndToEnd::clickOnADayTurnsItGreen()
{
    QVERIFY(m_program && m_program->state() == QProcess::Running);
    const CellSize cell = m_shown.layout.cell;
    const QPoint corner = dayCorner(m_shown.layout, m_year, m_pickMonth, m_pickDay);
    const QPoint centre = corner + QPoint(cell.w / 2, cell.h / 2);
    // The page's own hit-testing agrees on the cell.
    QCOMPARE(pressAt(centre.x(), centre.y(), cell.w, cell.h, m_year, m_shown.layout.sunday,
                     m_shown.layout.orientation),
             (PagePress{PagePress::Day, m_year, m_pickMonth, m_pickDay}));

    QVERIFY2(click(centre, 1), qPrintable(m_lastError));
    m_shown.picked = EncodeDate(m_year, m_pickMonth, m_pickDay);
    QString failure;
    QVERIFY2(showsPage(m_shown, &failure), qPrintable(failure));

    // The green is in that cell and nowhere else.
    const QImage page = screenshot().copy(m_client);
    const QRect dayRect(corner, QSize(cell.w, cell.h));
    const int inside = countColour(page, dayRect, PageColor::green);
    QVERIFY2(inside > 5, qPrintable(QStringLiteral("%1 green pixels in the cell").arg(inside)));
    QCOMPARE(countColour(page, page.rect(), PageColor::green), inside);
}

void TestEndToEnd::redArrowShowsTheNextYear()
{
    QVERIFY(m_program && m_program->state() == QProcess::Running);
    const CellSize cell = m_shown.layout.cell;
    m_bannerBeforeStep = screenshot().copy(m_client).copy(bannerInside(cell));

    // One short click: a single step, well before the auto-repeat's 500 ms.
    QVERIFY2(click(centroid(upArrow(cell.w, cell.h)), 1), qPrintable(m_lastError));
    m_shown.year = m_year + 1;
    QString failure;
    QVERIFY2(showsPage(m_shown, &failure), qPrintable(failure));

    const QImage banner = screenshot().copy(m_client).copy(bannerInside(cell));
    QVERIFY(banner != m_bannerBeforeStep);
    // The picked day belongs to the year before: no green on this page.
    QCOMPARE(countColour(screenshot().copy(m_client), QRect(QPoint(0, 0), m_shown.client), PageColor::green), 0);
}

void TestEndToEnd::saveCommandWritesThePageAsBmp()
{
    QVERIFY(m_program && m_program->state() == QProcess::Running);
    const CellSize cell = m_shown.layout.cell;
    const QImage screenBefore = screenshot().copy(m_client);

    const Point june = blockOrigin(cell.w, cell.h, 1, 1);
    QVERIFY2(chooseFromMenu(QPoint(june.x + 2 * cell.w, june.y + cell.h * 3 / 2), QStringLiteral("e")),
             qPrintable(m_lastError));

    // Qt's own save dialog, titled in French when Qt's French texts are installed.
    const bool french = QFile::exists(
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_fr.qm"));
    const QString title = french ? QStringLiteral("Enregistrer sous") : QStringLiteral("Save As");
    const QStringList dialogSearch{QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--all"),
                                   QStringLiteral("--pid"), QString::number(m_program->processId()),
                                   QStringLiteral("--name"), QLatin1Char('^') + title + QLatin1Char('$')};
    const auto dialogShown = [&] {
        QProcess search;
        search.start(QStringLiteral("xdotool"), dialogSearch);
        search.waitForFinished(commandTimeout);
        return search.exitCode() == 0 && !search.readAllStandardOutput().trimmed().isEmpty();
    };
    QVERIFY2(waitUntil(dialogShown, windowTimeout), qPrintable(QStringLiteral("no dialog \"%1\"").arg(title)));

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

    // A Windows BMP of the whole 1600 × 1200 surface.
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
    // banner as on screen, the new year's digits included.
    QCOMPARE(hex(bmp.pixel(1599, 1199)), hex(PageColor::white));
    const QPoint newYear = dayCorner(m_shown.layout, m_shown.year, 1, 1);
    QCOMPARE(hex(bmp.pixel(newYear + QPoint(4, cell.h / 2))), hex(PageColor::yellow));
    QVERIFY(bmp.copy(bannerInside(cell)) == screenBefore.copy(bannerInside(cell)));
    QVERIFY(bmp.copy(bannerInside(cell)) != m_bannerBeforeStep);
    const QImage expected = expectedSurface(m_shown);
    if (bmp != expected)
        QFAIL(qPrintable(QStringLiteral("the BMP is not the expected page; see %1 and %2")
                             .arg(keepForInspection(bmp, QStringLiteral("saved")),
                                  keepForInspection(expected, QStringLiteral("saved-expected")))));
    // Saving redraws nothing.
    QVERIFY(screenshot().copy(m_client) == screenBefore);
}

void TestEndToEnd::quitCommandEndsAndWritesTheSettings()
{
    QVERIFY(m_program && m_program->state() == QProcess::Running);
    QVERIFY2(quitAndWait(), qPrintable(m_lastError));
    QCOMPARE(m_program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program->exitCode(), 0);

    // Five CR LF lines: week settings, then top, left, width and height.
    const QByteArray expected = QStringLiteral("00\r\n%1\r\n%2\r\n%3\r\n%4\r\n")
                                    .arg(m_startGeometry.y())
                                    .arg(m_startGeometry.x())
                                    .arg(m_startGeometry.width())
                                    .arg(m_startGeometry.height())
                                    .toLatin1();
    QCOMPARE(settingsText(), expected);
}

void TestEndToEnd::restartComesBackFromTheSettings_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("sunday");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("moved elsewhere, same size")
        << QByteArray("00\r\n100\r\n200\r\n776\r\n645\r\n") << QRect(200, 100, 776, 645)
        << int(SundayPosition::End) << int(Orientation::Horizontal) << QByteArray("00\r\n100\r\n200\r\n776\r\n645\r\n");
    // 900 × 700 snaps to cells of 31 × 27: 888 × 695.
    QTest::newRow("larger, Sunday first, vertical weeks")
        << QByteArray("11\r\n100\r\n200\r\n900\r\n700\r\n") << QRect(200, 100, 888, 695)
        << int(SundayPosition::Start) << int(Orientation::Vertical) << QByteArray("11\r\n100\r\n200\r\n888\r\n695\r\n");
}

void TestEndToEnd::restartComesBackFromTheSettings()
{
    QFETCH(QByteArray, settings);
    QFETCH(QRect, geometry);
    QFETCH(int, sunday);
    QFETCH(int, orientation);
    QFETCH(QByteArray, written);

    QFile file(m_dir.filePath(QStringLiteral("jourmois.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(settings), settings.size());
    file.close();

    QVERIFY2(startProgram(), qPrintable(m_lastError));
    QVERIFY2(findWindow(), qPrintable(m_lastError));
    std::optional<QRect> placed;
    QVERIFY2(waitUntil(
                 [&] {
                     placed = windowGeometry();
                     return placed == geometry;
                 },
                 pageTimeout),
             qPrintable(placed ? QStringLiteral("window at %1,%2 size %3 x %4")
                                     .arg(placed->x())
                                     .arg(placed->y())
                                     .arg(placed->width())
                                     .arg(placed->height())
                               : m_lastError));
    m_client = geometry;

    // A new run: this year again, nothing picked, the stored week settings.
    const CellSize cell = cellSize(geometry.width(), geometry.height());
    m_shown = Shown{m_year, m_today, std::nullopt,
                    Layout{cell, SundayPosition(sunday), Orientation(orientation)}, geometry.size()};
    QString failure;
    QVERIFY2(showsPage(m_shown, &failure), qPrintable(failure));

    QVERIFY2(quitAndWait(), qPrintable(m_lastError));
    QCOMPARE(m_program->exitCode(), 0);
    QCOMPARE(settingsText(), written);
}

// The X server comes first: the test's own drawing and screenshots use the
// same display as the program.
int main(int argc, char *argv[])
{
    XServer server;
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "FAIL: no X server: %s\n", qPrintable(error));
        return 1;
    }
    qputenv("DISPLAY", server.display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    // A private runtime folder for the test and the program, as a session has.
    QTemporaryDir runtime;
    if (runtime.isValid() && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    int result = 0;
    {
        QGuiApplication application(argc, argv);
        TestEndToEnd test;
        result = QTest::qExec(&test, argc, argv);
    }
    server.stop();
    return result;
}

#include "tst_e2e.moc"
