#pragma once

#include <QObject>
#include <QTimer>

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

    // The state of the timer's current use (idle 0, year down 4, year up 5,
    // redraw pending 6), kept by its users.
    int Tag = 0;

signals:
    void timeout();

private:
    QTimer m_timer;
    int m_interval = 0;
};
