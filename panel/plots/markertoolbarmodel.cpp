#include "plots/markertoolbarmodel.h"

#include "base/iplotdata.h"
#include "base/levelunits.h"
#include "base/translationloader.h"
#include "base/unitscale.h"
#include "engine/instrumentmodel.h"
#include "logger.h"
#include "plots/markerplacement.h"
#include "plots/markerslots.h"
#include "plots/plotmodelinterface.h"

#include "base/funchelpers.h"
#include "mathHelpers.h"

#include <cfloat>
#include <cmath>
#include <functional>
#include <utility>

namespace {

// Even codes belong to markers and odd ones to reference points, so the two never clash: slot 3
// uses 6 here and 7 in deltaCode.
constexpr int mainCode(int slot)
{
    return 2 * slot;
}

constexpr int deltaCode(int slot)
{
    return 2 * slot + 1;
}

} // namespace

MarkerToolBarModel::MarkerToolBarModel(PlotModelInterface *plotModel)
    : m_plotModel(plotModel), m_dummyMarker(-1, m_curves, -1)
{
    // Without an instrument nothing is connected and m_activeChannel stays -1.
    InstrumentModel *instrument = instrumentModel();
    if (!instrument)
        return;
    // onActiveChannelChanged compares against this value, so it has to be known before the first
    // signal arrives.
    m_activeChannel = instrument->activeChannel();
    connect(instrument, &InstrumentModel::activeChannelChanged, this,
            &MarkerToolBarModel::onActiveChannelChanged);
    connect(instrument, &InstrumentModel::enabledChannelsChanged, this,
            &MarkerToolBarModel::onEnabledChannelsChanged);
    connect(instrument, &InstrumentModel::start, this, &MarkerToolBarModel::onStart);
}

MarkerToolBarModel::~MarkerToolBarModel() = default;

// ---- queries ----

bool MarkerToolBarModel::hasActiveMarker() const
{
    // The range check alone is not enough: a deleted marker keeps its slot and is merely disabled.
    return m_activeMarker >= 0 && m_activeMarker < static_cast<int>(m_markers.size()) &&
           m_markers[static_cast<size_t>(m_activeMarker)].isEnabled();
}

bool MarkerToolBarModel::isMarkerShown() const
{
    return activeMarker().isEnabled();
}

bool MarkerToolBarModel::isMarkerDistance() const
{
    return activeMarker().isDelta();
}

bool MarkerToolBarModel::isConnectedToPeak() const
{
    return activeMarker().followsPeak();
}

InstrumentModel *MarkerToolBarModel::instrumentModel() const
{
    return m_plotModel ? m_plotModel->instrumentModel() : nullptr;
}

int MarkerToolBarModel::getMarkersCount() const
{
    return markerSlots::shownCount(m_markers);
}

int MarkerToolBarModel::getPrevMarkerIndex(int slot) const
{
    return markerSlots::previousShown(m_markers, slot);
}

int MarkerToolBarModel::getNextMarkerIndex(int slot) const
{
    return markerSlots::nextShown(m_markers, slot);
}

MarkerData &MarkerToolBarModel::activeMarker()
{
    // The result refers into m_markers, so it must not be kept across anything that adds or clears
    // markers: growing the vector may move its elements.
    if (m_activeMarker >= 0 && m_activeMarker < static_cast<int>(m_markers.size()))
        return m_markers[static_cast<size_t>(m_activeMarker)];
    return m_dummyMarker;
}

const MarkerData &MarkerToolBarModel::activeMarker() const
{
    if (m_activeMarker >= 0 && m_activeMarker < static_cast<int>(m_markers.size()))
        return m_markers[static_cast<size_t>(m_activeMarker)];
    return m_dummyMarker;
}

// ---- curves and peak subscriptions ----

