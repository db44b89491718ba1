// SPDX-License-Identifier: GPL-3.0-or-later
// The floor the benchmarks measure the calendar against: a window of the
// calendar's client size, place and flags, started the way the calendar
// starts (QApplication, show, exec), with nothing else in it.
//
//   bare_window [--label] [--press] [--image] [--size WIDTHxHEIGHT] [--at X,Y]
//
//   --label   the window holds one short label, which also pays the font
//             database: the floor for any program that draws text
//   --press   a left press fills an image of the whole window with the next
//             of two colours and shows it; held, it does so again 500 ms
//             later and then every 250 ms, on a precise timer, as the
//             calendar's year arrows repeat. The image follows the window's
//             size at the next press.
//   --image   as --press, and the image is made and shown from the start:
//             the floor for a program that shows its window from an image
//             of its own, as the calendar does
//   --size    the client size (default 776x645, the calendar's first)
//   --at      the frame's place on the screen (default 53,32, the calendar's)
//
// bench/startup.py, bench/latency.py and bench/soak.py run it next to
// jourmois.

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

class BareWindow : public QWidget
{
public:
    explicit BareWindow(bool pressable)
        : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
        , m_pressable(pressable)
    {
        setWindowTitle(QStringLiteral("bare"));
        if (!pressable)
            return;
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_repeat.setTimerType(Qt::PreciseTimer);
        connect(&m_repeat, &QTimer::timeout, this, [this] {
            fill();
            if (m_repeat.interval() != 250)
                m_repeat.setInterval(250);
        });
    }

    // The image of --image, made at the window's size once it is shown.
    void showImage() { fill(); }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (!m_pressable || event->button() != Qt::LeftButton)
            return;
        fill();
        m_repeat.start(500);
    }

    void mouseReleaseEvent(QMouseEvent *) override { m_repeat.stop(); }

    void paintEvent(QPaintEvent *event) override
    {
        if (!m_pressable) {
            QWidget::paintEvent(event);
            return;
        }
        QPainter painter(this);
        painter.drawImage(0, 0, m_image);
        const QRect shown(QPoint(0, 0), m_image.deviceIndependentSize().toSize());
        for (const QRect &part : QRegion(event->rect()) - QRegion(shown))
            painter.fillRect(part, Qt::white);
    }

private:
    // An image of the window's size in the screen's pixels, all one colour,
    // shown at the next paint.
    void fill()
    {
        const qreal scale = devicePixelRatioF();
        const QSize pixels(int(std::ceil(width() * scale)), int(std::ceil(height() * scale)));
        if (m_image.size() != pixels) {
            m_image = QImage(pixels, QImage::Format_RGB32);
            m_image.setDevicePixelRatio(scale);
        }
        m_light = !m_light;
        m_image.fill(m_light ? QColor(255, 255, 224) : QColor(224, 255, 224));
        update();
    }

    bool m_pressable;
    QImage m_image;
    bool m_light = false;
    QTimer m_repeat;
};

// "WIDTHxHEIGHT" or "X,Y": two integers with that separator.
bool parsePair(const QString &text, QChar separator, int &first, int &second)
{
    const QStringList parts = text.split(separator);
    bool firstValid = false;
    bool secondValid = false;
    if (parts.size() == 2) {
        first = parts[0].toInt(&firstValid);
        second = parts[1].toInt(&secondValid);
    }
    return firstValid && secondValid;
}

[[noreturn]] void usage()
{
    std::fputs("usage: bare_window [--label] [--press] [--image] [--size WIDTHxHEIGHT] [--at X,Y]\n", stderr);
    std::exit(2);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    bool withLabel = false;
    bool pressable = false;
    bool withImage = false;
    // The calendar's default client size and its place on the screen.
    int width = 776, height = 645, left = 53, top = 32;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--label")) {
            withLabel = true;
        } else if (argument == QLatin1String("--press")) {
            pressable = true;
        } else if (argument == QLatin1String("--image")) {
            pressable = withImage = true;
        } else if (argument == QLatin1String("--size") && i + 1 < arguments.size()) {
            if (!parsePair(arguments[++i], QLatin1Char('x'), width, height) || width < 1 || height < 1)
                usage();
        } else if (argument == QLatin1String("--at") && i + 1 < arguments.size()) {
            if (!parsePair(arguments[++i], QLatin1Char(','), left, top))
                usage();
        } else {
            usage();
        }
    }

    BareWindow window(pressable);
    if (withLabel) {
        auto *label = new QLabel(QStringLiteral("Janvier 2025"), &window);
        label->move(8, 8);
    }
    window.move(left, top);
    window.resize(width, height);
    window.show();
    if (withImage)
        window.showImage();
    return QApplication::exec();
}
