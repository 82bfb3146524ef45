/*
 * Turns blocks of complex values into points on nine scales. Each process first calls check, then
 * hands post a function that gives the value of point i. Unwrapped phase and group delay also
 * carry state from block to block, so they need a sweep's blocks in order, and their reset clears
 * that state; the other scales treat each block alone. At the end of the file, creators are
 * registered under their scale words, and createCalcProcessor picks one by word.
 */
#include "dataProcessor/sparams/calcProcessorScales.h"

#include <algorithm>
#include <cmath>

#include "dataProcessor/processing/math/mathFunctions.h"
#include "exceptions.h"
#include "parameterInfo.h"

namespace signalAnalyzer {

namespace {

constexpr double radianToDegree = 57.29577951308232;
constexpr double pi = 3.141592653589793;
constexpr double fullTurn = 6.283185307179586;

// An unknown parameter gives false here, whereas the processor's constructor throws for it.
bool hasScale(const std::string &name, const char *word)
{
    const ParameterInfo *info = ParameterConstants::find(name);
    return info != nullptr && info->scale() == word;
}

} // namespace

// ---- log ----

bool CalcProcessorSlog::canProcess(const std::string &name)
{
    return hasScale(name, scaleWord);
}

CalcProcessorSlog::CalcProcessorSlog(const SubscriptionOrder::impl &order, Logger &logger)
    : CalcProcessorBase(order, logger)
{
}

bool CalcProcessorSlog::process(const MeasResult &block)
{
    if (!check(block, TestOrder::AcceptanceFirst, "CalcProcessorSlog::process: incorrect block size"))
        return false;
    // Receivers deliver voltages: dBm into the reference impedance.
    const double k = isSparameter() ? 0.0 : -10.0 * std::log10(_impedance * 0.001);
    // Points into the block's own buffer. The function below may hold it because post calls it
    // before returning.
    const std::complex<float> *s = values(block);
    // With an impedance of 50, k is -10 * log10(0.05) = 13.01, so a norm of 1 reads 0 dB for an
    // S-parameter and 13.01 dBm for a receiver. A norm of 0 gives minus infinity, which is posted
    // as it is.
    return post(block, [s, k](unsigned i) { return 10.0 * std::log10(double(math::norm(s[i]))) + k; });
}

// ---- lin ----

bool CalcProcessorSlin::canProcess(const std::string &name)
{
    return hasScale(name, scaleWord);
}

CalcProcessorSlin::CalcProcessorSlin(const SubscriptionOrder::impl &order, Logger &logger)
    : CalcProcessorBase(order, logger)
{
}

bool CalcProcessorSlin::process(const MeasResult &block)
{
    if (!check(block, TestOrder::FitFirst, "CalcProcessorSlin::process: incorrect block size"))
        return false;
    const std::complex<float> *s = values(block);
    // No impedance term here, unlike the log scale: receivers and S-parameters are treated alike.
    return post(block, [s](unsigned i) { return double(math::mod(s[i])); });
}

// ---- phase ----

bool CalcProcessorSphase::canProcess(const std::string &name)
{
    return hasScale(name, scaleWord);
}

CalcProcessorSphase::CalcProcessorSphase(const SubscriptionOrder::impl &order, Logger &logger)
    : CalcProcessorBase(order, logger)
{
}

bool CalcProcessorSphase::process(const MeasResult &block)
{
    if (!check(block, TestOrder::FitFirst, "CalcProcessorSphase::process: incorrect block size"))
        return false;
    const std::complex<float> *s = values(block);
    return post(block, [s](unsigned i) { return double(math::arg(s[i])) * radianToDegree; });
}

// ---- phase plus ----

bool CalcProcessorSphasePlus::canProcess(const std::string &name)
{
    return hasScale(name, scaleWord);
}

CalcProcessorSphasePlus::CalcProcessorSphasePlus(const SubscriptionOrder::impl &order, Logger &logger)
    : CalcProcessorBase(order, logger)
{
}

bool CalcProcessorSphasePlus::process(const MeasResult &block)
{
    if (!check(block, TestOrder::FitFirst, "CalcProcessorSphasePlus::process: incorrect block size"))
        return false;
    const std::complex<float> *s = values(block);
    return post(block, [s](unsigned i) {
        // -90 becomes 270, while 0 and positive angles stay. One turn is added at most, which is
        // enough for an angle that starts at -180.
        const double degrees = double(math::arg(s[i])) * radianToDegree;
        return degrees < 0.0 ? degrees + 360.0 : degrees;
    });
}

// ---- phase unwrapped ----

bool CalcProcessorSphaseUnwrapped::canProcess(const std::string &name)
{
    return hasScale(name, scaleWord);
}

// Adds whole turns to the principal phase so that it runs on without jumps. From 170 to -170
// degrees the difference is -340, below -180, so _turns rises by 1 and the result is 190. This
// assumes that the true phase moves by less than half a turn between neighbouring points; a larger
// step is taken for one in the other direction.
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
        // The first point after a reset has nothing to be compared with: its principal value is
        // where the sweep's phase starts.
        _started = true;
        _turns = 0.0;
    }
    // Keeps the principal value, not the unwrapped one. The limits of plus and minus pi above hold
    // just for differences of principal values.
    _previous = phase;
    return phase + fullTurn * _turns;
}

