/*
 * Presents the calibration points of one channel at a time as a table with number, frequency,
 * saved correction, current value and status. Rows, the saved table and a copy of its points
 * sorted for searching are kept per channel, and m_channel picks the set that the view sees. Saved
 * corrections are snapshots read from the instrument model when it is set, when a calibration
 * starts and on reload. Measured steps are appended as rows, and the saved column is matched to
 * them by frequency whenever a cell is read.
 */
#include "calibration/calibrationtablemodel.h"

#include "base/unitscale.h"
#include "engine/instrumentmodel.h"
#include "logger.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

using signalAnalyzer::CalibrationTable;

namespace {

constexpr int columns = 5;
constexpr double savedMatchShare = 0.01;    // a saved point within 1 % of the row's frequency
constexpr double navigationTolerance = 1.0; // Hz

// The lookup in savedValueText() is a binary search by frequency, so the ordering of Point must
// ascend with frequency. The table itself keeps its own order.
CalibrationTable::Points sortedPoints(const CalibrationTable &table)
{
    CalibrationTable::Points points = table.points();
    std::stable_sort(points.begin(), points.end());
    return points;
}

// Corrections stay in plain decibels: a prefixed "500.000 e-3 dB" reads badly. A value that
// rounds to zero reads 0.000, without the sign of a tiny negative correction.
QString decibels(double value)
{
    QString number = QString::number(value, 'f', 3);
    // Tests the rounded text, not the value: -0.0004 becomes "-0.000" and loses its sign, while
    // -0.0006 becomes "-0.001" and keeps it.
    const bool zero = std::none_of(number.cbegin(), number.cend(),
                                   [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });
    if (zero && number.startsWith(QLatin1Char('-')))
        number.remove(0, 1);
    return QStringLiteral("%1 %2").arg(number, CalibrationTableModel::tr("dB"));
}

} // namespace

// A parent that is not a widget gives a null m_parentWidget; there is then no font to measure and
// size hints stay empty.
CalibrationTableModel::CalibrationTableModel(QObject *parent)
    : QAbstractTableModel(parent), m_parentWidget(qobject_cast<QWidget *>(parent))
{
}

// Passing null detaches the model but keeps the rows already loaded.
void CalibrationTableModel::setInstrumentModel(InstrumentModel *model)
{
    m_model = model;
    if (!model)
        return;
    beginResetModel();
    const CalibrationTable table = model->getCalibrations(m_channel);
    m_saved[m_channel] = table;
    m_sortedSaved[m_channel] = sortedPoints(table);
    QList<CalbrationStepData> &rows = m_rows[m_channel];
    rows.clear();
    int index = 0;
    // The stored points, not measured in this run: no current correction to read.
    for (const CalibrationTable::Point &point : table.points())
        rows.append(
            CalbrationStepData{index++, point.frequency, std::numeric_limits<double>::quiet_NaN(), true});
    endResetModel();
}

// Only the title of column 3 depends on the type, so the rows need no refresh.
void CalibrationTableModel::setDisplayedType(CalibrationType type)
{
    m_type = type;
    emit headerDataChanged(Qt::Horizontal, 3, 3);
}

int CalibrationTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.value(m_channel).size();
}

int CalibrationTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns;
}

Qt::ItemFlags CalibrationTableModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

// For a row at 200 MHz the tolerance is 2 MHz. With points every 1 MHz, 199 MHz is taken first and
// then replaced by 200 MHz, which 201 MHz cannot beat. Of two equally distant points the lower one
// stays. At frequency 0 the tolerance is 0 and nothing matches.
QString CalibrationTableModel::savedValueText(double frequency) const
{
    // The saved point nearest the row's frequency, within 1 % of it: with points closer
    // than 1 % (1 MHz steps above 100 MHz) the first one in range is a neighbour's.
    const CalibrationTable::Points &points = m_sortedSaved.value(m_channel);
    const double tolerance = savedMatchShare * frequency;
    auto it = std::lower_bound(points.begin(), points.end(), frequency - tolerance,
                               [](const CalibrationTable::Point &p, double f) { return p.frequency < f; });
    const CalibrationTable::Point *nearest = nullptr;
    for (; it != points.end() && it->frequency <= frequency + tolerance; ++it) {
        const double distance = std::fabs(it->frequency - frequency);
        if (distance < tolerance && (!nearest || distance < std::fabs(nearest->frequency - frequency)))
            nearest = &*it;
    }
    return nearest ? decibels(nearest->value) : tr("Unavailable");
}

QString CalibrationTableModel::displayText(const QModelIndex &index) const
{
    const QList<CalbrationStepData> &rows = m_rows[m_channel];
    // An index past the list reads a default row instead of going out of bounds.
    const CalbrationStepData step = index.row() < rows.size() ? rows.at(index.row()) : CalbrationStepData();
    switch (index.column()) {
    case 0:
        // Stored indexes count from 0, displayed numbers from 1.
        return QString::number(step.index + 1);
    case 1:
        return UnitScale(UnitHertz, 3).formatValue(step.frequency).trimmed();
    case 2:
        return savedValueText(step.frequency);
    case 3:
        // A point without a reading has no value.
        return std::isfinite(step.value) ? decibels(step.value) : QString();
    case 4:
        return step.ok ? QString() : tr("ERROR");
    }
    return {};
}

