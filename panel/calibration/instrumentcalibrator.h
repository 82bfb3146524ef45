#pragma once

#include "base/levelunits.h"
#include "base/moduledescription.h"
#include "calibration/calbrationstepdata.h"
#include "calibration/calibrationsettings.h"
#include "calibration/calibrationtype.h"
#include "calibration/instruments/iexternalinstrument.h"
#include "calibration/verificationlog.h"
#include "calibrationTable.h"
#include "logger.h"
#include "settingState.h"
#include "subscriptionOrder.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QRegExp>
#include <QString>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

class ICalibratingGenerator;
class ICalibrationSettingsProvider;
class IcalibratingSA;
class InstrumentInitializer;
class InstrumentModel;
class UnitScale;

namespace CableFile {
struct Content;
}

namespace funcHelpers {
template <typename T> class Executor;
}

// Runs the amplitude calibration and verification of one channel against an external
// reference instrument on a thread of the global pool (receiver mode: a reference
// generator feeds the channel; generator mode: a reference analyser measures the engine's
// generator port), applies the measured points, and imports, exports and resets the
// stored calibrations. Pause and stop reach the worker only through two atomic flags.
class InstrumentCalibrator : public QObject
{
    Q_OBJECT

public:
    // Runs of more points are refused: the list is built from operator values.
    static constexpr int maxCalibrationPoints = 100000;
    // Picks the reference module among the given kinds; an empty description when none.
    // By default the operator picks it in the instrument selector dialog.
    using ReferenceChooser = std::function<ModuleDescription(const QList<ModuleTypes> &types)>;
    // Asks the operator whether a table with points outside the level window is to be
    // applied all the same; by default in a message box.
    using ApplyConfirmer = std::function<bool(int outsideWindow, int total)>;

    explicit InstrumentCalibrator(CalibrationType type, QObject *parent = nullptr);
    ~InstrumentCalibrator() override;

    void setSettingsWidget(ICalibrationSettingsProvider *settings);
    void setModel(InstrumentModel *model);
    void setReferenceChooser(ReferenceChooser chooser);
    // Random source of the demo start-up of the references chosen from now on (tests pick
    // its outcome); the program's own when empty.
    void setDemoRandomSource(std::function<int()> source) { m_demoRandom = std::move(source); }
    void setApplyConfirmer(ApplyConfirmer confirmer);
    bool isCalibrationRunning() const;
    bool isReceiverMode() const { return m_receiverMode; }
    CalibrationType calibrationType() const { return m_type; }
    int channel() const { return m_settings.channel; }
    bool isOrdinaryChannel();
    // Copies the run settings from the settings panel.
    void collectSettings();
    const CalibrationSettings &settings() const { return m_settings; }
    void resetAnalyzer();
    const std::vector<signalAnalyzer::CalibrationTable::Point> &collectedPoints() const { return m_points; }
    // Collected points whose value lies outside their run's level window.
    int pointsOutsideWindow() const { return m_pointsOutsideWindow; }
    // Points of the last run, and those of them outside the level window.
    int runPoints() const { return m_runPoints; }
    int runPointsOutsideWindow() const { return m_runPointsOutsideWindow; }
    const verification::LogWriter &verificationLog() const { return m_log; }
    // Adopts a reference instrument directly (tests, and the end of an initialisation).
    void setReferenceGenerator(ICalibratingGenerator *generator);
    void setReferenceAnalyzer(IcalibratingSA *analyzer);
    void setFsubscriptionName(const QString &name) { m_fName = name.toStdString(); }
    void setAsubscriptionName(const QString &name) { m_aName = name.toStdString(); }

