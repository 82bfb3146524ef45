#pragma once

#include <QColor>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>

#include <atomic>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "base/applicationoptions.h"
#include "base/contentwidgettype.h"
#include "base/moduletypes.h"
#include "engine/settingchangenotice.h"
#include "engine/settingwritequeue.h"
#include "measureCore.h"

class EngineAccess;
class IGridView;
class ISerializable;
class ISettingWidget;
class ISubscribedPlot;
class ParameterScaleController;
class SchemeConfiguration;

using VariantHash = QHash<QString, QVariant>;

// The GUI's one model of the measurement engine: turns a hardware scheme into an
// engine configuration, runs and stops measurement, passes setting edits on,
// keeps subscriptions and channels, polls progress and the hardware state, turns
// engine failures into status-line texts and keeps the device settings of a scheme.
class InstrumentModel : public QObject
{
    Q_OBJECT

public:
    explicit InstrumentModel(QObject *parent = nullptr);
    // The engine reached through the given door (tests script it).
    InstrumentModel(std::shared_ptr<EngineAccess> engine, QObject *parent = nullptr);
    ~InstrumentModel() override;
    // Waits for the jobs on the pool (a configuration, a self-test, a setting write) and
    // drops the writes not yet begun. A configuration replaces the engine object: nothing
    // may reach the engine until it has ended.
    void waitForEngineJobs();

    // Marks.
    bool isOk() const;
    bool isBusy() const;
    bool isStarted() const;
    bool isStartedCycle() const;
    // A measurement started outside cycle mode ends with its record (sampleFinished, told once
    // per start): a graph took the last block of a sweep, or the record's end was read.
    void finishSingleMeasurement();
    // A start asked for (startCommand) that the run-control bar has not carried out yet.
    bool isStartPending() const;
    // Whether a start runs a cycle (the run-control bar's cycle box) or a single measurement.
    bool isCycle() const;
    void setStartPending(bool pending);
    bool isSimulator() const;
    bool haveInstrument(ModuleTypes type) const;
    bool isVNA() const;
    const SchemeConfiguration *schemeConfig() const;
    signalAnalyzer::Options options() const;

    // Configuration.
    void setScheme(const SchemeConfiguration *scheme);
    signalAnalyzer::ProducerConfig getConfigFromScheme(const SchemeConfiguration *scheme) const;
    // Asks the engine whether it runs; a timeout is retried every 500 ms for the given seconds.
    void waitInstrumentReady(int seconds) const;
    // Runs the engine's self-test on the pool as the model's one engine job; done gets
    // the result on the GUI thread. False, and nothing runs, while another job runs.
    bool runSelftest(std::function<void(bool)> done);
    std::vector<std::string> selftestResult() const;

    // Run control.
    void restart();

    // Per-page configuration.
    void setContentWidget(ContentWidgetType type);
    void saveInstrumentState(ContentWidgetType type);
    void restoreInstrumentState(ContentWidgetType type);

    // Setting controls and values.
    void addSettingWidget(const QString &name, const ISettingWidget *w);
    void removeSettingWidget(const ISettingWidget *w);
    QString getName(const ISettingWidget *w) const;
    signalAnalyzer::SettingHolder info(const QString &name);
    signalAnalyzer::SettingHolder info(const ISettingWidget *w);
    // Writes the setting and returns once the engine has taken it, after the edits still
    // on their way: for callers that go on with the engine's new state.
    template <typename T> void updateSetting(const QString &name, T value);
    // An operator's edit of the setting: the setting controls' edits arrive here by the
    // name their owners bound them under. It joins the line of edits to the engine and
    // returns at once. The controls of the settings the engine changed in answer to an edit
    // show them as it took them (settingsAnswered), except those with a later edit on its
    // way; the others are refreshed when the line is empty.
    template <typename T> void queueSetting(const QString &name, T value);
    // No edit is on its way to the engine.
    bool settingsWritten() const;
    void centerAround(double frequency);
    signalAnalyzer::SettingState state(const QString &name) const;
    void updateState(const QString &name, signalAnalyzer::SettingState s);
    void updateAllControls();
    void setDataAccepted();
    void updateSubscriptions();
    // How far the record of the measurement run the engine is in has come, in percent, as the
    // last tick read it; -1 when that run has told nothing yet.
    int runProgress() const;

