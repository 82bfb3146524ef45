#include "workPause.h"

#include <utility>

namespace signalAnalyzer {

namespace {
thread_local std::function<void()> t_pause;
} // namespace

void setWorkPause(std::function<void()> pause)
{
    t_pause = std::move(pause);
}

bool workIsPaced()
{
    return static_cast<bool>(t_pause);
}

void pauseBeforeWork()
{
    if (t_pause)
        t_pause();
}

} // namespace signalAnalyzer
