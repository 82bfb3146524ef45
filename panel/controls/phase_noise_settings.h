#pragma once

#include "controls/settingswidget.h"

#include <QList>

class QComboBox;

// Side panel of the phase-noise page: the sweep settings with a subset of the
// engine's windows, and a signal whenever the offset range changes.
class PhaseNoiseSettings : public SettingsWidget
{
    Q_OBJECT

public:
    explicit PhaseNoiseSettings(QWidget *parent = nullptr);

    void setModel(InstrumentModel *model) override;
    // On activation, and after a preset while active (the engine takes its own settings), a
    // window this page does not offer (the engine's default among them) is replaced by
    // Blackman-Nuttall, whose side lobes lie below the noise of the measurement, so that the
    // window box shows the window in use.
    void setActive(bool active) override;

    // The engine's window index this page starts with.
    static constexpr long kStartWindow = 9; // Blackman-Nuttall

    // Positions of the engine's window list that this page does not offer, removed
    // from the back so that each position still names the engine's entry.
    static const QList<int> &removedWindowPositions();
    static void keepWindowSubset(QComboBox *windowEditor);
    // Whether the page offers the engine's window index (of the engine's eleven windows).
    static bool offersWindow(long index);

signals:
    void borderChanged();

public slots:
    void onBorderChanges(int index);
    void onUpdateModel();

protected:
    // A window the page does not offer becomes its first one.
    void keepPageMeasurement() override;

private:
    void createSweepFolder();
    void createSimulatorFolder();
};
