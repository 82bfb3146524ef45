/*
 * Keeps the combo and the model's active channel in step both ways. A choice goes to the model as
 * a zero-based index, and the model's change signal moves the combo without an echo. setModel must
 * come first, and modelUpdated then fills the items from the channel count.
 */
#include "controls/activechannelselectioncombobox.h"

#include "engine/instrumentmodel.h"

#include <QSignalBlocker>

ActiveChannelSelectionComboBox::ActiveChannelSelectionComboBox(QWidget *parent) : QComboBox(parent) {}

void ActiveChannelSelectionComboBox::setModel(InstrumentModel *model)
{
    if (m_model || !model)
        return;
    m_model = model;
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), model,
            &InstrumentModel::onSetActiveChannel);
    connect(model, &InstrumentModel::activeChannelChanged, this,
            &ActiveChannelSelectionComboBox::onActiveChannelChanged);
}

void ActiveChannelSelectionComboBox::modelUpdated()
{
    if (!m_model)
        return;
    const QSignalBlocker blocker(this);
    clear();
    const int channelCount = static_cast<int>(m_model->channelCount());
    for (int channel = 1; channel <= channelCount; ++channel)
        addItem(QString::number(channel));
    // Channels count from 1 and items from 0, so active channel 3 selects item 2.
    setCurrentIndex(m_model->activeChannel() - 1);
}

void ActiveChannelSelectionComboBox::setChannel()
{
    // Emitted by hand because selecting the item that is already current sends no signal.
    emit currentIndexChanged(currentIndex());
}

void ActiveChannelSelectionComboBox::onActiveChannelChanged()
{
    if (!m_model)
        return;
    const int index = m_model->activeChannel() - 1;
    if (currentIndex() == index)
        return;
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
}
