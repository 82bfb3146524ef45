#include "dataProcessor/sparams/calcProcessorScales.h"

#include <cmath>

#include "parameterInfo.h"
#include "dataProcessor/processing/math/mathFunctions.h"
#include "exceptions.h"
#include "mathHelpers.h"

namespace signalAnalyzer {

namespace {

constexpr double radianToDegree = 57.29577951308232;
// 1 / (2 pi).
constexpr double inverseTwoPi = 0.15915494309189535;
// Relative difference the group delay allows between the first two grid spacings.
constexpr double gridTolerance = 1.001;

bool hasScale(const std::string &name, const char *word)
{
    const ParameterInfo *info = ParameterConstants::find(name);
    return info != nullptr && info->scale() == word;
}

} // namespace

// ---- log ----

bool CalcProcessorSlog::canProcess(const std::string &name) { return hasScale(name, scaleWord); }

CalcProcessorSlog::CalcProcessorSlog(const SubscriptionOrder::impl &order, Logger &logger)
    : CalcProcessorBase(order, logger)
{}

bool CalcProcessorSlog::process(const MeasResult &block)
{
    if (!check(block, TestOrder::AcceptanceFirst, "CalcProcessorSlog::process: incorrect block size"))
        return false;
    // Receivers deliver voltages: dBm into the reference impedance.
    const double k = isSparameter() ? 0.0 : -10.0 * std::log10(_impedance * 0.001);
    const std::complex<float> *s = values(block);
    return post(block, [s, k](unsigned i) { return 10.0 * std::log10(double(math::norm(s[i]))) + k; });
}

// ---- lin ----

bool CalcProcessorSlin::canProcess(const std::string &name) { return hasScale(name, scaleWord); }

CalcProcessorSlin::CalcProcessorSlin(const SubscriptionOrder::impl &order, Logger &logger)
    : CalcProcessorBase(order, logger)
{}

bool CalcProcessorSlin::process(const MeasResult &block)
{
    if (!check(block, TestOrder::FitFirst, "CalcProcessorSlin::process: incorrect block size"))
        return false;
    const std::complex<float> *s = values(block);
    return post(block, [s](unsigned i) { return double(math::mod(s[i])); });
}

// ---- phase ----

bool CalcProcessorSphase::canProcess(const std::string &name) { return hasScale(name, scaleWord); }

CalcProcessorSphase::CalcProcessorSphase(const SubscriptionOrder::impl &order, Logger &logger)
    : CalcProcessorBase(order, logger)
{}

bool CalcProcessorSphase::process(const MeasResult &block)
{
    if (!check(block, TestOrder::FitFirst, "CalcProcessorSphase::process: incorrect block size"))
        return false;
    const std::complex<float> *s = values(block);
    return post(block, [s](unsigned i) { return double(math::arg(s[i])) * radianToDegree; });
}

// ---- phase plus ----

bool CalcProcessorSphasePlus::canProcess(const std::string &name) { return hasScale(name, scaleWord); }

CalcProcessorSphasePlus::CalcProcessorSphasePlus(const SubscriptionOrder::impl &order, Logger &logger)
    : CalcProcessorBase(order, logger)
{}

bool CalcProcessorSphasePlus::process(const MeasResult &block)
{
    if (!check(block, TestOrder::FitFirst, "CalcProcessorSphasePlus::process: incorrect block size"))
        return false;
    const std::complex<float> *s = values(block);
    return post(block, [s](unsigned i) {
        const double degrees = double(math::arg(s[i])) * radianToDegree;
        return degrees < 0.0 ? degrees + 360.0 : degrees;
    });
}

// ---- phase unwrapped ----

bool CalcProcessorSphaseUnwrapped::canProcess(const std::string &name) { return hasScale(name, scaleWord); }

CalcProcessorSphaseUnwrapped::CalcProcessorSphaseUnwrapped(const SubscriptionOrder::impl &order,
                                                           Logger &logger)
    : CalcProcessorBase(order, logger)
{
    _unwrapper.setSkipCount(0); // raised to 1: unwrapping starts at the third value of a sweep
}

void CalcProcessorSphaseUnwrapped::reset()
{
    CalcProcessorBase::reset();
    _unwrapper.reset();
}

bool CalcProcessorSphaseUnwrapped::process(const MeasResult &block)
{
    if (!check(block, TestOrder::FitFirst, "CalcProcessorSphaseUnwrapped::process: incorrect block size"))
        return false;
    // A new sweep restarts the subscription and the unwrapped phase.
    if (block.isFirstOscBlock())
        reset();
    const std::complex<float> *s = values(block);
    // In order of i: the unwrapper carries the phase from point to point and block to block.
    return post(block, [this, s](unsigned i) {
        return double(UnitsConverter::radian2degree(_unwrapper.unwrap(math::arg(s[i]))));
    });
}

// ---- real ----

bool CalcProcessorSreal::canProcess(const std::string &name) { return hasScale(name, scaleWord); }

CalcProcessorSreal::CalcProcessorSreal(const SubscriptionOrder::impl &order, Logger &logger)
    : CalcProcessorBase(order, logger)
{}

bool CalcProcessorSreal::process(const MeasResult &block)
{
    if (!check(block, TestOrder::FitFirst, "CalcProcessorSreal::process: incorrect block size"))
        return false;
    const std::complex<float> *s = values(block);
    return post(block, [s](unsigned i) { return double(s[i].real()); });
}

// ---- imaginary ----

bool CalcProcessorSimaginary::canProcess(const std::string &name) { return hasScale(name, scaleWord); }

CalcProcessorSimaginary::CalcProcessorSimaginary(const SubscriptionOrder::impl &order, Logger &logger)
    : CalcProcessorBase(order, logger)
{}

bool CalcProcessorSimaginary::process(const MeasResult &block)
{
    if (!check(block, TestOrder::FitFirst, "CalcProcessorSimaginary::process: incorrect block size"))
        return false;
    const std::complex<float> *s = values(block);
    return post(block, [s](unsigned i) { return double(s[i].imag()); });
}

// ---- SWR ----

bool CalcProcessorSWR::canProcess(const std::string &name) { return hasScale(name, scaleWord); }

CalcProcessorSWR::CalcProcessorSWR(const SubscriptionOrder::impl &order, Logger &logger)
    : CalcProcessorBase(order, logger)
{}

void CalcProcessorSWR::reset()
{
    CalcProcessorBase::reset();
}

bool CalcProcessorSWR::process(const MeasResult &block)
{
    if (!check(block, TestOrder::FitFirst, "CalcProcessorSWR::process: incorrect block size"))
        return false;
    const std::complex<float> *s = values(block);
    // A reflection of magnitude 1 divides by zero (not finite); above 1 the quotient turns
    // negative and is published as 1.
    return post(block, [s](unsigned i) {
        const double m = double(math::mod(s[i]));
        const double v = (1.0 + m) / (1.0 - m);
        return v < 1.0 ? 1.0 : v;
    });
}

// ---- group delay ----

float calcDerivative(double scale, const std::complex<float> *s)
{
    return static_cast<float>(static_cast<double>(math::IQ2FM(s)) * scale);
}

bool CalcProcessorGroupDelay::canProcess(const std::string &name) { return hasScale(name, scaleWord); }

CalcProcessorGroupDelay::CalcProcessorGroupDelay(const SubscriptionOrder::impl &order, Logger &logger)
    : CalcProcessorBase(order, logger)
{}

bool CalcProcessorGroupDelay::process(const MeasResult &block)
{
    if (!check(block, TestOrder::AcceptanceFirst, "CalcProcessorGroupDelay::process: incorrect block size"))
        return false;
    const unsigned n = block.size();
    double scale = 0.0;
    if (n > 2) {
        const double d1 = double(_frequencies[1]) - double(_frequencies[0]);
        const double d2 = double(_frequencies[2]) - double(_frequencies[1]);
        if (d1 > gridTolerance * d2 || d2 > gridTolerance * d1)
            throw InvParameterException("group delay");
        scale = inverseTwoPi / (2.0 * d1);
    }
    const std::complex<float> *s = values(block);
    // Group delay is minus the phase slope, -(1 / 2 pi) dphi/df: a physical delay line, whose
    // phase falls with frequency, reads as a positive delay. calcDerivative gives the slope
    // itself, hence the sign. The two end points have no neighbour on one side and read 0.
    return post(block, [s, n, scale](unsigned i) {
        if (i == 0 || i + 1 >= n)
            return 0.0;
        return -double(calcDerivative(scale, s + i));
    });
}

// ---- registry ----

namespace details {

namespace {

template <typename Product>
CalcProcessorInterface *createIfServed(const SubscriptionOrder::impl &order, Logger &logger)
{
    if (!Product::canProcess(order.name()))
        return nullptr;
    return new Product(order, logger);
}

} // namespace

CalcProcessorInterface *createCalcProcessorGroupDelay(const SubscriptionOrder::impl &order, Logger &logger)
{
    return createIfServed<CalcProcessorGroupDelay>(order, logger);
}
CalcProcessorInterface *createCalcProcessorSimaginary(const SubscriptionOrder::impl &order, Logger &logger)
{
    return createIfServed<CalcProcessorSimaginary>(order, logger);
}
CalcProcessorInterface *createCalcProcessorSlin(const SubscriptionOrder::impl &order, Logger &logger)
{
    return createIfServed<CalcProcessorSlin>(order, logger);
}
CalcProcessorInterface *createCalcProcessorSlog(const SubscriptionOrder::impl &order, Logger &logger)
{
    return createIfServed<CalcProcessorSlog>(order, logger);
}
CalcProcessorInterface *createCalcProcessorSphase(const SubscriptionOrder::impl &order, Logger &logger)
{
    return createIfServed<CalcProcessorSphase>(order, logger);
}
CalcProcessorInterface *createCalcProcessorSphasePlus(const SubscriptionOrder::impl &order, Logger &logger)
{
    return createIfServed<CalcProcessorSphasePlus>(order, logger);
}
CalcProcessorInterface *createCalcProcessorSphaseUnwrapped(const SubscriptionOrder::impl &order,
                                                           Logger &logger)
{
    return createIfServed<CalcProcessorSphaseUnwrapped>(order, logger);
}
CalcProcessorInterface *createCalcProcessorSreal(const SubscriptionOrder::impl &order, Logger &logger)
{
    return createIfServed<CalcProcessorSreal>(order, logger);
}
CalcProcessorInterface *createCalcProcessorSWR(const SubscriptionOrder::impl &order, Logger &logger)
{
    return createIfServed<CalcProcessorSWR>(order, logger);
}

namespace {

using Registrator = TypeRegistrator<CalcProcessorFactory>;

const Registrator registerGroupDelay("group delay", createCalcProcessorGroupDelay);
const Registrator registerImaginary("imaginary", createCalcProcessorSimaginary);
const Registrator registerLin("lin", createCalcProcessorSlin);
const Registrator registerLog("log", createCalcProcessorSlog);
const Registrator registerPhase("phase", createCalcProcessorSphase);
const Registrator registerPhasePlus("phase plus", createCalcProcessorSphasePlus);
const Registrator registerPhaseUnwrapped("phase unwrapped", createCalcProcessorSphaseUnwrapped);
const Registrator registerReal("real", createCalcProcessorSreal);
const Registrator registerSWR("SWR", createCalcProcessorSWR);

} // namespace

CalcProcessorInterface *createCalcProcessor(const std::string &scaleWord, const SubscriptionOrder::impl &order,
                                            Logger &logger)
{
    return CalcProcessorFactory::instance().createObj(scaleWord, order, logger);
}

} // namespace details
} // namespace signalAnalyzer