void MarkerToolBarModel::addCurve(int channel, IPlotData *plotData, bool enablePeaks)
{
    if (!m_plotModel || !instrumentModel()) {
        Logger::instance().critical("Model is nullptr", LOGGER_LOCATION);
        return;
    }
    if (!plotData) {
        Logger::instance().critical(QString("PlotData is nullptr for channel %1").arg(channel),
                                    LOGGER_LOCATION);
        return;
    }
    // The curve has to be in the table before subscribePeak runs, which looks it up there by
    // channel.
    m_curves.insert(channel, CurveData(m_plotModel, channel, plotData));
    subscribePeak(channel, enablePeaks);
}

void MarkerToolBarModel::removeCurve(int channel)
{
    // The subscription is reached through the curve's entry, so it is given up before the entry is
    // removed.
    unsubscribePeak(channel);
    m_curves.remove(channel);
}

void MarkerToolBarModel::subscribePeak(int channel, bool enable)
{
    if (!m_usePeaks)
        return;
    auto it = m_curves.find(channel);
    if (it == m_curves.end()) {
        Logger::instance().info(QString("Ain't found curve for channel %1").arg(channel), LOGGER_LOCATION);
        return;
    }
    InstrumentModel *instrument = instrumentModel();
    if (!instrument)
        return;
    // A curve that already holds a subscription keeps it, so repeated calls only switch it on or
    // off. The handle is tested again below because it may still be empty after the attempt.
    if (it->orderPeaks().isEmpty())
        it->setOrderPeaks(instrument->subscribeData(m_peakSubscriptionName.toStdString(), channel));
    if (!it->orderPeaks().isEmpty())
        it->orderPeaks().setEnabled(enable);
}

void MarkerToolBarModel::unsubscribePeak(int channel)
{
    auto it = m_curves.find(channel);
    if (it == m_curves.end()) {
        Logger::instance().info(QString("Ain't found curve for channel %1").arg(channel), LOGGER_LOCATION);
        return;
    }
    if (!it->orderPeaks().isEmpty() && instrumentModel())
        instrumentModel()->unsubscribeData(it->orderPeaks());
}

void MarkerToolBarModel::setActive(bool on)
{
    if (!m_plotModel || !instrumentModel())
        return;
    // The state is remembered as well as applied: onEnabledChannelsChanged and getPeaks pass it on
    // to curves that get their subscription later.
    m_active = on;
    for (CurveData &curve : m_curves) {
        if (!curve.orderPeaks().isEmpty())
            curve.orderPeaks().setEnabled(on && m_usePeaks);
    }
}

void MarkerToolBarModel::onActiveChannelChanged()
{
    InstrumentModel *instrument = instrumentModel();
    if (!instrument)
        return;
    // The model announces the active channel again after changes that keep it (an amplitude
    // unit, for one): the table and the markers stay as they are then.
    const int channel = instrument->activeChannel();
    if (channel == m_activeChannel)
        return;
    // Another channel's trace: the table of this one's markers goes, and its button with it.
    if (m_tableShown)
        showMarkersTable(false);
    // m_activeChannel keeps the former channel here, so a later announcement of the same new
    // channel is not taken for a repeat and is handled in full.
    if (!m_curves.contains(channel)) {
        Logger::instance().info(QString("Curve is empty for changed active channel %1").arg(channel),
                                LOGGER_LOCATION);
        return;
    }
    auto old = m_curves.find(m_activeChannel);
    // The new channel's subscription takes over the on or off state of the former one. If the
    // former curve is gone or has no subscription, the new one starts switched off.
    const bool enable =
        old != m_curves.end() && !old->orderPeaks().isEmpty() && old->orderPeaks().isEnabled();
    m_activeChannel = channel;
    subscribePeak(channel, enable);
}

void MarkerToolBarModel::onEnabledChannelsChanged()
{
    InstrumentModel *instrument = instrumentModel();
    if (!instrument)
        return;
    const QList<int> enabled = instrument->enabledChannels();
    // Channels are numbered from 1. With four channels of which 1 and 3 are enabled, 1 and 3 are
    // subscribed and 2 and 4 unsubscribed; a channel without a curve is skipped by the called
    // methods.
    const int count = static_cast<int>(instrument->channelCount());
    for (int channel = 1; channel <= count; ++channel) {
        if (enabled.contains(channel))
            subscribePeak(channel, m_active);
        else
            unsubscribePeak(channel);
    }
}