CalcProcessorSphaseUnwrapped::CalcProcessorSphaseUnwrapped(const SubscriptionOrder::impl &order,
                                                           Logger &logger)
    : CalcProcessorBase(order, logger)
{
}

// Both parts are needed: the base clears the subscription, and the unwrapper must not carry old
// turns into the next measurement.
void CalcProcessorSphaseUnwrapped::reset()
{
    CalcProcessorBase::reset();
    _unwrapper.reset();
}

bool CalcProcessorSphaseUnwrapped::process(const MeasResult &block)
{
    // Has to come before the unwrapper is touched, or the first block of another channel would
    // restart this channel's phase.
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

bool CalcProcessorSreal::canProcess(const std::string &name)
{
    return hasScale(name, scaleWord);
}

CalcProcessorSreal::CalcProcessorSreal(const SubscriptionOrder::impl &order, Logger &logger)
    : CalcProcessorBase(order, logger)
{
}

bool CalcProcessorSreal::process(const MeasResult &block)
{
    if (!check(block, TestOrder::FitFirst, "CalcProcessorSreal::process: incorrect block size"))
        return false;
    const std::complex<float> *s = values(block);
    // The signed component itself, so negative values are posted as such.
    return post(block, [s](unsigned i) { return double(s[i].real()); });
}

// ---- imaginary ----

bool CalcProcessorSimaginary::canProcess(const std::string &name)
{
    return hasScale(name, scaleWord);
}

CalcProcessorSimaginary::CalcProcessorSimaginary(const SubscriptionOrder::impl &order, Logger &logger)
    : CalcProcessorBase(order, logger)
{
}

bool CalcProcessorSimaginary::process(const MeasResult &block)
{
    if (!check(block, TestOrder::FitFirst, "CalcProcessorSimaginary::process: incorrect block size"))
        return false;
    const std::complex<float> *s = values(block);
    return post(block, [s](unsigned i) { return double(s[i].imag()); });
}

// ---- SWR ----

bool CalcProcessorSWR::canProcess(const std::string &name)
{
    return hasScale(name, scaleWord);
}

CalcProcessorSWR::CalcProcessorSWR(const SubscriptionOrder::impl &order, Logger &logger)
    : CalcProcessorBase(order, logger)
{
}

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
        // A magnitude of 0.5 gives 1.5 / 0.5 = 3; a magnitude of 2 gives 3 / -1 = -3, which the
        // next line turns into 1. Infinity and NaN are not below 1 and pass through.
        const double v = (1.0 + m) / (1.0 - m);
        return v < 1.0 ? 1.0 : v;
    });
}

// ---- group delay ----

double phaseStep(std::complex<float> a, std::complex<float> b)
{
    // The phase of b minus that of a, taken as the angle of b times the conjugate of a. It comes
    // out between -pi and pi, so no unwrapping is needed: from 170 to -170 degrees it gives +20,
    // not -340. For a = 1 and b = i it is atan2(1, 0), a quarter turn.
    const double ar = a.real(), ai = a.imag(), br = b.real(), bi = b.imag();
    return std::atan2(bi * ar - br * ai, br * ar + bi * ai);
}

// Reads s[-1] and s[1], so it may be called just for points with both neighbours in the same
// buffer. The caller's scale already holds the half for the two steps.
double calcDerivative(double scale, const std::complex<float> *s)
{
    return (phaseStep(s[-1], s[0]) + phaseStep(s[0], s[1])) * scale;
}

bool CalcProcessorGroupDelay::canProcess(const std::string &name)
{
    return hasScale(name, scaleWord);
}

CalcProcessorGroupDelay::CalcProcessorGroupDelay(const SubscriptionOrder::impl &order, Logger &logger)
    : CalcProcessorBase(order, logger)
{
}

void CalcProcessorGroupDelay::reset()
{
    CalcProcessorBase::reset();
    // The stored point belongs to a sweep that is over; a block that happened to start at the
    // right index would otherwise be joined to it.
    _hasLeftNeighbour = false;
}

