#pragma once

// Paces a data processor's acknowledgements to its instrument so that the processing (its
// thread and the helpers that work for it) stays below a share of a core. The acquisition loop reads on when
// its processors have acknowledged; without pacing it keeps the thread busy with records faster than anyone
// can look at them. The thread time spent since the last acknowledgement is spread over at least busy / share
// of wall time after it; busy time too short to be worth a wait is carried into the next record's account, so
// that a stream of short records is paced like a long one. Acknowledgements are also kept a shortest interval
// apart, so that the acquisition reads no faster than its results are looked at. The numbers of every record
// stay as they are.

#include <chrono>

namespace signalAnalyzer {

class AcknowledgementPacer
{
public:
    using Clock = std::chrono::steady_clock;

    // share: the largest busy share of the thread; shortest: waits below it that the share
    // alone asks for are not made (their time stays on the account); longest: no acknowledgement goes
    // later than this after the one before it (or after now, when that one has gone).
    AcknowledgementPacer(double share, std::chrono::milliseconds shortest, std::chrono::milliseconds longest);

    // The first result of a change has been acknowledged now, with the processing's CPU time:
    // the account starts afresh from that acknowledgement. What was worked and owed before it
    // (that result, records abandoned before it) is not paid for by the repeats.
    void open(double threadSeconds, Clock::time_point now);
    // Acknowledgements from now on are at least this far apart (0: no such limit).
    void setShortestInterval(Clock::duration interval) { _interval = interval; }
    // The wait before the acknowledgement due now; zero to send it at once.
    std::chrono::milliseconds delay(double threadSeconds, Clock::time_point now);

private:
    // The wall time that the work since the last booking needs at the share.
    Clock::duration book(double threadSeconds);

    double _share;
    std::chrono::milliseconds _shortest;
    std::chrono::milliseconds _longest;
    Clock::duration _interval{0};
    double _accountedThreadSeconds = 0.0;
    // Where the account of busy time ends: the wall time that the work booked so far needs.
    Clock::time_point _accountEnd;
    // When the last acknowledgement went, or goes when it is pending.
    Clock::time_point _lastSent;
    bool _sent = false;
};

} // namespace signalAnalyzer
