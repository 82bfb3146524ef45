#pragma once

#include "measureCore.h"
#include "plots/peak_data.h"

#include <QList>

#include <memory>

class IPlotData;
class MarkerData;
class PlotModelInterface;

// A channel's curve as the marker model sees it: the plot's curve data, the peak
// list subscription and the peaks tracked so far. Copies share the peaks.
class CurveData
{
public:
    CurveData() = default;
    CurveData(PlotModelInterface *plotModel, int channel, IPlotData *plotData);

    IPlotData *plotData() const { return m_plotData; }
    int channel() const { return m_channel; }
    bool isEmpty() const;
    bool hasPeaks() const;
    // Drops the tracked peaks: their list is no list of the trace any more.
    void reset();
    // A peak list is subscribed to and none was taken since the last reset.
    bool awaitsPeakList() const { return !m_orderPeaks.isEmpty() && !m_listed; }
    // Carries every tracked peak into another y unit.
    void convertPeaksY(const std::function<double(double)> &convert);
    signalAnalyzer::SubscriptionOrder &orderPeaks() { return m_orderPeaks; }
    void setOrderPeaks(const signalAnalyzer::SubscriptionOrder &order);
    // Takes the newest queued peak list, without waiting: lists queued before it are out of
    // date, and those of an earlier measurement run (another span, another record) are no
    // lists of the trace shown.
    void receiveNewPeaks();
    // Matches the new points to the tracked peaks, so that a drifting peak keeps its
    // identity; peaks without a near point are dropped, unmatched points are added.
    void setPeaks(const signalAnalyzer::ParameterXY &list);
    QList<PeakData *> peaks() const;
    QList<std::weak_ptr<PeakData>> sharedPeaks() const;
    QList<PeakData *> sortedPeaks(Qt::Axis axis, Qt::SortOrder order) const;
    bool setMarkerToPeak(MarkerData *marker, int peakIndex);

private:
    // How far a listed peak may move from one list to the next and still be the same peak.
    QPointF peakTolerance() const;

    PlotModelInterface *m_plotModel = nullptr;
    int m_channel = -1;
    IPlotData *m_plotData = nullptr;
    signalAnalyzer::SubscriptionOrder m_orderPeaks;
    QList<std::shared_ptr<PeakData>> m_peaks;
    bool m_listed = false;
};
