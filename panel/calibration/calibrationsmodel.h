#pragma once

#include "calibration/calibrationconnectionscollection.h"
#include "calibration/calibrationkit.h"
#include "calibration/calibrationsettings.h"

#include <QObject>
#include <QPointer>

#include <exception>
#include <memory>
#include <vector>

class CalibratorSexecutor;
class InstrumentModel;

// One S-parameter calibration from the operator's side: kind and direction, the steps
// with their states, the current step, the kit, and the run of each step on the engine
// polled every 20 ms.
class CalibrationSmodel : public QObject
{
    Q_OBJECT

public:
    struct ConnectionStatus
    {
        CalibrationConnectionType connection;
        bool passed = false;
    };

    explicit CalibrationSmodel(QObject *parent = nullptr);
    ~CalibrationSmodel() override;

    void setInstrumentModel(InstrumentModel *model);
    void setCalibrationStype(CalibrationStype type);
    void resetConnections();
    void selectConnection(CalibrationConnectionType connection);

    int calibrationTypeChannel() const;
    CalibrationConnectionType currentConnection() const;
    // The prompt of the current step; empty while no step is current.
    QString currentConnectionMessage() const;
    int activeConnectionIndex(CalibrationConnectionType connection) const;
    CalibrationConnectionState connectionState(CalibrationConnectionType connection) const;
    int nextNotReadyConnectionIndex() const;
    bool finishButtonEnabled() const;
    static int portByConnection(CalibrationConnectionType connection) { return connection / 3; }
    QStringList calibrationTypeDetails() const;
    const std::vector<ConnectionStatus> &steps() const { return m_steps; }
    bool isMeasuring() const { return m_timerId >= 0; }
    // Replaces the run's executor (tests shorten its poll limit); the model owns it.
    void setExecutor(std::unique_ptr<CalibratorSexecutor> executor);
    CalibratorSexecutor *executor() const { return m_executor.get(); }

signals:
    void calibrationStypeChanged(const QString &name);
    void calibrationKitNameChanged(const QString &name);
    void progressChanged(int progress);
    void calibrationStepFinished(CalibrationConnectionState state);
    void calibrationFinished();
    void lastCalibrationStepFinished();
    void currentConnectionChanged(CalibrationConnectionType connection);
    void disableConnections();
    void enableConnection(CalibrationConnectionType connection, CalibrationConnectionTypePort port);
    void collectSettings();
    void switchCalibrationKit(bool show);
    void calibrationApplied();

public slots:
    void onCalibrationKitSelect(const CalibrationKit &kit);
    void onCalibrationStypeCnaged(int index);
    void onCalibrate(const CalibrationSettings &settings);
    void onFinish();
    void onCancel();
    void onResetCalibrToNull();
    void onImportCalibrData(const QString &filePath);
    void onExportCalibrData(const QString &filePath);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void createExecutor();
    void startCalibration(const CalibrationSettings &settings);
    void tickProgress();
    void stepFinished(bool ok);
    static void writeLog(const QString &text);
    // A failure the operator reads on the model's error road; the calibration log keeps
    // what was being done.
    void reportFailure(const QString &what, std::exception_ptr error) const;

    CalibrationStype m_type = CalibrationStypeOnePort;
    CalibrationStypeDetails m_details = CalibrationStypeDetailsNone;
    std::vector<ConnectionStatus> m_steps;
    int m_current = -1;
    int m_progress = 0;
    int m_progressStep = 10;
    std::unique_ptr<CalibratorSexecutor> m_executor;
    QPointer<InstrumentModel> m_model;
    int m_timerId = -1;
    double m_pollInterval = 20.0;
    // The step being measured: its outcome is booked on it, whatever is selected meanwhile.
    int m_measuredStep = -1;
    bool m_staleReport = false;
};
