#pragma once

#include "calibration/calibrationtype.h"

#include <QWidget>

class QPushButton;

// Run buttons of the calibration page: start and stop, pause and resume, and Apply of a
// finished calibration. It never calls the calibrator; the page wires its signals.
class CalibrationPanelDriveWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CalibrationPanelDriveWidget(CalibrationType type, QWidget *parent = nullptr);

    QPushButton *calibrateButton() const { return m_calibrate; }
    QPushButton *pauseButton() const { return m_pause; }
    QPushButton *applyButton() const { return m_apply; }
    bool isRunning() const { return m_running; }
    bool isApplyAvailable() const { return m_applyAvailable; }
    bool isPaused() const { return m_paused; }

signals:
    void startCalibrationClicked(CalibrationType type);
    void calibrationTypeChanged(CalibrationType type);
    void stopCalibrationClicked();
    void pauseCalibrationClicked();
    void applyCalibrationClicked();

public slots:
    void onCalibrationTypeChanged(CalibrationType type);
    // Apply is off from a run's start on: the table is being collected.
    void onCalibrationStarted();
    // The run ended, well or not; Apply is offered when the calibrator holds a whole table.
    void onCalibrationFinished(bool ok, bool tableToApply);
    void onGeneratorChosen(const QString &name, bool ok);
    // The table was not applied after all (the operator declined, or its save failed): Apply
    // is offered again, until the table is applied or dropped.
    void onTableNotApplied();

private:
    void onApplyClicked();
    void onCalibrateClicked();
    void onPauseClicked();
    // A text with the accusative word of the current type.
    QString withType(const char *text) const;

    QPushButton *m_calibrate;
    QPushButton *m_pause;
    QPushButton *m_apply;
    CalibrationType m_type;
    bool m_running = false;
    bool m_applyAvailable = false;
    bool m_paused = false;
};
