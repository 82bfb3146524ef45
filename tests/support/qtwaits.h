#pragma once

// Waits of the Qt tests. Each runs the event loop until the state a test needs is
// reached; the time-outs only end a wait that would never end, so they are generous
// (the tests share a loaded machine) and no test waits for a fixed time.

#include <QCoreApplication>
#include <QTest>

#include <functional>

namespace testsupport {

// Runs the event loop until done answers true; false when the time-out came first.
inline bool processEventsUntil(const std::function<bool()> &done, int timeoutMs = 10000)
{
    return QTest::qWaitFor(done, timeoutMs);
}

// Lets queued connections (refresh fan-out, queued expansion) run.
inline void turnEventLoop(int times = 3)
{
    for (int i = 0; i < times; ++i)
        QCoreApplication::processEvents();
}

} // namespace testsupport
