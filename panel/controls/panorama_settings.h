#pragma once

#include "controls/settingswidget.h"

class QPushButton;

// Side panel of the spectrum page: channel selector, "Full span" and folders of
// editors built from the engine's settings of the active channel.
class PanoramaSettings : public SettingsWidget
{
    Q_OBJECT

public:
    explicit PanoramaSettings(QWidget *parent = nullptr);

    void setModel(InstrumentModel *model) override;
    void setActive(bool active) override;
    QPushButton *fullSpanButton() const { return m_fullSpanButton; }

public slots:
    void onUpdateModel();

private:
    void createFullSpanButton();
    void createGeneratorFolder();
    void createSimulatorFolder();

    QPushButton *m_fullSpanButton = nullptr;
    bool m_vnaOrSimulator = false;
};
