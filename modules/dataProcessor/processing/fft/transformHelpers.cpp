#include "dataProcessor/processing/fft/transformHelpers.h"
#include "engineNames.h"
#include "measuringThreads.h"
#include "usableCores.h"
#include "workPause.h"

#include <fftw3.h>

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace signalAnalyzer {

namespace {

// A transform asks for at most one thread per core the process may use: the caller and the
// helpers (an unpaced first result of a change is made with every core).
std::size_t maxHelpers()
{
    static const std::size_t helpers = usableCores() - 1;
    return helpers;
}

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// CPU seconds that helpers spent on this thread's loops.
thread_local double t_bookedByHelpers = 0.0;

// One parallel loop. Jobs are taken by index, by the caller and by the helpers that hold one
// of its tickets; it lives on the caller's stack until no helper touches it any more.
struct Loop
{
    void *(*work)(char *);
    char *jobs;
    std::size_t size;
    int count;
    // The caller's test of its work being called off (workPause.h); empty: none.
    std::function<bool()> calledOff;
    std::atomic<int> next{0};
    // Guarded by the pool's lock.
    int done = 0;
    int helpersInside = 0;
    double helperSeconds = 0.0;

    // Takes jobs until none is left to take and runs them, those taken once the caller's work
    // is called off excepted: the caller then drops the transform's output. How many it took.
    int runJobs()
    {
        int taken = 0;
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            if (!calledOff || !calledOff())
                work(jobs + size * static_cast<std::size_t>(i));
            ++taken;
        }
        return taken;
    }
};

class HelperPool
{
public:
    void run(Loop &loop)
    {
        const int tickets = std::min(loop.count - 1, static_cast<int>(maxHelpers()));
        if (tickets > 0) {
            std::lock_guard<std::mutex> lock(_mutex);
            startHelpers(static_cast<std::size_t>(tickets));
            for (int i = 0; i < tickets; ++i)
                _tickets.push_back(&loop);
        }
        if (tickets > 0)
            _wake.notify_all();
        const int ran = loop.runJobs();
        std::unique_lock<std::mutex> lock(_mutex);
        // Every job is taken: tickets that no helper took yet are no longer needed.
        _tickets.erase(std::remove(_tickets.begin(), _tickets.end(), &loop), _tickets.end());
        loop.done += ran;
        _finished.wait(lock, [&loop] { return loop.done == loop.count && loop.helpersInside == 0; });
        t_bookedByHelpers += loop.helperSeconds;
    }

private:
    void startHelpers(std::size_t wanted)
    {
        while (_threads < wanted) {
            // The pool lives as long as the process; its threads wait between transforms.
            std::thread([this] { serve(); }).detach();
            ++_threads;
        }
    }

    void serve()
    {
        pthread_setname_np(pthread_self(), names::threads::transformHelper);
        enrolMeasuringThread();
        std::unique_lock<std::mutex> lock(_mutex);
        for (;;) {
            _wake.wait(lock, [this] { return !_tickets.empty(); });
            Loop &loop = *_tickets.front();
            _tickets.pop_front();
            ++loop.helpersInside;
            lock.unlock();
            const double cpuBefore = threadCpuSeconds();
            const double bookedBefore = t_bookedByHelpers;
            // The loops that the jobs nest are called off with the caller's work.
            setWorkPause(nullptr, loop.calledOff);
            const int ran = loop.runJobs();
            setWorkPause(nullptr);
            // What this helper's own nested loops booked goes to the loop's owner as well.
            const double spent = threadCpuSeconds() - cpuBefore + (t_bookedByHelpers - bookedBefore);
            t_bookedByHelpers = bookedBefore;
            lock.lock();
            loop.done += ran;
            loop.helperSeconds += spent;
            --loop.helpersInside;
            // Told under the lock: the loop may end as soon as the lock is free.
            _finished.notify_all();
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _finished;
    std::deque<Loop *> _tickets;
    std::size_t _threads = 0;
};

HelperPool &helperPool()
{
    // Never destroyed: detached helpers may still wait on it while the process ends.
    static HelperPool *pool = new HelperPool;
    return *pool;
}

void libraryParallelLoop(void *(*work)(char *), char *jobs, std::size_t size, int count, void *)
{
    runParallelLoop(work, jobs, size, count);
}

} // namespace

void useTransformHelpers()
{
    fftwf_threads_set_callback(libraryParallelLoop, nullptr);
}

void runParallelLoop(void *(*work)(char *), char *jobs, std::size_t size, int count)
{
    if (count <= 0)
        return;
    if (workIsPaced()) {
        // A paced thread runs the jobs itself, one at a time, pausing before each: a helper
        // would run its jobs unpaced, and the library nests its loops, so that one job may be
        // half a transform. Under pacing more threads would only make the bursts larger.
        // Called from the library's C code: a call-off leaves the remaining jobs undone, and
        // the transform's caller drops the output (FFTprocessor).
        for (int i = 0; i < count; ++i) {
            if (!pauseUnlessCalledOff())
                return;
            work(jobs + size * static_cast<std::size_t>(i));
        }
        return;
    }
    Loop loop;
    loop.work = work;
    loop.jobs = jobs;
    loop.size = size;
    loop.count = count;
    loop.calledOff = workCallOffTest();
    helperPool().run(loop);
}

double processingCpuSeconds()
{
    return threadCpuSeconds() + t_bookedByHelpers;
}

void bookHelperSeconds(double seconds)
{
    t_bookedByHelpers += seconds;
}

} // namespace signalAnalyzer
