#include "instrument/readPace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

using namespace signalAnalyzer;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// The loop keeps a block every pause: a read served late (the timer, the read's own work) is
// followed by one due a pause after its due time, not after its start, so that the lateness does
// not add up over a record of hundreds of blocks. A read armed otherwise, or served a whole pause
// late, counts from its own start.
TEST(ReadPace, TheNextReadIsDueAPauseAfterThePreviousWasDue)
{
    const Clock::time_point t0(10s);
    const struct
    {
        const char *what;
        std::optional<Clock::time_point> due;
        Clock::time_point started;
        Clock::time_point next;
    } cases[] = {
        {"on time", t0, t0, t0 + 20ms},
        {"served late", t0, t0 + 1700us, t0 + 20ms},
        {"served almost a pause late", t0, t0 + 19ms, t0 + 20ms},
        {"served a whole pause late", t0, t0 + 20ms, t0 + 40ms},
        {"not armed on the pace", std::nullopt, t0 + 3ms, t0 + 23ms},
        {"started before it was due", t0 + 5ms, t0, t0 + 20ms},
    };
    for (const auto &c : cases)
        EXPECT_EQ(nextReadDue(c.due, c.started, 20ms), c.next) << c.what;

    // A record of 256 blocks, each read served 0.8 ms late: 256 pauses, not 256 times 20.8 ms.
    std::optional<Clock::time_point> due;
    Clock::time_point started = t0;
    for (int block = 0; block < 256; ++block) {
        due = nextReadDue(due, started, 20ms);
        started = *due + 800us;
    }
    EXPECT_EQ(*due, t0 + 256 * 20ms);
}

} // namespace
