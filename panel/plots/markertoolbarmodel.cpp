#include "plots/markertoolbarmodel.h"

#include "base/iplotdata.h"
#include "base/levelunits.h"
#include "base/storeddevicesettings.h"
#include "base/unitscale.h"
#include "engine/instrumentmodel.h"
#include "logger.h"
#include "plots/peakreading.h"
#include "plots/plotmodelinterface.h"

#include "base/funchelpers.h"
#include "mathHelpers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace {

constexpr int mainCode(int slot)
{
    return 2 * slot;
}

constexpr int deltaCode(int slot)
{
    return 2 * slot + 1;
}

// Keys of the stored markers.
const char *const markersKey = "markers";
const char *const activeKey = "active";
const char *const tableKey = "table";
const char *const unitKey = "unit";
const char *const channelKey = "channel";
const char *const xKey = "x";
const char *const deltaKey = "delta";
const char *const referenceXKey = "referenceX";
const char *const referenceYKey = "referenceY";
const char *const followsPeakKey = "followsPeak";
const char *const onLineKey = "onLine";
const char *const referenceOnLineKey = "referenceOnLine";

// A stored number; NaN when the entry holds none (a level not read stays unread).
double storedNumber(const QVariant &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && std::isfinite(number) ? number : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

MarkerToolBarModel::MarkerToolBarModel(PlotModelInterface *plotModel)
    : m_plotModel(plotModel), m_dummyMarker(-1, m_curves, -1)
{
    InstrumentModel *instrument = instrumentModel();
    if (!instrument)
        return;
    m_activeChannel = instrument->activeChannel();
    connect(instrument, &InstrumentModel::activeChannelChanged, this,
            &MarkerToolBarModel::onActiveChannelChanged);
    connect(instrument, &InstrumentModel::enabledChannelsChanged, this,
            &MarkerToolBarModel::onEnabledChannelsChanged);
    connect(instrument, &InstrumentModel::start, this, &MarkerToolBarModel::onStart);
}

MarkerToolBarModel::~MarkerToolBarModel() = default;

// ---- table model ----

// A flat table: cells have no children.
int MarkerToolBarModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : std::max(m_minimumRows, m_markerCount);
}

int MarkerToolBarModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columnCount;
}

QModelIndex MarkerToolBarModel::index(int row, int column, const QModelIndex &parent) const
{
    // The always-reported rows exist as empty rows, so views and testers see a
    // consistent table.
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= m_columnCount)
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex MarkerToolBarModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

bool MarkerToolBarModel::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid();
}

QVariant MarkerToolBarModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        switch (section) {
        case 0:
            //: the column of marker numbers
            return tr("M");
        case 1:
            return tr("Frequency");
        case 2:
            return tr("Amplitude");
        default:
            break;
        }
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags MarkerToolBarModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == 1)
        return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QVariant MarkerToolBarModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::EditRole)
        return getEditableValue(index.row(), index.column());
    if (role == Qt::DisplayRole) {
        if (m_tableUpdatesBlocked && index == m_editedIndex)
            return QVariant();
        if (index.row() < m_markerCount && m_tableShown)
            return getMarkerValue(index.row(), index.column());
    }
    return QVariant();
}

bool MarkerToolBarModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const int slot = tableIndexToMarkerIndex(index.row());
    if (slot < 0 || index.column() != 1)
        return true;
    const MarkerData &marker = m_markers[static_cast<size_t>(slot)];
    const double x = value.toDouble();
    m_tableUpdatesBlocked = false;
    // A place beyond the measured span has no level to read: the marker stays, and the
    // operator is told why.
    if (!isInMeasuredSpan(x)) {
        const UnitScale scale(m_xUnit, 3);
        emit positionRefused(tr("%1 is outside the span %2 to %3; the marker stays")
                                 .arg(scale.formatValue(x).trimmed(),
                                      scale.formatValue(m_plotModel->xLow()).trimmed(),
                                      scale.formatValue(m_plotModel->xHigh()).trimmed()));
        return true;
    }
    changeMarkerPosition(slot, QPointF(x, marker.value().y()), marker.channel());
    return true;
}

