/*
 * Runs a callable on a detached thread and lets its owner wait for the outcome. Both sides share
 * one State through a shared pointer: the thread stores the result with finish, and wait, failed
 * and seconds read it under the mutex. In the other direction, the destructor sets a flag that the
 * thread's work-pause check reads. When no thread can be started, the constructor runs the
 * callable itself, so the State is already finished when it returns.
 */
#include "dataProcessor/processing/blocks/madeAside.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>

#include <pthread.h>

#include "dataProcessor/processing/blocks/fftwBuffer.h"
#include "engineNames.h"
#include "measuringThreads.h"
#include "workPause.h"

namespace signalAnalyzer {

namespace {

// How often a thread waiting for the making looks whether its work has been called off.
constexpr std::chrono::milliseconds callOffPolling{10};

std::atomic<unsigned long> threadsStartedSoFar{0};

// The making's result; an exception (given up, or no memory) is a failure.
bool madeWithoutThrowing(const std::function<bool()> &make)
{
    try {
        const UntouchedBlocks touchedByTheMaking;
        return make();
    } catch (...) {
        return false;
    }
}

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

} // namespace

struct AsideMaking::State
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool made = false;
    double seconds = 0.0;
    std::atomic<bool> abandoned{false};

    void finish(bool ok, double spent)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            made = ok;
            seconds = spent;
            done = true;
        }
        ended.notify_all();
    }
};

AsideMaking::AsideMaking(std::function<bool()> make) : _state(std::make_shared<State>())
{
    try {
        // The lambda holds its own copies of the state and the callable and never uses this, since
        // the detached thread may outlive the owner.
        std::thread([state = _state, make] {
            pthread_setname_np(pthread_self(), names::threads::transformHelper);
            enrolMeasuringThread();
            setWorkPause(nullptr, [state] { return state->abandoned.load(); });
            // Both readings are taken on this thread because the clock counts the calling thread's
            // CPU time only.
            const double before = threadCpuSeconds();
            const bool ok = madeWithoutThrowing(make);
            setWorkPause(nullptr);
            state->finish(ok, threadCpuSeconds() - before);
        }).detach();
        _aside = true;
        ++threadsStartedSoFar;
    } catch (const std::system_error &) {
        _state->finish(madeWithoutThrowing(make), 0.0);
    }
}

AsideMaking::~AsideMaking()
{
    _state->abandoned = true;
}

bool AsideMaking::wait()
{
    std::unique_lock<std::mutex> lock(_state->mutex);
    while (!_state->done) {
        _state->ended.wait_for(lock, callOffPolling);
        if (_state->done)
            break;
        // finish needs this mutex, and leaveIfCalledOff may throw, so the check runs unlocked;
        // done is tested again afterwards because the making may have ended meanwhile.
        lock.unlock();
        leaveIfCalledOff();
        lock.lock();
    }
    return _state->made;
}

bool AsideMaking::failed() const
{
    std::lock_guard<std::mutex> lock(_state->mutex);
    return _state->done && !_state->made;
}

double AsideMaking::seconds() const
{
    std::lock_guard<std::mutex> lock(_state->mutex);
    return _state->seconds;
}

unsigned long AsideMaking::threadsStarted()
{
    return threadsStartedSoFar.load();
}

} // namespace signalAnalyzer
