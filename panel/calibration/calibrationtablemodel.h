#pragma once

#include "calibration/calbrationstepdata.h"
#include "calibration/calibrationtype.h"
#include "calibrationTable.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPointer>

class InstrumentModel;
class QWidget;

// The points of the amplitude runs per channel, each row shown next to the correction
// the engine holds for that frequency.
class CalibrationTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit CalibrationTableModel(QObject *parent = nullptr);

    void setInstrumentModel(InstrumentModel *model);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int channel() const { return m_channel; }
    QList<CalbrationStepData> getCalibrData(int channel) const;
    QList<CalbrationStepData> &getCalibrDataRef(int channel);
    signalAnalyzer::CalibrationTable getCalibrTable(int channel) const;
    // The run type that titles column 3 until a run starts.
    void setDisplayedType(CalibrationType type);

signals:
    void selectRow(int row);

public slots:
    void onCalibrationStarted(CalibrationType type);
    void onCalibrationStepPassed(const CalbrationStepData &step);
    void onClearCalibrationTable();
    void onActiveChannelChanged(int channelIndex);
    void onNavigateFrequency(double F);
    // Reads the current channel's stored table again (after Apply or a reset).
    void reloadSavedTable();

private:
    QString savedValueText(double frequency) const;
    QString displayText(const QModelIndex &index) const;

    QWidget *m_parentWidget = nullptr;
    QPointer<InstrumentModel> m_model;
    QHash<int, QList<CalbrationStepData>> m_rows;
    QHash<int, signalAnalyzer::CalibrationTable> m_saved;
    // The saved table of each channel ordered by frequency, for the per-cell lookup.
    QHash<int, signalAnalyzer::CalibrationTable::Points> m_sortedSaved;
    CalibrationType m_type = CalibrationType::Calibration;
    int m_channel = 1;
};
