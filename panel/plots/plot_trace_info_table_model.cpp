/*
 * Presents a plot's traces as a four-column table and turns edits into requests. setData() works
 * out the new parameter id, notes the edited row and emits traceUpdateRequested(); the row itself
 * changes only when updateTraceInfo() comes back with the same trace index. A removal runs the
 * other way round: onRemoveTraceClicked() drops the row first and then emits
 * traceRemovalRequested(). Names, scales and the id lookup come from the trace creator, so
 * setTraceCreator() has to be called before cells can be shown or edited.
 */
#include "plots/plot_trace_info_table_model.h"

#include "base/funchelpers.h"
#include "engine/instrumentmodel.h"
#include "engine/parameterscalecontroller.h"
#include "engine/restarter.h"
#include "logger.h"
#include "plots/plotmodelinterface.h"
#include "plots/trace_creation_widget.h"

#include <QFontMetrics>
#include <QTableView>

namespace {

constexpr int accessibleTextRole = Qt::AccessibleTextRole;
// Under this role the parameter and scale cells return the list of values they could take instead
// of the current one.
constexpr int choicesRole = Qt::UserRole;

} // namespace

PlotTraceInfoTableModel::PlotTraceInfoTableModel(PlotModelInterface *plotModel, QObject *parent)
    : QAbstractTableModel(parent), m_view(qobject_cast<QTableView *>(parent)), m_plotModel(plotModel)
{
}

int PlotTraceInfoTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and the cells of a flat table have no children.
    return parent.isValid() ? 0 : m_traces.size();
}

int PlotTraceInfoTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns;
}

Qt::ItemFlags PlotTraceInfoTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || m_traces.isEmpty())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

QSize PlotTraceInfoTableModel::textSize(const QString &text) const
{
    const QFontMetrics metrics(m_view->font());
    return QSize(metrics.horizontalAdvance(text) + cellPadding, metrics.height());
}

QVariant PlotTraceInfoTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical || (role != Qt::DisplayRole && role != Qt::SizeHintRole))
        return QVariant();
    QString text;
    switch (section) {
    case ParameterColumn:
        text = tr("Parameter");
        break;
    case ScaleColumn:
        text = tr("Scale");
        break;
    case ColorColumn:
        text = tr("Color");
        break;
    case RemoveColumn:
        text = tr("X");
        break;
    default:
        return QVariant();
    }
    if (role == Qt::SizeHintRole)
        return m_view ? QVariant(textSize(text)) : QVariant();
    return text;
}

QVariant PlotTraceInfoTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != accessibleTextRole &&
                             role != Qt::SizeHintRole && role != choicesRole))
        return QVariant();
    if (role == Qt::SizeHintRole) {
        // Without a view there is no font to measure the text with.
        if (!m_view)
            return QVariant();
        QSize size = textSize(data(index, Qt::DisplayRole).toString());
        // A text 40 wide gets 50 with its padding and is raised to 70 here.
        size.setWidth(std::max(size.width(), minimumCellWidth));
        return size;
    }
    if (!m_traceCreator) {
        Logger::instance().warning("TraceCreator ain't set", LOGGER_LOCATION);
        return QVariant();
    }
    if (index.row() >= m_traces.size()) {
        Logger::instance().critical(QString("TraceInfo is empty for table row %1").arg(index.row()),
                                    LOGGER_LOCATION);
        return QVariant();
    }
    const PlotTraceInfoWidget::TraceInfo &info = m_traces[index.row()];
    const QString name = satr(info.paramInfo.name());
    switch (index.column()) {
    case ParameterColumn:
        if (role == choicesRole)
            return m_traceCreator->availableParamsNamesList(TraceCreationWidget::Ascending);
        return name;
    case ScaleColumn:
        if (role == choicesRole)
            return m_traceCreator->availableParamsScalesList(name, false, TraceCreationWidget::Ascending);
        return satr(info.paramInfo.scale());
    case ColorColumn:
        return info.color;
    default:
        return QVariant();
    }
}

