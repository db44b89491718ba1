// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interaction/yearrepeat.h"

#include <QObject>
#include <QTimer>

namespace jourmois {

// The window's one timer, shared by the year repeat of a held arrow and the
// redraw that follows a resize; its mode says which of them is under way,
// and repeatTransition says what comes next.
// Its period rule is the one they share a count by: setting the period it
// already has changes nothing (a running count goes on), 0 stops it, a new
// value restarts the count from that moment. Ticks repeat every period until
// it changes.
class YearRepeatTimer : public QObject
{
    Q_OBJECT

public:
    using Mode = RepeatMode;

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