void MarkerToolBarModel::getPeaks()
{
    InstrumentModel::runReportingErrors(instrumentModel(), [&] {
        // The loop runs over a copy of the keys and looks each curve up afresh, so it holds no
        // iterator into m_curves across calls that may change the table.
        const QList<int> channels = m_curves.keys();
        for (int channel : channels) {
            auto it = m_curves.find(channel);
            if (it == m_curves.end())
                continue;
            // A curve that could not be subscribed earlier gets another try on each pass.
            if (it->orderPeaks().isEmpty())
                subscribePeak(it->channel(), m_active);
            // Looked up again because subscribePeak works on the same table in between.
            it = m_curves.find(channel);
            if (it != m_curves.end())
                it->receiveNewPeaks();
        }
    });
}

void MarkerToolBarModel::resetPeaks()
{
    for (CurveData &curve : m_curves)
        curve.reset();
}

void MarkerToolBarModel::onPictureStarted()
{
    // The former picture's peaks go before any marker is updated below, so that no marker can
    // settle on one of them.
    resetPeaks();
    for (size_t slot = 0; slot < m_markers.size(); ++slot) {
        MarkerData &marker = m_markers[slot];
        if (!marker.isEnabled())
            continue;
        marker.dropReading();
        // One beyond the new span says so at once; the others wait for the new trace.
        marker.updateFromData(-1);
        updateMarkerVisibility(static_cast<int>(slot), true);
    }
    // With no markers the last row would be -1, which gives no valid index, hence the check of the
    // count.
    if (m_tableShown && m_markerCount > 0)
        emit dataChanged(index(0, 0), index(m_markerCount - 1, m_columnCount - 1));
}

// ---- per tick ----

void MarkerToolBarModel::onUpdate()
{
    // While updates are blocked the whole tick is dropped: no peaks are fetched and no symbols
    // move, not only the table stays still.
    if (m_tableUpdatesBlocked)
        return;
    // Peaks come first so that markers following them use the lists just received.
    if (m_usePeaks)
        getPeaks();
    // updateFromData has to stay the first operand: the markers must follow the data even while
    // the table is hidden, and && would skip the call if m_tableShown were tested before it.
    if (updateFromData(-1, false) && m_tableShown && m_markerCount > 0)
        emit dataChanged(index(0, 0), index(m_markerCount - 1, m_columnCount - 1));
}

// Returns whether a marker moved. With activeOnly set but no active marker it falls through to the
// pass over all markers. The channel matters only for the active marker; the full pass hands each
// marker -1.
bool MarkerToolBarModel::updateFromData(int channel, bool activeOnly)
{
    if (activeOnly && &activeMarker() != &m_dummyMarker) {
        placement().placeAwaitingMarker(activeMarker());
        const bool moved = activeMarker().updateFromData(channel);
        if (moved)
            updateMarkerVisibility(m_activeMarker, true);
        return moved;
    }
    bool moved = false;
    for (size_t slot = 0; slot < m_markers.size(); ++slot) {
        MarkerData &marker = m_markers[slot];
        placement().placeAwaitingMarker(marker);
        if (marker.updateFromData(-1)) {
            updateMarkerVisibility(static_cast<int>(slot), true);
            moved = true;
        }
        marker.updateIndex(static_cast<int>(slot));
    }
    return moved;
}

// ---- showing ----

