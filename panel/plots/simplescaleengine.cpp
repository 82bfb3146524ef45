/*
 * Turns an axis range into major, medium and minor ticks, keeping both ends where the caller put
 * them. The range is first put in ascending order, then a step is taken from the caller or derived
 * from the wanted number of divisions, and optionally rounded. Minor ticks are grown from the
 * finished major ticks, so the majors must be built first; only then is everything outside the
 * range cut off. A descending range is turned back at the very end.
 */
#include "plots/simplescaleengine.h"

#include <qwt_math.h>
#include <qwt_scale_div.h>

#include <QtMath>

#include <cfloat>
#include <cmath>

namespace {

// Qwt's own helpers of this kind are internal to its library.
bool fuzzyGreater(double a, double b, double intervalSize)
{
    // The tolerance scales with the interval: for a width of 100, differences up to 0.0001 do not
    // count.
    const double eps = std::fabs(1.0e-6 * intervalSize);
    return a - b > eps;
}

bool fuzzyEqual(double a, double b, double intervalSize)
{
    const double eps = std::fabs(1.0e-6 * intervalSize);
    return std::fabs(a - b) <= eps;
}

// Halves the interval when the rounded step does not fit it a whole number of times. If a step of
// 2 is offered for an interval of 5, three steps would reach 6, so 2.5 is returned.
double qwtStepSize(double intervalSize, int maxSteps, unsigned base)
{
    const double minStep = QwtScaleArithmetic::divideInterval(intervalSize, maxSteps, base);
    if (minStep != 0.0) {
        const double numTicks = qCeil(std::fabs(intervalSize / minStep));
        if (fuzzyGreater(numTicks * std::fabs(minStep), std::fabs(intervalSize), intervalSize))
            return 0.5 * intervalSize;
    }
    return minStep;
}

} // namespace

SimpleScaleEngine::SimpleScaleEngine() : QwtScaleEngine(10) {}

void SimpleScaleEngine::autoScale(int, double &, double &, double &) const {}

double SimpleScaleEngine::readableStep(double step)
{
    // The negated comparison also turns away NaN, which a plain step <= 0 would let through.
    if (!(step > 0.0) || !std::isfinite(step))
        return 0.0;
    const double decade = std::pow(10.0, std::floor(std::log10(step)));
    double best = decade;
    // Closeness is judged by ratio, not difference: 3.2 becomes 5 (ratio 1.56) rather than 2
    // (ratio 1.6). The mantissa 10 lets a step of 8 move up to the next decade.
    for (const double mantissa : {1.0, 2.0, 5.0, 10.0}) {
        const double candidate = mantissa * decade;
        if (std::fabs(std::log(candidate / step)) < std::fabs(std::log(best / step)))
            best = candidate;
    }
    return best;
}

QwtScaleDiv SimpleScaleEngine::divideScale(double x1, double x2, int maxMajorSteps, int maxMinorSteps,
                                           double stepSize) const
{
    QwtInterval interval = QwtInterval(x1, x2).normalized();
    // Two finite ends far enough apart can still have an infinite width, which no step could
    // divide.
    if (interval.width() > std::numeric_limits<double>::max()) {
        qWarning("QwtLinearScaleEngine::divideScale: overflow");
        return QwtScaleDiv();
    }
    if (interval.width() <= 0.0)
        return QwtScaleDiv();

    // The sign of a given step is dropped; zero asks for a step derived from the number of
    // divisions.
    stepSize = std::fabs(stepSize);
    if (stepSize == 0.0) {
        if (maxMajorSteps < 1)
            maxMajorSteps = 1;
        stepSize = QwtScaleArithmetic::divideInterval(interval.width(), maxMajorSteps, base());
    }

    // A step given by the caller is rounded too, so the number of divisions may differ from the
    // one asked for.
    if (m_readableSteps)
        stepSize = readableStep(stepSize);

    QwtScaleDiv scaleDiv;
    if (stepSize != 0.0) {
        QList<double> ticks[QwtScaleDiv::NTickTypes];
        buildTicks(interval, stepSize, maxMinorSteps, ticks);
        scaleDiv = QwtScaleDiv(interval, ticks);
    }
    // The ticks were built on the ascending interval, so a range given from high to low is
    // inverted only now.
    if (x1 > x2)
        scaleDiv.invert();
    return scaleDiv;
}

