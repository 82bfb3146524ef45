#include "plots/markerplacement.h"

#include "base/iplotdata.h"
#include "base/levelunits.h"
#include "plots/peak_data.h"
#include "plots/peakreading.h"
#include "plots/plotmodelinterface.h"

#include <QPointF>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <utility>

MarkerPlacement::MarkerPlacement(Plot plot) : m_plot(std::move(plot)) {}

bool MarkerPlacement::isInMeasuredSpan(const PlotModelInterface *plotModel, double x)
{
    return !plotModel || MarkerData::isInSpan(x, plotModel->xLow(), plotModel->xHigh());
}

bool MarkerPlacement::isInMeasuredSpan(double x) const
{
    return isInMeasuredSpan(m_plot.plotModel, x);
}

double MarkerPlacement::axisMiddle() const
{
    return (m_plot.axisLow + m_plot.axisHigh) * 0.5;
}

void MarkerPlacement::placeNewMarker(MarkerData &marker, int channel)
{
    // A plot of trace indexes keeps no record under the active channel: its first trace takes
    // the marker. The lookup must not add a record.
    channel = recordChannel(channel);
    auto it = m_plot.curves.find(channel);
    if (it == m_plot.curves.end())
        return;
    // A trace reset for a new span or record and not refilled yet has no sample to stand
    // on, and its peak list may still be the old span's: the marker waits for the trace.
    // So it does while an edit is on its way to the engine: a new span or centre there
    // leaves the trace shown now behind.
    if (!it->plotData() || it->plotData()->dataSize() == 0 || m_plot.editsOnTheirWay) {
        marker.awaitTrace(channel, axisMiddle());
        return;
    }
    // Which peaks carry markers is asked of the markers themselves: a peak's own count
    // may outlive a marker that moved on.
    for (PeakData *peak : it->sortedPeaks(Qt::YAxis, Qt::DescendingOrder)) {
        // The bin the spectrum holds beyond either edge of the span is no place to read.
        if (isPeakMarked(*peak, marker) || !isInMeasuredSpan(peak->value().x()))
            continue;
        if (it->setMarkerToPeak(&marker, peak->index()))
            return;
        break;
    }
    // Every listed peak carries a marker: a line the lists left out may not. A plot without
    // peak lists (a waveform, an S-parameter trace) offers its highest point.
    if (m_plot.usePeaks ? placeOnTraceLine(marker, channel, true, -DBL_MAX)
                        : placeOnHighestPoint(marker, channel))
        return;
    // A trace still being filled may not reach the span's middle yet: its nearest sample may
    // be the bin beyond the span's edge, where the marker would read nothing from then on.
    // The marker waits for the trace to reach it.
    const double middle = axisMiddle();
    if (it->plotData()->dataSize() < 2 || !MarkerData::traceCovers(*it->plotData(), middle)) {
        marker.awaitTrace(channel, middle);
        return;
    }
    marker.moveTo(channel, middle);
}

int MarkerPlacement::recordChannel(int channel) const
{
    if (m_plot.curves.isEmpty() || m_plot.curves.contains(channel))
        return channel;
    if (m_plot.curves.contains(0))
        return 0;
    const QList<int> channels = m_plot.curves.keys();
    return *std::min_element(channels.begin(), channels.end());
}

bool MarkerPlacement::placeOnHighestPoint(MarkerData &marker, int channel) const
{
    auto curve = m_plot.curves.constFind(channel);
    if (curve == m_plot.curves.constEnd() || !curve->plotData())
        return false;
    const IPlotData &trace = *curve->plotData();
    const double spacing =
        trace.dataSize() > 1 ? std::fabs(trace.dataSample(1).x() - trace.dataSample(0).x()) : 0.0;
    int best = -1;
    double bestLevel = -DBL_MAX;
    double lowest = DBL_MAX;
    double top = -DBL_MAX;
    for (unsigned i = 0; i < trace.dataSize(); ++i) {
        const QPointF point = trace.dataSample(i);
        if (!isInMeasuredSpan(point.x()))
            continue;
        lowest = std::min(lowest, point.y());
        top = std::max(top, point.y());
        if (!(point.y() > bestLevel) || distanceToNearestOtherMarker(point.x(), channel, marker) <= spacing)
            continue;
        best = static_cast<int>(i);
        bestLevel = point.y();
    }
    // A flat trace has no highest point.
    if (best < 0 || !(bestLevel > lowest))
        return false;
    const QPointF highest = trace.dataSample(static_cast<unsigned>(best));
    marker.disconnectFromPeak();
    marker.moveTo(channel, highest.x());
    marker.setPosition(highest);
    // On the trace's highest point (no other marker stands there), it follows that point.
    if (!(bestLevel < top))
        marker.setBehaviour(MarkerData::FollowPeak);
    return true;
}