void MarkerToolBarModel::updateMarkerVisibility(int slot, bool visible)
{
    if (slot < 0 || slot >= static_cast<int>(m_markers.size()))
        return;
    // Both symbols go, whether or not the marker is a delta marker: slot 2 hides codes 4 and 5.
    if (!visible) {
        emit hideMarker(mainCode(slot));
        emit hideMarker(deltaCode(slot));
        return;
    }
    const MarkerData &marker = m_markers[static_cast<size_t>(slot)];
    // A marker beyond the measured span has no place on the plot: it shows again when the span
    // takes it in.
    if (std::isnan(marker.currentState().position.y()))
        emit hideMarker(mainCode(slot));
    else
        emit showMarker(mainCode(slot), marker.currentState().position);
    // The reference point is judged apart from the marker itself, so one can show while the other
    // is off the span. For a plain marker the hide signal clears the symbol left from when it was
    // a delta marker.
    if (marker.isDelta() && !std::isnan(marker.currentState().refPosition.y()))
        emit showMarker(deltaCode(slot), marker.currentState().refPosition);
    else
        emit hideMarker(deltaCode(slot));
}

void MarkerToolBarModel::updateTableRow(int slot)
{
    if (!m_tableShown)
        return;
    // Slots and rows differ once a slot in the middle is disabled, so the slot is translated
    // first, and a result outside the filled rows is ignored.
    const int row = markerIndexToTableIndex(slot);
    if (row >= 0 && row < m_markerCount)
        emit dataChanged(index(row, 1), index(row, 2));
}

void MarkerToolBarModel::showActiveMarker(bool on)
{
    if (m_activeMarker < 0 || m_activeMarker >= static_cast<int>(m_markers.size()))
        return;
    m_markers[static_cast<size_t>(m_activeMarker)].setEnabled(on);
    updateMarkerVisibility(m_activeMarker, on);
    if (on)
        updateTableRow(m_activeMarker);
}

void MarkerToolBarModel::updateMarker()
{
    if (m_activeMarker < 0 || m_activeMarker >= static_cast<int>(m_markers.size()))
        return;
    // Commands that end here also enable the marker, so moving a hidden one to a peak brings it
    // back into view.
    m_markers[static_cast<size_t>(m_activeMarker)].setEnabled(true);
    updateMarkerVisibility(m_activeMarker, true);
    emit updateToolBar();
    updateTableRow(m_activeMarker);
}

// ---- active marker ----

void MarkerToolBarModel::switchActiveMarker(int slot)
{
    // Slots out of range and the slot already active change nothing but show the current marker
    // again. This also ends the loop when a view answers setCurrentIndex by calling
    // currentChanged: m_activeMarker is set before the signals go out, so the second call finds
    // the same slot.
    if (slot >= 0 && slot < static_cast<int>(m_markers.size()) && slot != m_activeMarker) {
        // revertActiveMarker goes back to this slot when the new active marker is deleted.
        m_previousActiveMarker = m_activeMarker;
        m_activeMarker = slot;
        showActiveMarker(true);
        emit setActiveMarker(slot);
        emit setCurrentIndex(index(markerIndexToTableIndex(slot), 0));
        return;
    }
    showActiveMarker(true);
}

void MarkerToolBarModel::onSetActiveMarker(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(m_markers.size()))
        return;
    switchActiveMarker(slot);
    emit updateToolBar();
}

void MarkerToolBarModel::currentChanged(const QModelIndex &current, const QModelIndex &)
{
    if (!current.isValid())
        return;
    const int slot = tableIndexToMarkerIndex(current.row());
    if (slot >= 0)
        onSetActiveMarker(slot);
}

// The marker being left must be disabled beforehand, or the search below could pick it again. With
// slots 0 to 2 shown, 2 active and 1 before it, deleting 2 activates 1; deleting 1 then finds the
// previous slot equal to the active one, so the search takes the first shown slot, 0. With none
// left the active slot is -1.
void MarkerToolBarModel::revertActiveMarker()
{
    const int previous = m_previousActiveMarker;
    if (previous >= 0 && previous < static_cast<int>(m_markers.size()) && previous != m_activeMarker &&
        m_markers[static_cast<size_t>(previous)].isEnabled()) {
        m_activeMarker = previous;
        return;
    }
    m_previousActiveMarker = -1;
    m_activeMarker = -1;
    for (size_t slot = 0; slot < m_markers.size(); ++slot) {
        if (m_activeMarker < 0 && m_markers[slot].isEnabled())
            m_activeMarker = static_cast<int>(slot);
        m_markers[slot].updateIndex(static_cast<int>(slot));
    }
}

