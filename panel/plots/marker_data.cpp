#include "plots/marker_data.h"

#include "base/iplotdata.h"
#include "base/levelunits.h"
#include "plots/peakreading.h"
#include "plots/plotmodelinterface.h"

#include <QCoreApplication>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

constexpr double rangeWithoutModelX = 1000.0;
constexpr double rangeWithoutModelY = 100.0;
// A new delta marker stands this share of the plot's x range beside its anchor.
constexpr double deltaOffsetShare = 0.05;
constexpr double followTolerance = 600.0;
constexpr double farAbove = 1e20;

} // namespace

MarkerData::MarkerData(int index, const QHash<int, CurveData> &curves, int channel)
    : m_index(index), m_curves(&curves), m_channel(channel), m_unitScaleX(UnitHertz, 5),
      m_unitScaleY(UnitDbm, 3)
{
    moveToCenter(channel);
}

const CurveData *MarkerData::curveFor(int channel) const
{
    if (!m_curves)
        return nullptr;
    auto it = m_curves->constFind(resolve(channel));
    return it == m_curves->constEnd() ? nullptr : &it.value();
}

double MarkerData::xRange() const
{
    return m_plotModel ? m_plotModel->xHigh() - m_plotModel->xLow() : rangeWithoutModelX;
}

double MarkerData::recordBinWidth() const
{
    return m_plotModel ? m_plotModel->recordBinWidth() : 0.0;
}

double MarkerData::yRange() const
{
    return m_plotModel ? m_plotModel->yHigh() - m_plotModel->yLow() : rangeWithoutModelY;
}

void MarkerData::setPosition(const QPointF &point)
{
    m_previous.position = m_current.position;
    m_current.position = point;
    m_placeX = point.x();
    m_lineLevel = std::numeric_limits<double>::quiet_NaN();
    m_onLine = false;
    m_beeingMoved = false;
    m_awaitingTrace = false;
    m_outsideSpan = false;
}

void MarkerData::standOnLine(const QPointF &line)
{
    setPosition(line);
    m_onLine = true;
}

void MarkerData::awaitTrace(int channel, double x)
{
    m_channel = resolve(channel);
    setPosition(QPointF(x, std::numeric_limits<double>::quiet_NaN()));
    m_awaitingTrace = true;
}

void MarkerData::dropReading()
{
    if (m_behaviour != Free && std::isfinite(m_current.position.y()))
        m_lineLevel = m_current.position.y();
    m_current.position.setY(std::numeric_limits<double>::quiet_NaN());
    m_outsideSpan = false;
    if (!m_delta)
        return;
    m_current.refPosition.setY(std::numeric_limits<double>::quiet_NaN());
    m_referenceStale = true;
}

void MarkerData::setRefPosition(const QPointF &point)
{
    m_previous.refPosition = m_current.refPosition;
    m_current.refPosition = point;
    m_beeingMoved = false;
}

bool MarkerData::setDelta(bool on)
{
    if (on == m_delta)
        return false;
    m_delta = on;
    if (on) {
        // The anchor stands where the marker stood, on the line it read if it read one: read
        // again (a new trace), it reads that line, as a marker on it does.
        m_anchorOnLine = m_onLine || (followsPeak() && m_peakLists);
        m_onLine = false;
        m_current.refPosition = m_current.position;
        // An anchor put where nothing is read yet (a new trace) takes its level from the data.
        if (std::isnan(m_current.refPosition.y()))
            m_referenceStale = true;
        m_current.position.setX(deltaStartX(m_current.position.x()));
        m_placeX = m_current.position.x();
        m_behaviour = Free;
    }
    return true;
}

// Beside the anchor by a share of the measured span, to the right unless that leaves the
// span: an offset scaled by the frequency itself would leave a narrow span at once.
double MarkerData::deltaStartX(double anchorX) const
{
    const double offset = deltaOffsetShare * xRange();
    if (!m_plotModel)
        return anchorX + offset;
    const double low = m_plotModel->xLow();
    const double high = m_plotModel->xHigh();
    if (anchorX + offset <= high)
        return anchorX + offset;
    if (anchorX - offset >= low)
        return anchorX - offset;
    return anchorX;
}

