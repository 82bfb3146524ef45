#pragma once

#include "calibration/calibrationtype.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QStringList>

class InstrumentModel;

// What a calibration can run on, one row each: the engine's channels on an ordinary
// scheme, fixed calibration or verification objects on a network analyser. A row maps
// to the channel number the calibration works with (index2channel).
class CalibrationChannelSelectionModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit CalibrationChannelSelectionModel(QObject *parent = nullptr);

    void setModel(InstrumentModel *model);
    void changeCalibrationType(CalibrationType type);
    bool isCalibration() const;
    int separatorIndex() const;
    int index2channel(int row) const;
    // The row's text untranslated, for file names and logs.
    QString dataEnglish(int row) const;

    static int ncalibrationObjects();
    static int nverificationObjects();

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void setCurrentIndex(int index);

public slots:
    void onUpdateModel();

protected:
    // Whether the rows are the network analyser's objects; asks the instrument model.
    virtual bool isNetworkAnalyser() const;

private:
    const char *objectName(int row) const;

    static const char *const _calibrationObjects[];
    static const char *const _verificationObjects[];

    QPointer<InstrumentModel> m_model;
    int m_rowCount = 0;
    int m_columnCount = 1;
    CalibrationType m_type = CalibrationType::Verification;
    // The S-parameter calibration kinds head the calibration objects.
    int m_separatorIndex = 4;
    bool m_isVna = false;
};