// ---- adding, deleting, hiding ----

void MarkerToolBarModel::onAddMarker()
{
    // A free slot is reused before the vector grows, so numbers of deleted markers are filled
    // again from the lowest.
    int slot = reconstructMarker(m_activeChannel);
    if (slot < 0)
        slot = addMarkerToVector();
    // Comes before the switch, so that a table opened by the new count is already showing when its
    // current row is set.
    markerCountChanged();
    switchActiveMarker(slot);
    emit updateToolBar();
}

int MarkerToolBarModel::reconstructMarker(int channel)
{
    for (size_t slot = 0; slot < m_markers.size(); ++slot) {
        if (m_markers[slot].isEnabled())
            continue;
        // A deleted marker leaves nothing behind: no delta anchor, no peak, no reading.
        m_markers[slot] = createNewMarker(static_cast<int>(slot), channel);
        insertMarkerRow();
        return static_cast<int>(slot);
    }
    return -1;
}

int MarkerToolBarModel::addMarkerToVector()
{
    // The first m_minimumRows rows are reported even when empty, so a marker that fills one of
    // them inserts nothing. With three rows as the minimum, the fourth marker is the first to
    // announce a new row, row 3. The announcement has to enclose the change of the count, as Qt's
    // model rules demand.
    const bool beyondMinimum = m_markerCount >= m_minimumRows;
    if (beyondMinimum)
        beginInsertRows(QModelIndex(), m_markerCount, m_markerCount);
    // The size before the push is the new marker's slot. The marker is built and placed before it
    // joins m_markers, so its placement sees only the markers already there.
    m_markers.push_back(createNewMarker(static_cast<int>(m_markers.size()), m_activeChannel));
    ++m_markerCount;
    if (beyondMinimum)
        endInsertRows();
    emit addMarker();
    return static_cast<int>(m_markers.size()) - 1;
}

MarkerData MarkerToolBarModel::createNewMarker(int index, int channel)
{
    MarkerData marker(index, m_curves, channel);
    marker.setUnitScaleX(UnitScale(m_xUnit, 3));
    marker.setUnitScaleY(UnitScale(m_yUnit, 3));
    marker.setPeakLists(m_usePeaks);
    marker.setModel(m_plotModel);
    placement().placeNewMarker(marker, channel);
    return marker;
}

bool MarkerToolBarModel::isInMeasuredSpan(double x) const
{
    return MarkerPlacement::isInMeasuredSpan(m_plotModel, x);
}

bool MarkerToolBarModel::editsOnTheirWay() const
{
    // Once they are written the engine's new measurement run, if any, is known here.
    const InstrumentModel *model = instrumentModel();
    // Without an instrument there is nothing to wait for, so the answer is false.
    return model && !model->settingsWritten();
}

MarkerPlacement MarkerToolBarModel::placement()
{
    // Made anew for each use, because the axis range, the unit and the state of queued edits
    // handed over here can change between calls.
    return MarkerPlacement(
        {m_curves, m_markers, m_plotModel, m_xAxisLow, m_xAxisHigh, m_yUnit, m_usePeaks, editsOnTheirWay()});
}

void MarkerToolBarModel::onDeleteMarker()
{
    if (!hasActiveMarker())
        return;
    // Copied because revertActiveMarker changes m_activeMarker, while the hide signals must name
    // the deleted slot.
    const int slot = m_activeMarker;
    MarkerData &marker = m_markers[static_cast<size_t>(slot)];
    marker.disconnectFromPeak();
    // The slot stays in the vector for reconstructMarker to refill. It has to be disabled before
    // revertActiveMarker looks for a shown marker.
    marker.setEnabled(false);
    removeMarkerRow();
    emit hideMarker(mainCode(slot));
    emit hideMarker(deltaCode(slot));
    revertActiveMarker();
    // This is -1 when the last shown marker was deleted.
    emit setActiveMarker(m_activeMarker);
    emit setCurrentIndex(index(markerIndexToTableIndex(m_activeMarker), 0));
    emit updateToolBar();
    markerCountChanged();
}