QString MarkerToolBarModel::getMarkerValue(int row, int column) const
{
    return markerCellText(row, column, false);
}

QString MarkerToolBarModel::getEditableValue(int row, int column) const
{
    return markerCellText(row, column, true);
}

QString MarkerToolBarModel::markerCellText(int row, int column, bool forEditing) const
{
    const int slot = tableIndexToMarkerIndex(row);
    if (slot < 0)
        return QString();
    const MarkerData &marker = m_markers[static_cast<size_t>(slot)];
    switch (column) {
    case 0:
        return QString("%1 %2").arg(slot + 1).arg(marker.description());
    case 1:
        return forEditing ? QString("%1").arg(marker.value().x(), 0, 'g', -1) : marker.xValueStr();
    case 2:
        return forEditing ? QString("%1").arg(marker.value().y(), 0, 'g', -1) : marker.yValueStr();
    default:
        return QString();
    }
}

int MarkerToolBarModel::tableIndexToMarkerIndex(int row) const
{
    if (row < 0)
        return -1;
    int seen = 0;
    for (size_t slot = 0; slot < m_markers.size(); ++slot) {
        if (!m_markers[slot].isEnabled())
            continue;
        if (seen == row)
            return static_cast<int>(slot);
        ++seen;
    }
    return -1;
}

int MarkerToolBarModel::markerIndexToTableIndex(int slot) const
{
    int enabled = 0;
    for (int i = 0; i <= slot && i < static_cast<int>(m_markers.size()); ++i) {
        if (m_markers[static_cast<size_t>(i)].isEnabled())
            ++enabled;
    }
    return enabled - 1;
}

// Rows 0 .. 2 are always reported; only rows beyond them come and go.
void MarkerToolBarModel::insertMarkerRow()
{
    const bool beyondMinimum = m_markerCount >= m_minimumRows;
    if (beyondMinimum)
        beginInsertRows(QModelIndex(), m_markerCount, m_markerCount);
    ++m_markerCount;
    if (beyondMinimum)
        endInsertRows();
}

void MarkerToolBarModel::removeMarkerRow()
{
    if (m_markerCount <= 0)
        return;
    const bool beyondMinimum = m_markerCount > m_minimumRows;
    if (beyondMinimum)
        beginRemoveRows(QModelIndex(), m_markerCount - 1, m_markerCount - 1);
    --m_markerCount;
    if (beyondMinimum)
        endRemoveRows();
}

// ---- queries ----

bool MarkerToolBarModel::hasActiveMarker() const
{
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
    int count = 0;
    for (const MarkerData &marker : m_markers) {
        if (marker.isEnabled())
            ++count;
    }
    return count;
}

int MarkerToolBarModel::getPrevMarkerIndex(int slot) const
{
    const int size = static_cast<int>(m_markers.size());
    if (slot < 1 || slot > size - 1)
        return -1;
    for (int i = slot - 1; i >= 0; --i) {
        if (m_markers[static_cast<size_t>(i)].isEnabled())
            return i;
    }
    return -1;
}

int MarkerToolBarModel::getNextMarkerIndex(int slot) const
{
    const int size = static_cast<int>(m_markers.size());
    if (slot < 0 || slot > size - 2)
        return -1;
    for (int i = slot + 1; i < size; ++i) {
        if (m_markers[static_cast<size_t>(i)].isEnabled())
            return i;
    }
    return -1;
}

MarkerData &MarkerToolBarModel::activeMarker()
{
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
    m_curves.insert(channel, CurveData(m_plotModel, channel, plotData));
    subscribePeak(channel, enablePeaks);
}

