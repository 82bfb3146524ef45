/*
 * Tracks a channel's peaks from one peak list to the next. receiveNewPeaks empties the
 * subscription's queue and hands the newest valid list to setPeaks, which moves known peaks, drops
 * lost ones and adds new ones. Peaks are shared objects, so a marker tied to one by
 * setMarkerToPeak can follow it. The order in which they are held is that of tracking, not of x or
 * height.
 */
#include "plots/curve_data.h"

#include "base/funchelpers.h"
#include "base/levelunits.h"
#include "logger.h"
#include "plots/marker_data.h"
#include "plots/plotmodelinterface.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Index of the first point whose x is not below x; -1 when there is none.
int findNextPeak(const std::vector<signalAnalyzer::Point> &points, double x)
{
    // A binary search, so the points must be in ascending x.
    auto it = std::lower_bound(points.cbegin(), points.cend(), x,
                               [](const signalAnalyzer::Point &p, double v) { return p.x < v; });
    return it == points.cend() ? -1 : static_cast<int>(it - points.cbegin());
}

} // namespace

CurveData::CurveData(PlotModelInterface *plotModel, int channel, IPlotData *plotData)
    : m_plotModel(plotModel), m_channel(channel), m_plotData(plotData)
{
}

bool CurveData::isEmpty() const
{
    return m_channel < 0 && !m_plotData;
}

bool CurveData::hasPeaks() const
{
    return !m_peaks.isEmpty();
}

void CurveData::reset()
{
    m_peaks.clear();
    m_listed = false;
}

void CurveData::setOrderPeaks(const signalAnalyzer::SubscriptionOrder &order)
{
    m_orderPeaks = order;
}

void CurveData::receiveNewPeaks()
{
    if (m_orderPeaks.isEmpty())
        return;
    const unsigned run = m_orderPeaks.generation();
    signalAnalyzer::ParameterXY list;
    signalAnalyzer::ParameterXY newest;
    bool found = false;
    // The timeout of 0 makes this end as soon as the queue is empty.
    while (m_orderPeaks.receive(list, 0)) {
        // Lists of an earlier generation are still taken off the queue, but not kept.
        if (list.generation() < run)
            continue;
        newest = std::move(list);
        found = true;
    }
    if (found)
        setPeaks(newest);
}

void CurveData::setPeaks(const signalAnalyzer::ParameterXY &list)
{
    // Set for an empty list too: the wait for a list is over even if it holds no peaks.
    m_listed = true;
    // A copy, because matched points are taken out of it below and what remains becomes new peaks.
    std::vector<signalAnalyzer::Point> fresh(list.buffer(), list.buffer() + list.size());
    const double ySpan = m_plotModel ? m_plotModel->yHigh() - m_plotModel->yLow() : 0.0;
    const QPointF epsilon = peakTolerance();

    for (int i = 0; i < m_peaks.size();) {
        PeakData &peak = *m_peaks[i];
        peak.setEpsilon(epsilon);
        const int e = findNextPeak(fresh, peak.value().x());
        int candidates[2] = {-1, -1};
        int count = 0;
        if (e >= 0) {
            // Only the neighbours on either side of the old x are considered, and each must also
            // pass the peak's own nearness test.
            for (int pos : {e - 1, e}) {
                if (pos >= 0 && peak.isNear(QPointF(fresh[pos].x, fresh[pos].y)))
                    candidates[count++] = pos;
            }
        }
        if (count == 0) {
            m_peaks.removeAt(i);
            // The index stays, as the next peak has moved into this place.
            continue;
        }
        int best = candidates[0];
        if (count == 2 && fresh[candidates[1]].y > fresh[best].y)
            best = candidates[1];
        // With a single candidate, other equals best and the comparison below changes nothing.
        const int other = (count == 2 && best == candidates[0]) ? candidates[1] : candidates[0];
        int chosen = best;
        // The higher point wins unless the heights are about equal; then the one nearer in x does.
        // With a y span of 90 the limit is 3, so heights 10 and 12 are decided by x, 10 and 20 by
        // height.
        const bool similarHeight = std::fabs(fresh[best].y - fresh[other].y) <= ySpan / 30.0;
        if (similarHeight &&
            std::fabs(fresh[other].x - peak.value().x()) < std::fabs(fresh[best].x - peak.value().x()))
            chosen = other;
        peak.updateCoordinate(QPointF(fresh[chosen].x, fresh[chosen].y));
        // A point taken once cannot match a second peak, and erasing keeps the rest in order for
        // the next search.
        fresh.erase(fresh.begin() + chosen);
        peak.updateIndex(i);
        ++i;
    }
    for (size_t pos = 0; pos < fresh.size(); ++pos) {
        auto peak = std::make_shared<PeakData>(static_cast<int>(pos), m_channel,
                                               QPointF(fresh[pos].x, fresh[pos].y), epsilon, this);
        m_peaks.append(peak);
        // The index becomes the place in m_peaks, which differs from the place among the leftover
        // points once older peaks were kept.
        peak->updateIndex(m_peaks.size() - 1);
    }
}

