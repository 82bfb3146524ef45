#pragma once

#include "widgets/settingswidget.h"

#include <QList>

class QComboBox;

// Side panel of the phase-noise page: the sweep settings with a subset of the
// engine's windows, and a signal whenever the offset range changes.
class PhaseNoiseSettings : public SettingsWidget
{
    Q_OBJECT

public:
    explicit PhaseNoiseSettings(QWidget* parent = nullptr);

    void setModel(InstrumentModel* model) override;

    // Positions of the engine's window list that this page does not offer, removed
    // from the back so that each position still names the engine's entry.
    static const QList<int>& removedWindowPositions();
    static void keepWindowSubset(QComboBox* windowEditor);

signals:
    void borderChanged();

public slots:
    void onBorderChanges(int index);
    void onUpdateModel();

private:
    void createSweepFolder();
    void createSimulatorFolder();
};
