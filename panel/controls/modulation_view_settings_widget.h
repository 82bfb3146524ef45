#pragma once

#include "controls/settingswidget.h"

// Side panel of the modulation page. The simulator's carrier and modulation
// frequencies pull the measured band along: a finished carrier edit centres the
// band on it, a finished modulation-frequency edit sets the span to 30 times it.
class ModulationViewSettingsWidget : public SettingsWidget
{
    Q_OBJECT

public:
    static constexpr double kSpanPerModulationFrequency = 30.0;

    explicit ModulationViewSettingsWidget(QWidget *parent = nullptr);

    void setModel(InstrumentModel *model) override;
    // The page keeps its own measurement type: the one it was left with, at first
    // "Scalar"; another page's type (the network analyser's S parameters) never
    // carries over to it.
    void setActive(bool active) override;
    QWidget *measurementTypeEditor() const { return m_measTypeEditor; }

public slots:
    void onUpdateModel();
    void modulFreqSimEditFinished();
    void carrierFreqEditFinished();
    void carrierFreqSimEditFinished();

private:
    void createGeneratorFolder();
    void createSimulatorFolder();

    QWidget *m_measTypeEditor = nullptr;
    long m_measurementType;
};