void MarkerToolBarModel::removeCurve(int channel)
{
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
    if (!m_curves.contains(channel)) {
        Logger::instance().info(QString("Curve is empty for changed active channel %1").arg(channel),
                                LOGGER_LOCATION);
        return;
    }
    auto old = m_curves.find(m_activeChannel);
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
        const QList<int> channels = m_curves.keys();
        for (int channel : channels) {
            auto it = m_curves.find(channel);
            if (it == m_curves.end())
                continue;
            if (it->orderPeaks().isEmpty())
                subscribePeak(it->channel(), m_active);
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
    if (m_tableShown && m_markerCount > 0)
        emit dataChanged(index(0, 0), index(m_markerCount - 1, m_columnCount - 1));
}

// ---- per tick ----

void MarkerToolBarModel::onUpdate()
{
    if (m_tableUpdatesBlocked)
        return;
    if (m_usePeaks)
        getPeaks();
    if (updateFromData(-1, false) && m_tableShown && m_markerCount > 0)
        emit dataChanged(index(0, 0), index(m_markerCount - 1, m_columnCount - 1));
}

bool MarkerToolBarModel::updateFromData(int channel, bool activeOnly)
{
    if (activeOnly && &activeMarker() != &m_dummyMarker) {
        placeAwaitingMarker(activeMarker());
        const bool moved = activeMarker().updateFromData(channel);
        if (moved)
            updateMarkerVisibility(m_activeMarker, true);
        return moved;
    }
    bool moved = false;
    for (size_t slot = 0; slot < m_markers.size(); ++slot) {
        MarkerData &marker = m_markers[slot];
        placeAwaitingMarker(marker);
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
    if (marker.isDelta() && !std::isnan(marker.currentState().refPosition.y()))
        emit showMarker(deltaCode(slot), marker.currentState().refPosition);
    else
        emit hideMarker(deltaCode(slot));
}

void MarkerToolBarModel::updateTableRow(int slot)
{
    if (!m_tableShown)
        return;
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
    m_markers[static_cast<size_t>(m_activeMarker)].setEnabled(true);
    updateMarkerVisibility(m_activeMarker, true);
    emit updateToolBar();
    updateTableRow(m_activeMarker);
}

// ---- active marker ----

void MarkerToolBarModel::switchActiveMarker(int slot)
{
    if (slot >= 0 && slot < static_cast<int>(m_markers.size()) && slot != m_activeMarker) {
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
    int slot = reconstructMarker(m_activeChannel);
    if (slot < 0)
        slot = addMarkerToVector();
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
    const bool beyondMinimum = m_markerCount >= m_minimumRows;
    if (beyondMinimum)
        beginInsertRows(QModelIndex(), m_markerCount, m_markerCount);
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
    marker.setModel(m_plotModel);
    findSpotForNewMarker(marker, channel);
    return marker;
}

void MarkerToolBarModel::findSpotForNewMarker(MarkerData &marker, int channel)
{
    // A plot of trace indexes keeps no record under the active channel: its first trace takes
    // the marker. The lookup must not add a record.
    channel = recordChannel(channel);
    auto it = m_curves.find(channel);
    if (it == m_curves.end())
        return;
    // A trace reset for a new span or record and not refilled yet has no sample to stand
    // on, and its peak list may still be the old span's: the marker waits for the trace.
    // So it does while an edit is on its way to the engine: a new span or centre there
    // leaves the trace shown now behind.
    if (!it->plotData() || it->plotData()->dataSize() == 0 || editsOnTheirWay()) {
        marker.awaitTrace(channel, (m_xAxisLow + m_xAxisHigh) * 0.5);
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
    if (m_usePeaks ? placeOnTraceLine(marker, channel, true, -DBL_MAX) : placeOnHighestPoint(marker, channel))
        return;
    marker.moveTo(channel, (m_xAxisLow + m_xAxisHigh) * 0.5);
}

int MarkerToolBarModel::recordChannel(int channel) const
{
    if (m_curves.isEmpty() || m_curves.contains(channel))
        return channel;
    if (m_curves.contains(0))
        return 0;
    const QList<int> channels = m_curves.keys();
    return *std::min_element(channels.begin(), channels.end());
}

bool MarkerToolBarModel::placeOnHighestPoint(MarkerData &marker, int channel)
{
    auto curve = m_curves.constFind(channel);
    if (curve == m_curves.constEnd() || !curve->plotData())
        return false;
    const IPlotData &trace = *curve->plotData();
    const double spacing =
        trace.dataSize() > 1 ? std::fabs(trace.dataSample(1).x() - trace.dataSample(0).x()) : 0.0;
    int best = -1;
    double bestLevel = -DBL_MAX;
    double lowest = DBL_MAX;
    for (unsigned i = 0; i < trace.dataSize(); ++i) {
        const QPointF point = trace.dataSample(i);
        if (!isInMeasuredSpan(point.x()))
            continue;
        lowest = std::min(lowest, point.y());
        if (!(point.y() > bestLevel) || isPointMarked(point, channel, marker, spacing))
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
    return true;
}

bool MarkerToolBarModel::isPointMarked(const QPointF &point, int channel, const MarkerData &except,
                                       double spacing) const
{
    for (const MarkerData &other : m_markers) {
        if (&other != &except && other.isEnabled() && !other.awaitsTrace() && other.channel() == channel &&
            std::fabs(other.currentState().position.x() - point.x()) <= spacing)
            return true;
    }
    return false;
}

void MarkerToolBarModel::placeAwaitingMarker(MarkerData &marker)
{
    if (!marker.isEnabled() || !marker.awaitsTrace() || editsOnTheirWay())
        return;
    auto it = m_curves.constFind(marker.channel());
    if (it != m_curves.constEnd() && it->plotData() && it->plotData()->dataSize() > 0)
        findSpotForNewMarker(marker, marker.channel());
}

bool MarkerToolBarModel::isInMeasuredSpan(double x) const
{
    return !m_plotModel || MarkerData::isInSpan(x, m_plotModel->xLow(), m_plotModel->xHigh());
}

bool MarkerToolBarModel::editsOnTheirWay() const
{
    // Once they are written the engine's new measurement run, if any, is known here.
    const InstrumentModel *model = instrumentModel();
    return model && !model->settingsWritten();
}

bool MarkerToolBarModel::isPeakMarked(const PeakData &peak, const MarkerData &except) const
{
    // A marker within a sample of the peak's bin stands on it, attached or not.
    double near = 0.0;
    auto curve = m_curves.constFind(peak.channel());
    if (curve != m_curves.constEnd() && curve->plotData() && curve->plotData()->dataSize() > 1) {
        const IPlotData *data = curve->plotData();
        near = std::fabs(data->dataSample(1).x() - data->dataSample(0).x());
    }
    for (const MarkerData &other : m_markers) {
        if (&other == &except || !other.isEnabled() || other.awaitsTrace())
            continue;
        if (other.connectedPeak() == &peak)
            return true;
        if (other.channel() == peak.channel() &&
            std::fabs(other.currentState().position.x() - peak.value().x()) < near)
            return true;
    }
    return false;
}

void MarkerToolBarModel::onDeleteMarker()
{
    if (!hasActiveMarker())
        return;
    const int slot = m_activeMarker;
    MarkerData &marker = m_markers[static_cast<size_t>(slot)];
    marker.disconnectFromPeak();
    marker.setEnabled(false);
    removeMarkerRow();
    emit hideMarker(mainCode(slot));
    emit hideMarker(deltaCode(slot));
    revertActiveMarker();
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
        beginRemoveRows(QModelIndex(), m_minimumRows, m_markerCount - 1);
        m_markerCount = m_minimumRows;
        endRemoveRows();
    }
    for (MarkerData &marker : m_markers) {
        marker.disconnectFromPeak();
        marker.setEnabled(false);
    }
    m_markerCount = 0;
    emit dataChanged(index(0, 0), index(m_minimumRows - 1, m_columnCount - 1));
    emit updateToolBar();
    emit hideAllMarkers();
    markerCountChanged();
}

void MarkerToolBarModel::clearMarkerData()
{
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
    switchActiveMarker(slot);
    MarkerData &marker = activeMarker();
    marker.setPosition(point);
    marker.disconnectFromPeak();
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
    const bool listed = marker.toMaxPeak(-1);
    // A stronger line the lists left out (by the span's edge) wins.
    const bool onTrace = placeOnTraceLine(marker, marker.channel(), false,
                                          listed ? marker.currentState().position.y() : -DBL_MAX);
    if (!listed && !onTrace)
        return false;
    updateMarker();
    return true;
}

bool MarkerToolBarModel::placeOnTraceLine(MarkerData &marker, int channel, bool skipMarked, double above)
{
    auto curve = m_curves.constFind(channel);
    if (curve == m_curves.constEnd() || !curve->plotData() || curve->plotData()->dataSize() < 3)
        return false;
    const IPlotData &trace = *curve->plotData();
    // A line's main lobe spans a few samples: a marker within them stands on it.
    const double lobe = 3.0 * std::fabs(trace.dataSample(1).x() - trace.dataSample(0).x());
    const auto taken = [&](double x) {
        for (const MarkerData &other : m_markers) {
            if (&other != &marker && other.isEnabled() && !other.awaitsTrace() &&
                other.channel() == channel && std::fabs(other.currentState().position.x() - x) < lobe)
                return true;
        }
        return false;
    };
    // Only lines of the span shown: a trace being refilled may still hold samples of another.
    const double low = m_plotModel ? m_plotModel->xLow() : -DBL_MAX;
    const double high = m_plotModel ? m_plotModel->xHigh() : DBL_MAX;
    const int i = peakReading::strongestMaximum(
        trace, [&](double x) { return x < low || x > high || (skipMarked && taken(x)); });
    if (i < 0)
        return false;
    const QPointF line = peakReading::interpolated(trace, trace.dataSample(static_cast<unsigned>(i)),
                                                   levelUnits::levelUnitOf(m_yUnit),
                                                   m_plotModel ? m_plotModel->recordBinWidth() : 0.0);
    if (!(line.y() > above) || std::fabs(line.x() - marker.currentState().position.x()) < lobe / 3.0)
        return false;
    marker.disconnectFromPeak();
    marker.moveTo(channel, line.x());
    marker.standOnLine(line);
    return true;
}

void MarkerToolBarModel::onSetMarkerToPeak()
{
    setMarkerToPeak();
}

void MarkerToolBarModel::onConnectMarkerToPeak(bool connect)
{
    if (connect) {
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
    m_tableShown = on;
    if (on)
        emit showTable();
    else
        emit hideTable();
}

void MarkerToolBarModel::onShowMarkersTable()
{
    showMarkersTable(!m_tableShown);
    if (!m_tableShown)
        m_tableAutoShow = false;
}

void MarkerToolBarModel::markerCountChanged()
{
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

// ---- stored markers ----

QHash<QString, QVariant> MarkerToolBarModel::serialize() const
{
    QVariantList stored;
    int active = -1;
    for (size_t slot = 0; slot < m_markers.size(); ++slot) {
        const MarkerData &marker = m_markers[slot];
        if (!marker.isEnabled() || marker.isDummy())
            continue;
        if (static_cast<int>(slot) == m_activeMarker)
            active = stored.size();
        const MarkerData::State state = marker.currentState();
        // Where it was put: a free marker's reading around that place changes with the noise.
        QHash<QString, QVariant> entry{{channelKey, marker.channel()},
                                       {xKey, marker.placeX()},
                                       {followsPeakKey, marker.behaviour() != MarkerData::Free}};
        // Put on a line no peak list named: it reads that line again after the restore.
        if (marker.standsOnLine())
            entry.insert(onLineKey, true);
        if (marker.isDelta()) {
            entry.insert(deltaKey, true);
            entry.insert(referenceXKey, state.refPosition.x());
            // A level not read (beyond the span) is read again after the restore.
            if (std::isfinite(state.refPosition.y()))
                entry.insert(referenceYKey, state.refPosition.y());
            if (marker.anchorOnLine())
                entry.insert(referenceOnLineKey, true);
        }
        stored.append(entry);
    }
    if (stored.isEmpty())
        return {};
    return {{markersKey, stored}, {activeKey, active}, {tableKey, m_tableShown}, {unitKey, m_yUnit}};
}

bool MarkerToolBarModel::deserialize(const QHash<QString, QVariant> &hash)
{
    if (!m_markers.empty())
        clearMarkerData();
    m_tableAutoShow = true;
    const QVariantList stored = hash.value(markersKey).toList();
    if (stored.isEmpty())
        return true;
    m_restoredYUnit.clear();
    const QString unit = hash.value(unitKey).toString();
    const bool carryLater = m_yUnit.isEmpty() && !unit.isEmpty();
    // What a graph holds: the reader of the configuration named the rest and kept the file.
    for (int i = 0; i < std::min<int>(stored.size(), graphMarkerLimit); ++i)
        restoreMarker(stored.at(i).toHash());
    if (carryLater)
        m_restoredYUnit = unit;
    else if (!unit.isEmpty() && unit != m_yUnit)
        carryLevelsToUnit(unit, m_yUnit);
    bool ok = false;
    const int active = hash.value(activeKey).toInt(&ok);
    const int count = static_cast<int>(m_markers.size());
    switchActiveMarker(ok && active >= 0 && active < count ? active : count - 1);
    // A table the operator hid stays hidden; otherwise it shows from the third marker on.
    const bool table = hash.value(tableKey).toBool();
    m_tableAutoShow = table || m_markerCount < m_minimumRows;
    showMarkersTable(table && m_markerCount > 0);
    emit updateToolBar();
    return true;
}

bool MarkerToolBarModel::deserializeValue(const QString &, const QVariant &)
{
    return false;
}

bool MarkerToolBarModel::restoreMarker(const QHash<QString, QVariant> &stored)
{
    bool channelOk = false;
    const int channel = stored.value(channelKey).toInt(&channelOk);
    const double x = storedNumber(stored.value(xKey));
    if (!channelOk || channel < 0 || std::isnan(x))
        return false;
    const int slot = addMarkerToVector();
    MarkerData &marker = m_markers[static_cast<size_t>(slot)];
    marker.disconnectFromPeak();
    marker.awaitTrace(channel, x);
    if (stored.value(deltaKey).toBool()) {
        const double referenceX = storedNumber(stored.value(referenceXKey));
        marker.setDelta(true);
        marker.setRefPosition(
            QPointF(std::isnan(referenceX) ? x : referenceX, storedNumber(stored.value(referenceYKey))));
        if (std::isnan(marker.currentState().refPosition.y()))
            marker.rereadReferenceAtNextData();
        marker.setAnchorOnLine(stored.value(referenceOnLineKey).toBool());
    }
    // Where it stood, with no level until its trace is read there.
    const QPointF place(x, std::numeric_limits<double>::quiet_NaN());
    if (stored.value(onLineKey).toBool())
        marker.standOnLine(place);
    else
        marker.setPosition(place);
    marker.setBehaviour(stored.value(followsPeakKey).toBool() ? MarkerData::SeekPeak : MarkerData::Free);
    markerCountChanged();
    return true;
}

void MarkerToolBarModel::onXunitChanged(const QString &unit)
{
    m_xUnit = unit;
    updateUnits();
}

void MarkerToolBarModel::onYunitChanged(const QString &unit, int)
{
    const QString previous = m_yUnit.isEmpty() ? std::exchange(m_restoredYUnit, QString()) : m_yUnit;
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
    if (!convert) {
        resetPeaks();
        for (MarkerData &marker : m_markers)
            marker.rereadReferenceAtNextData();
        return;
    }
    for (CurveData &curve : m_curves)
        curve.convertPeaksY(convert);
    for (MarkerData &marker : m_markers)
        marker.convertY(convert);
    // At once, not at the next tick, which a stopped measurement never brings: the symbols
    // stand on the new axis at their own levels, and the plot's corner reads them in the new
    // unit. Queued, so that the plot has taken the new unit first.
    QMetaObject::invokeMethod(this, &MarkerToolBarModel::showConvertedLevels, Qt::QueuedConnection);
}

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
    for (MarkerData &marker : m_markers) {
        marker.setUnitScaleX(UnitScale(m_xUnit, 3));
        marker.setUnitScaleY(UnitScale(m_yUnit, 3));
    }
}

void MarkerToolBarModel::onXaxisScaleChanged(double low, double high)
{
    m_xAxisLow = low;
    m_xAxisHigh = high;
}

void MarkerToolBarModel::onStart() {}

void MarkerToolBarModel::onRevertWindow() {}

void MarkerToolBarModel::onSetRefToMarker() {}

void MarkerToolBarModel::onRevertRef() {}

void MarkerToolBarModel::onSetPeakThreshold(double) {}

void MarkerToolBarModel::onRevertThreshold() {}
