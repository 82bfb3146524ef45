#pragma once

#include <QComboBox>

class CalibrationChannelSelectionModel;

// Chooses what a calibration runs on; its rows come from a
// CalibrationChannelSelectionModel, which maps each row to a channel number.
class CalibrationChannelSelectionComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit CalibrationChannelSelectionComboBox(QWidget *parent = nullptr);

    void setModel(CalibrationChannelSelectionModel *model);
    CalibrationChannelSelectionModel *model() const;
    int currentChannelIndex() const;

signals:
    void channelChanged(int channel);

public slots:
    void onIndexChanged(int index);
    void onSetCurrentIndex(int index);
};
