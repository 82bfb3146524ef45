#pragma once

#include <QList>
#include <QWidget>

class EnabledChanSelectionCheckBox;
class InstrumentModel;
class Ui_ActiveChannelSwitcherWidget;

// One switch per engine channel, in rows of at most five as even as possible. Shows the
// model's enabled channels and colours and writes the operator's choices back; the
// active channel can never be switched off.
class EnabledChanSwitchWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxSwitchesPerRow = 5;

    explicit EnabledChanSwitchWidget(QWidget *parent = nullptr);
    ~EnabledChanSwitchWidget() override;

    void setModel(InstrumentModel *model);
    void modelUpdated();
    void setEnabledChannels(QList<int> channels);

    // Switches per row for a channel count: rows of at most five, as even as possible.
    static QList<int> switchRowSizes(int channelCount);

    const QList<EnabledChanSelectionCheckBox *> &switches() const;
    // The switches per row, top to bottom.
    QList<int> rowSizes() const;

public slots:
    void onUpdateModel();
    void onActiveChannelChanged();
    void onEnabledChannelsChanged();
    void onSwitchToggled(bool checked);

private:
    void setupSwitches();
    void createSwitches();
    QWidget *createWidgetWithSwitches(int count);
    void clearSwitches();

    Ui_ActiveChannelSwitcherWidget *m_ui = nullptr;
    InstrumentModel *m_model = nullptr;
    QList<EnabledChanSelectionCheckBox *> m_switches;
    QList<int> m_enabledChannels;
};
