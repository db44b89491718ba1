// SPDX-License-Identifier: GPL-3.0-or-later
// Printing to a PDF file through Qt's own PDF printer, read back with
// poppler's pdfimages as a PDF reader does: the client area at its physical
// size, drawn afresh at the printer's resolution up to the cap, stored
// without loss.
#include "windowfixture.h"

#include "page/geometry.h"
#include "page/pagecanvas.h"
#include "page/yearpage.h"
#include "window/pageview.h"
#include "window/printing.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QTest>

#include <cmath>
#include <vector>

namespace jourmois {
enum class PageKind { Default, Largest, WeeksInColumns };
} // namespace jourmois

Q_DECLARE_METATYPE(jourmois::PageKind)

namespace jourmois {

namespace {

// The surface as drawing these states one after the other, from white, at
// `scale`, makes it: its top-left `size` pixels.
QImage drawnAfter(const std::vector<YearPage> &states, qreal scale, QSize size)
{
    QImage surface(size, QImage::Format_RGB32);
    surface.fill(Qt::white);
    PageCanvas canvas(surface, scale);
    for (const YearPage &state : states)
        paintYearPage(canvas, state);
    return surface;
}

// One picture of a PDF file as `pdfimages -list` describes it.
struct PdfImage
{
    QSize size;
    QString encoding;
    int xPpi = 0;
    int yPpi = 0;
};

bool runPdfImages(const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess process;
    process.start(QStringLiteral("pdfimages"), arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

// The pictures of a PDF file; empty when pdfimages fails.
QList<PdfImage> listImages(const QString &pdf)
{
    QByteArray listing;
    if (!runPdfImages({QStringLiteral("-list"), pdf}, &listing))
        return {};
    QList<PdfImage> images;
    // Two lines of heading, then: page num type width height color comp bpc
    // enc interp object ID x-ppi y-ppi size ratio.
    const QList<QByteArray> lines = listing.split('\n');
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() < 14)
            continue;
        images.append({QSize(fields[3].toInt(), fields[4].toInt()), QString::fromLatin1(fields[8]), fields[12].toInt(),
                       fields[13].toInt()});
    }
    return images;
}

// The length of the run of black pixels of row y from x on.
int blackRun(const QImage &image, int x, int y)
{
    int length = 0;
    while (x + length < image.width() && at(image, x + length, y) == QRgb(0xFF000000))
        ++length;
    return length;
}

} // namespace

class TestPrinting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pageAtThePrintersResolution_data();
    void pageAtThePrintersResolution();
    void leftoversBeyondThePageEnlarged();
    void unevenResolutionsDrawnAtTheFiner();
};

void TestPrinting::initTestCase()
{
    QVERIFY2(runPdfImages({QStringLiteral("-v")}), "pdfimages is missing (Debian package poppler-utils)");
}

void TestPrinting::pageAtThePrintersResolution_data()
{
    QTest::addColumn<PageKind>("kind");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("picture"); // pixels of the PDF's picture
    QTest::addColumn<qreal>("scale");   // page drawn at this scale

    struct Page
    {
        const char *name;
        PageKind kind;
        QSize client;
        QSize at300;
        QSize atTheCap;
        qreal cap;
    };
    // The cap is 600 dpi (6.25 on a 96-dpi screen), or a picture of about
    // 100 MB: the largest page at 357 dpi.
    const Page pages[] = {
        {"default page", PageKind::Default, QSize(776, 645), QSize(2425, 2015), QSize(4850, 4031), 6.25},
        {"largest page", PageKind::Largest, QSize(1588, 1195), QSize(4962, 3734), QSize(5897, 4438),
         3.7140044738105598},
        {"weeks in columns, Sunday last", PageKind::WeeksInColumns, QSize(776, 645), QSize(2425, 2015),
         QSize(4850, 4031), 6.25},
    };
    for (const Page &page : pages) {
        const auto row = [&](int dpi, QSize picture, qreal scale) {
            QTest::addRow("%s, %d dpi", page.name, dpi) << page.kind << dpi << picture << scale;
        };
        // Coarser than the screen: the page at its own resolution, which the
        // printer makes smaller.
        row(72, page.client, 1);
        row(96, page.client, 1);
        row(300, page.at300, 3.125);
        // 645 × 4.6875 = 3023.4 device pixels: the picture fills the 3023
        // rows the page covers, not 3024 squeezed into them.
        if (page.kind == PageKind::Default)
            row(450, QSize(3637, 3023), 4.6875);
        row(600, page.atTheCap, page.cap);
        row(1200, page.atTheCap, page.cap);
    }
}

