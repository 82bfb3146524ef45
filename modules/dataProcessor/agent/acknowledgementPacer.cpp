#include "dataProcessor/agent/acknowledgementPacer.h"

#include <algorithm>

namespace signalAnalyzer {

AcknowledgementPacer::AcknowledgementPacer(double share, std::chrono::milliseconds shortest,
                                           std::chrono::milliseconds longest)
    : _share(share), _shortest(shortest), _longest(longest)
{
}

void AcknowledgementPacer::open(double threadSeconds, Clock::time_point now)
{
    _accountEnd = now;
    _accountedThreadSeconds = threadSeconds;
    _lastSent = now;
    _sent = true;
}

AcknowledgementPacer::Clock::duration AcknowledgementPacer::book(double threadSeconds)
{
    const double busy = threadSeconds - _accountedThreadSeconds;
    _accountedThreadSeconds = threadSeconds;
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(busy > 0.0 ? busy / _share : 0.0));
}

std::chrono::milliseconds AcknowledgementPacer::delay(double threadSeconds, Clock::time_point now)
{
    const Clock::duration spread = book(threadSeconds);
    // The wall time since the account's end (the last acknowledgement, or where the busy time
    // carried on ends) covers the new work first.
    // No acknowledgement goes longer after the one before it (or after now, when that one has
    // gone) than the longest wait: an account that already reaches past now, while the one before
    // is pending, is not stretched by a whole longest wait more.
    const Clock::time_point latest = (_sent ? std::max(now, _lastSent) : now) + _longest;
    const Clock::time_point paced = std::min(_accountEnd + spread, latest);
    Clock::time_point due = paced;
    if (_sent)
        due = std::max(due, _lastSent + _interval);
    const bool intervalWaits = _sent && _lastSent + _interval > now;
    _sent = true;
    if (!intervalWaits && due - now < _shortest) {
        // Not worth a wait yet: the busy time stays on the account for the records to come.
        // Idle wall time is not saved up for later work.
        _accountEnd = std::max(paced, now);
        _lastSent = now;
        return std::chrono::milliseconds(0);
    }
    _accountEnd = due;
    _lastSent = due;
    return std::chrono::ceil<std::chrono::milliseconds>(due - now);
}

} // namespace signalAnalyzer