void MarkerToolBarModel::onHideMarkers()
{
    // Rows beyond the always-reported ones go first; the rows that stay then turn
    // empty, which their views learn through dataChanged.
    if (m_markerCount > m_minimumRows) {
        // With five markers and a minimum of three, rows 3 and 4 are removed here. The count drops
        // to 0 only after endRemoveRows, so that the views see exactly the announced rows
        // disappear.
        beginRemoveRows(QModelIndex(), m_minimumRows, m_markerCount - 1);
        m_markerCount = m_minimumRows;
        endRemoveRows();
    }
    for (MarkerData &marker : m_markers) {
        marker.disconnectFromPeak();
        marker.setEnabled(false);
    }
    // The slots themselves remain, disabled, and so does the active slot number; hasActiveMarker
    // is false because it also asks whether the marker is enabled.
    m_markerCount = 0;
    emit dataChanged(index(0, 0), index(m_minimumRows - 1, m_columnCount - 1));
    emit updateToolBar();
    emit hideAllMarkers();
    markerCountChanged();
}

void MarkerToolBarModel::clearMarkerData()
{
    // Unlike onHideMarkers this empties the vector, so slots start from 0 again. The reset tells
    // the views to drop every index they hold.
    beginResetModel();
    m_markers.clear();
    m_markerCount = 0;
    m_activeMarker = -1;
    m_previousActiveMarker = -1;
    m_tableShown = false;
    endResetModel();
    emit clearMarkers();
    markerCountChanged();
}

// ---- moving ----

void MarkerToolBarModel::changeMarkerPosition(int slot, const QPointF &point, int channel)
{
    // Makes the slot active first, since the lines below work on activeMarker(). The slot must
    // exist: for one out of range the switch keeps the current marker, and that one would be moved
    // instead. onMarkerPositionChanged checks this for its callers.
    switchActiveMarker(slot);
    MarkerData &marker = activeMarker();
    marker.setPosition(point);
    marker.disconnectFromPeak();
    // Reads the trace at the new place at once, so the tool bar update that follows finds the
    // marker with its new reading.
    updateFromData(channel, true);
    emit updateToolBar();
}

void MarkerToolBarModel::onMarkerPositionChanged(int markerIndex, const QPointF &point, int channel)
{
    if (markerIndex < 0 || markerIndex >= static_cast<int>(m_markers.size()))
        return;
    changeMarkerPosition(markerIndex, point, channel);
}

void MarkerToolBarModel::onDisconnectMarker(int markerIndex)
{
    if (markerIndex < 0 || markerIndex >= static_cast<int>(m_markers.size()))
        return;
    MarkerData &marker = m_markers[static_cast<size_t>(markerIndex)];
    marker.disconnectFromPeak();
    emit updateToolBar();
    marker.setBeeingMoved(true);
}

// ---- peak commands ----

void MarkerToolBarModel::onMoveToRightPeak()
{
    if (!m_plotModel)
        return;
    if (activeMarker().moveToPeak(Qt::LeftToRight, m_plotModel->xLow(), m_plotModel->xHigh(), -1))
        updateMarker();
}

void MarkerToolBarModel::onMoveToLeftPeak()
{
    if (!m_plotModel)
        return;
    if (activeMarker().moveToPeak(Qt::RightToLeft, m_plotModel->xLow(), m_plotModel->xHigh(), -1))
        updateMarker();
}

