// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>

namespace jourmois {

// The window's one timer, shared by the year repeat of a held arrow and the
// redraw that follows a resize; its mode says which of them is under way.
// Its period rule is the one they share a count by: setting the period it
// already has changes nothing (a running count goes on), 0 stops it, a new
// value restarts the count from that moment. Ticks repeat every period until
// it changes.
class YearRepeatTimer : public QObject
{
    Q_OBJECT

public:
    enum class Mode {
        Idle,
        StepDown,     // a held blue arrow
        StepUp,       // a held red arrow
        RedrawPending // a resize waits for its redraw
    };

    // A held arrow steps again after the first delay, then at every repeat
    // period; a resize is redrawn after the redraw delay.
    static constexpr int firstRepeatDelay = 500;
    static constexpr int repeatPeriod = 250;
    static constexpr int redrawDelay = 500;

    explicit YearRepeatTimer(QObject *parent = nullptr);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode) { m_mode = mode; }

    int interval() const { return m_interval; }
    void setInterval(int milliseconds);

    // Milliseconds left before the next tick; -1 when stopped.
    int remainingTime() const { return m_timer.remainingTime(); }

signals:
    void timeout();

private:
    QTimer m_timer;
    int m_interval = 0;
    Mode m_mode = Mode::Idle;
};

} // namespace jourmois
