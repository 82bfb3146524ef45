#include "dataProcessor/processing/fft/planRequest.h"
#include "engineNames.h"

#include <fftw3.h>

#include <pthread.h>

#include <chrono>
#include <deque>
#include <thread>
#include <utility>

#include "dataProcessor/processing/fft/transformHelpers.h"
#include "measuringThreads.h"
#include "workPause.h"

namespace signalAnalyzer {

namespace {

// How often a thread waiting for its plan looks whether its work has been called off.
constexpr std::chrono::milliseconds callOffPolling{10};

// The one thread that makes and destroys plans, in the order they are asked for.
class Planner
{
public:
    void post(std::function<void()> task)
    {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (!_started) {
                // Lives as long as the process, as the plans it destroys may.
                std::thread([this] { serve(); }).detach();
                _started = true;
            }
            _tasks.push_back(std::move(task));
        }
        _wake.notify_one();
    }

private:
    void serve()
    {
        // Counted with the helpers that run the transforms' parallel parts; its plans count as
        // measuring work while they are made, not only once taken.
        pthread_setname_np(pthread_self(), names::threads::transformHelper);
        enrolMeasuringThread();
        std::unique_lock<std::mutex> lock(_mutex);
        for (;;) {
            _wake.wait(lock, [this] { return !_tasks.empty(); });
            std::function<void()> task = std::move(_tasks.front());
            _tasks.pop_front();
            lock.unlock();
            task();
            task = nullptr;
            lock.lock();
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _tasks;
    bool _started = false;
};

Planner &planner()
{
    // Never destroyed: its detached thread may still wait on it while the process ends.
    static Planner *instance = new Planner;
    return *instance;
}

} // namespace

std::shared_ptr<PlanRequest> PlanRequest::post(Make make)
{
    auto request = std::make_shared<PlanRequest>(std::move(make));
    planner().post([request] { request->makePlan(); });
    return request;
}

void PlanRequest::makePlan()
{
    const double cpuBefore = processingCpuSeconds();
    Handle plan = _make();
    _make = nullptr;
    const double spent = processingCpuSeconds() - cpuBefore;
    bool dropped = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        dropped = _dropped;
        _plan = dropped ? nullptr : plan;
        _planningSeconds = spent;
        _done = true;
    }
    _made.notify_all();
    if (dropped && plan)
        fftwf_destroy_plan(plan);
}

PlanRequest::Handle PlanRequest::take()
{
    std::unique_lock<std::mutex> lock(_mutex);
    while (!_done) {
        _made.wait_for(lock, callOffPolling);
        if (_done)
            break;
        lock.unlock();
        leaveIfCalledOff();
        lock.lock();
    }
    bookHelperSeconds(std::exchange(_planningSeconds, 0.0));
    return _plan;
}

void PlanRequest::drop()
{
    Handle plan = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _dropped = true;
        plan = std::exchange(_plan, nullptr);
    }
    if (plan)
        planner().post([plan] { fftwf_destroy_plan(plan); });
}

} // namespace signalAnalyzer
