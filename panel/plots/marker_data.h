#pragma once

#include "base/unitscale.h"
#include "plots/curve_data.h"

#include <QHash>
#include <QPointF>
#include <QString>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

class IPlotData;
class PlotModelInterface;

// One marker of a plot: where it sits on which channel's curve, whether it is a delta
// marker against a reference point, and whether it follows a tracked peak.
class MarkerData
{
public:
    enum Behaviour { Free = 0, FollowPeak = 1, SeekPeak = 2 };

    struct State
    {
        QPointF position;
        QPointF refPosition;
    };

    MarkerData(int index, const QHash<int, CurveData> &curves, int channel);

    void setModel(PlotModelInterface *model) { m_plotModel = model; }
    void updateIndex(int index) { m_index = index; }
    int index() const { return m_index; }
    int channel() const { return m_channel; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    Behaviour behaviour() const { return m_behaviour; }
    void setBehaviour(Behaviour behaviour) { m_behaviour = behaviour; }
    bool beeingMoved() const { return m_beeingMoved; }
    void setBeeingMoved(bool moved) { m_beeingMoved = moved; }
    bool isDelta() const { return m_delta; }
    // A plot without peak lists (the network analyser's S-parameters, the waveforms): there a
    // marker set to follow a peak follows the trace's highest point within the span instead.
    void setPeakLists(bool on) { m_peakLists = on; }
    void setUnitScaleX(const UnitScale &scale) { m_unitScaleX = scale; }
    void setUnitScaleY(const UnitScale &scale) { m_unitScaleY = scale; }
    State currentState() const { return m_current; }
    State previousState() const { return m_previous; }
    // Where the marker was put (by the operator, a command, its peak or a restore). A free
    // marker reads the trace at this place at every tick: the trace's point it stands on.
    double placeX() const { return m_placeX; }
    bool isDummy() const { return m_channel < 0; }

    // Whether x lies in the measured span low .. high (its edges included).
    static bool isInSpan(double x, double low, double high);
    // Whether the trace holds samples at x: after a new span it may still hold another span's,
    // or not yet reach this one's end.
    static bool traceCovers(const IPlotData &trace, double x);

    double xRange() const;
    double yRange() const;
    void setPosition(const QPointF &point);
    // Puts the marker on a line of the trace that no peak list names (a command found it): it
    // reads the line, between the samples, as a marker on a listed peak does.
    void standOnLine(const QPointF &line);
    bool standsOnLine() const { return m_onLine; }
    // A delta marker's anchor stands where the marker read a line: read again, it reads the line.
    bool anchorOnLine() const { return m_delta && m_anchorOnLine; }
    void setAnchorOnLine(bool on) { m_anchorOnLine = on; }
    void setRefPosition(const QPointF &point);
    bool setDelta(bool on);
    QPointF value() const;
    QString xValueStr() const;
    QString yValueStr() const;
    QString description() const;
    // Carries the marker's levels, its delta anchor's included, into another y unit.
    void convertY(const std::function<double(double)> &convert);
    // For a y unit change with no known conversion: the delta anchor takes the curve's
    // level at its x from the next data on.
    void rereadReferenceAtNextData() { m_referenceStale = true; }
    // A new marker whose trace is being refilled (after a new span or record) stands at x on
    // the channel with no level until the trace holds samples again and the marker model
    // places it; any placement ends the wait.
    void awaitTrace(int channel, double x);
    bool awaitsTrace() const { return m_awaitingTrace; }
    // The trace was started anew (a new measurement run, another unit): the levels read from
    // the former one, a delta anchor's too, are no reading of it. The marker keeps its place and
    // shows no level until it reads the new trace; one on a line seeks that line there, by the
    // level it read on it.
    void dropReading();

    bool isConnectedToPeak() const;
    // Set to follow a peak: on it, or seeking it again (its list renewed, the trace started
    // anew, restored from a configuration), until the operator lets it go or moves it.
    bool followsPeak() const { return m_behaviour != Free; }
    PeakData *connectedPeak() const;
    PeakData *connectToPeak(const std::shared_ptr<PeakData> &peak);
    PeakData *disconnectFromPeak();

    void moveTo(int channel, double x);
    void moveToCenter(int channel);
    bool updateFromData(int channel);
    bool moveToPeak(Qt::LayoutDirection direction, double low, double high, int channel);
    bool toMaxPeak(int channel);
    bool tryConnectToPeak(int channel);

private:
    // Dropped its reading on a line it followed and has not found that line again: the level
    // it read there tells the line from others near its place.
    bool seeksItsLine() const { return m_behaviour != Free && std::isfinite(m_lineLevel); }
    bool followsHighestPoint() const { return !m_peakLists && m_behaviour != Free; }
    // Stands on the trace's highest point within the span; false where the trace is flat there
    // or holds no sample of it.
    bool standOnHighestPoint(const IPlotData &trace);
    // A marker (or a delta marker's reference) beyond the plot's span reads no level (NaN);
    // true when either is beyond it.
    bool readsOutsideSpan();
    // What a marker standing at x reads: the trace's point there, or on a line the line.
    QPointF readingAt(const IPlotData &trace, double x, bool onLine) const;
    // The curve record of the channel (the marker's own for a negative one), or null.
    const CurveData *curveFor(int channel) const;
    int resolve(int channel) const { return channel < 0 ? m_channel : channel; }
    void rereadStaleReference(const CurveData &curve);
    double deltaStartX(double anchorX) const;
    // Where a marker on the peak stands: the line between the trace's samples.
    QPointF readingOf(const PeakData &peak) const;
    double recordBinWidth() const;

    int m_index;
    const QHash<int, CurveData> *m_curves;
    int m_channel;
    bool m_enabled = true;
    bool m_beeingMoved = false;
    Behaviour m_behaviour = Free;
    bool m_delta = false;
    bool m_peakLists = true;
    bool m_referenceStale = false;
    bool m_awaitingTrace = false;
    // Put on a line by a command; a delta marker's anchor put where the marker read a line.
    bool m_onLine = false;
    bool m_anchorOnLine = false;
    // The level was left unread because the marker or its anchor lies beyond the span; an
    // unread level otherwise means nothing is read yet.
    bool m_outsideSpan = false;
    std::weak_ptr<PeakData> m_peak;
    PlotModelInterface *m_plotModel = nullptr;
    State m_current;
    State m_previous;
    double m_placeX = 0.0;
    // The level of the line it followed when its reading was dropped; NaN once it stands
    // anywhere again.
    double m_lineLevel = std::numeric_limits<double>::quiet_NaN();
    UnitScale m_unitScaleX;
    UnitScale m_unitScaleY;
};
