#include "dataProcessor/sparams/calcProcessorScales.h"

#include <algorithm>
#include <cmath>

#include "parameterInfo.h"
#include "dataProcessor/processing/math/mathFunctions.h"
#include "exceptions.h"

namespace signalAnalyzer {

namespace {

constexpr double radianToDegree = 57.29577951308232;
constexpr double pi = 3.141592653589793;
constexpr double twoPi = 6.283185307179586;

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

double SweepPhaseUnwrapper::unwrap(std::complex<float> z)
{
    const double phase = std::atan2(double(z.imag()), double(z.real()));
    if (_started) {
        // Principal values differ by less than a full turn: one correction at most.
        const double d = phase - _previous;
        if (d > pi)
            _turns -= 1.0;
        else if (d < -pi)
            _turns += 1.0;
    } else {
        _started = true;
        _turns = 0.0;
    }
    _previous = phase;
    return phase + twoPi * _turns;
}

CalcProcessorSphaseUnwrapped::CalcProcessorSphaseUnwrapped(const SubscriptionOrder::impl &order,
                                                           Logger &logger)
    : CalcProcessorBase(order, logger)
{}

void CalcProcessorSphaseUnwrapped::reset()
{
    CalcProcessorBase::reset();
    _unwrapper.reset();
}

bool CalcProcessorSphaseUnwrapped::process(const MeasResult &block)
{
    if (!check(block, TestOrder::FitFirst, "CalcProcessorSphaseUnwrapped::process: incorrect block size"))
        return false;
    // A new sweep restarts the unwrapped phase. The subscription keeps its queue: results of
    // the previous sweep not yet read, its closing block among them, still reach the reader.
    if (block.isFirstOscBlock())
        _unwrapper.reset();
    const std::complex<float> *s = values(block);
    // In order of i: the unwrapper carries the phase from point to point and block to block.
    return post(block, [this, s](unsigned i) { return _unwrapper.unwrap(s[i]) * radianToDegree; });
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

double phaseStep(std::complex<float> a, std::complex<float> b)
{
    const double ar = a.real(), ai = a.imag(), br = b.real(), bi = b.imag();
    return std::atan2(bi * ar - br * ai, br * ar + bi * ai);
}

double calcDerivative(double scale, const std::complex<float> *s)
{
    return (phaseStep(s[-1], s[0]) + phaseStep(s[0], s[1])) * scale;
}

bool CalcProcessorGroupDelay::canProcess(const std::string &name) { return hasScale(name, scaleWord); }

CalcProcessorGroupDelay::CalcProcessorGroupDelay(const SubscriptionOrder::impl &order, Logger &logger)
    : CalcProcessorBase(order, logger)
{}

void CalcProcessorGroupDelay::reset()
{
    CalcProcessorBase::reset();
    _tail.clear();
}

bool CalcProcessorGroupDelay::process(const MeasResult &block)
{
    if (!check(block, TestOrder::AcceptanceFirst, "CalcProcessorGroupDelay::process: incorrect block size"))
        return false;
    // The derivative needs an even grid; its step comes from the grid's ends, not from two
    // neighbouring single-precision frequencies.
    if (_grid.size() > 2 && !gridIsEven())
        throw InvParameterException("group delay");
    const long start = startIndex(block);
    // The sweep ends with its marked block, or with the block that reaches the grid's end.
    const bool last = block.isLastOscBlock() ||
                      start + static_cast<long>(block.size()) >= static_cast<long>(_frequencies.size());
    // A new sweep, or a block that does not follow the held points, starts afresh.
    if (block.isFirstOscBlock() || _tailEnd != start)
        _tail.clear();

    const std::complex<float> *s = values(block);
    std::vector<std::complex<float>> work(_tail);
    work.insert(work.end(), s, s + block.size());
    const long first = start - static_cast<long>(_tail.size()); // grid index of work[0]
    // The held point (the last of the tail) is published now; the block's own last one waits
    // for the next block unless the sweep ends here.
    const std::size_t from = _tail.empty() ? 0 : _tail.size() - 1;
    const std::size_t to = last ? work.size() : work.size() - 1;

    const std::size_t keep = std::min<std::size_t>(2, work.size());
    _tail.assign(work.end() - static_cast<long>(keep), work.end());
    _tailEnd = start + static_cast<long>(block.size());
    if (last)
        _tail.clear();
    if (from >= to)
        return false;

    // Group delay is minus the phase slope, -(1 / 2 pi) dphi/df: a delay line, whose phase
    // falls with frequency, reads as a positive delay. Inside the sweep the slope spans the two
    // neighbours, at its ends the one step there.
    const double perStep = _gridStep != 0.0 ? -1.0 / (twoPi * _gridStep) : 0.0;
    ParameterXY result = makeResult(block);
    result.setX0(double(first + static_cast<long>(from)));
    result.alloc(static_cast<unsigned>(to - from));
    Point *points = result.buffer();
    for (std::size_t j = from; j < to; ++j) {
        const bool hasBefore = j > 0;
        const bool hasAfter = j + 1 < work.size();
        double delay = 0.0;
        if (hasBefore && hasAfter)
            delay = calcDerivative(0.5 * perStep, &work[j]);
        else if (hasBefore)
            delay = phaseStep(work[j - 1], work[j]) * perStep;
        else if (hasAfter)
            delay = phaseStep(work[j], work[j + 1]) * perStep;
        points[j - from] = Point(_grid[static_cast<std::size_t>(first) + j], delay);
    }
    _order->sendMutable(std::move(result));
    return true;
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