double MarkerPlacement::distanceToNearestOtherMarker(double x, int channel, const MarkerData &except) const
{
    double nearest = std::numeric_limits<double>::infinity();
    for (const MarkerData &other : m_plot.markers) {
        if (&other != &except && other.isEnabled() && !other.awaitsTrace() && other.channel() == channel)
            nearest = std::min(nearest, std::fabs(other.currentState().position.x() - x));
    }
    return nearest;
}

void MarkerPlacement::placeAwaitingMarker(MarkerData &marker)
{
    if (!marker.isEnabled() || !marker.awaitsTrace() || m_plot.editsOnTheirWay)
        return;
    auto it = m_plot.curves.constFind(marker.channel());
    if (it != m_plot.curves.constEnd() && it->plotData() && it->plotData()->dataSize() > 0)
        placeNewMarker(marker, marker.channel());
}

bool MarkerPlacement::isPeakMarked(const PeakData &peak, const MarkerData &except) const
{
    // A marker within a sample of the peak's bin stands on it, attached or not.
    double near = 0.0;
    auto curve = m_plot.curves.constFind(peak.channel());
    if (curve != m_plot.curves.constEnd() && curve->plotData() && curve->plotData()->dataSize() > 1) {
        const IPlotData *data = curve->plotData();
        near = std::fabs(data->dataSample(1).x() - data->dataSample(0).x());
    }
    for (const MarkerData &other : m_plot.markers) {
        if (&other != &except && other.isEnabled() && !other.awaitsTrace() && other.connectedPeak() == &peak)
            return true;
    }
    return distanceToNearestOtherMarker(peak.value().x(), peak.channel(), except) < near;
}

bool MarkerPlacement::placeOnTraceLine(MarkerData &marker, int channel, bool skipMarked, double above) const
{
    auto curve = m_plot.curves.constFind(channel);
    if (curve == m_plot.curves.constEnd() || !curve->plotData() || curve->plotData()->dataSize() < 3)
        return false;
    const IPlotData &trace = *curve->plotData();
    // A line's main lobe spans a few samples: a marker within them stands on it.
    const double lobe = 3.0 * std::fabs(trace.dataSample(1).x() - trace.dataSample(0).x());
    const auto taken = [&](double x) { return distanceToNearestOtherMarker(x, channel, marker) < lobe; };
    // Only lines of the span shown: a trace being refilled may still hold samples of another.
    const double low = m_plot.plotModel ? m_plot.plotModel->xLow() : -DBL_MAX;
    const double high = m_plot.plotModel ? m_plot.plotModel->xHigh() : DBL_MAX;
    const int i = peakReading::strongestMaximum(
        trace, [&](double x) { return x < low || x > high || (skipMarked && taken(x)); });
    if (i < 0)
        return false;
    const QPointF line = peakReading::interpolated(
        trace, trace.dataSample(static_cast<unsigned>(i)), levelUnits::levelUnitOf(m_plot.yUnit),
        m_plot.plotModel ? m_plot.plotModel->recordBinWidth() : 0.0);
    if (!(line.y() > above) || std::fabs(line.x() - marker.currentState().position.x()) < lobe / 3.0)
        return false;
    marker.disconnectFromPeak();
    marker.moveTo(channel, line.x());
    marker.standOnLine(line);
    return true;
}