void SimpleScaleEngine::buildTicks(const QwtInterval &interval, double stepSize, int maxMinorSteps,
                                   QList<double> ticks[QwtScaleDiv::NTickTypes]) const
{
    ticks[QwtScaleDiv::MajorTick] =
        m_readableSteps ? buildAlignedMajorTicks(interval, stepSize) : buildMajorTicks(interval, stepSize);
    if (maxMinorSteps > 0) {
        buildMinorTicks(ticks[QwtScaleDiv::MajorTick], maxMinorSteps, stepSize, ticks[QwtScaleDiv::MinorTick],
                        ticks[QwtScaleDiv::MediumTick]);
    }
    // Minor ticks grown from the last major tick can pass the end of the interval and are stripped
    // here. A rounding remainder next to zero becomes exactly 0, so that it is not labelled as a
    // tiny number.
    for (int i = 0; i < QwtScaleDiv::NTickTypes; ++i) {
        ticks[i] = strip(ticks[i], interval);
        for (double &tick : ticks[i]) {
            if (fuzzyEqual(tick, 0.0, stepSize))
                tick = 0.0;
        }
    }
}

// The last tick is the maximum itself, so any remainder falls into the last division: 0 to 10 in
// steps of 3 gives 0, 3, 6 and 10.
QList<double> SimpleScaleEngine::buildMajorTicks(const QwtInterval &interval, double stepSize) const
{
    int numTicks = qRound(interval.width() / stepSize) + 1;
    if (numTicks > maxMajorTicks)
        numTicks = maxMajorTicks;

    QList<double> ticks;
    ticks.reserve(numTicks);
    ticks += interval.minValue();
    for (int i = 1; i < numTicks - 1; ++i)
        ticks += interval.minValue() + i * stepSize;
    ticks += interval.maxValue();
    return ticks;
}

QList<double> SimpleScaleEngine::buildAlignedMajorTicks(const QwtInterval &interval, double stepSize) const
{
    // Multiples of the step inside the interval, a bound counting when it lies on one.
    const double tolerance = 1e-6;
    // Works in whole multiples: -7 to 23 in steps of 5 gives k from -1 to 4, so ticks from -5 to
    // 20. The tolerance keeps a bound that division leaves just short, as 0.3 / 0.1 gives slightly
    // less than 3.
    const double first = std::ceil(interval.minValue() / stepSize - tolerance);
    const double last = std::floor(interval.maxValue() / stepSize + tolerance);
    QList<double> ticks;
    for (double k = first; k <= last && ticks.size() < maxMajorTicks; k += 1.0)
        ticks += k * stepSize;
    return ticks;
}

void SimpleScaleEngine::buildMinorTicks(const QList<double> &majorTicks, int maxMinorSteps, double stepSize,
                                        QList<double> &minorTicks, QList<double> &mediumTicks) const
{
    const double minStep = qwtStepSize(stepSize, maxMinorSteps, base());
    if (minStep == 0.0)
        return;

    const int numTicks = qCeil(std::fabs(stepSize / minStep)) - 1;
    // An odd number of ticks has a middle one, which becomes the medium tick. A major step of 10
    // with minor steps of 1 gives 9 ticks, and index 4 is the one halfway, at 5; with minor steps
    // of 2 there are 4 ticks and no medium one.
    const int medIndex = (numTicks % 2) ? numTicks / 2 : -1;

    for (double major : majorTicks) {
        double val = major;
        for (int k = 0; k < numTicks; ++k) {
            val += minStep;
            double alignedValue = val;
            if (fuzzyEqual(val, 0.0, stepSize))
                alignedValue = 0.0;
            if (k == medIndex)
                mediumTicks += alignedValue;
            else
                minorTicks += alignedValue;
        }
    }
}
