#pragma once

// The calling thread's work called off from a given look at its call-off test on (workPause.h),
// the looks counted: a pass that looks between its stretches shows how many it looked and that
// it looked no more once called off. No pause is set.

#include <atomic>
#include <climits>

#include "workPause.h"

class CalledOffAtLook
{
public:
    explicit CalledOffAtLook(int at = INT_MAX)
    {
        signalAnalyzer::setWorkPause(nullptr, [this] { return ++m_looks >= m_at; });
        m_at = at;
    }
    ~CalledOffAtLook() { signalAnalyzer::setWorkPause(nullptr); }
    CalledOffAtLook(const CalledOffAtLook &) = delete;
    CalledOffAtLook &operator=(const CalledOffAtLook &) = delete;

    int looks() const { return m_looks.load(); }

private:
    // Helper threads of an unpaced transform look as well (workPause.h).
    std::atomic<int> m_looks{0};
    int m_at = INT_MAX;
};