QPointF MarkerData::value() const
{
    return m_delta ? m_current.position - m_current.refPosition : m_current.position;
}

QString MarkerData::xValueStr() const
{
    return m_unitScaleX.formatValue(value().x());
}

QString MarkerData::yValueStr() const
{
    // Nothing measured yet where it will stand, or where it stands.
    if (m_awaitingTrace)
        return QString();
    if (std::isnan(value().y()))
        return m_outsideSpan ? QCoreApplication::translate("MarkerData", "outside the span") : QString();
    if (m_delta)
        return levelUnits::formatLevelDifference(m_unitScaleY, value().y());
    return m_unitScaleY.formatValue(value().y());
}

QString MarkerData::description() const
{
    QString text;
    if (m_delta)
        text += QChar(0x2206);
    if (followsPeak())
        text += QChar(0x2191);
    return text;
}

void MarkerData::convertY(const std::function<double(double)> &convert)
{
    for (State *state : {&m_current, &m_previous}) {
        state->position.setY(convert(state->position.y()));
        state->refPosition.setY(convert(state->refPosition.y()));
    }
    if (std::isfinite(m_lineLevel))
        m_lineLevel = convert(m_lineLevel);
}

void MarkerData::rereadStaleReference(const CurveData &curve)
{
    if (!m_referenceStale || !curve.plotData())
        return;
    m_referenceStale = false;
    // The anchor keeps its place; its level is what a marker standing there reads.
    if (m_delta)
        m_current.refPosition.setY(
            readingAt(*curve.plotData(), m_current.refPosition.x(), m_anchorOnLine).y());
}

bool MarkerData::isConnectedToPeak() const
{
    return m_behaviour == FollowPeak && !m_peak.expired();
}

PeakData *MarkerData::connectedPeak() const
{
    return m_peak.lock().get();
}

PeakData *MarkerData::connectToPeak(const std::shared_ptr<PeakData> &peak)
{
    m_behaviour = FollowPeak;
    PeakData *old = connectedPeak();
    // The peak left behind no longer carries this marker, or new markers would pass it over.
    if (old && old != peak.get())
        old->setHasConnectedMarker(false);
    m_peak = peak;
    if (peak) {
        m_channel = peak->channel();
        setPosition(readingOf(*peak));
    }
    return old;
}

QPointF MarkerData::readingAt(const IPlotData &trace, double x, bool onLine) const
{
    const QPointF here = trace.interpolatedPoint(QPointF(x, 0.0));
    if (!onLine)
        return here;
    // The line's strongest sample within a sample or two (a finer resolution narrows the line
    // beside the place read before), read between the samples.
    return peakReading::lineAt(trace, here, levelUnits::levelUnitOf(m_unitScaleY.unitName()),
                               recordBinWidth());
}

QPointF MarkerData::readingOf(const PeakData &peak) const
{
    const CurveData *curve = curveFor(peak.channel());
    if (!curve || !curve->plotData())
        return peak.value();
    return peakReading::interpolated(*curve->plotData(), peak.value(),
                                     levelUnits::levelUnitOf(m_unitScaleY.unitName()), recordBinWidth());
}

PeakData *MarkerData::disconnectFromPeak()
{
    m_behaviour = Free;
    std::shared_ptr<PeakData> peak = m_peak.lock();
    if (peak)
        peak->setHasConnectedMarker(false);
    m_peak.reset();
    return peak.get();
}

void MarkerData::moveTo(int channel, double x)
{
    const CurveData *curve = curveFor(channel);
    if (!curve || !curve->plotData())
        return;
    m_channel = curve->channel() >= 0 ? curve->channel() : resolve(channel);
    IPlotData *data = curve->plotData();
    const int i = data->closePointIndex(Qt::LayoutDirectionAuto, QPointF(x, farAbove));
    // An empty trace (refilled after a new span) has no sample to stand on.
    if (i < 0 || i >= static_cast<int>(data->dataSize()))
        return;
    setPosition(data->dataSample(static_cast<unsigned>(i)));
}

