// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/yearrepeattimer.h"

namespace jourmois {

// Passes on the ticks of one QTimer, which only setInterval() starts, restarts or stops.
YearRepeatTimer::YearRepeatTimer(QObject *parent)
    : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &YearRepeatTimer::timeout);
}

void YearRepeatTimer::setInterval(int milliseconds)
{
    if (milliseconds < 0)
        milliseconds = 0;
    // Starting a running QTimer begins its count anew, so an equal period must return first. A -5
    // counts as 0 here.
    if (milliseconds == m_interval)
        return;
    m_interval = milliseconds;
    if (milliseconds == 0)
        m_timer.stop();
    else
        m_timer.start(milliseconds);
}

} // namespace jourmois
