// The marker toolbar model as the marker table's model: a row per shown marker, in slot order.
#include "plots/markertoolbarmodel.h"

#include "base/unitscale.h"
#include "plots/markerslots.h"
#include "plots/plotmodelinterface.h"

#include <algorithm>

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
    const double typed = value.toDouble();
    // A delta marker's cell shows its offset from the reference, and its editor opens on it:
    // what is typed there is an offset too, so a cell left as it was leaves the marker.
    const double x = marker.isDelta() ? marker.currentState().refPosition.x() + typed : typed;
    m_tableUpdatesBlocked = false;
    // A place beyond the measured span has no level to read: the marker stays, and the
    // operator is told why.
    if (!isInMeasuredSpan(x)) {
        const UnitScale scale(m_xUnit, 3);
        const QString low = scale.formatValue(m_plotModel->xLow()).trimmed();
        const QString high = scale.formatValue(m_plotModel->xHigh()).trimmed();
        emit positionRefused(
            marker.isDelta()
                ? tr("%1 from the reference is %2, outside the span %3 to %4; the marker stays")
                      .arg(scale.formatValue(typed).trimmed(), scale.formatValue(x).trimmed(), low, high)
                : tr("%1 is outside the span %2 to %3; the marker stays")
                      .arg(scale.formatValue(x).trimmed(), low, high));
        return true;
    }
    changeMarkerPosition(slot, QPointF(x, marker.value().y()), marker.channel());
    return true;
}

bool MarkerToolBarModel::isDeltaRow(int row) const
{
    const int slot = tableIndexToMarkerIndex(row);
    return slot >= 0 && m_markers[static_cast<size_t>(slot)].isDelta();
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
    return markerSlots::cellText(m_markers[static_cast<size_t>(slot)], slot, column, forEditing);
}

int MarkerToolBarModel::tableIndexToMarkerIndex(int row) const
{
    return markerSlots::slotOfRow(m_markers, row);
}

int MarkerToolBarModel::markerIndexToTableIndex(int slot) const
{
    return markerSlots::rowOfSlot(m_markers, slot);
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