bool MarkerToolBarModel::setMarkerToPeak()
{
    MarkerData &marker = activeMarker();
    if (marker.isDummy())
        return false;
    // The listed peak's level is the one to beat: with a peak at -30, a trace line has to be
    // stronger than -30 to take the marker. Without a listed peak the limit is -DBL_MAX, the
    // lowest finite double, so any ordinary level passes. The command fails only if neither way
    // finds a place.
    const bool listed = marker.toMaxPeak(-1);
    // A stronger line the lists left out (by the span's edge) wins.
    const bool onTrace = placement().placeOnTraceLine(marker, marker.channel(), false,
                                                      listed ? marker.currentState().position.y() : -DBL_MAX);
    if (!listed && !onTrace)
        return false;
    updateMarker();
    return true;
}

void MarkerToolBarModel::onSetMarkerToPeak()
{
    setMarkerToPeak();
}

void MarkerToolBarModel::onConnectMarkerToPeak(bool connect)
{
    if (connect) {
        // The marker moves first and is told to follow afterwards. The result is not needed,
        // because following is switched on even when no peak was found yet.
        setMarkerToPeak();
        activeMarker().setBehaviour(MarkerData::FollowPeak);
    } else {
        activeMarker().setBehaviour(MarkerData::Free);
    }
}

void MarkerToolBarModel::onSetDistanceMarker(bool isDelta)
{
    if (!activeMarker().setDelta(isDelta))
        return;
    // The new end reads the trace where it stands at once, measuring or not.
    updateFromData(-1, true);
    updateMarker();
}

void MarkerToolBarModel::onCenterAroundMarker()
{
    if (!hasActiveMarker() || !instrumentModel())
        return;
    instrumentModel()->centerAround(activeMarker().currentState().position.x());
}

// ---- table visibility ----

void MarkerToolBarModel::showMarkersTable(bool on)
{
    // Set before the signal, so that a receiver asking isTableShown gets the new state.
    m_tableShown = on;
    if (on)
        emit showTable();
    else
        emit hideTable();
}

void MarkerToolBarModel::onShowMarkersTable()
{
    // Hiding the table by hand also clears m_tableAutoShow, so adding markers does not open it
    // again. Showing it by hand leaves that flag as it is.
    showMarkersTable(!m_tableShown);
    if (!m_tableShown)
        m_tableAutoShow = false;
}

void MarkerToolBarModel::markerCountChanged()
{
    // With a minimum of three, deleting one of three markers closes an open table and arms the
    // automatic opening; adding one again brings the count back to three and reopens it. A table
    // hidden by hand has the flag cleared and stays closed.
    if (m_tableShown && m_markerCount < m_minimumRows) {
        showMarkersTable(false);
        m_tableAutoShow = true;
    } else if (m_tableAutoShow && !m_tableShown && m_markerCount >= m_minimumRows) {
        showMarkersTable(true);
    }
}

void MarkerToolBarModel::onBlockTableUpdates(bool block, const QModelIndex &index)
{
    m_tableUpdatesBlocked = block;
    m_editedIndex = index;
}

// ---- units and ranges ----

void MarkerToolBarModel::onXunitChanged(const QString &unit)
{
    m_xUnit = unit;
    updateUnits();
}

// The restored unit counts only while the plot has no unit yet. std::exchange empties it as it is
// read, so restored levels are carried over once: markers stored in W are converted when the plot
// first reports dBm, and later changes start from m_yUnit.
void MarkerToolBarModel::onYunitChanged(const QString &unit, int)
{
    // A unit restored before the plot knew its own is read now that the engine's name is known.
    const QString previous =
        m_yUnit.isEmpty() ? shownUnit(std::exchange(m_restoredYUnit, QString())) : m_yUnit;
    // The former unit has been read above, before this overwrites it.
    m_yUnit = unit;
    updateUnits();
    if (!previous.isEmpty() && previous != unit)
        carryLevelsToUnit(previous, unit);
}

