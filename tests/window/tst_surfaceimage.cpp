// SPDX-License-Identifier: GPL-3.0-or-later
// The page surface in memory as far as the window uses it: whatever part is
// in memory, the whole surface is what was drawn on it, pixel for pixel.
#include "window/surfaceimage.h"

#include <QPainter>
#include <QTest>

namespace jourmois {

namespace {

// Lines, text and a gradient in many colours, up to the surface's edges.
void scribble(QImage &image, int seed)
{
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, image.width(), image.height());
    gradient.setColorAt(0, QColor::fromRgb(0x102030 * (seed + 1) & 0xFFFFFF));
    gradient.setColorAt(1, Qt::white);
    painter.fillRect(QRect(image.width() / 3, image.height() / 4, image.width() / 2, image.height() / 2), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int k = 0; k < 40; ++k) {
        painter.setPen(QColor::fromHsv((k * 37 + seed * 11) % 360, 200, 150));
        painter.drawLine((k * 97 + seed) % image.width(), 0, image.width() - 1 - (k * 53) % image.width(),
                         image.height() - 1);
        painter.drawText((k * 41) % image.width(), (k * 29 + 12) % image.height(), QStringLiteral("Août %1").arg(k));
    }
}

} // namespace

class TestSurfaceImage : public QObject
{
    Q_OBJECT

private slots:
    void keepsEverythingDrawn_data();
    void keepsEverythingDrawn();
    void startsWhite();
};

void TestSurfaceImage::keepsEverythingDrawn_data()
{
    QTest::addColumn<QSize>("whole");
    QTest::addColumn<int>("room");
    QTest::addColumn<QSize>("smaller");
    QTest::addColumn<QSize>("then");
    QTest::addColumn<bool>("letGo"); // the part's memory freed after each drawing

    const QSize page(SurfaceImage::width, SurfaceImage::height);
    for (const bool letGo : {false, true}) {
        const QByteArray let = letGo ? ", let go between drawings" : "";
        QTest::newRow("page, back to the default size" + let)
            << page << SurfaceImage::room << QSize(776, 645) << page << letGo;
        QTest::newRow("page, narrower then taller" + let)
            << page << SurfaceImage::room << QSize(300, 1200) << QSize(1000, 200) << letGo;
        QTest::newRow("page, shorter then wider" + let)
            << page << SurfaceImage::room << QSize(1600, 90) << QSize(200, 900) << letGo;
        QTest::newRow("page, the smallest" + let) << page << SurfaceImage::room << QSize(1, 1) << QSize(104, 95) << letGo;
        QTest::newRow("a surface of another size, no room" + let)
            << QSize(2400, 1800) << 0 << QSize(1164, 968) << QSize(2000, 1000) << letGo;
    }
}

// Drawn large, fitted to a smaller size, drawn on there, grown again: the
// whole surface and the part in memory hold every drawing, in order, the
// part's memory let go after each drawing or not.
void TestSurfaceImage::keepsEverythingDrawn()
{
    QFETCH(QSize, whole);
    QFETCH(int, room);
    QFETCH(QSize, smaller);
    QFETCH(QSize, then);
    QFETCH(bool, letGo);

    SurfaceImage surface(whole, room);
    QVERIFY(surface.cover(whole));
    scribble(surface.image(), 1);
    QImage expected = surface.whole().copy();
    if (letGo)
        surface.release();

    QVERIFY(surface.fit(smaller));
    const QSize held = (smaller + QSize(room, room)).boundedTo(whole);
    QCOMPARE(surface.image().size(), held);
    QCOMPARE(surface.whole(), expected);
    QCOMPARE(surface.image(), expected.copy(QRect(QPoint(0, 0), held)));

    scribble(surface.image(), 2);
    {
        QPainter painter(&expected);
        painter.drawImage(0, 0, surface.image());
    }
    if (letGo)
        surface.release();
    QCOMPARE(surface.whole(), expected);

    surface.fit(then);
    const QSize grown = (then + QSize(room, room)).boundedTo(whole);
    QVERIFY(surface.image().width() >= grown.width() && surface.image().height() >= grown.height());
    QCOMPARE(surface.image(), expected.copy(QRect(QPoint(0, 0), surface.image().size())));
    QCOMPARE(surface.whole(), expected);
}

void TestSurfaceImage::startsWhite()
{
    SurfaceImage surface;
    QImage white(SurfaceImage::width, SurfaceImage::height, QImage::Format_RGB32);
    white.fill(Qt::white);
    QCOMPARE(surface.whole(), white);
    surface.cover(QSize(500, 400));
    QCOMPARE(surface.image(), white.copy(0, 0, 564, 464));
}

} // namespace jourmois

QTEST_MAIN(jourmois::TestSurfaceImage)
#include "tst_surfaceimage.moc"