bool CalcProcessorGroupDelay::process(const MeasResult &block)
{
    if (!check(block, TestOrder::AcceptanceFirst, "CalcProcessorGroupDelay::process: incorrect block size"))
        return false;
    // The derivative needs an even grid; its step comes from the grid's ends, not from two
    // neighbouring single-precision frequencies.
    if (_frequencies.size() > 2 && !gridIsEven())
        throw InvParameterException("group delay");
    // The exception for an uneven grid is thrown before the neighbour state below is changed.
    const long start = startIndex(block);
    const unsigned n = block.size();
    const std::complex<float> *s = values(block);
    // The last point of the block before, when this block follows it in the same sweep.
    const bool hasLeft = _hasLeftNeighbour && !block.isFirstOscBlock() && _leftNeighbourEnd == start;
    // Copied before the next line overwrites the member with this block's own last point.
    const std::complex<float> left = _leftNeighbour;
    // check has refused empty blocks, so n - 1 is a valid index.
    _leftNeighbour = s[n - 1];
    // The grid index at which the following block must start to be joined on: a block at 200 with
    // 100 points stores 300. After a gap or a repeated block the indices differ, and the first
    // point is treated as having no left neighbour.
    _leftNeighbourEnd = start + static_cast<long>(n);
    _hasLeftNeighbour = true;

    // Group delay is minus the phase slope, -(1 / 2 pi) dphi/df: a delay line, whose phase
    // falls with frequency, reads as a positive delay. Between two neighbours the slope spans
    // both steps; a point with one neighbour (the block's last, the sweep's first) takes the
    // one step there. Each result holds exactly its block's points, so that the scales of one
    // block line up.
    const double perStep = _gridStep != 0.0 ? -1.0 / (fullTurn * _gridStep) : 0.0;
    // With a 1 MHz step perStep is about -1.59e-7. A phase falling by 0.0628 rad a step then gives
    // 1e-8 s, a delay of 10 ns. An inner point sums two such steps and halves the factor, with the
    // same result.
    return post(block, [s, n, hasLeft, left, perStep](unsigned i) {
        const bool hasAfter = i + 1 < n;
        // The common case, with both neighbours inside the block's buffer.
        if (i > 0 && hasAfter)
            return calcDerivative(0.5 * perStep, &s[i]);
        const bool hasBefore = i > 0 || hasLeft;
        // For i = 0 without a left neighbour this holds a stale value, which is harmless because
        // hasBefore is false and it is not used.
        const std::complex<float> before = i > 0 ? s[i - 1] : left;
        // The first point of a joined block: the same sum as calcDerivative, written out because
        // the point before it lies in the saved copy and not in front of s[0].
        if (hasBefore && hasAfter)
            return (phaseStep(before, s[i]) + phaseStep(s[i], s[i + 1])) * (0.5 * perStep);
        // The block's last point. The block after it has not arrived yet, so the step behind has
        // to do; a joined block of a single point ends here too.
        if (hasBefore)
            return phaseStep(before, s[i]) * perStep;
        // The first point of a sweep, or of a block that could not be joined to the one before.
        if (hasAfter)
            return phaseStep(s[i], s[i + 1]) * perStep;
        // A single point without neighbours has no slope, and 0 keeps the number of points equal
        // to the block's.
        return 0.0;
    });
}

// ---- registry ----

namespace details {

namespace {

// Gives null when the parameter belongs to another scale or is unknown, so the constructor's
// exception for unknown names is not reached this way. The object comes from new and belongs to
// the caller, who may delete it through the interface's virtual destructor.
template <typename Product>
CalcProcessorInterface *createIfServed(const SubscriptionOrder::impl &order, Logger &logger)
{
    if (!Product::canProcess(order.name()))
        return nullptr;
    return new Product(order, logger);
}

} // namespace

// This and the following creators share one signature, so that each can be registered as a plain
// function.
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

// These objects register during static initialisation, so the factory should not be asked from
// another file's static constructors. Their word selects the creator, which then tests the
// parameter's own scale. As createCalcProcessor is defined in this file too, linking it from a
// static library brings the registrations along.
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

// scaleWord and the scale of the order's parameter have to agree: the word alone picks the
// creator, and a creator that does not serve the parameter returns null.
CalcProcessorInterface *createCalcProcessor(const std::string &scaleWord,
                                            const SubscriptionOrder::impl &order, Logger &logger)
{
    return CalcProcessorFactory::instance().createObj(scaleWord, order, logger);
}

} // namespace details
} // namespace signalAnalyzer
