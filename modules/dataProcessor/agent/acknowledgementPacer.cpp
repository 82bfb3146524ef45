#include "dataProcessor/agent/acknowledgementPacer.h"

#include <algorithm>

namespace signalAnalyzer {

AcknowledgementPacer::AcknowledgementPacer(double share, std::chrono::milliseconds shortest,
                                           std::chrono::milliseconds longest)
    : _share(share), _shortest(shortest), _longest(longest)
{
}

void AcknowledgementPacer::restart(double threadSeconds, Clock::time_point now)
{
    _accountedThreadSeconds = threadSeconds;
    _last = now;
}

std::chrono::milliseconds AcknowledgementPacer::delay(double threadSeconds, Clock::time_point now)
{
    const double busy = threadSeconds - _accountedThreadSeconds;
    _accountedThreadSeconds = threadSeconds;
    const auto spread = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(busy > 0.0 ? busy / _share : 0.0));
    const Clock::time_point earliest = std::min(_last + spread, now + Clock::duration(_longest));
    if (earliest - now < _shortest) {
        _last = now;
        return std::chrono::milliseconds(0);
    }
    _last = earliest;
    return std::chrono::ceil<std::chrono::milliseconds>(earliest - now);
}

} // namespace signalAnalyzer
