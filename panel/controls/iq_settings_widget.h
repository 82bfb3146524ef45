#pragma once

#include "controls/panel_folders.h"
#include "controls/settingswidget.h"

// Side panel of the IQ page. On activation it puts the engine into IQ measurement
// (network analyser or simulator only) and sets a 1 MHz span.
class IQsettingsWidget : public SettingsWidget
{
    Q_OBJECT

public:
    static constexpr double kIqSpan = 1000000.0;

    explicit IQsettingsWidget(QWidget *parent = nullptr);

    void setModel(InstrumentModel *model) override;
    void setActive(bool active) override;
    QWidget *measurementTypeEditor() const { return m_measTypeEditor; }

public slots:
    void onUpdateModel();
    void carrierFreqSimEditFinished();
    void modulFreqEditFinished();

protected:
    // IQ measurement again, as the page's activation sets it; the preset's span stays.
    void keepPageMeasurement() override;

private:
    void createSimulatorFolder();
    void createGeneratorFolder();

    QWidget *m_measTypeEditor = nullptr;
    bool m_measTypeShown = false;
};