bool PlotTraceInfoTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() > ColorColumn)
        return false;
    if (index.row() >= m_traces.size()) {
        Logger::instance().critical(QString("TraceInfo is empty for table row %1").arg(index.row()),
                                    LOGGER_LOCATION);
        return false;
    }
    // A copy, because the request emitted below may come back through updateTraceInfo() and
    // overwrite this row before the emit returns.
    const PlotTraceInfoWidget::TraceInfo info = m_traces[index.row()];
    // The edited cell supplies its new value and the other parts keep the old one, so a colour
    // edit looks up the id of the unchanged name and scale.
    const QString scale = index.column() == ScaleColumn ? value.toString() : satr(info.paramInfo.scale());
    const QString name = index.column() == ParameterColumn ? value.toString() : satr(info.paramInfo.name());
    ParameterScaleController *controller = m_traceCreator ? m_traceCreator->scaleController() : nullptr;
    const QString newId = controller ? controller->getParamId(name, scale) : QString();
    const QColor color = index.column() == ColorColumn ? value.value<QColor>() : info.color;
    // Also reached without a creator or a controller, since the id then stays empty.
    if (newId.isEmpty()) {
        Logger::instance().critical("NewParamId is empty!", LOGGER_LOCATION);
        return false;
    }
    // A new colour keeps the measurement running; a new parameter needs a restart.
    InstrumentModel *instrument = m_plotModel ? m_plotModel->instrumentModel() : nullptr;
    // The restarter lives until the function returns, so it spans the request emitted below.
    Restarter restarter(index.column() != ColorColumn ? instrument : nullptr);
    // Both are set before the signal, because updateTraceInfo() checks them and may run inside the
    // emit.
    m_editingIndex = index;
    m_editingTraceIndex = info.traceIndex;
    emit traceUpdateRequested(info.traceIndex, info.paramId, newId, color);
    return true;
}

void PlotTraceInfoTableModel::resizeViewColumns()
{
    if (m_view)
        m_view->resizeColumnsToContents();
}

void PlotTraceInfoTableModel::appendTraceInfo(const PlotTraceInfoWidget::TraceInfo &info)
{
    // First and last are the same number because one row is added: with 3 rows present it becomes
    // row 3.
    beginInsertRows(QModelIndex(), m_traces.size(), m_traces.size());
    m_traces.append(info);
    endInsertRows();
    emit setDriveWidgetStartButtonEnabled(true);
    resizeViewColumns();
}

void PlotTraceInfoTableModel::removeTraceInfo(int row)
{
    if (row < 0 || row >= m_traces.size()) {
        Logger::instance().critical(QString("TraceIndex %1 - is invalid").arg(row), LOGGER_LOCATION);
        return;
    }
    beginRemoveRows(QModelIndex(), row, row);
    m_traces.removeAt(row);
    endRemoveRows();
}

void PlotTraceInfoTableModel::updateTraceInfo(const PlotTraceInfoWidget::TraceInfo &info)
{
    // Only the edit noted by setData() is accepted. The noted index goes back to -1 afterwards, so
    // a second update for the same edit is turned away.
    if (info.traceIndex != m_editingTraceIndex) {
        Logger::instance().warning(QString("Editing TraceIndex %1 != updated TraceIndex %2")
                                       .arg(m_editingTraceIndex)
                                       .arg(info.traceIndex),
                                   LOGGER_LOCATION);
        return;
    }
    if (!m_editingIndex.isValid() || m_editingIndex.row() >= m_traces.size()) {
        Logger::instance().critical("Editing ModelIndex is invalid", LOGGER_LOCATION);
        return;
    }
    // The widget listens for the reset to fit its table frame to the new text; dataChanged alone
    // would not reach that handler.
    beginResetModel();
    m_traces[m_editingIndex.row()] = info;
    endResetModel();
    m_editingTraceIndex = -1;
    m_editingIndex = QModelIndex();
    resizeViewColumns();
}

const PlotTraceInfoWidget::TraceInfo &PlotTraceInfoTableModel::findTraceInfo(const QString &parameterId) const
{
    // Static, so that a reference can be returned for an unknown id and stays valid after the
    // call.
    static const PlotTraceInfoWidget::TraceInfo empty;
    for (const PlotTraceInfoWidget::TraceInfo &info : m_traces) {
        if (info.paramId == parameterId)
            return info;
    }
    return empty;
}

void PlotTraceInfoTableModel::onRemoveTraceClicked(int row)
{
    if (row < 0 || row >= m_traces.size()) {
        Logger::instance().critical(QString("TraceInfo is empty for table row %1").arg(row), LOGGER_LOCATION);
        return;
    }
    // The last trace goes without a restart: there is nothing left to measure.
    InstrumentModel *instrument =
        (m_plotModel && m_traces.size() > 1) ? m_plotModel->instrumentModel() : nullptr;
    Restarter restarter(instrument);
    // Tested while the row is still there, so a count of 1 means that the last trace is going.
    if (m_traces.size() <= 1)
        emit setDriveWidgetStartButtonEnabled(false);
    // Both are read before removeTraceInfo(), after which this row holds another trace or none.
    const int traceIndex = m_traces[row].traceIndex;
    const QString paramId = m_traces[row].paramId;
    removeTraceInfo(row);
    emit traceRemovalRequested(traceIndex, paramId);
}

void PlotTraceInfoTableModel::onSectionClicked(int index)
{
    if (index != RemoveColumn)
        return;
    if (m_plotModel && m_plotModel->instrumentModel())
        emit m_plotModel->instrumentModel()->stopCommand();
    // Each call takes out row 0 and the rest move up, so the list shrinks until it is empty.
    while (!m_traces.isEmpty())
        onRemoveTraceClicked(0);
}
