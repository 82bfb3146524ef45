/*
 * Serves a flat, one-column list of calibration targets and translates its rows to channel
 * numbers. onUpdateModel asks the instrument model for the scheme, stores the row count and the
 * network-analyser flag, and then asks views to select a row. The text and mapping methods work
 * from that stored flag and the calibration type, so they follow a change of scheme only after the
 * next onUpdateModel.
 */
#include "calibration/calibrationchannelselectionmodel.h"

#include "engine/instrumentmodel.h"

#include <iterator>

namespace {
// Network-analyser rows before the separator map to 100 + row.
constexpr int sParameterChannelBase = 100;
} // namespace

// The row is the index into this array. The first four entries are the ones before
// m_separatorIndex, and the rest keep the order of _verificationObjects, so that the same object
// gets the same channel in both lists.
const char *const CalibrationChannelSelectionModel::_calibrationObjects[] = {
    QT_TR_NOOP("one port"),        QT_TR_NOOP("normalization"), QT_TR_NOOP("two port, one direction"),
    QT_TR_NOOP("two port full"),   QT_TR_NOOP("receiver A"),    QT_TR_NOOP("receiver B"),
    QT_TR_NOOP("receiver RX1"),    QT_TR_NOOP("receiver RX2"),  QT_TR_NOOP("generator port 1"),
    QT_TR_NOOP("generator port 2")};

const char *const CalibrationChannelSelectionModel::_verificationObjects[] = {
    QT_TR_NOOP("receiver A"),   QT_TR_NOOP("receiver B"),       QT_TR_NOOP("receiver RX1"),
    QT_TR_NOOP("receiver RX2"), QT_TR_NOOP("generator port 1"), QT_TR_NOOP("generator port 2")};

CalibrationChannelSelectionModel::CalibrationChannelSelectionModel(QObject *parent)
    : QAbstractItemModel(parent)
{
    qRegisterMetaType<CalibrationType>("CalibrationType");
}

void CalibrationChannelSelectionModel::setModel(InstrumentModel *model)
{
    m_model = model;
}

int CalibrationChannelSelectionModel::ncalibrationObjects()
{
    return static_cast<int>(std::size(_calibrationObjects));
}

int CalibrationChannelSelectionModel::nverificationObjects()
{
    return static_cast<int>(std::size(_verificationObjects));
}

void CalibrationChannelSelectionModel::onUpdateModel()
{
    if (!m_model)
        return;
    const bool isVna = isNetworkAnalyser();
    const int rows = isVna ? (isCalibration() ? ncalibrationObjects() : nverificationObjects())
                           : static_cast<int>(m_model->channelCount());
    // Switching between calibration and verification resets the views only because the two arrays
    // differ in length (10 and 6 rows); with equal lengths the old texts would stay on display.
    if (isVna != m_isVna || rows != m_rowCount) {
        // The row count changes: views must drop their old rows.
        beginResetModel();
        m_isVna = isVna;
        m_rowCount = rows;
        endResetModel();
    }
    // Sent even without a reset. activeChannel counts from 1 and rows from 0, so channel 1 selects
    // row 0.
    emit setCurrentIndex(isVna ? 0 : m_model->activeChannel() - 1);
}

bool CalibrationChannelSelectionModel::isNetworkAnalyser() const
{
    return m_model && m_model->isVNA();
}

// Without an instrument model the type is only stored, and the next onUpdateModel applies it.
void CalibrationChannelSelectionModel::changeCalibrationType(CalibrationType type)
{
    if (type == m_type)
        return;
    m_type = type;
    if (m_model)
        onUpdateModel();
}

bool CalibrationChannelSelectionModel::isCalibration() const
{
    return m_type == CalibrationType::Calibration;
}

// -1 means that the list is not split, and index2channel then returns the row itself.
int CalibrationChannelSelectionModel::separatorIndex() const
{
    return (m_isVna && isCalibration()) ? m_separatorIndex : -1;
}

// In the split list row 2 becomes 102, while row 4 (receiver A) becomes 0 and row 9 becomes 5.
// Receiver A is also 0 in the verification list, where it is row 0.
int CalibrationChannelSelectionModel::index2channel(int row) const
{
    const int separator = separatorIndex();
    if (separator < 0)
        return row;
    if (row < separator)
        return sParameterChannelBase + row;
    return row - separator;
}

const char *CalibrationChannelSelectionModel::objectName(int row) const
{
    if (row < 0)
        return nullptr;
    if (isCalibration())
        return row < ncalibrationObjects() ? _calibrationObjects[row] : nullptr;
    return row < nverificationObjects() ? _verificationObjects[row] : nullptr;
}

QString CalibrationChannelSelectionModel::dataEnglish(int row) const
{
    if (!m_isVna)
        return QString("channel %1").arg(row + 1);
    const char *name = objectName(row);
    return name ? QString(name) : QString();
}

QModelIndex CalibrationChannelSelectionModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= m_rowCount || column < 0 || column >= m_columnCount)
        return {};
    return createIndex(row, column);
}

QModelIndex CalibrationChannelSelectionModel::parent(const QModelIndex &) const
{
    return {};
}

bool CalibrationChannelSelectionModel::hasChildren(const QModelIndex &parent) const
{
    // The root holds the rows; rows hold nothing.
    return !parent.isValid() && m_rowCount > 0;
}

int CalibrationChannelSelectionModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int CalibrationChannelSelectionModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columnCount;
}

QVariant CalibrationChannelSelectionModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    if (!m_isVna)
        return tr("channel %1").arg(index.row() + 1);
    // Null past the end of the current array, which gives an empty QVariant instead of a text.
    const char *name = objectName(index.row());
    return name ? tr(name) : QVariant();
}

QVariant CalibrationChannelSelectionModel::headerData(int, Qt::Orientation, int) const
{
    return {};
}
