#pragma once

#include <QComboBox>

class InstrumentModel;

// Chooses the active channel: item k - 1 is channel k. The choice goes to the model as
// a combo index; rebuilding the items never sends one.
class ActiveChannelSelectionComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ActiveChannelSelectionComboBox(QWidget *parent = nullptr);

    // Binds the combo to a model once; later calls are ignored.
    void setModel(InstrumentModel *model);
    void modelUpdated();

public slots:
    // Sends the shown channel to the model again.
    void setChannel();
    void onActiveChannelChanged();

private:
    InstrumentModel *m_model = nullptr;
};
