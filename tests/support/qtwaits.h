#pragma once

// Waits of the Qt tests. Each runs the event loop until the state a test needs is
// reached; the time-outs only end a wait that would never end, so they are generous
// (the tests share a loaded machine) and no test waits for a fixed time.

#include "instrumentedBuild.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <functional>

namespace testsupport {

// A bound in real time (a wait's time-out, how long the window may stand still) as it holds in
// the operator's build, grown by the slowdown of a build instrumented by a sanitizer: the bound
// is then on the program, not on the instrumentation.
constexpr int scaledMs(int operatorsBuildMs)
{
    return operatorsBuildMs * signalAnalyzer::instrumentedSlowdown;
}

// Runs the event loop until done answers true; false when the time-out came first.
inline bool processEventsUntil(const std::function<bool()> &done, int timeoutMs = scaledMs(10000))
{
    return QTest::qWaitFor(done, timeoutMs);
}

// Calls tick, then runs the event loop for periodMs and asks done, as the drive widget's
// timer paces a page, until done answers true; false when the time-out came first.
inline bool tickUntil(const std::function<void()> &tick, const std::function<bool()> &done,
                      int timeoutMs = scaledMs(10000), int periodMs = 50)
{
    QElapsedTimer timer;
    timer.start();
    do {
        tick();
        QTest::qWait(periodMs);
        if (done())
            return true;
    } while (timer.elapsed() < timeoutMs);
    return false;
}

// Runs the event loop and asks done every periodMs, until it answers true; false when the
// time-out came first. For a done with steps of its own (add a marker, look where it
// went): they are taken at a steady pace, each after the events pending before it ran.
inline bool pollUntil(const std::function<bool()> &done, int timeoutMs = scaledMs(10000), int periodMs = 50)
{
    return tickUntil([] {}, done, timeoutMs, periodMs);
}

// Runs the event loop until the instrument model has written every setting edit queued
// to the engine and told the outcome; false when the time-out came first.
template <typename Model> bool settingsWritten(Model &model, int timeoutMs = scaledMs(10000))
{
    return processEventsUntil([&] { return model.settingsWritten(); }, timeoutMs);
}

// Closes a window as its close button does and runs the event loop until it is gone: a
// window that saves on its close goes once the saves are done (on a worker, while the window
// answers); false when it is still there at the time-out (a close refused or not done).
template <typename Window> bool closeAndWait(Window &window, int timeoutMs = scaledMs(30000))
{
    window.close();
    return processEventsUntil([&] { return !window.isVisible(); }, timeoutMs);
}

// Lets queued connections (refresh fan-out, queued expansion) run.
inline void turnEventLoop(int times = 3)
{
    for (int i = 0; i < times; ++i)
        QCoreApplication::processEvents();
}

} // namespace testsupport