    // Channels.
    int activeChannel() const;
    void appendEnabledChan(int channel);
    QList<int> enabledChannels() const;
    // The engine's channels; under the simulator no more than the scheme set has.
    int channelCount() const;
    QColor channelColor(int channel) const;

    // Subscriptions.
    signalAnalyzer::SubscriptionOrder subscribeData(const std::string &name, int channel) const;
    void unsubscribeData(signalAnalyzer::SubscriptionOrder &order) const;
    // The progress of every enabled channel's record, the active one's shown; renew subscribes
    // all anew (a new engine), else the channels enabled since are added and those gone dropped.
    void subscribeProgress(bool renew = false);
    signalAnalyzer::SubscriptionOrder getPlotSubscription(ISubscribedPlot *plot, const std::string &name,
                                                          int channel) const;
    bool plotHasSubscription(ISubscribedPlot *plot, const std::string &name, int channel) const;
    signalAnalyzer::SubscriptionOrder subscribeDataForPlot(ISubscribedPlot *plot, const std::string &name,
                                                           int channel);
    bool unsubscribeDataForPlot(ISubscribedPlot *plot, const std::string &name, int channel);

    // Engine queries and paths.
    // The model's engine door: the calibration, settings and content pages make their
    // own engine calls through it.
    EngineAccess &engine() const { return *m_engine; }
    signalAnalyzer::ParameterInfo parameterInfo(const QString &name) const;
    signalAnalyzer::CalibrationTable getCalibrations(int channel) const;
    // False when the engine refused the table or could not store it (the operator is told).
    bool saveCalibrations(const signalAnalyzer::CalibrationTable &t);
    // Reports (calibrationProblemsFound) the stored calibrations the engine refused, read in
    // part or could not store since the last call; true when one could not be stored. A
    // question the engine fails is reported as its other failures are.
    bool reportCalibrationProblems() const;
    // While a raw capture is awaited: tells the operator what the engine wrote or gave up.
    void reportRawCaptures();
    QString calibrFsubscriptionName() const;
    QString calibrAsubscriptionName() const;
    QString pathInternalCalibrations() const;
    // Where the engine keeps its calibration tables: "calibrations/" in the application data folder.
    static QString calibrationsFolder();
    ParameterScaleController *paramsScaleController() const;
    VariantHash deserializedTraceInfosCollection() const;
    void initParameterScaleController();

    // Polling and state.
    void checkState() const;
    // Turns the exception being handled into a status-line text; outside a handler it
    // reports a failure with no detail.
    void setInstrError() const;
    // Turns a caught exception into the operator's message (a null one: no detail) and
    // stops a running measurement.
    void reportError(std::exception_ptr error) const;
    // Runs call and gives its result; what it throws becomes the operator's message and
    // the result is a default one. A call without a result gives false when it threw.
    template <typename Call> auto runReportingErrors(Call &&call) const
    {
        return runReportingErrors(this, std::forward<Call>(call));
    }
    // The same for a caller whose model may be gone: the call runs all the same, and what
    // it throws is reported only where there is a model to tell.
    template <typename Call> static auto runReportingErrors(const InstrumentModel *model, Call &&call)
    {
        using Result = std::invoke_result_t<Call>;
        try {
            if constexpr (std::is_void_v<Result>) {
                std::forward<Call>(call)();
                return true;
            } else {
                return std::forward<Call>(call)();
            }
        } catch (...) {
            if (model)
                model->reportError(std::current_exception());
            if constexpr (std::is_void_v<Result>)
                return false;
            else
                return Result{};
        }
    }