void MarkerData::moveToCenter(int channel)
{
    const CurveData *curve = curveFor(channel);
    if (!curve || !curve->plotData())
        return;
    m_channel = resolve(channel);
    setPosition(curve->plotData()->middlePoint());
}

bool MarkerData::isInSpan(double x, double low, double high)
{
    // Rounding of the span's edges must not take a marker typed onto an edge out of it.
    const double slack = 1e-9 * std::fabs(high - low);
    return x >= low - slack && x <= high + slack;
}

bool MarkerData::traceCovers(const IPlotData &trace, double x)
{
    const unsigned count = static_cast<unsigned>(trace.dataSize());
    if (count < 2)
        return count == 1;
    const double first = trace.dataSample(0).x();
    const double last = trace.dataSample(count - 1).x();
    const double bin = std::fabs(trace.dataSample(1).x() - first);
    return x >= first - bin && x <= last + bin;
}

bool MarkerData::readsOutsideSpan()
{
    if (!m_plotModel)
        return false;
    const double low = m_plotModel->xLow();
    const double high = m_plotModel->xHigh();
    if (!(high > low))
        return false;
    const bool markerOut = !isInSpan(m_placeX, low, high);
    const bool referenceOut = m_delta && !isInSpan(m_current.refPosition.x(), low, high);
    m_outsideSpan = markerOut || referenceOut;
    if (!m_outsideSpan)
        return false;
    // No level is read where nothing is measured: the trace's last level would pass for one.
    if (markerOut)
        m_current.position.setY(std::numeric_limits<double>::quiet_NaN());
    if (referenceOut) {
        m_current.refPosition.setY(std::numeric_limits<double>::quiet_NaN());
        // Read again once the span takes it in.
        m_referenceStale = true;
    }
    return true;
}

bool MarkerData::updateFromData(int channel)
{
    if (!m_enabled || m_beeingMoved)
        return false;
    const CurveData *curve = curveFor(channel);
    if (!curve || m_awaitingTrace)
        return false;
    // As a marker on a spectrum's highest peak follows the peak, one put on the highest point
    // of a trace without peak lists follows that point from picture to picture.
    const IPlotData *trace = curve->plotData();
    if (followsHighestPoint() && trace && standOnHighestPoint(*trace))
        return true;
    if (readsOutsideSpan())
        return true;
    // A trace started anew for another span holds no sample yet: the marker reads no level
    // from it until it does.
    if (!trace || trace->dataSize() == 0)
        return false;
    if (isConnectedToPeak()) {
        rereadStaleReference(*curve);
        setPosition(readingOf(*connectedPeak()));
        return true;
    }
    // The peak it followed is gone (its list was renewed, in another unit or after a pause):
    // the marker looks for it again instead of standing free.
    if (m_behaviour == FollowPeak)
        m_behaviour = SeekPeak;
    // Seeking its line in a new picture, it waits for the picture's first peak list: where it
    // stands, a line narrower than the former picture's (a finer resolution) may leave noise.
    if (seeksItsLine() && curve->awaitsPeakList())
        return false;
    // Until its peak is found again the marker reads the trace where it stands.
    if (curve->hasPeaks() && m_behaviour == SeekPeak && tryConnectToPeak(channel)) {
        rereadStaleReference(*curve);
        return true;
    }
    m_channel = resolve(channel);
    // A trace being refilled that does not reach the marker or its anchor yet has no level to
    // read there: none is shown until it does.
    const bool anchorPending = m_delta && m_referenceStale && !traceCovers(*trace, m_current.refPosition.x());
    if (!traceCovers(*trace, m_placeX) || anchorPending) {
        const bool shown = !std::isnan(m_current.position.y());
        m_current.position = QPointF(m_placeX, std::numeric_limits<double>::quiet_NaN());
        return shown;
    }
    rereadStaleReference(*curve);
    // A free marker reads the trace's point it stands on: its own place and the trace's
    // level there, or on a line a command put it on the line's.
    m_current.position = readingAt(*trace, m_placeX, m_onLine);
    return true;
}