QVariant CalibrationTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index);
    case Qt::TextAlignmentRole:
        return static_cast<int>(Qt::AlignCenter);
    case Qt::SizeHintRole:
        // Measured from the same text the cell displays, in the parent's font.
        if (m_parentWidget)
            return QFontMetrics(m_parentWidget->font()).boundingRect(displayText(index)).size();
        return {};
    case Qt::UserRole: {
        // Numeric sort keys; the display texts carry unit prefixes.
        const QList<CalbrationStepData> &rows = m_rows[m_channel];
        if (index.row() >= rows.size())
            return {};
        const CalbrationStepData &step = rows.at(index.row());
        switch (index.column()) {
        case 0:
            return step.index;
        case 1:
            return step.frequency;
        case 3:
            return step.value;
        case 4:
            return step.ok;
        default:
            return displayText(index);
        }
    }
    }
    return {};
}

QVariant CalibrationTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns)
        return {};
    const QString titles[columns] = {tr("No."), tr("Frequency"), tr("Correction (saved)"),
                                     m_type == CalibrationType::Calibration ? tr("Correction (current)")
                                                                            : tr("Error (current)"),
                                     tr("Status")};
    if (role == Qt::DisplayRole)
        return titles[section];
    if (role == Qt::SizeHintRole && m_parentWidget) {
        // Pixels added to the measured title width, one entry per column.
        static const int widening[columns] = {20, 70, 30, 30, 0};
        QSize size = QFontMetrics(m_parentWidget->font()).boundingRect(titles[section]).size();
        size.rwidth() += widening[section];
        return size;
    }
    return {};
}

QList<CalbrationStepData> CalibrationTableModel::getCalibrData(int channel) const
{
    return m_rows.value(channel);
}

// Creates an empty list for a channel that has none. Changes made through the reference emit no
// model signals, so attached views are not told of them.
QList<CalbrationStepData> &CalibrationTableModel::getCalibrDataRef(int channel)
{
    return m_rows[channel];
}

CalibrationTable CalibrationTableModel::getCalibrTable(int channel) const
{
    return m_saved.value(channel);
}

// Takes the corrections stored before the run as the saved column. Existing rows stay;
// onClearCalibrationTable() removes them.
void CalibrationTableModel::onCalibrationStarted(CalibrationType type)
{
    if (!m_model) {
        Logger::instance().critical(QStringLiteral("Instrumet model ain't set"), LOGGER_LOCATION);
        return;
    }
    beginResetModel();
    m_type = type;
    const CalibrationTable table = m_model->getCalibrations(m_channel);
    m_saved[m_channel] = table;
    m_sortedSaved[m_channel] = sortedPoints(table);
    endResetModel();
}

// Only column 2 depends on the saved table, so the rows and the view's state survive. An empty
// table has no valid cell to report, hence the check.
void CalibrationTableModel::reloadSavedTable()
{
    if (!m_model)
        return;
    const CalibrationTable table = m_model->getCalibrations(m_channel);
    m_saved[m_channel] = table;
    m_sortedSaved[m_channel] = sortedPoints(table);
    if (rowCount() > 0)
        emit dataChanged(index(0, 2), index(rowCount() - 1, 2));
}

void CalibrationTableModel::onCalibrationStepPassed(const CalbrationStepData &step)
{
    QList<CalbrationStepData> &rows = m_rows[m_channel];
    // The new row's position is the current row count, so it must be announced before the append
    // changes that count.
    beginInsertRows(QModelIndex(), rows.size(), rows.size());
    rows.append(step);
    endInsertRows();
}

void CalibrationTableModel::onClearCalibrationTable()
{
    QList<CalbrationStepData> &rows = m_rows[m_channel];
    // With no rows the range would be 0 to -1, which beginRemoveRows() does not accept.
    if (rows.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, rows.size() - 1);
    rows.clear();
    endRemoveRows();
}

// Turns the switch into a row count change plus a data refresh instead of a full reset. Going from
// 3 rows to 5 inserts rows 3 and 4, and going back removes them. Channel keys are one higher than
// the index passed in.
void CalibrationTableModel::onActiveChannelChanged(int channelIndex)
{
    const int before = rowCount();
    const int after = m_rows.value(channelIndex + 1).size();
    if (after > before) {
        beginInsertRows(QModelIndex(), before, after - 1);
        // rowCount() depends on m_channel, so it has to change between the begin and end calls for
        // the view to see matching counts.
        m_channel = channelIndex + 1;
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows(QModelIndex(), after, before - 1);
        m_channel = channelIndex + 1;
        endRemoveRows();
    } else {
        m_channel = channelIndex + 1;
    }
    // The rows common to both channels now show other data, which the insert or remove signals do
    // not tell the view.
    if (after > 0)
        emit dataChanged(index(0, 0), index(after - 1, columns - 1));
}

// Selects the first row less than 1 Hz away, so 1000000.4 finds a row at 1000000. Without a match
// nothing is emitted and the selection stays.
void CalibrationTableModel::onNavigateFrequency(double F)
{
    const QList<CalbrationStepData> &rows = m_rows[m_channel];
    for (int row = 0; row < rows.size(); ++row) {
        if (std::fabs(rows.at(row).frequency - F) < navigationTolerance) {
            emit selectRow(row);
            return;
        }
    }
}