    // Device settings of the scheme.
    VariantHash serialize() const;
    bool deserialize(const VariantHash &hash);
    void save();
    void addGridView(IGridView *view);
    bool deserializeGridViews(const VariantHash &collection, bool force);
    // A graph's markers, kept with the device settings under their storage name until their
    // owner goes or removeStoredMarkers; the stored ones are handed to them at once.
    void addStoredMarkers(QObject *owner, ISerializable *markers);
    void removeStoredMarkers(const ISerializable *markers);

signals:
    void idMessage(const QString &message) const;
    void setMessage(const QString &message) const;
    // Why the measurement stopped and how to go on: shown until the operator closes it or a
    // start clears the messages.
    void setStopNotice(const QString &message) const;
    void clearMessage();
    void updateControl();
    // The engine took an edit of the active channel and changed these settings with it (the
    // written one not among them), none of which has a later edit on its way: their controls
    // read them again now, not once the line of edits is empty.
    void settingsAnswered(const QStringList &names);
    // The engine has taken the edits that were on its way (or a preset, a full span), and its
    // settings read from now on are the ones it measures with. Emitted before the controls
    // show them: a plot whose span changed starts its picture over at once, so that nothing
    // shows the new span beside a trace of the former one.
    void settingsTaken();
    // The engine has taken a preset: the instruments' own settings, which the page shown may
    // not offer.
    void presetTaken();
    void activeChannelChanged();
    // The engine reports results in other units from now on.
    void unitsChanged();
    void enabledChannelsChanged();
    // The engine measures another type ("meas_type": scalar, IQ, S parameters) from now on.
    void measurementTypeChanged();
    void sampleFinished() const;
    void start() const;
    void startCommand() const;
    void stopCommand() const;
    void stop() const;
    void saveDeviceSettings(const QString &schemeName, const VariantHash &collection) const;
    void resetModel();
    void updateModel();
    void instrumentInitialized();
    void activateContent();
    void setChannel();
    void modelDeleted();
    void progressTick(int value) const;
    void schemeLoadFinished();
    // Another configuration runs from now on: what a page keeps for the whole window (the
    // phase-noise plot's level range) goes back to where a new page starts.
    void anotherConfigurationRuns();
    // Stored calibrations the engine refused, read in part or could not store; emitted on
    // the thread that asked (connect directly: the operator is told at once).
    void calibrationProblemsFound(const std::vector<signalAnalyzer::CalibrationProblem> &problems) const;

public slots:
    void onStart();
    void onStop();
    void onCycle(bool on);
    void onSaveData();
    void onSetActiveChannel(int channelIndex);
    void setEnabledChannels(QList<int> chans);
    void onPreset();
    void onFullSpan();
    void onCaptureSignal();
    void onSaveSchemes();
    void onUpdateSignal();
    void onSchemeChanged();
    void onChannelColorChanged(int channel, QColor color);
    void onStorageShow();
    void setOptions();

private slots:
    void onInstrumentInitialized();
    void onInstrumentConfigured();

private:
    // What a stored device-settings hash holds; applied to the model only as a whole.
    struct DeviceSettings
    {
        signalAnalyzer::ProducerConfig config;
        QMap<ContentWidgetType, signalAnalyzer::ProducerConfig> pageConfigs;
        bool hasGridViewCollection = false;
        VariantHash gridViewCollection;
        bool hasTraceInfoCollection = false;
        VariantHash traceInfoCollection;
        bool hasMarkerCollection = false;
        VariantHash markerCollection;
        int activeChannel = 0; // 0: none stored that fits
        int levelUnit = -1;    // power-unit option the stored levels are in; -1: not stored
        // Earlier saves kept the peak excursion in V or W while levels were in V or W.
        bool excursionInDb = false;
    };

    // The engine's range of the peak threshold and its value, in the engine's current
    // amplitude unit.
    struct PeakLevelBounds
    {
        bool known = false;
        double thresholdLow = 0.0;
        double thresholdHigh = 0.0;
        double thresholdNow = 0.0;
    };

