/*
 * Turns the chosen row into a channel number and announces it through channelChanged. Both the
 * user's choice and the row the model asks for end in onIndexChanged, which leaves the mapping to
 * the model's index2channel.
 */
#include "calibration/calibrationchannelselectioncombobox.h"

#include "calibration/calibrationchannelselectionmodel.h"

CalibrationChannelSelectionComboBox::CalibrationChannelSelectionComboBox(QWidget *parent) : QComboBox(parent)
{
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CalibrationChannelSelectionComboBox::onIndexChanged);
}

void CalibrationChannelSelectionComboBox::setModel(CalibrationChannelSelectionModel *model)
{
    if (!model)
        return;
    QComboBox::setModel(model);
    connect(model, &CalibrationChannelSelectionModel::setCurrentIndex, this,
            &CalibrationChannelSelectionComboBox::onSetCurrentIndex, Qt::UniqueConnection);
}

CalibrationChannelSelectionModel *CalibrationChannelSelectionComboBox::model() const
{
    return qobject_cast<CalibrationChannelSelectionModel *>(QComboBox::model());
}

int CalibrationChannelSelectionComboBox::currentChannelIndex() const
{
    const CalibrationChannelSelectionModel *channels = model();
    return channels ? channels->index2channel(currentIndex()) : -1;
}

// A row that maps to a negative channel is replaced by row 0; that change re-enters this slot,
// which then emits the channel of row 0.
void CalibrationChannelSelectionComboBox::onIndexChanged(int index)
{
    const CalibrationChannelSelectionModel *channels = model();
    if (!channels)
        return;
    const int channel = channels->index2channel(index);
    if (channel < 0) {
        setCurrentIndex(0);
        return;
    }
    emit channelChanged(channel);
}

void CalibrationChannelSelectionComboBox::onSetCurrentIndex(int index)
{
    // QComboBox signals only a changed index, so the direct call below announces the channel even
    // when the row stays the same.
    setCurrentIndex(index);
    if (index >= 0)
        onIndexChanged(index);
}
