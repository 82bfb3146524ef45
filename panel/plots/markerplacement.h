#pragma once

#include "plots/curve_data.h"
#include "plots/marker_data.h"

#include <QHash>
#include <QString>

#include <vector>

class PeakData;
class PlotModelInterface;

// Where a marker goes on a plot's traces. A new marker takes the strongest listed peak no other
// marker stands on, else the strongest line the lists left out, else (a plot without peak lists:
// a waveform, an S-parameter trace) the highest point no other marker stands on, else the middle
// of the axis; it waits for a trace that holds no samples yet or while an edit is on its way to
// the engine. It reads the plot's traces and markers as they are when asked and keeps nothing.
class MarkerPlacement
{
public:
    struct Plot
    {
        QHash<int, CurveData> &curves;
        const std::vector<MarkerData> &markers;
        const PlotModelInterface *plotModel; // the measured span; none: no bound
        double axisLow;                      // the visible x range
        double axisHigh;
        QString yUnit;
        bool usePeaks;
        bool editsOnTheirWay; // setting edits queued for the engine and not written yet
    };
    explicit MarkerPlacement(Plot plot);

    void placeNewMarker(MarkerData &marker, int channel);
    // A new marker that waited for its trace, once the trace holds samples again and no edit is
    // on its way to the engine.
    void placeAwaitingMarker(MarkerData &marker);
    // Places the marker on the strongest line of its channel's trace that no other marker
    // stands on (when skipMarked), if that line reads above the level given; false when
    // there is none.
    bool placeOnTraceLine(MarkerData &marker, int channel, bool skipMarked, double above) const;
    static bool isInMeasuredSpan(const PlotModelInterface *plotModel, double x);

private:
    bool isInMeasuredSpan(double x) const;
    double axisMiddle() const;
    // Whether a shown marker other than the given one stands on the peak.
    bool isPeakMarked(const PeakData &peak, const MarkerData &except) const;
    // Places the marker on the highest sample of its channel's trace within the span that no
    // other marker stands on; false when there is none.
    bool placeOnHighestPoint(MarkerData &marker, int channel) const;
    // How far from x the nearest shown marker of the channel other than the given one stands
    // (one still waiting for its trace stands nowhere); infinity when there is none.
    double distanceToNearestOtherMarker(double x, int channel, const MarkerData &except) const;
    // The curve record a marker of the channel takes: the channel's own, else (a plot of trace
    // indexes) the first trace's; the channel itself when there are no records.
    int recordChannel(int channel) const;

    Plot m_plot;
};
