#include "measuringThreads.h"

#include <gtest/gtest.h>

#include <time.h>

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace signalAnalyzer;

namespace {

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void burnCpu(double seconds)
{
    const double until = threadCpuSeconds() + seconds;
    while (threadCpuSeconds() < until) {
    }
}

// A worker that burns CPU time in two halves and waits between them until it is let go on.
class Worker
{
public:
    explicit Worker(bool enrolled)
        : _thread([this, enrolled] {
              if (enrolled) {
                  enrolMeasuringThread();
                  // Enrolled once: its time is not counted twice.
                  enrolMeasuringThread();
              }
              burnCpu(half);
              std::unique_lock<std::mutex> lock(_mutex);
              _halfway = true;
              _changed.notify_all();
              _changed.wait(lock, [this] { return _goOn; });
              lock.unlock();
              burnCpu(half);
          })
    {
    }
    ~Worker() { finish(); }

    void waitHalfway()
    {
        std::unique_lock<std::mutex> lock(_mutex);
        _changed.wait(lock, [this] { return _halfway; });
    }
    void finish()
    {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _goOn = true;
        }
        _changed.notify_all();
        if (_thread.joinable())
            _thread.join();
    }

    static constexpr double half = 0.05;

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    bool _halfway = false;
    bool _goOn = false;
    std::thread _thread;
};

// The account reads an enrolled thread's time while it works, keeps it once the thread has
// ended, and leaves out the threads that did not enrol.
TEST(MeasuringThreads, AnEnrolledThreadCountsWhileItWorksAndAfterItEnds)
{
    const double before = measuringCpuSeconds();
    Worker measuring(true);
    Worker other(false);
    measuring.waitHalfway();
    other.waitHalfway();
    const double halfway = measuringCpuSeconds() - before;
    EXPECT_GE(halfway, Worker::half);
    EXPECT_LT(halfway, 2 * Worker::half);
    measuring.finish();
    other.finish();
    const double whole = measuringCpuSeconds() - before;
    EXPECT_GE(whole, 2 * Worker::half);
    EXPECT_LT(whole, 3 * Worker::half);
    EXPECT_FALSE(isMeasuringThread());
}

} // namespace
