#include "dataProcessor/agent/acknowledgementPacer.h"

namespace signalAnalyzer {

AcknowledgementPacer::AcknowledgementPacer(double share, std::chrono::milliseconds shortest)
    : _share(share), _shortest(shortest)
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
    const Clock::time_point earliest = _last + spread;
    if (earliest - now < _shortest) {
        _last = now;
        return std::chrono::milliseconds(0);
    }
    _last = earliest;
    return std::chrono::ceil<std::chrono::milliseconds>(earliest - now);
}

} // namespace signalAnalyzer
