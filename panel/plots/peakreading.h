#pragma once

#include "base/levelunits.h"

#include <QPointF>

#include <functional>

class IPlotData;

// The level and frequency of a spectral line read between the samples of its trace. A line
// between two bins shows in its strongest bin lower than it is (the window's scalloping,
// up to about 1.4 dB) and off its frequency; the engine's peak lists carry that bin. The
// reading fits a parabola through the strongest bin and its two neighbours in the power
// raised to a small exponent, in which the main lobe of the default Blackman window is
// nearly a parabola: its vertex is the line's frequency and level, the same level the
// engine's amplitude readout sums from the lobe's bins.
namespace peakReading {

// The power exponent of the fit: with it the Blackman lobe's vertex reads the line's level
// within 0.002 dB at any offset from the bins, the Blackman-Harris family within 0.02 dB.
constexpr double lobeExponent = 0.065;

// The line near the trace point binPeak (levels in the unit given), interpolated between
// the samples of the trace; binPeak itself when the trace has no local maximum within a
// sample of it, the maximum is its first or last sample, or the samples are no bins
// (samplesAreBins with the bin width given; 0 takes them for bins).
QPointF interpolated(const IPlotData &trace, const QPointF &binPeak, levelUnits::LevelUnit unit,
                     double binWidth = 0.0);

// The level of the line a marker stands on at place: interpolated as above where the samples
// are bins; on a trace reduced for display, the level of the strongest sample within a sample
// or two of the place (a group's strongest bin), at the place itself. place itself when no
// maximum is within reach.
QPointF lineAt(const IPlotData &trace, const QPointF &place, levelUnits::LevelUnit unit, double binWidth);

// Whether neighbouring samples of the trace are neighbouring bins of an analysis whose bins
// are 1 to 2 times binWidth apart. A spectrum reduced for display holds the minimum and
// maximum of each group of bins instead: its samples are 2 or more bin widths apart, and a
// parabola through them follows no line's lobe (it reads up to dB above every bin). True
// when binWidth is not positive (not known) or the trace has fewer than two samples.
bool samplesAreBins(const IPlotData &trace, double binWidth);

// The strongest sample of the trace that stands above its neighbours and that skip does not
// pass over (skip gets the sample's x); -1 when there is none. The engine's peak lists leave
// out lines on a coarse trace (one line per stretch of bins, none by a span's edge).
int strongestMaximum(const IPlotData &trace, const std::function<bool(double)> &skip);

} // namespace peakReading
