// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a screen scaled beyond what the page is drawn for at the
// screen's resolution: it shows the page surface, drawn at scale 1,
// enlarged.
#include "windowfixture.h"

#include "window/pageview.h"

#include <QTest>

namespace jourmois {

class TestLargeScale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void screenShowsThePageAtScaleOne();
};

void TestLargeScale::initTestCase()
{
    QCOMPARE(qApp->devicePixelRatio(), 5.0);
}

// Each page pixel fills a block of 5 × 5 screen pixels of its own colour.
void TestLargeScale::screenShowsThePageAtScaleOne()
{
    WindowFixture fixture;
    CalendarWindow &calendar = *fixture.calendar;
    fixture.settle();
    QImage shown = calendar.pageView()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shown.setDevicePixelRatio(1);
    const QSize page = calendar.pageView()->size();
    QCOMPARE(shown.size(), page * 5);
    const QImage surface = calendar.surface();
    QVERIFY(count(surface, QRect(QPoint(0, 0), page), PageColor::black) > 0);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            for (const QPoint corner : {QPoint(0, 0), QPoint(4, 4)})
                if (at(shown, 5 * x + corner.x(), 5 * y + corner.y()) != at(surface, x, y))
                    QFAIL(qPrintable(QStringLiteral("page pixel %1, %2 is not shown as drawn").arg(x).arg(y)));
}

} // namespace jourmois

int main(int argc, char *argv[])
{
    qputenv("QT_SCALE_FACTOR", "5");
    QApplication application(argc, argv);
    jourmois::TestLargeScale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_largescale.moc"