    PeakLevelBounds peakLevelBounds();
    static void carryPeakLevels(signalAnalyzer::InstrumentConfiguration &config, int fromUnit, int toUnit,
                                const PeakLevelBounds &bounds);
    // Carries the peak levels of every kept configuration into the unit (a power-unit option).
    void carryPeakLevelsToUnit(int unit, const PeakLevelBounds &bounds);
    // Drops a peak excursion stored as a difference of volts or watts: no dB value stands
    // for it, and the engine's default applies.
    void dropLinearExcursions(const DeviceSettings &settings);
    void setOptionsKeepingPeakLevels();
    void createPlotSettings();
    void resetChannelColors();
    bool loadScheme(const SchemeConfiguration *scheme);
    // Stored settings the engine does not know (instrumentmodel_storedsettings.cpp). The
    // engine refuses each one on its own, and hundreds of thousands of them kept it from
    // answering anything else for seconds: a configuration storing far more settings than an
    // instrument holds is reduced to the known ones on the pool before it is applied; every
    // one is told once configured. Either way the file as read is kept beside it.
    VariantHash storedSettingsOf(const SchemeConfiguration *scheme) const;
    QString storedSettingsName() const;
    // True when a job now reduces the scheme's stored settings: setScheme comes again after it.
    bool reduceStoredSettingsFirst(const SchemeConfiguration *scheme);
    void onStoredSettingsReduced();
    // Tells the operator the stored settings left out of the configuration's file and where
    // the file as read is kept.
    void tellSettingsLeftOut(const QString &file, const QStringList &leftOut, const QString &keptAs);
    void tellUnknownAppliedSettings();
    bool setDeviceConnections(const SchemeConfiguration *scheme);
    bool schemeWasChanged(const SchemeConfiguration *scheme) const;
    // The channels of the scheme's primary instruments; 0 without a scheme.
    int schemeChannelCount() const;
    void configInstrument();
    void setInstrumentChannels();
    void keepChannelsOfTheConfiguration();
    void setIdMessage(const signalAnalyzer::InstrumentConfiguration &cfg);
    // Whether every enabled channel's record of the current run has ended.
    bool setProgress();
    // The progress values posted so far go unread.
    void dropProgress();
    void sendUpdateToControl(const QString &name, const signalAnalyzer::SettingState &s);
    // Tells the model and the controls what became of a setting write.
    void applySettingWrite(const SettingWriteQueue::Outcome &outcome);
    // The settings the engine answered an edit with (the written one as it took it, and those
    // the rules changed with it) are what a read answers while later edits are on their way.
    void keepAnsweredSettings(const SettingWriteQueue::Outcome &outcome);
    // The model's state and the controls follow the answered settings, except those with a
    // later edit on its way.
    void showAnsweredSettings(const SettingWriteQueue::Outcome &outcome);
    // An edit of the operator's, with the settings to watch while it is written.
    SettingWriteQueue::Write operatorWrite(const QString &name, signalAnalyzer::SettingState state) const;
    // The notice of the settings the rules changed with a write (none: no notice).
    void tellSettingsChangedWith(const SettingWriteQueue::Outcome &outcome) const;
    // The stored settings the engine holds otherwise now, and the notice of them.
    QList<SettingChangeNotice::Change> storedChanges(const signalAnalyzer::ProducerConfig &stored,
                                                     const signalAnalyzer::ProducerConfig &now) const;
    void tellStoredChanges(const signalAnalyzer::ProducerConfig &stored,
                           const signalAnalyzer::ProducerConfig &now);
    void onSettingWritesDone();
    // The setting as the engine holds it; while an edit is being written, as last read.
    signalAnalyzer::SettingHolder readSetting(const QString &name);
    bool readDeviceSettings(const VariantHash &hash, DeviceSettings &out) const;
    // Everything but the configuration itself.
    void applyDeviceSettings(const DeviceSettings &settings);
    void watchPlot(ISubscribedPlot *plot);
    void forgetPlot(ISubscribedPlot *plot);
    bool configJobRunning() const;
    bool engineJobRunning() const;
    void runPendingWork();
    VariantHash traceInfoCollection() const;
    VariantHash gridViewLayouts() const;
    // After a switch to another configuration: the grids it stores no layout for would still
    // show the graphs, ranges and markers of the one before.
    void showDefaultLayoutsWhereNoneStored();
    QList<IGridView *> liveGridViews() const;
    QList<ISerializable *> liveMarkers() const;
    VariantHash markerCollection() const;
    // Every graph's markers as the configuration stores them: none where it stores none.
    void restoreStoredMarkers();

