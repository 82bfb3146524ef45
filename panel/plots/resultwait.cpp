/*
 * Counts the ticks of an unbroken wait and notes from the percents when a record ends and another
 * begins.
 */
#include "plots/resultwait.h"

namespace {
constexpr int recordEndPercent = 100;
}

void ResultWait::tick(bool awaited, int percent)
{
    if (!awaited) {
        reset();
        return;
    }
    ++m_ticks;
    m_percent = percent;
    // Percents 40, 100, 5 set both flags; a -1 after 100 sets neither.
    if (percent >= recordEndPercent)
        m_recordEnded = true;
    else if (m_recordEnded && percent >= 0)
        m_passedOver = true;
}

void ResultWait::reset()
{
    m_ticks = 0;
    m_percent = -1;
    m_recordEnded = false;
    m_passedOver = false;
}

bool ResultWait::overdue() const
{
    return m_ticks > ticksBeforeOverdue && !m_passedOver;
}
