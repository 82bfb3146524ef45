#pragma once

// The frequency plan of an analyser scan: whether the requested band fits the
// digitizer's direct input or must be covered by down-converter steps, and
// then how many steps of one effective bandwidth each are needed and at which
// RF the first converted step sits.

namespace signalAnalyzer {
namespace details {

// What the plan is computed from. Frequencies in Hz.
struct FrequencyPlanInput
{
    double f0 = 0.0;          // start of the band
    double f1 = 0.0;          // stop of the band
    double freqScanLow = 0.0; // lowest RF the down-converter scans
    bool scanDisabled = false;
    bool hasDconv = false; // an active down-converter exists
    double ebw = 0.0;      // its effective bandwidth
    double rfStep = 0.0;   // its RF tuning step
    double rfMax = 0.0;    // its highest RF
};

struct FrequencyPlan
{
    bool scanMode = false;   // the band needs down-converter steps
    int scanSteps = 1;       // at least 1
    bool directFirst = true; // the first step is taken on the direct input
    double firstRF = 0.0;    // RF of the first converted step, Hz
};

// Without a down-converter the plan is the default one (no scan, one step).
FrequencyPlan planFrequencies(const FrequencyPlanInput &in);

} // namespace details
} // namespace signalAnalyzer
