#pragma once

// The nine S-parameter scales. Each turns the complex values of its quantity's blocks into
// (frequency, value) points; the scale word of the parameter catalogue selects the class.

#include <complex>
#include <string>
#include <vector>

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

// Phase of a sweep made continuous: the first point keeps its principal value and every
// next one moves from its predecessor by the step arg(s[i] conj s[i-1]), so no step exceeds
// half a turn. Works in double.
class SweepPhaseUnwrapper
{
public:
    // Radians.
    double unwrap(std::complex<float> z);
    void reset() { _started = false; }

private:
    bool _started = false;
    double _previous = 0.0; // principal value of the last point
    double _turns = 0.0;    // whole turns added to the principal value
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
    SweepPhaseUnwrapper _unwrapper;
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
    void reset() override;

private:
    // The last point of the block before: the left neighbour of the next block's first point.
    std::complex<float> _leftNeighbour;
    long _leftNeighbourEnd = 0; // grid index just after it
    bool _hasLeftNeighbour = false;
};

// Angle from a to b, arg(b conj a), in radians from -pi to pi, in double.
double phaseStep(std::complex<float> a, std::complex<float> b);

// Phase change across s[-1], s[0], s[1] (the sum of the two steps between them, exact for a
// phase that turns evenly by less than half a turn per point), times scale.
double calcDerivative(double scale, const std::complex<float> *s);

namespace details {

using CalcProcessorFactory =
    Factory<CalcProcessorInterface *, std::string,
            std::function<CalcProcessorInterface *(const SubscriptionOrder::impl &, Logger &)>>;

CalcProcessorInterface *createCalcProcessorSlog(const SubscriptionOrder::impl &order, Logger &logger);
CalcProcessorInterface *createCalcProcessorSlin(const SubscriptionOrder::impl &order, Logger &logger);
CalcProcessorInterface *createCalcProcessorSphase(const SubscriptionOrder::impl &order, Logger &logger);
CalcProcessorInterface *createCalcProcessorSphasePlus(const SubscriptionOrder::impl &order, Logger &logger);
CalcProcessorInterface *createCalcProcessorSphaseUnwrapped(const SubscriptionOrder::impl &order,
                                                           Logger &logger);
CalcProcessorInterface *createCalcProcessorSreal(const SubscriptionOrder::impl &order, Logger &logger);
CalcProcessorInterface *createCalcProcessorSimaginary(const SubscriptionOrder::impl &order, Logger &logger);
CalcProcessorInterface *createCalcProcessorSWR(const SubscriptionOrder::impl &order, Logger &logger);
CalcProcessorInterface *createCalcProcessorGroupDelay(const SubscriptionOrder::impl &order, Logger &logger);

// The scale processor for a catalogue scale word, or null when none serves the order's parameter.
// Callers use this rather than the registry itself: it lives in the translation unit that holds
// the registrations, so a static link always keeps them.
CalcProcessorInterface *createCalcProcessor(const std::string &scaleWord,
                                            const SubscriptionOrder::impl &order, Logger &logger);

} // namespace details
} // namespace signalAnalyzer
