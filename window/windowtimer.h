// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>

namespace jourmois {

// The window's one timer. Its period rule is the one the year repeat and the
// delayed redraw share a count by: setting the period it already has changes
// nothing (a running count goes on), 0 stops it, a new value restarts the
// count from that moment. Ticks repeat every period until it changes.
class WindowTimer : public QObject
{
    Q_OBJECT

public:
    explicit WindowTimer(QObject *parent = nullptr);

    int Interval() const { return m_interval; }
    void setInterval(int milliseconds);

    // Milliseconds left before the next tick; -1 when stopped.
    int remainingTime() const { return m_timer.remainingTime(); }

    // The state of the timer's current use, kept in Tag by its users. The
    // two repeats are also the codes of a year step down and up (incdec).
    static constexpr int idle = 0;
    static constexpr int yearDown = 4;
    static constexpr int yearUp = 5;
    static constexpr int redrawPending = 6;
    int Tag = idle;

signals:
    void timeout();

private:
    QTimer m_timer;
    int m_interval = 0;
};

} // namespace jourmois
