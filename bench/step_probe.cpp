// SPDX-License-Identifier: GPL-3.0-or-later
// Where the time of one year step goes, inside the program: the real window,
// offscreen, a client area of the given size, Page Down pressed again and
// again. For each press it times the key's handling (the page drawn on the
// surface and, at a device pixel ratio other than 1, at the screen's
// resolution), then the update that follows (paintEvent's copy and the
// backing store's flush), each as the event loop spends it.
//
//   QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 step_probe [W H [PRESSES]]
//
// Prints the median, 95th percentile and longest of each part and of their
// sum, in milliseconds. Pin it to one core (taskset) for steady figures.

#include "calendar/dates.h"
#include "window/calendarwindow.h"
#include "window/yearrepeattimer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Times every event of the kinds a year step causes, by the time spent
// delivering it.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // Only the outermost delivery counts: a paint is delivered within an
        // update request.
        if (m_depth > 0 || (type != QEvent::KeyPress && type != QEvent::UpdateRequest))
            return QApplication::notify(receiver, event);
        ++m_depth;
        QElapsedTimer timer;
        timer.start();
        const bool handled = QApplication::notify(receiver, event);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        --m_depth;
        (type == QEvent::KeyPress ? keyMs : updateMs) += ms;
        return handled;
    }

    double keyMs = 0;
    double updateMs = 0;

private:
    int m_depth = 0;
};

struct Figures
{
    double median;
    double p95;
    double longest;
};

Figures figures(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto at = [&](double share) { return values[std::min(values.size() - 1, size_t(share * values.size()))]; };
    return {at(0.5), at(0.95), values.back()};
}

void print(const char *name, const std::vector<double> &values)
{
    const Figures f = figures(values);
    std::printf("%-14s median %6.2f ms  p95 %6.2f ms  longest %6.2f ms\n", name, f.median, f.p95, f.longest);
}

} // namespace

int main(int argc, char **argv)
{
    TimedApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int width = args.size() > 2 ? args[1].toInt() : 1600;
    const int height = args.size() > 2 ? args[2].toInt() : 1200;
    const int presses = args.size() > 3 ? args[3].toInt() : 100;

    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return 2;
    jourmois::setClock([] { return std::chrono::year{2024} / 3 / 15; });
    jourmois::CalendarWindow calendar;
    calendar.show();
    if (!QTest::qWaitForWindowExposed(&calendar))
        return 2;
    calendar.resize(width, height);
    QCoreApplication::processEvents();
    if (calendar.repeatTimer().mode() == jourmois::YearRepeatTimer::Mode::RedrawPending)
        calendar.onRepeatTimeout();
    QCoreApplication::processEvents();
    std::printf("client %dx%d, device pixel ratio %g\n", calendar.width(), calendar.height(),
                calendar.devicePixelRatioF());

    std::vector<double> keys, updates, sums;
    QElapsedTimer wall;
    wall.start();
    for (int k = 0; k < presses; ++k) {
        app.keyMs = app.updateMs = 0;
        QTest::keyClick(calendar.windowHandle(), Qt::Key_PageDown);
        // The update the drawing asked for, and nothing the step did not cause.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        keys.push_back(app.keyMs);
        updates.push_back(app.updateMs);
        sums.push_back(app.keyMs + app.updateMs);
    }
    std::printf("%d presses in %.0f ms\n", presses, double(wall.nsecsElapsed()) / 1e6);
    print("key (drawing)", keys);
    print("update (paint)", updates);
    print("both", sums);
    return 0;
}
