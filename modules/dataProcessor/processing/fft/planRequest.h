#pragma once

// A plan of the FFT library asked of the planner thread. Plans are made and destroyed there, one
// at a time, as the library's planner is not thread-safe. Making the plan of a long transform
// costs a second of CPU time and more (the library computes every one of its millions of
// twiddle factors with a sine and a cosine) in one call of C code that nothing can cut short: a
// data processor that made it itself could take no stop meanwhile, which on a starved core
// outlasts the engine's wait for the stop. It asks for the plan instead and waits for it where it
// transforms: a thread whose work is called off (workPause.h) leaves that wait, and the plan is
// destroyed once made. Neither asking nor dropping waits for the planner.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

struct fftwf_plan_s;

namespace signalAnalyzer {

class PlanRequest
{
public:
    using Handle = fftwf_plan_s *;
    // Makes the plan (null when the library cannot); run on the planner thread.
    using Make = std::function<Handle()>;

    // Queues the making of a plan; make is released on the planner thread once it has run.
    static std::shared_ptr<PlanRequest> post(Make make);

    // The plan, once made; null when the library could not make it. On a thread whose work is
    // called off it throws WorkCalledOff instead of waiting on. The planner's CPU time for it
    // goes to the first thread that takes it (processingCpuSeconds, transformHelpers.h).
    Handle take();
    // The plan is no longer wanted: it is destroyed on the planner thread, now or once made.
    void drop();

    explicit PlanRequest(Make make) : _make(std::move(make)) {}
    PlanRequest(const PlanRequest &) = delete;
    PlanRequest &operator=(const PlanRequest &) = delete;

private:
    // On the planner thread.
    void makePlan();

    Make _make;
    std::mutex _mutex;
    std::condition_variable _made;
    bool _done = false;
    bool _dropped = false;
    Handle _plan = nullptr;
    double _planningSeconds = 0.0;
};

} // namespace signalAnalyzer