// For each resolution, the PDF holds one picture, stored without loss, of
// the client area's physical size, whose pixels are the page drawn at the
// printer's scale (up to the cap): lines as thin as that scale makes them,
// text rendered at it. At the screen's resolution it is the picture printed
// before, the surface's own pixels.
void TestPrinting::pageAtThePrintersResolution()
{
    QFETCH(PageKind, kind);
    QFETCH(int, dpi);
    QFETCH(QSize, picture);
    QFETCH(qreal, scale);

    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    if (kind == PageKind::Largest) {
        calendar.resize(3000, 2500);
        fixture.settle();
    }
    if (kind == PageKind::WeeksInColumns)
        calendar.setWeekLayout(WeekLayout::Columns);
    QCOMPARE(menuAction(calendar, QStringLiteral("&Fin"))->isChecked(), true);
    const QSize client = calendar.size();
    QCOMPARE(calendar.logicalDpiX(), 96);
    QCOMPARE(calendar.logicalDpiY(), 96);

    const QString output = fixture.path(QStringLiteral("page.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output);
    printer.setResolution(dpi);
    QCOMPARE(printer.logicalDpiX(), dpi);
    calendar.printClientArea(printer);

    const QList<PdfImage> images = listImages(output);
    QCOMPARE(images.size(), 1);
    const PdfImage &image = images.constFirst();
    QCOMPARE(image.size, picture);
    // Below the cap, the picture is the physical rectangle, pixel for pixel.
    if (scale == qreal(dpi) / 96)
        QCOMPARE(picture, QSize(client.width() * dpi / 96, client.height() * dpi / 96));
    QVERIFY2(image.encoding != QLatin1String("jpeg"), qPrintable(image.encoding));
    // Placed over the client area's physical size: client / 96 inches, to
    // the printer's pixel (pdfimages rounds the resolution it gives).
    const double inchesWide = double(client.width() * dpi / 96) / dpi;
    const double inchesHigh = double(client.height() * dpi / 96) / dpi;
    QVERIFY2(std::abs(image.xPpi - picture.width() / inchesWide) <= 1, qPrintable(QString::number(image.xPpi)));
    QVERIFY2(std::abs(image.yPpi - picture.height() / inchesHigh) <= 1, qPrintable(QString::number(image.yPpi)));

    // Uncompressed (PPM), the quickest to write and read at 26 million pixels.
    QVERIFY(runPdfImages({output, fixture.path(QStringLiteral("img"))}));
    const QImage printed = QImage(fixture.path(QStringLiteral("img-000.ppm"))).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(printed.size(), picture);
    const std::vector<YearPage> drawn{stateOf(calendar)};
    QCOMPARE(printed, drawnAfter(drawn, scale, picture));
    if (dpi == 96)
        QCOMPARE(printed, calendar.surface().copy(QRect(QPoint(0, 0), client)));

    // The grid's fifth vertical line, in the last row of January's box: as
    // many pixels thick as the scale makes a page pixel, not a block of the
    // printer's pixels per screen pixel.
    const CellSize cell{calendar.cellSize().w, calendar.cellSize().h};
    const Line line = gridLines(cell, blockOrigin(cell, 0, 0))[10];
    const int x = int(std::ceil(line.from.x * scale - 1e-9));
    const int y = int(std::ceil((line.to.y - cell.h / 2) * scale - 1e-9));
    QCOMPARE(blackRun(printed, x, y), std::max(1, int(std::floor(scale))));
    QVERIFY(at(printed, x - 1, y) != QRgb(0xFF000000));
}

// Printed before a pending redraw, after the window grew: beyond the page
// last drawn, the printed area holds what the earlier, larger page left on
// the surface, enlarged to the printer's scale; the last page is drawn
// afresh at that scale.
void TestPrinting::leftoversBeyondThePageEnlarged()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    calendar.resize(1200, 900);
    fixture.settle();
    calendar.resize(776, 645);
    fixture.settle();
    calendar.setWeekLayout(WeekLayout::Columns);
    const YearPage last = stateOf(calendar);
    calendar.resize(1000, 800);
    QVERIFY(calendar.repeatTimer().mode() == YearRepeatTimer::Mode::RedrawPending);

    // On a 192-dpi device: the page at scale 2, pixel for pixel.
    QImage page(2000, 1600, QImage::Format_RGB32);
    page.setDotsPerMeterX(qRound(192 / 0.0254));
    page.setDotsPerMeterY(qRound(192 / 0.0254));
    page.fill(Qt::white);
    calendar.printClientArea(page);
    const QRect target(QPoint(0, 0), calendar.size() * 2);
    QImage expected = calendar.surface().copy(QRect(QPoint(0, 0), calendar.size())).scaled(target.size());
    {
        PageCanvas canvas(expected, 2);
        paintYearPage(canvas, last);
    }
    QCOMPARE(page.copy(target), expected);
    QCOMPARE(count(page, QRect(target.width(), 0, 2000 - target.width(), 1600), 0xFFFFFFFF),
             (2000 - target.width()) * 1600);
    // The earlier, larger page shows outside the one drawn last.
    QVERIFY(count(expected, QRect(1552, 0, target.width() - 1552, target.height()), 0xFF000000) > 1000);
}

// A device finer in one direction than the other: the page is drawn at the
// finer one, and squeezed to the physical size in the other.
void TestPrinting::unevenResolutionsDrawnAtTheFiner()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    QImage page(5000, 2100, QImage::Format_RGB32);
    page.setDotsPerMeterX(qRound(300 / 0.0254));
    page.setDotsPerMeterY(qRound(600 / 0.0254));
    QCOMPARE(printScale(calendar.size(), page, calendar), 6.25);
    page.fill(0x123456);
    calendar.printClientArea(page);
    // 776 × 645 screen pixels: 2425 × 4031 device pixels, of which only the
    // top 2100 rows fit.
    QCOMPARE(count(page, QRect(0, 0, 2425, 2100), 0xFF123456), 0);
    QCOMPARE(count(page, QRect(2425, 0, 5000 - 2425, 2100), 0xFF123456), (5000 - 2425) * 2100);
}

} // namespace jourmois

QTEST_MAIN(jourmois::TestPrinting)
#include "tst_printing.moc"
