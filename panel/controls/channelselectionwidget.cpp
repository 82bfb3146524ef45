/*
 * Stacks the active-channel combo above the channel switches and passes calls on to them. setModel
 * hands the same model to both children, and modelUpdated then refreshes both. setChannel concerns
 * the combo alone.
 */
#include "controls/channelselectionwidget.h"

#include "controls/activechannelselectioncombobox.h"
#include "controls/enabledchanswitchwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int blockSpacing = 6;
constexpr int comboRowSideMargin = 6;
} // namespace

ChannelSelectionWidget::ChannelSelectionWidget(QWidget *parent) : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(blockSpacing);

    // Created without a parent: addLayout below hands the row to m_layout.
    auto *comboRow = new QHBoxLayout;
    comboRow->setContentsMargins(comboRowSideMargin, 0, comboRowSideMargin, 0);
    m_comboBox = new ActiveChannelSelectionComboBox(this);
    comboRow->addWidget(new QLabel(tr("Active channel: "), this), 0);
    // Stretch 1 against the label's 0 gives the combo the spare width.
    comboRow->addWidget(m_comboBox, 1);
    m_layout->addLayout(comboRow);

    m_switchWidget = new EnabledChanSwitchWidget(this);
    m_layout->addWidget(m_switchWidget);
}

void ChannelSelectionWidget::setModel(InstrumentModel *model)
{
    m_model = model;
    // The combo keeps the first model it gets, so a second call here would not rebind it, although
    // m_model changes.
    m_comboBox->setModel(model);
    m_switchWidget->setModel(model);
}

ActiveChannelSelectionComboBox *ChannelSelectionWidget::activeChannelComboBox() const
{
    return m_comboBox;
}

EnabledChanSwitchWidget *ChannelSelectionWidget::switchWidget() const
{
    return m_switchWidget;
}

void ChannelSelectionWidget::modelUpdated()
{
    m_comboBox->modelUpdated();
    m_switchWidget->modelUpdated();
}

void ChannelSelectionWidget::setChannel()
{
    m_comboBox->setChannel();
}