// Markers and tracked peaks hold levels of the old unit, while the data arrive in the
// new one: a delta reading would subtract levels of two units, and peaks would lose the
// markers attached to them.
void MarkerToolBarModel::carryLevelsToUnit(const QString &from, const QString &to)
{
    const std::function<double(double)> convert = levelUnits::levelConversion(from, to);
    // An empty function means the two units have no conversion. The old levels are then of no use,
    // so peaks are dropped and delta references are read again from data in the new unit.
    if (!convert) {
        resetPeaks();
        for (MarkerData &marker : m_markers)
            marker.rereadReferenceAtNextData();
        return;
    }
    // Peaks and markers go through the same function, so a marker on a peak still has that peak's
    // level afterwards.
    for (CurveData &curve : m_curves)
        curve.convertPeaksY(convert);
    for (MarkerData &marker : m_markers)
        marker.convertY(convert);
    // At once, not at the next tick, which a stopped measurement never brings: the symbols
    // stand on the new axis at their own levels, and the plot's corner reads them in the new
    // unit. Queued, so that the plot has taken the new unit first.
    QMetaObject::invokeMethod(this, &MarkerToolBarModel::showConvertedLevels, Qt::QueuedConnection);
}

QString MarkerToolBarModel::storedUnit() const
{
    const QString engine = m_plotModel ? m_plotModel->engineYUnit() : QString();
    // The engine's name is stored only if its translation is the unit shown now; otherwise the
    // shown text is kept unchanged.
    return !engine.isEmpty() && satr(engine.toStdString()) == m_yUnit ? engine : m_yUnit;
}

// Looks for the engine unit whose text in some language equals the stored one and returns that
// unit's text in the current language. The plot's own engine unit is put in front, so it is tried
// first. A text that matches none comes back unchanged.
QString MarkerToolBarModel::shownUnit(const QString &stored) const
{
    QStringList engineUnits{QStringLiteral("dBm"), QStringLiteral("W"), QStringLiteral("V")};
    if (m_plotModel && !m_plotModel->engineYUnit().isEmpty())
        engineUnits.prepend(m_plotModel->engineYUnit());
    for (const QString &engine : qAsConst(engineUnits)) {
        // Held in a variable because constData() points into it and must stay valid during the
        // call below.
        const QByteArray source = engine.toUtf8();
        if (TranslationLoader::textInEveryLanguage(QStringLiteral("conv_measurecore"), "signalAnalyzer",
                                                   source.constData())
                .contains(stored))
            return satr(engine.toStdString());
    }
    return stored;
}

// Runs from the event queue, so markers may have been deleted or cleared since the conversion. It
// therefore goes by the slots and the count as they are now.
void MarkerToolBarModel::showConvertedLevels()
{
    for (size_t slot = 0; slot < m_markers.size(); ++slot) {
        if (m_markers[slot].isEnabled())
            updateMarkerVisibility(static_cast<int>(slot), true);
    }
    if (m_tableShown && m_markerCount > 0)
        emit dataChanged(index(0, 0), index(m_markerCount - 1, m_columnCount - 1));
}

void MarkerToolBarModel::updateUnits()
{
    // Each marker holds its own scales, so a new unit has to be handed to every one. This changes
    // only the scales; the levels themselves are converted by carryLevelsToUnit.
    for (MarkerData &marker : m_markers) {
        marker.setUnitScaleX(UnitScale(m_xUnit, 3));
        marker.setUnitScaleY(UnitScale(m_yUnit, 3));
    }
}

void MarkerToolBarModel::onXaxisScaleChanged(double low, double high)
{
    // Kept for placement(), which passes the range on when markers are placed. Until the first
    // report it is 0 to 1.
    m_xAxisLow = low;
    m_xAxisHigh = high;
}

void MarkerToolBarModel::onStart() {}

void MarkerToolBarModel::onRevertWindow() {}

void MarkerToolBarModel::onSetRefToMarker() {}

void MarkerToolBarModel::onRevertRef() {}

void MarkerToolBarModel::onSetPeakThreshold(double) {}

void MarkerToolBarModel::onRevertThreshold() {}