    // Where the run on the worker is: running, or how the last one ended.
    enum class RunEnd { None, Running, Completed, Stopped, Failed };
    RunEnd runEnd() const { return m_runEnd; }
    // The points are the whole table of a calibration run that ended well and were not
    // applied since (a later run that stopped or failed before its first point, without
    // clearing the table, leaves them so): Apply would store them, and the program's close
    // would lose them.
    bool hasUnappliedResults() const;
    // The procedures, run on the worker; a negative status means failed.
    long calibrate();
    long calibrateGenerator();
    // Sorted, duplicate-free frequencies of a receiver-mode run.
    std::vector<double> calibrationPoints() const;
    double getCableCalibrCoeff(double frequency, double tolerance) const;
    const QList<QPair<double, double>> &cableCalibrData() const { return m_cableData; }
    // First point the engine would refuse (frequency 0 to 1e15 Hz, value within +-20 dB,
    // finite); -1 when all are good.
    static int firstBadPoint(const std::vector<signalAnalyzer::CalibrationTable::Point> &points);
    bool applyCalibrationPoints(const std::vector<signalAnalyzer::CalibrationTable::Point> &points,
                                int channel);

signals:
    void generatorChosen(const QString &address, bool ok);
    void cableCalibrDataFileSet(const QString &filePath, bool ok);
    void calibrDataImported(const QString &filePath);
    void calibrDataExported(const QString &filePath);
    void calibrationStarted(CalibrationType type);
    void clearCalibrationTable();
    void calibrationFinished(bool ok);
    void calibrationStepPassed(CalbrationStepData stepData);
    void messageToUser(const QString &message, LoggerUserMessageType type, int duration);
    // Title of the reference instrument field of the settings panel.
    void setExternalName(const QString &name);
    void calibrationApplied(bool ok);
    // The operator kept the table with points outside the level window from the engine.
    void applyDeclined();

public slots:
    void onStartCalibration(CalibrationType type);
    void onCalibrationTypeChanged(CalibrationType type);
    void onStopCalibration();
    void onPauseCalibration();
    void onScreenChanged();
    void onResetModel();
    // The window closes: the run stops now, and its end tells nothing more (the close said it).
    void endWithTheWindow();
    bool endedWithTheWindow() const { return m_endedWithTheWindow; }
    void onApplyCalibration();
    void onSetCableCalibrDataFile(const QString &path);
    void onResetCableCalibrDataFile();
    void onSelectGenerator();
    void onGeneratorsInitFinished(const QList<int> &ids);
    void onGeneratorInitFailed(int id, ViStatus status, const QString &message);
    void onChannelChanged(int index);
    void onImportCalibrData(const QString &path);
    void onExportCalibrData(const QString &path);
    void onSaveVerificationLog(const QString &path);
    void onResetCalibrToNull();
    void onRevertCalibrToCurrent() {}
    void onResetCalibrToDefaults() {}
    void onCalibrationFinished();
    void logUserMessage(const QString &message, LoggerUserMessageType type, int duration);
    void onCalibrationStepPassed(CalbrationStepData step);

protected:
    // One level reading of a receiver-mode point; false when none came in time.
    virtual bool receiveLevel(signalAnalyzer::SubscriptionOrder &order, double &level, long timeoutMs);

private:
    // A setting of the run through the model's engine door.
    void engineUpdateSetting(int channel, const std::string &key, signalAnalyzer::SettingState state);
    // A subscription of the run's channel; throws when the engine refuses it.
    signalAnalyzer::SubscriptionOrder subscribe(const std::string &name);
    // The unit the engine publishes the run's level readings in, as its catalogue says.
    levelUnits::LevelUnit publishedLevelUnit() const;
    bool checkCalibrationHalted();
    void notify(const QString &message, LoggerUserMessageType type, int duration);
    void configInstrument();
    double waitFrequency(double frequency, signalAnalyzer::SubscriptionOrder &order, long timeout,
                         double previousFrequency);
    // The steps of a receiver-mode run.
    struct ReceiverRun;
    long openReferenceGenerator();
    void notifyGeneratorError(ViStatus status);
    void startReceiverRun(ReceiverRun &run);
    long measureReceiverPoints(ReceiverRun &run);
    void tuneChannel(ReceiverRun &run, double frequency);
    ViStatus tuneReferenceGenerator(double frequency, bool firstPoint);
    void feedSimulatedInput(double frequency);
    // False when the run was stopped while reading.
    bool measureReceiverPoint(double frequency, ReceiverRun &run, double measuredFrequency);
    void finishReceiverRun(ReceiverRun &run);
    // Tells the operator, marks the run stopped and gives its failed status.
    long stoppedByOperator();
    // Marks how the run ended (completed, or failed unless stopped) and gives its status.
    long endRun(long result);
    void configRefSA(IcalibratingSA *analyzer);
    bool measureGen(IcalibratingSA *analyzer, double frequency, int &pointIndex);
    void updateSetting(const std::string &key, signalAnalyzer::SettingState state);
    void updateSettingIfExists(const std::string &key, signalAnalyzer::SettingState state);
    void resetVerificationLog();
    void addPointToLog(double frequency, double value);
    void closeReferences();
    // The reference chosen last (pending or adopted), found in the factory's list.
    IexternalInstrument *reference() const;
    // Hands an instrument this calibrator chose back to the factory; others are left alone.
    void releaseChosen(int id);
    void adoptReference(IexternalInstrument *reference);
    QString typeName(int grammaticalCase = 0) const;
    void applyCableFile(const QString &path, const CableFile::Content &content);

    ICalibrationSettingsProvider *m_settingsWidget = nullptr;
    ICalibratingGenerator *m_generator = nullptr;
    IcalibratingSA *m_analyzer = nullptr;
    // Ids in the factory's list of the instruments chosen here: the last one chosen, and the
    // ones adopted as generator and analyser (-1: none, or one set from outside).
    int m_referenceId = -1;
    int m_generatorId = -1;
    int m_analyzerId = -1;
    QPointer<InstrumentInitializer> m_initializer;
    std::function<int()> m_demoRandom;
    bool m_initializing = false;
    QPointer<InstrumentModel> m_model;
    verification::LogWriter m_log;
    CalibrationType m_type;
    // The kind of the last run started.
    CalibrationType m_runType = CalibrationType::Calibration;
    // The collected points are the whole table of a finished calibration run, not applied
    // since: a run's start that clears them, or its first point, ends that.
    bool m_tableWhole = false;
    CalibrationSettings m_settings;
    std::vector<signalAnalyzer::CalibrationTable::Point> m_points;
    int m_pointsOutsideWindow = 0;
    int m_runPoints = 0;
    int m_runPointsOutsideWindow = 0;
    bool m_screenChanged = false;
    bool m_endedWithTheWindow = false; // endWithTheWindow
    QList<QPair<double, double>> m_cableData;
    quint64 m_cableLoad = 0; // number of the latest cable file load
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_pause{false};
    std::atomic<RunEnd> m_runEnd{RunEnd::None};
    funcHelpers::Executor<long> *m_executor = nullptr;
    std::string m_fName = "frequency";
    std::string m_aName = "amplitude";
    bool m_receiverMode = true;
    // Taken on the GUI thread at start, read by the worker.
    bool m_runOnSimulator = true;
    levelUnits::LevelUnit m_levelUnit = levelUnits::LevelUnit::Dbm;
    bool m_runOnVNA = false;
    ReferenceChooser m_chooser;
    ApplyConfirmer m_confirmer;
};