    int m_activeChannel = -1;
    mutable std::atomic<bool> m_ok{false};
    std::atomic<bool> m_simulator{false};
    QMap<const ISettingWidget *, QString> m_settingWidgets;
    bool m_started = false;
    // The next stop is one an error asked for (set on the thread that reported it): the
    // error's message stays on screen through it.
    mutable std::atomic<bool> m_stopKeepsMessage{false};
    bool m_startedCycle = false;
    bool m_startPending = false;
    bool m_cycle = true;
    bool m_busy = false;
    bool m_controlsUpToDate = false;
    // The controls wait for the edits on their way before they are refreshed.
    bool m_refreshAfterWrites = false;
    bool m_dataAccepted = false;
    // A raw capture was asked for; its outcome has (seen) started to arrive.
    bool m_rawCapturesAwaited = false;
    bool m_rawCapturesSeen = false;
    int m_tickCount = 0;
    // Each channel measures its record in a processor of its own: one channel's end is not the
    // others', and a single measurement stopped at it loses what they have still to publish.
    struct ChannelProgress
    {
        signalAnalyzer::SubscriptionOrder order;
        // The latest value read was a record's 100, of the measurement run latestRun.
        bool recordEnded = false;
        unsigned latestRun = 0;
    };
    std::map<int, ChannelProgress> m_channelProgress;
    // The latest progress of the active channel read and the measurement run it belongs to.
    int m_progress = -1;
    unsigned m_progressRun = 0;
    // A record's end was read at the last tick; the end of the single measurement was told.
    bool m_recordEndRead = false;
    bool m_singleMeasurementFinished = false;
    QMap<QString, signalAnalyzer::SettingState> m_plotSettings;
    QString m_title;
    QString m_configName;
    signalAnalyzer::ProducerConfig m_config;
    // The start page may rename or drop the configuration while it runs.
    QPointer<const SchemeConfiguration> m_scheme;
    QMap<ContentWidgetType, signalAnalyzer::ProducerConfig> m_pageConfigs;
    // The pages whose settings come from the configuration's file and have not been applied
    // since: their first application tells what the setting rules took otherwise.
    QSet<ContentWidgetType> m_pagesAsStored;
    // The same of the settings stored with the instruments, told once configured.
    QList<SettingChangeNotice::Change> m_configStoredChanges;
    // The engine's settings right after the scheme was configured, and whether the engine
    // still runs them (no page has been left since): a page shown for the first time starts
    // from them.
    signalAnalyzer::ProducerConfig m_startConfig;
    bool m_engineAtStart = false;
    // Pages delete their grids and may cut every connection of a grid first: the guarded
    // pointer forgets a deleted grid without relying on its destroyed signal.
    struct KeptGridView
    {
        QPointer<QObject> object;
        IGridView *view = nullptr;
    };
    QList<KeptGridView> m_gridViews;
    VariantHash m_gridViewCollection;
    // Another configuration was set since the grids last took their layouts.
    bool m_gridsOfAnotherConfiguration = false;
    VariantHash m_traceInfoCollection;
    struct KeptMarkers
    {
        QPointer<QObject> owner;
        ISerializable *markers = nullptr;
    };
    QList<KeptMarkers> m_markerKeepers;
    VariantHash m_markerCollection;
    ContentWidgetType m_contentType = ContentWidgetTypeNone;
    bool m_forceChannelUpdate = true;
    QList<int> m_enabledChannels;
    QList<QColor> m_channelColors;
    QHash<ISubscribedPlot *, QList<signalAnalyzer::SubscriptionOrder>> m_plotSubscriptions;
    ParameterScaleController *m_scaleController = nullptr;
    QString m_calibrationsPath;

    // One engine job on the pool at a time: a scheme set meanwhile waits here
    // (the latest wins), and so does an options change.
    std::shared_ptr<EngineAccess> m_engine;
    // The operator's edits on their way to the engine; engine calls that depend on the
    // settings finish them first.
    SettingWriteQueue *m_settingWrites = nullptr;
    // The settings as last read, by channel and name: the engine answers a read only after
    // the write in flight, and the GUI thread does not wait for it.
    QHash<QString, signalAnalyzer::SettingHolder> m_readSettings;
    signalAnalyzer::Options m_configOptions; // read on the GUI thread for the pool job
    QFuture<void> m_configJob;
    // The stored settings of a scheme reduced to the keys ("<setting>_<channel>") the engine
    // knows, which the reduction learns from the engine when none is known yet.
    struct ReducedSettings
    {
        QSet<QString> engineKeys;
        VariantHash stored;
        QStringList leftOut;
        QString keptAs; // the configuration's file as read, beside it
    };
    QFuture<ReducedSettings> m_reduceJob;
    // The copy of a configuration's file as read, which a save of it waits for.
    QFuture<void> m_keepJob;
    QPointer<const SchemeConfiguration> m_reducedScheme;
    ReducedSettings m_reduced;
    // The keys of the settings the engine's instruments hold, from its last configuration.
    QSet<QString> m_engineSettingKeys;
    // The stored settings the running configuration was read from.
    VariantHash m_appliedStored;
    // Files told about in this run, each once.
    QSet<QString> m_filesToldWithoutSettings;
    QFuture<bool> m_selftestJob;
    bool m_schemePending = false;
    const SchemeConfiguration *m_pendingScheme = nullptr;
    bool m_optionsPending = false;
    // The power-unit option (0 dBm, 1 V, 2 W) the levels of the kept configurations are in.
    int m_levelUnit = 0;
};
