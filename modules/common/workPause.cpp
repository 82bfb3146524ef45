#include "workPause.h"

#include <utility>

namespace signalAnalyzer {

namespace {
thread_local std::function<void()> t_pause;
thread_local std::function<bool()> t_calledOff;
// Latched: a step that left its work undone stays left even if the test turns false again.
thread_local bool t_seenCalledOff = false;

bool calledOff()
{
    if (!t_seenCalledOff && t_calledOff && t_calledOff())
        t_seenCalledOff = true;
    return t_seenCalledOff;
}
} // namespace

void setWorkPause(std::function<void()> pause, std::function<bool()> calledOff)
{
    t_pause = std::move(pause);
    t_calledOff = std::move(calledOff);
    t_seenCalledOff = false;
}

bool workIsPaced()
{
    return static_cast<bool>(t_pause);
}

void pauseBeforeWork()
{
    if (!pauseUnlessCalledOff())
        throw WorkCalledOff();
}

bool pauseUnlessCalledOff()
{
    if (calledOff())
        return false;
    if (t_pause)
        t_pause();
    // The pause ends at once on a call-off: the piece after it is not begun.
    return !calledOff();
}

void leaveIfCalledOff()
{
    if (calledOff())
        throw WorkCalledOff();
}

std::function<bool()> workCallOffTest()
{
    if (t_seenCalledOff)
        return [] { return true; };
    return t_calledOff;
}

bool workCalledOff()
{
    return calledOff();
}

void leaveIfCallOffSeen()
{
    if (t_seenCalledOff)
        throw WorkCalledOff();
}

} // namespace signalAnalyzer
