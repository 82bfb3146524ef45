#pragma once

#include "controls/settingswidget.h"

class QPushButton;

// Side panel of the network-analyser page: "Full span" and the frequency,
// resolution, amplitude and simulator folders; no channel selector.
class VNAsettingsWidget : public SettingsWidget
{
    Q_OBJECT

public:
    explicit VNAsettingsWidget(QWidget *parent = nullptr);

    void setModel(InstrumentModel *model) override;
    void setActive(bool active) override;
    QPushButton *fullSpanButton() const { return m_fullSpanButton; }

public slots:
    void onUpdateModel();
    void modulFreqSimEditFinished();
    void carrierFreqSimEditFinished();

protected:
    // The S parameters again: the instruments' own type measures the signal, and this page
    // has no box to choose it back.
    void keepPageMeasurement() override;

private:
    void connectFullSpanButton();
    void createSimulatorFolder();

    QPushButton *m_fullSpanButton = nullptr;
};
