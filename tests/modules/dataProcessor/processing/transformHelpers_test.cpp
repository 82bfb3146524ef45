#include "dataProcessor/processing/fft/transformHelpers.h"

#include "dataProcessor/processing/fft/fftProcessor.h"
#include "usableCores.h"
#include "workPause.h"

#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <complex>
#include <thread>
#include <vector>

using namespace signalAnalyzer;

namespace {

double ownCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// A job of a parallel loop: burns `seconds` of its thread's CPU time and counts its runs.
struct BusyJob
{
    double seconds = 0.0;
    // The CPU time its burn took as its thread's clock read it: at least `seconds`, more where
    // the clock's first reading past the mark lies well past it.
    double burnt = 0.0;
    // Each job is run by one thread; the loop's end orders it before the caller's look.
    int runs = 0;
    // A job that makes a loop of its own: the jobs of that inner loop.
    std::vector<BusyJob> *inner = nullptr;
};

void runLoop(std::vector<BusyJob> &jobs);

void *burn(char *data)
{
    auto &job = *reinterpret_cast<BusyJob *>(data);
    const double start = ownCpuSeconds();
    const double until = start + job.seconds;
    double now = start;
    while (now < until)
        now = ownCpuSeconds();
    job.burnt = now - start;
    if (job.inner)
        runLoop(*job.inner);
    ++job.runs;
    return nullptr;
}

void runLoop(std::vector<BusyJob> &jobs)
{
    runParallelLoop(burn, reinterpret_cast<char *>(jobs.data()), sizeof(BusyJob),
                    static_cast<int>(jobs.size()));
}

std::vector<BusyJob> busyJobs(int count, double seconds)
{
    std::vector<BusyJob> jobs(static_cast<std::size_t>(count));
    for (BusyJob &job : jobs)
        job.seconds = seconds;
    return jobs;
}

double totalBurnt(const std::vector<BusyJob> &jobs)
{
    double burnt = 0.0;
    for (const BusyJob &job : jobs)
        burnt += job.burnt;
    return burnt;
}

int totalRuns(const std::vector<BusyJob> &jobs)
{
    int runs = 0;
    for (const BusyJob &job : jobs) {
        EXPECT_EQ(job.runs, 1);
        runs += job.runs;
    }
    return runs;
}

// What a loop of `jobs` cost the calling thread: its processing time and its own CPU time.
struct Cost
{
    double processing;
    double own;
};

Cost costOf(std::vector<BusyJob> &jobs)
{
    const double processingBefore = processingCpuSeconds();
    const double ownBefore = ownCpuSeconds();
    runLoop(jobs);
    return {processingCpuSeconds() - processingBefore, ownCpuSeconds() - ownBefore};
}

// Every job runs once, and the whole loop's CPU time is booked to the caller, whichever
// threads ran its jobs: also the inner loops that jobs make on helper threads.
TEST(TransformHelpers, TheCallerIsChargedForEveryJobOfItsLoops)
{
    // The first loop of the process starts the helper threads, on the caller's clock: under a
    // sanitizer on a busy machine that costs a good part of the jobs' own time. The bound
    // below is about the jobs, so the helpers are started first.
    std::vector<BusyJob> start = busyJobs(4, 0.0);
    runLoop(start);
    std::vector<BusyJob> flat = busyJobs(4, 0.03);
    const Cost flatCost = costOf(flat);
    EXPECT_EQ(totalRuns(flat), 4);
    // Against what the jobs' own clocks read, not what they were asked to burn: a job booked
    // twice still reads twice its share.
    EXPECT_GE(flatCost.processing, 4 * 0.03 * 0.95);
    EXPECT_GE(flatCost.processing, totalBurnt(flat) * 0.95);
    EXPECT_LT(flatCost.processing, totalBurnt(flat) * 1.5);

    std::vector<std::vector<BusyJob>> inner(3, busyJobs(3, 0.02));
    std::vector<BusyJob> outer = busyJobs(3, 0.02);
    for (std::size_t i = 0; i < outer.size(); ++i)
        outer[i].inner = &inner[i];
    const Cost nestedCost = costOf(outer);
    EXPECT_EQ(totalRuns(outer), 3);
    for (const std::vector<BusyJob> &jobs : inner)
        EXPECT_EQ(totalRuns(jobs), 3);
    EXPECT_GE(nestedCost.processing, 12 * 0.02 * 0.95);
    EXPECT_GE(nestedCost.processing, nestedCost.own);
}

// Processors on several threads share the helpers; each is charged its own loops only.
TEST(TransformHelpers, LoopsOfSeveralThreadsAreChargedApart)
{
    const std::vector<double> jobSeconds{0.04, 0.01, 0.02};
    std::vector<double> charged(jobSeconds.size());
    std::vector<std::thread> processors;
    for (std::size_t p = 0; p < jobSeconds.size(); ++p) {
        processors.emplace_back([&, p] {
            double processing = 0.0;
            for (int loop = 0; loop < 5; ++loop) {
                std::vector<BusyJob> jobs = busyJobs(4, jobSeconds[p]);
                processing += costOf(jobs).processing;
                EXPECT_EQ(totalRuns(jobs), 4);
            }
            charged[p] = processing;
        });
    }
    for (std::thread &processor : processors)
        processor.join();
    for (std::size_t p = 0; p < jobSeconds.size(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_GE(charged[p], 20 * jobSeconds[p] * 0.95);
        EXPECT_LT(charged[p], 20 * jobSeconds[p] * 1.5);
    }
}

// A paced caller runs every job of its loops itself, nested loops' included, with the pause
// before each job: no helper runs a part of the work unpaced. Once the pause is cleared the
// loops run without it.
TEST(TransformHelpers, APacedCallerRunsEveryJobItselfPausingBeforeEach)
{
    std::vector<std::vector<BusyJob>> inner(3, busyJobs(2, 0.0));
    std::vector<BusyJob> outer = busyJobs(3, 0.0);
    for (std::size_t i = 0; i < outer.size(); ++i)
        outer[i].inner = &inner[i];
    std::vector<int> runsAtPauses;
    const auto runsSoFar = [&] {
        int runs = 0;
        for (const BusyJob &job : outer)
            runs += job.runs;
        for (const std::vector<BusyJob> &jobs : inner)
            for (const BusyJob &job : jobs)
                runs += job.runs;
        return runs;
    };
    setWorkPause([&] { runsAtPauses.push_back(runsSoFar()); });
    runLoop(outer);
    setWorkPause(nullptr);
    // Pauses before outer job 0, its two inner jobs, outer job 1, ...: one job ends between two.
    EXPECT_EQ(runsAtPauses, (std::vector<int>{0, 0, 1, 3, 3, 4, 6, 6, 7}));

    std::vector<BusyJob> jobs = busyJobs(4, 0.0);
    runLoop(jobs);
    EXPECT_EQ(totalRuns(jobs), 4);
    EXPECT_EQ(runsAtPauses.size(), 9u);
}

// Once its work is called off, a paced caller leaves the jobs not yet begun undone (nested
// loops' too) and pauses no more; the call-off holds for the steps above the loop until the
// pause is set anew, and the loops then run whole again.
TEST(TransformHelpers, ACalledOffCallerLeavesTheJobsNotYetBegunUndone)
{
    std::vector<std::vector<BusyJob>> inner(3, busyJobs(2, 0.0));
    std::vector<BusyJob> outer = busyJobs(3, 0.0);
    for (std::size_t i = 0; i < outer.size(); ++i)
        outer[i].inner = &inner[i];
    int pauses = 0;
    bool calledOff = false;
    // Called off in the pause before the second inner job of outer job 0.
    setWorkPause([&] { calledOff = ++pauses == 3; }, [&] { return calledOff; });
    runLoop(outer);
    EXPECT_EQ(pauses, 3);
    const std::vector<int> outerRuns{outer[0].runs, outer[1].runs, outer[2].runs};
    EXPECT_EQ(outerRuns, (std::vector<int>{1, 0, 0})); // job 0 was begun: it returns
    EXPECT_EQ(inner[0][0].runs, 1);
    EXPECT_EQ(inner[0][1].runs + inner[1][0].runs + inner[1][1].runs + inner[2][0].runs + inner[2][1].runs,
              0);
    calledOff = false;
    EXPECT_THROW(leaveIfCalledOff(), WorkCalledOff);
    EXPECT_THROW(pauseBeforeWork(), WorkCalledOff);
    EXPECT_EQ(pauses, 3);

    setWorkPause([&] { ++pauses; }, [&] { return calledOff; });
    std::vector<BusyJob> jobs = busyJobs(4, 0.0);
    runLoop(jobs);
    setWorkPause(nullptr);
    EXPECT_EQ(totalRuns(jobs), 4);
    EXPECT_EQ(pauses, 7);
}

// A job that counts itself among the jobs begun and burns a little CPU time; one with inner
// jobs makes a loop of them first.
struct CountedJob
{
    std::atomic<int> *begun;
    std::vector<CountedJob> *inner = nullptr;
};

void *countAndBurn(char *data)
{
    auto &job = *reinterpret_cast<CountedJob *>(data);
    job.begun->fetch_add(1);
    if (job.inner) {
        runParallelLoop(countAndBurn, reinterpret_cast<char *>(job.inner->data()), sizeof(CountedJob),
                        static_cast<int>(job.inner->size()));
        return nullptr;
    }
    const double until = ownCpuSeconds() + 0.002;
    while (ownCpuSeconds() < until) {
    }
    return nullptr;
}

// An unpaced caller (the first result of a change) has its loops run on the helpers too. Once
// its work is called off, the jobs not yet begun are left undone by whichever thread takes
// them, those of the loops that jobs on helper threads make as well, so that the transform is
// left within a job.
TEST(TransformHelpers, AnUnpacedCallerCalledOffLeavesTheJobsNotYetBegunUndoneOnEveryThread)
{
    // The caller and a helper per other core take the jobs of a loop.
    const int threads = static_cast<int>(usableCores());
    std::atomic<int> begun{0};
    std::vector<CountedJob> flat(64, CountedJob{&begun});
    setWorkPause(nullptr, [&begun] { return begun.load() >= 4; });
    runParallelLoop(countAndBurn, reinterpret_cast<char *>(flat.data()), sizeof(CountedJob), 64);
    EXPECT_THROW(leaveIfCalledOff(), WorkCalledOff);
    setWorkPause(nullptr);
    EXPECT_GE(begun.load(), 4);
    EXPECT_LE(begun.load(), 4 + threads);

    // Outer jobs of 16 inner jobs each, called off once 20 jobs have begun.
    std::atomic<int> nestedBegun{0};
    std::vector<std::vector<CountedJob>> inner(8, std::vector<CountedJob>(16, CountedJob{&nestedBegun}));
    std::vector<CountedJob> outer;
    for (std::vector<CountedJob> &jobs : inner)
        outer.push_back(CountedJob{&nestedBegun, &jobs});
    setWorkPause(nullptr, [&nestedBegun] { return nestedBegun.load() >= 20; });
    runParallelLoop(countAndBurn, reinterpret_cast<char *>(outer.data()), sizeof(CountedJob),
                    static_cast<int>(outer.size()));
    setWorkPause(nullptr);
    EXPECT_LE(nestedBegun.load(), 20 + 2 * threads);

    // Without a call-off every job runs.
    std::atomic<int> whole{0};
    std::vector<CountedJob> all(64, CountedJob{&whole});
    runParallelLoop(countAndBurn, reinterpret_cast<char *>(all.data()), sizeof(CountedJob), 64);
    EXPECT_EQ(whole.load(), 64);
}

// A real transform long enough to run on several threads, and its input.
class ThreadedTransform : public ::testing::Test
{
protected:
    static constexpr unsigned n = 1u << 22;

    void SetUp() override
    {
        if (usableCores() < 4)
            GTEST_SKIP() << "transforms run on one thread with fewer than four usable cores";
        fft.setSize(n);
        ASSERT_TRUE(fft.ok());
        input.resize(n);
        for (unsigned i = 0; i < n; ++i)
            input[i] = static_cast<float>(i % 977) * 1e-3f;
    }

    // A test that ends early leaves no pause to the tests after it on this thread.
    void TearDown() override { setWorkPause(nullptr); }

    FFTprocessor fft;
    std::vector<float> input;
};

// A transform called off between its jobs throws WorkCalledOff instead of handing out bins of a
// transform half done; the next one, once the pause is set anew, gives the bins of an unpaced one.
TEST_F(ThreadedTransform, CalledOffBetweenItsJobsThrows)
{
    std::vector<std::complex<float>> unpaced(n / 2 + 1);
    fft.process(input.data(), unpaced.data());

    int pauses = 0;
    bool calledOff = false;
    setWorkPause([&] { ++pauses; }, [&] { return calledOff; });
    std::vector<std::complex<float>> output(n / 2 + 1);
    fft.process(input.data(), output.data());
    const int wholePauses = pauses;
    // One pause before the transform, one after it, one before each of its jobs.
    ASSERT_GT(wholePauses, 4);

    pauses = 0;
    setWorkPause([&] { calledOff = ++pauses == 3; }, [&] { return calledOff; });
    EXPECT_THROW(fft.process(input.data(), output.data()), WorkCalledOff);
    EXPECT_EQ(pauses, 3);

    pauses = 0;
    calledOff = false;
    setWorkPause([&] { ++pauses; }, [&] { return calledOff; });
    std::fill(output.begin(), output.end(), std::complex<float>());
    fft.process(input.data(), output.data());
    EXPECT_EQ(pauses, wholePauses);
    EXPECT_EQ(output, unpaced);
}

// A transform long enough to run on several threads charges their time to the thread that
// asked for it.
TEST_F(ThreadedTransform, ItChargesItsHelpers)
{
    std::vector<std::complex<float>> output(n / 2 + 1);
    double helpers = 0.0;
    for (int run = 0; run < 3; ++run) {
        const double processingBefore = processingCpuSeconds();
        const double ownBefore = ownCpuSeconds();
        fft.process(input.data(), output.data());
        helpers += (processingCpuSeconds() - processingBefore) - (ownCpuSeconds() - ownBefore);
    }
    EXPECT_GT(helpers, 0.0);
}

} // namespace
