#pragma once

#include <QWidget>

class ActiveChannelSelectionComboBox;
class EnabledChanSwitchWidget;
class InstrumentModel;
class QVBoxLayout;

// The channel block at the top of a settings panel: the active-channel combo and,
// below it, the channel switches.
class ChannelSelectionWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ChannelSelectionWidget(QWidget *parent = nullptr);

    void setModel(InstrumentModel *model);
    ActiveChannelSelectionComboBox *activeChannelComboBox() const;
    EnabledChanSwitchWidget *switchWidget() const;

public slots:
    void modelUpdated();
    void setChannel();

private:
    InstrumentModel *m_model = nullptr;
    QVBoxLayout *m_layout = nullptr;
    ActiveChannelSelectionComboBox *m_comboBox = nullptr;
    EnabledChanSwitchWidget *m_switchWidget = nullptr;
};