QPointF CurveData::peakTolerance() const
{
    const double xSpan = m_plotModel ? m_plotModel->xHigh() - m_plotModel->xLow() : 0.0;
    const double ySpan = m_plotModel ? m_plotModel->yHigh() - m_plotModel->yLow() : 0.0;
    const levelUnits::LevelUnit unit =
        m_plotModel ? levelUnits::levelUnitOf(m_plotModel->unitName()) : levelUnits::LevelUnit::Other;
    // A linear level (W, V) may stand far above the axis (a tone above the reference level), and
    // its steps from one list to the next grow with it: a peak is known by its place alone.
    if (unit == levelUnits::LevelUnit::Watt || unit == levelUnits::LevelUnit::Volt)
        return QPointF(xSpan / 90.0, std::numeric_limits<double>::infinity());
    // An x span of 900 and a y span of 100 allow a move of 10 in each direction.
    return QPointF(xSpan / 90.0, ySpan / 10.0);
}

// The plain pointers don't keep the peaks alive: a later setPeaks or reset can release them. Use
// sharedPeaks to hold on to a peak for longer.
QList<PeakData *> CurveData::peaks() const
{
    QList<PeakData *> out;
    out.reserve(m_peaks.size());
    for (const auto &peak : m_peaks)
        out.append(peak.get());
    return out;
}

QList<std::weak_ptr<PeakData>> CurveData::sharedPeaks() const
{
    QList<std::weak_ptr<PeakData>> out;
    out.reserve(m_peaks.size());
    for (const auto &peak : m_peaks)
        out.append(peak);
    return out;
}

QList<PeakData *> CurveData::sortedPeaks(Qt::Axis axis, Qt::SortOrder order) const
{
    // Sorts a copy, so a position in the result is not an index for setMarkerToPeak.
    QList<PeakData *> out = peaks();
    const bool descending = order == Qt::DescendingOrder;
    std::stable_sort(out.begin(), out.end(), [axis, descending](const PeakData *a, const PeakData *b) {
        const QPointF va = a->value();
        const QPointF vb = b->value();
        if (axis == Qt::XAxis)
            return descending ? va.x() > vb.x() : va.x() < vb.x();
        if (axis == Qt::YAxis)
            return descending ? va.y() > vb.y() : va.y() < vb.y();
        return descending ? (va.x() > vb.x() && va.y() > vb.y()) : (va.x() < vb.x() && va.y() < vb.y());
    });
    return out;
}

bool CurveData::setMarkerToPeak(MarkerData *marker, int peakIndex)
{
    if (!marker) {
        Logger::instance().critical("Marker is nullptr", LOGGER_LOCATION);
        return false;
    }
    if (peakIndex < 0 || peakIndex >= m_peaks.size()) {
        Logger::instance().critical(QString("PeakIndex %1 - is invalid").arg(peakIndex), LOGGER_LOCATION);
        return false;
    }
    const std::shared_ptr<PeakData> &peak = m_peaks[peakIndex];
    PeakData *old = marker->connectToPeak(peak);
    // Connecting a marker again to the peak it already had leaves the flag as it is.
    if (old != peak.get())
        peak->setHasConnectedMarker(true);
    return true;
}

void CurveData::convertPeaksY(const std::function<double(double)> &convert)
{
    // Copies of this object can hold the same peaks, so converting through two of them would
    // convert those peaks twice.
    for (const std::shared_ptr<PeakData> &peak : qAsConst(m_peaks))
        peak->convertY(convert);
}
