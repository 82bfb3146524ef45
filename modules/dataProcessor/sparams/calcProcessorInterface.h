#pragma once

// A processor that turns network-analyser blocks (complex values on a frequency grid) into
// (frequency, value) points on one scale and posts them to its subscription.

#include <vector>

#include "dataProcessor/subscription/subscriptionOrderImpl.h"
#include "engineLogger.h"
#include "instruments/measResult.h"
#include "messages.h"
#include "settingState.h"

namespace signalAnalyzer {

class CalcProcessorInterface
{
public:
    CalcProcessorInterface(const SubscriptionOrder::impl &, Logger &) {}
    virtual ~CalcProcessorInterface() = default;

    CalcProcessorInterface(const CalcProcessorInterface &) = delete;
    CalcProcessorInterface &operator=(const CalcProcessorInterface &) = delete;

    virtual void setCalcParameters(const SettingStateMap &) {}
    virtual void setFrequencyRange(const MsgFrequencyRange &range) = 0;
    virtual std::vector<float> frequencyVector() const = 0;
    virtual void setBlockSizeOut(unsigned) {}
    virtual void setMeasurementSize(unsigned) {}
    virtual void config() {}
    // True when a result was posted.
    virtual bool process(const MeasResult &block) = 0;
    virtual void reset() = 0;
    virtual void sendError(const MsgChannelError &error) = 0;
};

} // namespace signalAnalyzer
