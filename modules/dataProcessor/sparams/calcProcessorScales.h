#pragma once

// The nine S-parameter scales. Each turns the complex values of its quantity's blocks into
// (frequency, value) points; the scale word of the parameter catalogue selects the class.

#include <complex>
#include <string>

#include "dataProcessor/processing/math/phaseUnwrapper.h"
#include "dataProcessor/sparams/calcProcessorBase.h"
#include "dataProcessor/sparams/processorRegistry.h"

namespace signalAnalyzer {

// Scale "log".
class CalcProcessorSlog : public CalcProcessorBase
{
public:
    static constexpr const char *scaleWord = "log";
    static bool canProcess(const std::string &name);

    CalcProcessorSlog(const SubscriptionOrder::impl &order, Logger &logger);
    bool process(const MeasResult &block) override;

private:
    double _impedance = 50.0; // ohm, reference of receiver levels
};

// Scale "lin".
class CalcProcessorSlin : public CalcProcessorBase
{
public:
    static constexpr const char *scaleWord = "lin";
    static bool canProcess(const std::string &name);

    CalcProcessorSlin(const SubscriptionOrder::impl &order, Logger &logger);
    bool process(const MeasResult &block) override;
};

// Scale "phase".
class CalcProcessorSphase : public CalcProcessorBase
{
public:
    static constexpr const char *scaleWord = "phase";
    static bool canProcess(const std::string &name);

    CalcProcessorSphase(const SubscriptionOrder::impl &order, Logger &logger);
    bool process(const MeasResult &block) override;
};

// Scale "phase plus".
class CalcProcessorSphasePlus : public CalcProcessorBase
{
public:
    static constexpr const char *scaleWord = "phase plus";
    static bool canProcess(const std::string &name);

    CalcProcessorSphasePlus(const SubscriptionOrder::impl &order, Logger &logger);
    bool process(const MeasResult &block) override;
};

// Scale "phase unwrapped".
class CalcProcessorSphaseUnwrapped : public CalcProcessorBase
{
public:
    static constexpr const char *scaleWord = "phase unwrapped";
    static bool canProcess(const std::string &name);

    CalcProcessorSphaseUnwrapped(const SubscriptionOrder::impl &order, Logger &logger);
    bool process(const MeasResult &block) override;
    void reset() override;

private:
    PhaseUnwrapper<float> _unwrapper;
};

// Scale "real".
class CalcProcessorSreal : public CalcProcessorBase
{
public:
    static constexpr const char *scaleWord = "real";
    static bool canProcess(const std::string &name);

    CalcProcessorSreal(const SubscriptionOrder::impl &order, Logger &logger);
    bool process(const MeasResult &block) override;
};

// Scale "imaginary".
class CalcProcessorSimaginary : public CalcProcessorBase
{
public:
    static constexpr const char *scaleWord = "imaginary";
    static bool canProcess(const std::string &name);

    CalcProcessorSimaginary(const SubscriptionOrder::impl &order, Logger &logger);
    bool process(const MeasResult &block) override;
};

// Scale "SWR".
class CalcProcessorSWR : public CalcProcessorBase
{
public:
    static constexpr const char *scaleWord = "SWR";
    static bool canProcess(const std::string &name);

    CalcProcessorSWR(const SubscriptionOrder::impl &order, Logger &logger);
    bool process(const MeasResult &block) override;
    void reset() override;
};

// Scale "group delay".
class CalcProcessorGroupDelay : public CalcProcessorBase
{
public:
    static constexpr const char *scaleWord = "group delay";
    static bool canProcess(const std::string &name);

    CalcProcessorGroupDelay(const SubscriptionOrder::impl &order, Logger &logger);
    bool process(const MeasResult &block) override;
};

// Phase derivative at s[0] from its neighbours s[-1] and s[1], in single precision, times scale.
float calcDerivative(double scale, const std::complex<float> *s);

namespace details {

using CalcProcessorFactory =
    Factory<CalcProcessorInterface *, std::string,
            std::function<CalcProcessorInterface *(const SubscriptionOrder::impl &, Logger &)>>;

CalcProcessorInterface *createCalcProcessorSlog(const SubscriptionOrder::impl &order, Logger &logger);
CalcProcessorInterface *createCalcProcessorSlin(const SubscriptionOrder::impl &order, Logger &logger);
CalcProcessorInterface *createCalcProcessorSphase(const SubscriptionOrder::impl &order, Logger &logger);
CalcProcessorInterface *createCalcProcessorSphasePlus(const SubscriptionOrder::impl &order, Logger &logger);
CalcProcessorInterface *createCalcProcessorSphaseUnwrapped(const SubscriptionOrder::impl &order, Logger &logger);
CalcProcessorInterface *createCalcProcessorSreal(const SubscriptionOrder::impl &order, Logger &logger);
CalcProcessorInterface *createCalcProcessorSimaginary(const SubscriptionOrder::impl &order, Logger &logger);
CalcProcessorInterface *createCalcProcessorSWR(const SubscriptionOrder::impl &order, Logger &logger);
CalcProcessorInterface *createCalcProcessorGroupDelay(const SubscriptionOrder::impl &order, Logger &logger);

// The scale processor for a catalogue scale word, or null when none serves the order's parameter.
// Callers use this rather than the registry itself: it lives in the translation unit that holds
// the registrations, so a static link always keeps them.
CalcProcessorInterface *createCalcProcessor(const std::string &scaleWord, const SubscriptionOrder::impl &order,
                                            Logger &logger);

} // namespace details
} // namespace signalAnalyzer
