/*
 * Puts FrequencyDomainProcessor behind the SpectrumBranch interface, so that users of the factory
 * depend on the interface alone. The factory builds an adapter that owns one processor, sets its
 * input type during construction and then forwards each call unchanged. The adapter keeps no state
 * besides the processor, so any required order of calls is the processor's own.
 */
#include "dataProcessor/spectrum/spectrumBranchFactory.h"

#include "dataProcessor/spectrum/frequencyDomainProcessor.h"

namespace signalAnalyzer {

namespace {

class FrequencyDomainBranch : public SpectrumBranch
{
public:
    FrequencyDomainBranch(InputType type, std::vector<int> channels, Logger &logger)
        : _processor(std::move(channels), logger)
    {
        // The cast carries the number over, not the name: the enumerators of both enums must keep
        // equal values, or a branch would silently run with another input type.
        _processor.setSpectrumInputType(static_cast<FrequencyDomainProcessor::SpectrumInputType>(type));
    }

    void setOptions(const Options &options) override { _processor.setOptions(options); }
    void setDBref(double amplitude) override { _processor.setDBref(amplitude); }
    bool subscribe(const SubscriptionOrder::impl &order) override { return _processor.subscribe(order); }
    void setCalcParameters(const SettingStateMap &settings) override
    {
        _processor.setCalcParameters(settings);
    }
    void setFrequencyRange(const MsgFrequencyRange &range) override { _processor.setFrequencyRange(range); }
    void setSize(unsigned n, float *buffer) override { _processor.setSize(n, buffer); }
    void setLeadingBlank(unsigned n) override { _processor.setLeadingBlank(n); }
    void makeOutputAhead() override { _processor.makeOutputAhead(); }
    void config() override { _processor.config(); }
    void reset() override { _processor.reset(); }
    // A named rvalue reference is an lvalue, so std::move is needed again to reach the processor's
    // rvalue overload.
    void processBlock(ParameterAligned<float> &&block) override { _processor.processBlock(std::move(block)); }
    void processBlock(ParameterAligned<std::complex<float>> &&block) override
    {
        _processor.processBlock(std::move(block));
    }
    void sendError(const MsgChannelError &error) override { _processor.sendError(error); }
    bool active() const override { return _processor.active(); }

private:
    FrequencyDomainProcessor _processor;
};

} // namespace

SpectrumBranchFactory makeFrequencyDomainBranchFactory()
{
    // The lambda captures nothing, so the factory can be copied freely and each call yields an
    // independent branch owned by the caller.
    return [](SpectrumBranch::InputType type, std::vector<int> channels, Logger &logger) {
        return std::unique_ptr<SpectrumBranch>(new FrequencyDomainBranch(type, std::move(channels), logger));
    };
}

} // namespace signalAnalyzer
