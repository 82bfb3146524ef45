/*
 * Decides whether a band fits the direct input and, if not, where the first converted RF sits and
 * how many steps follow. The plan keeps its defaults unless a converter exists and the band passes
 * the direct limit. The band centre then anchors a grid of one bandwidth per step, walked back
 * towards the lower end, and a disabled scan uses that centre alone.
 */
#include "instruments/agents/frequencyPlan.h"

#include <algorithm>

#include "mathHelpers.h"

namespace signalAnalyzer {
namespace details {

FrequencyPlan planFrequencies(const FrequencyPlanInput &in)
{
    FrequencyPlan plan;
    if (!in.hasDconv)
        return plan;

    const double ebw = in.ebw;
    // Highest stop frequency the direct input covers.
    const double directMax = in.freqScanLow - ebw / 2.0;
    if (!(in.f1 > directMax))
        return plan;

    plan.scanMode = true;
    double centre = (in.f0 + in.f1) * 0.5;
    if (in.rfStep > 0.0)
        centre = roundNearest(centre, in.rfStep);
    centre = std::min(centre, in.rfMax);

    if (in.scanDisabled) {
        plan.firstRF = centre;
        plan.directFirst = in.freqScanLow > plan.firstRF;
        return plan;
    }

    plan.directFirst = directMax > in.f0;
    double first = 0.0;
    if (plan.directFirst) {
        // Converted steps below the centre down to the scan limit, the direct
        // input covering what lies below them.
        const int n = static_cast<int>(roundDown(((centre - in.freqScanLow) / (ebw * 0.5) - 1.0) * 0.5, 1.0));
        // With freqScanLow 3000, ebw 500 and centre 5000, n is 3 and first is 5000 - 4 * 500 =
        // 3000.
        first = centre - (n + 1) * ebw;
    } else {
        centre = std::max(centre, in.freqScanLow);
        const int n = static_cast<int>(roundUp(((centre - in.f0) / (ebw * 0.5) - 1.0) * 0.5, 1.0));
        first = centre - n * ebw;
    }
    if (in.f1 > first) {
        plan.scanSteps = divideRounded(in.f1 - first, ebw) + 1;
        if (plan.scanSteps * ebw + first > in.rfMax - 1.0)
            --plan.scanSteps;
        if (plan.scanSteps <= 0)
            plan.scanSteps = 1;
    }
    plan.firstRF = first;
    return plan;
}

} // namespace details
} // namespace signalAnalyzer
