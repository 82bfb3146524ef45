#pragma once

// What the demodulation processor needs of a frequency-domain processor: the spectra of the
// demodulated AM, FM and PM signals and of the complex baseband, with the measured parameters
// computed on them. The demodulation processor owns one branch per spectrum and is given a
// factory that makes them; without a factory it serves no spectrum subscriptions.

#include <complex>
#include <functional>
#include <memory>
#include <vector>

#include "dataProcessor/processing/blocks/parameterAligned.h"
#include "dataProcessor/subscription/subscriptionOrderImpl.h"
#include "engineLogger.h"
#include "messages.h"
#include "options.h"
#include "settingState.h"

namespace signalAnalyzer {

class SpectrumBranch
{
public:
    // Input kinds, numbered as the frequency-domain processor numbers them.
    enum InputType : int { AM = 0, FM = 1, PM = 2, IQ = 3 };

    virtual ~SpectrumBranch() = default;

    virtual void setOptions(const Options &options) = 0;
    // Power reference: the power of a sine of this amplitude is 0 dB.
    virtual void setDBref(double amplitude) = 0;
    // True when the branch took the subscription (its spectrum or a parameter computed on it).
    virtual bool subscribe(const SubscriptionOrder::impl &order) = 0;
    virtual void setCalcParameters(const SettingStateMap &settings) = 0;
    virtual void setFrequencyRange(const MsgFrequencyRange &range) = 0;
    virtual void setSize(unsigned n, float *buffer) = 0;
    // The first n samples of every block are blanked (no signal); see FFTcalc.
    virtual void setLeadingBlank(unsigned) {}
    // The branch whose spectrum is made first of those that take turns with one transform output:
    // that output is made while the record comes (see FFTcalc::makeOutputAhead).
    virtual void makeOutputAhead() {}
    virtual void config() = 0;
    virtual void reset() = 0;
    virtual void processBlock(ParameterAligned<float> &&block) = 0;
    virtual void processBlock(ParameterAligned<std::complex<float>> &&block) = 0;
    virtual void sendError(const MsgChannelError &error) = 0;
    // False while nothing is subscribed to the branch: its input need not be made.
    virtual bool active() const { return true; }
};

// Makes the branch of one input kind for a channel group; the input type is already set on it.
using SpectrumBranchFactory = std::function<std::unique_ptr<SpectrumBranch>(
    SpectrumBranch::InputType, std::vector<int> channels, Logger &)>;

} // namespace signalAnalyzer
