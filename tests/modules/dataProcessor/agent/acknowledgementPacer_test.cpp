#include "dataProcessor/agent/acknowledgementPacer.h"
#include "dataProcessor/agent/dataProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>

using namespace signalAnalyzer;
using namespace std::chrono_literals;

namespace {

using Clock = AcknowledgementPacer::Clock;

// A fifth of a core, no waits below 20 ms or above 1 s, the account opened at t0 by a first
// result with no thread time.
class AcknowledgementPacerTest : public ::testing::Test
{
protected:
    AcknowledgementPacerTest() { pacer.open(0.0, t0); }

    AcknowledgementPacer pacer{0.2, 20ms, 1000ms};
    const Clock::time_point t0 = Clock::now();
};

TEST_F(AcknowledgementPacerTest, CheapWorkIsAcknowledgedAtOnce)
{
    // 2 ms of work spread at a fifth: 10 ms, below the shortest wait.
    EXPECT_EQ(pacer.delay(0.002, t0 + 1ms), 0ms);
    // Work that the wall time since the last acknowledgement already covers five times.
    EXPECT_EQ(pacer.delay(0.102, t0 + 1001ms), 0ms);
}

TEST_F(AcknowledgementPacerTest, BusyWorkWaitsUntilItsShareIsMet)
{
    // 100 ms of thread time done in 120 ms: the acknowledgement goes 500 ms after the last one.
    EXPECT_EQ(pacer.delay(0.1, t0 + 120ms), 380ms);
    // Work done while that acknowledgement is pending is spread after it.
    EXPECT_EQ(pacer.delay(0.15, t0 + 300ms), 450ms);
}

TEST_F(AcknowledgementPacerTest, BusyShareOverManyRecordsStaysBelowTheLimit)
{
    // Records of 40 ms each, the next one starting as soon as the previous is acknowledged:
    // unpaced the thread would be busy all the time.
    Clock::time_point now = t0;
    double thread = 0.0;
    for (int record = 0; record < 50; ++record) {
        now += 40ms;
        thread += 0.04;
        now += pacer.delay(thread, now);
    }
    const double wall = std::chrono::duration<double>(now - t0).count();
    EXPECT_LE(thread / wall, 0.2 + 1e-3);
    EXPECT_GE(thread / wall, 0.19);
}

// Records of 1 to 4 ms each, each too short to ask for a wait of its own: their busy time
// adds up on the account until it is worth one, so the thread stays at its share as with
// long records.
TEST_F(AcknowledgementPacerTest, ManyShortRecordsArePacedLikeLongOnes)
{
    for (const std::chrono::microseconds record : {1000us, 2500us, 4000us}) {
        AcknowledgementPacer pacer{0.2, 20ms, 1000ms};
        pacer.open(0.0, t0);
        Clock::time_point now = t0;
        double thread = 0.0;
        int waits = 0;
        for (int n = 0; n < 1000; ++n) {
            now += record;
            thread += std::chrono::duration<double>(record).count();
            const std::chrono::milliseconds wait = pacer.delay(thread, now);
            if (wait > 0ms) {
                EXPECT_GE(wait, 20ms);
                ++waits;
            }
            now += wait;
        }
        const double wall = std::chrono::duration<double>(now - t0).count();
        EXPECT_LE(thread / wall, 0.2 + 1e-3) << record.count() << " us";
        EXPECT_GE(thread / wall, 0.19) << record.count() << " us";
        EXPECT_GT(waits, 0);
    }
}

// Cheap repeats are acknowledged no more often than the shortest interval allows after the
// first result that opened the account; the first result of the next change opens it anew.
TEST_F(AcknowledgementPacerTest, AcknowledgementsKeepTheShortestIntervalApart)
{
    pacer.setShortestInterval(200ms);
    Clock::time_point now = t0;
    double thread = 0.0;
    for (int n = 0; n < 20; ++n) {
        now += 1ms;
        thread += 0.0001;
        const std::chrono::milliseconds wait = pacer.delay(thread, now);
        EXPECT_EQ(wait, 199ms);
        now += wait;
    }
    EXPECT_EQ(now - t0, 20 * 200ms);
    // Once the interval has passed the next one goes at once.
    EXPECT_EQ(pacer.delay(thread + 0.0001, now + 250ms), 0ms);
    pacer.open(thread + 0.0002, now + 251ms);
    EXPECT_EQ(pacer.delay(thread + 0.0003, now + 252ms), 199ms);
}

// A large record that took 8 s to process is followed by the next one within a second, not
// after the 32 s its share would ask for.
TEST_F(AcknowledgementPacerTest, CostlyRecordWaitsAtMostTheLongestPause)
{
    EXPECT_EQ(pacer.delay(8.0, t0 + 8s), 1000ms);
    // The account starts again from that acknowledgement.
    EXPECT_EQ(pacer.delay(8.002, t0 + 9001ms), 0ms);
}

// The first result of a change opens the account afresh: what the work before it owed (a
// repeat whose acknowledgement is pending, 0.5 s of work asking for 2.5 s at a fifth) is not
// paid for by the repeats after it.
TEST_F(AcknowledgementPacerTest, AFirstResultDropsWhatTheWorkBeforeItOwes)
{
    EXPECT_EQ(pacer.delay(0.5, t0 + 500ms), 1000ms);
    pacer.open(0.6, t0 + 600ms);
    EXPECT_EQ(pacer.delay(0.602, t0 + 700ms), 0ms);
    // The repeats after it are paced again.
    EXPECT_EQ(pacer.delay(0.702, t0 + 800ms), 400ms);
}

// A client that changes a setting for every point (a calibration run: a restart, two cheap
// records, the next point) and then waits for a result: the result comes within the shortest
// interval. The interval spaced the acknowledgements dropped by the restarts; carried on as a
// debt it grew with every point, and after some 15 points the reading the client waited for
// came only seconds later.
TEST(AcknowledgementPacing, RestartsCarryNoWaitsForTheShortestIntervalOn)
{
    AcknowledgementPacer pacer{DataProcessor::maxBusyShare, DataProcessor::shortestPacing,
                               DataProcessor::longestPacing};
    pacer.setShortestInterval(DataProcessor::shortestScanInterval);
    const Clock::time_point t0{};
    Clock::time_point now = t0;
    double thread = 0.0;
    std::chrono::milliseconds lastWait{0};
    for (int point = 0; point < 50; ++point) {
        // The point's first record, acknowledged at once, then a repeat.
        now += 35ms;
        thread += 0.002;
        pacer.open(thread, now);
        now += 30ms;
        thread += 0.002;
        lastWait = pacer.delay(thread, now);
        ASSERT_LE(lastWait.count(), DataProcessor::shortestScanInterval.count()) << "point " << point;
    }
}

// The acquisition as the instrument runs it, in simulated time: a record reads for `read`
// while the thread works `duringRead` on its blocks, then the thread works `afterRead` on
// its spectra and asks the pacer when to acknowledge. The next record starts at the end of
// a read when an acknowledgement came during it (the instrument reads on at once), else at
// the next acknowledgement. The first record is read on at once, as after the cheap record
// that a new configuration starts with. Gives the thread's busy share over the records after
// the first ten.
double pipelinedBusyShare(std::chrono::milliseconds read, double duringRead, double afterRead)
{
    AcknowledgementPacer pacer{DataProcessor::maxBusyShare, DataProcessor::shortestPacing,
                               DataProcessor::longestPacing};
    const Clock::time_point t0{};
    pacer.open(0.0, t0);
    std::deque<Clock::time_point> acknowledgements{t0}; // sent, not yet taken by the instrument
    Clock::time_point start = t0;
    Clock::time_point threadFree = t0;
    double thread = 0.0;
    Clock::time_point steadyStart;
    double steadyThread = 0.0;
    for (int record = 0; record < 60; ++record) {
        if (record == 10) {
            steadyStart = start;
            steadyThread = thread;
        }
        const Clock::time_point end = start + read;
        thread += duringRead + afterRead;
        const Clock::time_point done =
            std::max(end, threadFree) +
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(afterRead));
        threadFree = done;
        const bool cameDuringRead = !acknowledgements.empty() && acknowledgements.front() <= end;
        acknowledgements.push_back(done + pacer.delay(thread, done));
        start = cameDuringRead ? end : std::max(end, acknowledgements.front());
        acknowledgements.pop_front();
    }
    return (thread - steadyThread) / std::chrono::duration<double>(start - steadyStart).count();
}

// From the shortest records to the longest (2^26 samples read in about 6 s), with the
// processor's own limits: the instrument reading on during the processing does not take the
// processing over its share, even where a record costs several seconds.
TEST(AcknowledgementPacing, ThreadStaysAtItsShareWhileTheNextRecordIsRead)
{
    struct Case
    {
        std::chrono::milliseconds read;
        double duringRead;
        double afterRead;
    };
    for (const Case &c : {Case{1ms, 0.001, 0.002}, Case{10ms, 0.005, 0.02}, Case{90ms, 0.02, 0.06},
                          Case{700ms, 0.1, 0.2}, Case{3000ms, 0.3, 0.6}, Case{6000ms, 0.5, 1.2},
                          // 2^26 samples with the transform helpers' time, on a busy machine.
                          Case{6000ms, 1.0, 3.5}}) {
        SCOPED_TRACE(c.read.count());
        EXPECT_LE(pipelinedBusyShare(c.read, c.duringRead, c.afterRead), DataProcessor::maxBusyShare + 1e-3);
    }
}

} // namespace
