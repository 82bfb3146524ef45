#include "plots/peakreading.h"

#include "base/iplotdata.h"

#include <cmath>

namespace peakReading {

namespace {

// How far the search may step from the listed bin to the trace's own maximum: the trace of
// a later block may hold the line a bin aside.
constexpr int maximumSteps = 2;
// Relative rounding allowed in comparing a trace's sample spacing with a bin width.
constexpr double spacingRounding = 1e-6;

// The power raised to the fit's exponent, from a level in the unit; levels in any unit other
// than watts and volts are logarithmic (dBm, dB).
double compressed(double level, levelUnits::LevelUnit unit)
{
    switch (unit) {
    case levelUnits::LevelUnit::Watt:
        return std::pow(std::fabs(level), lobeExponent);
    case levelUnits::LevelUnit::Volt:
        return std::pow(std::fabs(level), 2.0 * lobeExponent);
    default:
        return std::pow(10.0, lobeExponent * level / 10.0);
    }
}

double expanded(double value, levelUnits::LevelUnit unit)
{
    switch (unit) {
    case levelUnits::LevelUnit::Watt:
        return std::pow(value, 1.0 / lobeExponent);
    case levelUnits::LevelUnit::Volt:
        return std::pow(value, 0.5 / lobeExponent);
    default:
        return 10.0 / lobeExponent * std::log10(value);
    }
}

// The sample nearest x.
int nearestSample(const IPlotData &trace, double x)
{
    const int count = static_cast<int>(trace.dataSize());
    int i = trace.closePointIndex(Qt::LayoutDirectionAuto, QPointF(x, 0.0));
    if (i < 0)
        i = 0;
    if (i >= count)
        i = count - 1;
    if (i + 1 < count && std::fabs(trace.dataSample(i + 1).x() - x) < std::fabs(trace.dataSample(i).x() - x))
        ++i;
    return i;
}

// The local maximum reached by climbing from sample i; -1 when it is not a maximum within
// reach or lies at either end of the trace.
int climb(const IPlotData &trace, int i)
{
    const int count = static_cast<int>(trace.dataSize());
    for (int step = 0; step <= maximumSteps; ++step) {
        if (i <= 0 || i >= count - 1)
            return -1;
        const double here = trace.dataSample(i).y();
        const double left = trace.dataSample(i - 1).y();
        const double right = trace.dataSample(i + 1).y();
        if (here >= left && here >= right)
            return i;
        i += right > left ? 1 : -1;
    }
    return -1;
}

// Sample i stands above the samples distance away on either side (strictly on the left, and
// on the right too at the trace's first sample, so a flat stretch holds no line). A line's
// strongest bin stands above the bins two away; a bump on a stronger line's skirt does not.
bool standsAbove(const IPlotData &trace, int i, int distance)
{
    const int count = static_cast<int>(trace.dataSize());
    const bool hasLeft = i - distance >= 0;
    const bool hasRight = i + distance < count;
    const double here = trace.dataSample(i).y();
    if (hasLeft && !(here > trace.dataSample(i - distance).y()))
        return false;
    if (!hasRight)
        return hasLeft || i - 1 >= 0;
    const double right = trace.dataSample(i + distance).y();
    return hasLeft ? here >= right : here > right;
}

} // namespace

bool samplesAreBins(const IPlotData &trace, double binWidth)
{
    if (!(binWidth > 0.0) || trace.dataSize() < 2)
        return true;
    const double spacing = std::fabs(trace.dataSample(1).x() - trace.dataSample(0).x());
    // A whole record's FFT has bins just under 2 widths apart at most; a reduced trace's
    // samples lie 2 or more apart. The margin covers rounding only.
    return spacing < 2.0 * binWidth * (1.0 - spacingRounding);
}

QPointF interpolated(const IPlotData &trace, const QPointF &binPeak, levelUnits::LevelUnit unit,
                     double binWidth)
{
    if (trace.dataSize() < 3 || !samplesAreBins(trace, binWidth))
        return binPeak;
    const int i = climb(trace, nearestSample(trace, binPeak.x()));
    if (i < 0)
        return binPeak;
    const QPointF left = trace.dataSample(i - 1);
    const QPointF centre = trace.dataSample(i);
    const QPointF right = trace.dataSample(i + 1);
    const double ql = compressed(left.y(), unit);
    const double qc = compressed(centre.y(), unit);
    const double qr = compressed(right.y(), unit);
    const double curvature = ql - 2.0 * qc + qr;
    if (!(curvature < 0.0) || !std::isfinite(curvature))
        return binPeak;
    // The vertex lies within half a sample of the strongest one.
    double offset = 0.5 * (ql - qr) / curvature;
    offset = std::fmax(-0.5, std::fmin(0.5, offset));
    const double top = qc - 0.25 * (ql - qr) * offset;
    const double step = offset >= 0.0 ? right.x() - centre.x() : centre.x() - left.x();
    const double level = expanded(top, unit);
    if (!std::isfinite(level))
        return binPeak;
    return QPointF(centre.x() + offset * step, level);
}

QPointF lineAt(const IPlotData &trace, const QPointF &place, levelUnits::LevelUnit unit, double binWidth)
{
    if (trace.dataSize() < 3)
        return place;
    if (samplesAreBins(trace, binWidth))
        return interpolated(trace, place, unit, binWidth);
    // Between a line's sample and the noise's beside it, the straight line through them reads
    // a level neither has.
    const int i = climb(trace, nearestSample(trace, place.x()));
    return i < 0 ? place : QPointF(place.x(), trace.dataSample(i).y());
}

int strongestMaximum(const IPlotData &trace, const std::function<bool(double)> &skip)
{
    const int count = static_cast<int>(trace.dataSize());
    int best = -1;
    double bestLevel = 0.0;
    for (int i = 0; i < count; ++i) {
        if (!standsAbove(trace, i, 1) || !standsAbove(trace, i, 2))
            continue;
        const double here = trace.dataSample(i).y();
        if ((best < 0 || here > bestLevel) && !(skip && skip(trace.dataSample(i).x()))) {
            best = i;
            bestLevel = here;
        }
    }
    return best;
}

} // namespace peakReading