bool MarkerData::standOnHighestPoint(const IPlotData &trace)
{
    const bool spanKnown = m_plotModel && m_plotModel->xHigh() > m_plotModel->xLow();
    int best = -1;
    double lowest = DBL_MAX;
    for (unsigned i = 0; i < trace.dataSize(); ++i) {
        const QPointF point = trace.dataSample(i);
        if (spanKnown && !isInSpan(point.x(), m_plotModel->xLow(), m_plotModel->xHigh()))
            continue;
        lowest = std::min(lowest, point.y());
        if (best < 0 || point.y() > trace.dataSample(static_cast<unsigned>(best)).y())
            best = static_cast<int>(i);
    }
    if (best < 0 || !(trace.dataSample(static_cast<unsigned>(best)).y() > lowest))
        return false;
    const Behaviour following = m_behaviour;
    setPosition(trace.dataSample(static_cast<unsigned>(best)));
    m_behaviour = following;
    return true;
}

bool MarkerData::moveToPeak(Qt::LayoutDirection direction, double low, double high, int channel)
{
    const CurveData *found = curveFor(channel);
    if (!found)
        return false;
    CurveData curve = *found;
    const bool right = direction == Qt::LeftToRight;
    const QList<PeakData *> sorted =
        curve.sortedPeaks(Qt::XAxis, right ? Qt::AscendingOrder : Qt::DescendingOrder);
    // Where the marker stands on the curve; a delta marker's offset from its anchor is
    // no place on the x axis. A marker on a peak stands between bins, beside the bin of its
    // own peak: the peak's own bin keeps that peak out of the walk.
    const PeakData *own = isConnectedToPeak() ? connectedPeak() : nullptr;
    const double x = own ? own->value().x() : m_current.position.x();
    for (PeakData *peak : sorted) {
        const double px = peak->value().x();
        if (right) {
            if (px < low)
                continue;
            if (px > high)
                break;
            if (px > x)
                return curve.setMarkerToPeak(this, peak->index());
        } else {
            if (px > high)
                continue;
            if (px < low)
                break;
            if (px < x)
                return curve.setMarkerToPeak(this, peak->index());
        }
    }
    return false;
}

bool MarkerData::toMaxPeak(int channel)
{
    const CurveData *found = curveFor(channel);
    if (!found || found->isEmpty() || !found->hasPeaks())
        return false;
    CurveData curve = *found;
    m_channel = resolve(channel);
    const QList<PeakData *> sorted = curve.sortedPeaks(Qt::YAxis, Qt::DescendingOrder);
    curve.setMarkerToPeak(this, sorted.first()->index());
    return true;
}

bool MarkerData::tryConnectToPeak(int channel)
{
    const CurveData *found = curveFor(channel);
    if (!found)
        return false;
    CurveData curve = *found;
    PeakData *best = nullptr;
    double bestY = -DBL_MAX;
    // Where the marker stands (a delta marker's value is an offset from its reference), at the
    // level of the line it followed before a new picture: a far stronger line nearby is not the
    // one it stood on, and where it stands a narrower line may leave noise. One with no level of
    // its own otherwise (beyond the span before) takes the level the trace has there.
    QPointF place = m_current.position;
    if (seeksItsLine())
        place.setY(m_lineLevel);
    else if (std::isnan(place.y()) && curve.plotData() && curve.plotData()->dataSize() > 0)
        place.setY(curve.plotData()->precisePointValue(place, xRange() / followTolerance).y());
    // Without a trace a marker is near a peak by its place alone.
    const bool levelKnown = !std::isnan(place.y());
    double bestDistance = DBL_MAX;
    for (PeakData *peak : curve.peaks()) {
        const QPointF probe(place.x(), levelKnown ? place.y() : peak->value().y());
        if (!peak->isNear(probe))
            continue;
        // The strongest near peak; without a level of its own, the nearest.
        const double distance = std::fabs(peak->value().x() - place.x());
        if (levelKnown ? peak->value().y() > bestY : distance < bestDistance) {
            bestY = peak->value().y();
            bestDistance = distance;
            best = peak;
        }
    }
    if (!best)
        return false;
    return curve.setMarkerToPeak(this, best->index());
}
