#pragma once

// Paces a data processor's acknowledgements to its instrument so that the processing thread
// stays below a share of a core. The acquisition loop reads on when its processors have
// acknowledged; without pacing it keeps the thread busy with records faster than anyone can
// look at them. The thread time spent since the last acknowledgement is spread over at least
// busy / share of wall time after it; the numbers of every record stay as they are.

#include <chrono>

namespace signalAnalyzer {

class AcknowledgementPacer
{
public:
    using Clock = std::chrono::steady_clock;

    // share: the largest busy share of the thread; shortest: waits below it are not made;
    // longest: no wait is longer.
    AcknowledgementPacer(double share, std::chrono::milliseconds shortest, std::chrono::milliseconds longest);

    // Starts the account anew (a new acquisition), with the thread's time and the wall time.
    void restart(double threadSeconds, Clock::time_point now);
    // The wait before the acknowledgement due now; zero to send it at once.
    std::chrono::milliseconds delay(double threadSeconds, Clock::time_point now);

private:
    double _share;
    std::chrono::milliseconds _shortest;
    std::chrono::milliseconds _longest;
    double _accountedThreadSeconds = 0.0;
    // When the last acknowledgement went, or goes when it is pending.
    Clock::time_point _last;
};

} // namespace signalAnalyzer
