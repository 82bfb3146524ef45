// Settings, channels, subscriptions, polling and error texts of the instrument model.
#include "engine/instrumentmodel.h"

#include "base/engineaccess.h"
#include "base/funchelpers.h"
#include "base/isettingwidget.h"
#include "engine/restarter.h"
#include "engine/runtimeerror.h"
#include "engine/settingchangenotice.h"
#include "logger.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

using namespace signalAnalyzer;

namespace {

// Ticks without accepted data before the hardware state is asked (4.2 s at 200 ms).
const int ticksBeforeStateCheck = 20;

// Hardware states of a channel's instrument.
const State stateStopped = 0;
const State stateLost = 5;
const State stateUnknown = 6;

QString fromEngine(const std::string &text)
{
    return QString::fromUtf8(text.c_str());
}

} // namespace

void InstrumentModel::createPlotSettings()
{
    const std::initializer_list<std::pair<const char *, SettingState>> defaults{{"F0", 0.0},
                                                                                {"F1", 0.0},
                                                                                {"Fcenter", 0.0},
                                                                                {"Fspan", 0.0},
                                                                                {"phase_noise_F0", 0L},
                                                                                {"phase_noise_F1", 0L},
                                                                                {"AM_t0", 0.0},
                                                                                {"AM_t1", 0.001},
                                                                                {"FM_t0", 0.0},
                                                                                {"FM_t1", 0.001},
                                                                                {"PM_t0", 0.0},
                                                                                {"PM_t1", 0.001},
                                                                                {"display_T0", 0.0},
                                                                                {"display_T1", 0.001},
                                                                                {"IQ_t0", 0.0},
                                                                                {"IQ_t1", 0.001},
                                                                                {"AM_f0", 0.0},
                                                                                {"AM_f1", 100000.0},
                                                                                {"FM_f0", 0.0},
                                                                                {"FM_f1", 100000.0},
                                                                                {"PM_f0", 0.0},
                                                                                {"PM_f1", 100000.0},
                                                                                {"ref_level", 0.0},
                                                                                {"AM_ref_level", 100.0},
                                                                                {"FM_ref_level", 100000.0},
                                                                                {"PM_ref_level", 1.0}};
    for (const auto &entry : defaults)
        m_plotSettings.insert(QString::fromLatin1(entry.first), entry.second);
}

// ---- setting controls and values ----

void InstrumentModel::addSettingWidget(const QString &name, const ISettingWidget *w)
{
    const bool known = m_settingWidgets.contains(w);
    m_settingWidgets.insert(w, name);
    // An edit looks at the controls the operator sees (operatorWrite): one that is gone must
    // be forgotten with it, not read. A control bound anew is watched once.
    const auto *control = dynamic_cast<const QObject *>(w);
    if (control && !known)
        connect(control, &QObject::destroyed, this, [this, w] { m_settingWidgets.remove(w); });
}

void InstrumentModel::removeSettingWidget(const ISettingWidget *w)
{
    m_settingWidgets.remove(w);
}

QString InstrumentModel::getName(const ISettingWidget *w) const
{
    return m_settingWidgets.value(w);
}

SettingHolder InstrumentModel::info(const QString &name)
{
    if (!m_ok)
        return {};
    return runReportingErrors([&]() -> SettingHolder {
        SettingHolder holder = readSetting(name);
        if (!holder)
            return {};
        // An edit on its way is what the engine will hold: the controls show it, not the
        // value it replaces.
        if (const auto pending = m_settingWrites->pendingState(m_activeChannel, name)) {
            try {
                holder->setState(*pending);
            } catch (...) {
                // A setting that takes no state shows what the engine holds.
            }
        }
        updateState(name, holder->state());
        return holder;
    });
}

SettingHolder InstrumentModel::readSetting(const QString &name)
{
    const QString key = QString::number(m_activeChannel) + QLatin1Char('/') + name;
    if (!m_settingWrites->isIdle()) {
        const auto kept = m_readSettings.constFind(key);
        if (kept != m_readSettings.cend())
            return *kept;
    }
    SettingHolder holder = m_engine->getSetting(m_activeChannel, name.toStdString());
    if (holder)
        m_readSettings.insert(key, holder);
    return holder;
}

void InstrumentModel::keepAnsweredSettings(const SettingWriteQueue::Outcome &outcome)
{
    // Reads kept from before the edit would answer the former values while a later edit is on
    // its way: a control refreshed then would show them (a former shape chosen again would
    // look like no change and never reach the engine; start and stop would stay where a
    // typed centre moved them).
    const QString channel = QString::number(outcome.write.channel) + QLatin1Char('/');
    if (outcome.taken)
        m_readSettings.insert(channel + outcome.write.name, outcome.taken);
    else
        m_readSettings.remove(channel + outcome.write.name);
    for (const SettingWriteQueue::Change &change : outcome.watchedChanges)
        m_readSettings.insert(channel + change.name, change.after);
}

void InstrumentModel::showAnsweredSettings(const SettingWriteQueue::Outcome &outcome)
{
    const SettingWriteQueue::Write &write = outcome.write;
    // The controls show the active channel, and a later edit of a setting, still on its way,
    // shows its own value.
    if (write.channel != m_activeChannel)
        return;
    const auto editOnItsWay = [&](const QString &name) {
        return m_settingWrites->pendingState(write.channel, name).has_value();
    };
    QStringList answered;
    if (!editOnItsWay(write.name)) {
        // The engine may take the edit otherwise (a switch the instrument does not have stays
        // off): its control then shows what the engine took, as the notice tells it.
        const bool takenOtherwise =
            outcome.taken && !SettingChangeNotice::changeText({outcome.taken, write.state}).isEmpty();
        updateState(write.name, takenOtherwise ? outcome.taken->state() : write.state);
        if (takenOtherwise)
            answered << write.name;
    }
    for (const SettingWriteQueue::Change &change : outcome.watchedChanges) {
        if (editOnItsWay(change.name))
            continue;
        updateState(change.name, change.after->state());
        answered << change.name;
    }
    if (!answered.isEmpty())
        emit settingsAnswered(answered);
}

SettingHolder InstrumentModel::info(const ISettingWidget *w)
{
    const QString name = getName(w);
    if (!m_ok || name.isEmpty())
        return {};
    return info(name);
}

template <typename T> void InstrumentModel::updateSetting(const QString &name, T value)
{
    if (!m_ok)
        return;
    m_settingWrites->finishAll();
    if (!m_ok)
        return;
    applySettingWrite(m_settingWrites->writeNow({m_activeChannel, name, SettingState(value), {}}));
}

template <typename T> void InstrumentModel::queueSetting(const QString &name, T value)
{
    if (!m_ok)
        return;
    m_settingWrites->enqueue(operatorWrite(name, SettingState(value)));
    // The plots and the other controls of the setting follow the edit at once, as they
    // would follow the engine: a second edit (the other edge of a zoom) builds on it.
    updateState(name, SettingState(value));
}

template void InstrumentModel::updateSetting<bool>(const QString &, bool);
template void InstrumentModel::updateSetting<long>(const QString &, long);
template void InstrumentModel::updateSetting<double>(const QString &, double);
template void InstrumentModel::queueSetting<bool>(const QString &, bool);
template void InstrumentModel::queueSetting<long>(const QString &, long);
template void InstrumentModel::queueSetting<double>(const QString &, double);

bool InstrumentModel::settingsWritten() const
{
    return m_settingWrites->isIdle();
}

void InstrumentModel::applySettingWrite(const SettingWriteQueue::Outcome &outcome)
{
    // With the last edit written the engine's settings are read again, not the ones kept while
    // edits were on their way.
    if (m_ok && m_settingWrites->isIdle())
        emit settingsTaken();
    if (outcome.error) {
        reportError(outcome.error);
        // A model without its engine takes no edits: those still queued go with it. The
        // controls that showed the refused edit show the engine's settings again.
        if (!m_ok)
            m_settingWrites->discardPending();
        else
            updateAllControls();
        return;
    }
    const SettingWriteQueue::Write &write = outcome.write;
    keepAnsweredSettings(outcome);
    tellSettingsChangedWith(outcome);
    runReportingErrors([&] {
        if (outcome.changedOthers)
            updateAllControls();
        showAnsweredSettings(outcome);
        emit clearMessage();
        if (write.name == QLatin1String("meas_type") && write.state.longValue != outcome.typeBefore)
            emit measurementTypeChanged();
    });
}

void InstrumentModel::onSettingWritesDone()
{
    // The refresh held back while the edits were on their way.
    if (std::exchange(m_refreshAfterWrites, false))
        updateAllControls();
}

void InstrumentModel::centerAround(double frequency)
{
    if (!m_ok)
        return;
    m_settingWrites->finishAll();
    if (!m_ok)
        return;
    // The operator's marker command: what the rules change with the centre is told, as for a
    // typed centre.
    applySettingWrite(
        m_settingWrites->writeNow(operatorWrite(QStringLiteral("Fcenter"), SettingState(frequency))));
}

SettingWriteQueue::Write InstrumentModel::operatorWrite(const QString &name, SettingState state) const
{
    SettingWriteQueue::Write write{m_activeChannel, name, state, {}};
    // The settings whose controls the operator sees: each one the edit changes shows the
    // engine's answer.
    for (auto it = m_settingWidgets.cbegin(); it != m_settingWidgets.cend(); ++it) {
        const auto *control = dynamic_cast<const QWidget *>(it.key());
        if (control && control->isVisible() && it.value() != name && !write.watched.contains(it.value()))
            write.watched << it.value();
    }
    return write;
}

void InstrumentModel::tellSettingsChangedWith(const SettingWriteQueue::Outcome &outcome) const
{
    // One the edit changes otherwise than its own definition does (start and stop follow a
    // centre) is told. Once the rules moved the edited setting's partner as well (the high
    // edge pushed up by a low one typed above it, the span narrowed by a centre), the other
    // pair no longer follows from the edit alone: it is told too.
    const QString partner = SettingChangeNotice::partnerOf(outcome.write.name);
    const bool partnerMoved =
        std::any_of(outcome.watchedChanges.cbegin(), outcome.watchedChanges.cend(), [&](const auto &change) {
            return change.name == partner &&
                   !SettingChangeNotice::changeText({change.after, change.before}).isEmpty();
        });
    QList<SettingChangeNotice::Change> changes;
    for (const SettingWriteQueue::Change &change : outcome.watchedChanges) {
        if (change.after->isEditable() &&
            (partnerMoved || !SettingChangeNotice::followsFrom(outcome.write.name, change.name)))
            changes.append({change.after, change.before});
    }
    SettingChangeNotice::tell(SettingChangeNotice::editText(outcome.taken, outcome.write.state, changes));
}

SettingState InstrumentModel::state(const QString &name) const
{
    return m_plotSettings.value(name, SettingState());
}

void InstrumentModel::updateState(const QString &name, SettingState s)
{
    const auto it = m_plotSettings.find(name);
    if (it == m_plotSettings.end() || it->isEqual(s))
        return;
    *it = s;
    sendUpdateToControl(name, s);
}

void InstrumentModel::updateAllControls()
{
    // While cycling, the controls are refreshed at the first data after the change, and
    // while edits are on their way to the engine, once they are all written.
    if (m_startedCycle) {
        m_controlsUpToDate = false;
    } else if (!m_settingWrites->isIdle()) {
        m_refreshAfterWrites = true;
    } else {
        m_refreshAfterWrites = false;
        emit updateControl();
    }
}

void InstrumentModel::setDataAccepted()
{
    if (!m_controlsUpToDate && m_settingWrites->isIdle()) {
        m_controlsUpToDate = true;
        emit updateControl();
    }
    m_dataAccepted = true;
}

void InstrumentModel::updateSubscriptions()
{
    emit activeChannelChanged();
    updateAllControls();
}

// ---- channels ----

int InstrumentModel::activeChannel() const
{
    return m_activeChannel;
}

void InstrumentModel::onSetActiveChannel(int channelIndex)
{
    if (!m_ok || channelIndex < 0)
        return;
    if (!m_forceChannelUpdate && channelIndex + 1 == m_activeChannel)
        return;
    m_activeChannel = channelIndex + 1;
    Restarter restarter(this);
    updateSubscriptions();
    m_forceChannelUpdate = false;
    appendEnabledChan(m_activeChannel);
}

void InstrumentModel::appendEnabledChan(int channel)
{
    if (m_enabledChannels.contains(channel))
        return;
    m_enabledChannels.append(channel);
    subscribeProgress();
    emit enabledChannelsChanged();
}

QList<int> InstrumentModel::enabledChannels() const
{
    return m_enabledChannels;
}

void InstrumentModel::setEnabledChannels(QList<int> chans)
{
    if (chans.size() == m_enabledChannels.size()) {
        std::sort(chans.begin(), chans.end());
        std::sort(m_enabledChannels.begin(), m_enabledChannels.end());
    }
    if (chans == m_enabledChannels)
        return;
    m_enabledChannels = chans;
    Restarter restarter(this);
    subscribeProgress();
    emit enabledChannelsChanged();
}

int InstrumentModel::channelCount() const
{
    const int engineChannels = runReportingErrors([&] { return m_engine->channelCount(); });
    // The simulator has channels of its own; standing in for the operator's scheme, it
    // offers only the channels the scheme has.
    const int schemeChannels = isSimulator() ? schemeChannelCount() : 0;
    return schemeChannels > 0 ? std::min(engineChannels, schemeChannels) : engineChannels;
}

QColor InstrumentModel::channelColor(int channel) const
{
    const int size = m_channelColors.size();
    if (size == 0)
        return {};
    return m_channelColors.at(((channel % size) + size) % size);
}

// ---- subscriptions ----

SubscriptionOrder InstrumentModel::subscribeData(const std::string &name, int channel) const
{
    return runReportingErrors([&] { return m_engine->subscribeData(name, channel); });
}

void InstrumentModel::unsubscribeData(SubscriptionOrder &order) const
{
    if (order.isEmpty())
        return;
    runReportingErrors([&] { m_engine->unsubscribe(order); });
}

void InstrumentModel::subscribeProgress(bool renew)
{
    // A configuration under way subscribes every channel once it is done.
    if (!m_ok)
        return;
    QList<int> channels = m_enabledChannels;
    if (!channels.contains(m_activeChannel))
        channels.append(m_activeChannel);
    for (auto it = m_channelProgress.begin(); it != m_channelProgress.end();) {
        if (renew || !channels.contains(it->first)) {
            unsubscribeData(it->second.order);
            it = m_channelProgress.erase(it);
        } else {
            ++it;
        }
    }
    const int count = channelCount();
    for (int channel : qAsConst(channels))
        if (channel > 0 && channel <= count && m_channelProgress.count(channel) == 0)
            m_channelProgress[channel].order = subscribeData("progress", channel);
}

SubscriptionOrder InstrumentModel::getPlotSubscription(ISubscribedPlot *plot, const std::string &name,
                                                       int channel) const
{
    const auto it = m_plotSubscriptions.constFind(plot);
    if (it == m_plotSubscriptions.cend())
        return {};
    for (const SubscriptionOrder &order : *it) {
        // An order refused while measuring is empty and does not count as present.
        if (!order.isEmpty() && order.channel() == channel && order.name() == name)
            return order;
    }
    return {};
}

bool InstrumentModel::plotHasSubscription(ISubscribedPlot *plot, const std::string &name, int channel) const
{
    return !getPlotSubscription(plot, name, channel).isEmpty();
}

SubscriptionOrder InstrumentModel::subscribeDataForPlot(ISubscribedPlot *plot, const std::string &name,
                                                        int channel)
{
    SubscriptionOrder present = getPlotSubscription(plot, name, channel);
    if (!present.isEmpty())
        return present;
    SubscriptionOrder order = subscribeData(name, channel);
    if (!m_plotSubscriptions.contains(plot))
        watchPlot(plot);
    QList<SubscriptionOrder> &orders = m_plotSubscriptions[plot];
    orders.erase(
        std::remove_if(orders.begin(), orders.end(), [](const SubscriptionOrder &o) { return o.isEmpty(); }),
        orders.end());
    orders.append(order);
    return order;
}

bool InstrumentModel::unsubscribeDataForPlot(ISubscribedPlot *plot, const std::string &name, int channel)
{
    const auto it = m_plotSubscriptions.find(plot);
    if (it == m_plotSubscriptions.end())
        return false;
    QList<SubscriptionOrder> &orders = *it;
    for (int i = 0; i < orders.size(); ++i) {
        SubscriptionOrder &order = orders[i];
        if (order.isEmpty() || order.channel() != channel || order.name() != name)
            continue;
        unsubscribeData(order);
        orders.removeAt(i);
        return true;
    }
    return false;
}

void InstrumentModel::forgetPlot(ISubscribedPlot *plot)
{
    const auto it = m_plotSubscriptions.find(plot);
    if (it == m_plotSubscriptions.end())
        return;
    for (SubscriptionOrder &order : *it)
        unsubscribeData(order);
    m_plotSubscriptions.erase(it);
}

// ---- engine queries and paths ----

ParameterInfo InstrumentModel::parameterInfo(const QString &name) const
{
    return runReportingErrors([&] { return m_engine->parameterInfo(name.toStdString()); });
}

CalibrationTable InstrumentModel::getCalibrations(int channel) const
{
    return runReportingErrors([&] {
        CalibrationTable table = m_engine->getCalibrations(channel);
        // The tables are read as instruments report their identities: what was refused
        // on the way shows when a table is asked for.
        reportCalibrationProblems();
        return table;
    });
}

namespace {

bool isUnsavedCalibration(const CalibrationProblem &problem)
{
    return problem.kind == CalibrationProblem::Kind::CatalogueNotSaved ||
           problem.kind == CalibrationProblem::Kind::TableNotSaved ||
           problem.kind == CalibrationProblem::Kind::TableLeftAlone;
}

} // namespace

bool InstrumentModel::saveCalibrations(const CalibrationTable &t)
{
    return runReportingErrors([&] {
        m_engine->saveCalibrations(t);
        // The engine stores the table on its own thread; the question after it is
        // answered once the table was written or refused. Without an answer the save is
        // unknown: the question's failure is the operator's message and the save failed.
        const std::vector<CalibrationProblem> problems = m_engine->calibrationProblems();
        if (!problems.empty())
            emit calibrationProblemsFound(problems);
        return std::none_of(problems.cbegin(), problems.cend(), isUnsavedCalibration);
    });
}

bool InstrumentModel::reportCalibrationProblems() const
{
    std::vector<signalAnalyzer::CalibrationProblem> problems;
    try {
        problems = m_engine->calibrationProblems();
    } catch (...) {
        // Without the answer nobody knows what was refused: the operator reads why.
        reportError(std::current_exception());
        return false;
    }
    if (problems.empty())
        return false;
    emit calibrationProblemsFound(problems);
    return std::any_of(problems.cbegin(), problems.cend(), isUnsavedCalibration);
}

QString InstrumentModel::calibrFsubscriptionName() const
{
    return isVNA() ? QStringLiteral("IQ_frequency") : QStringLiteral("frequency");
}

QString InstrumentModel::calibrAsubscriptionName() const
{
    return isVNA() ? QStringLiteral("IQ_RMS") : QStringLiteral("amplitude");
}

QString InstrumentModel::pathInternalCalibrations() const
{
    return m_calibrationsPath;
}

QString InstrumentModel::calibrationsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/calibrations/");
}

ParameterScaleController *InstrumentModel::paramsScaleController() const
{
    return m_scaleController;
}

VariantHash InstrumentModel::deserializedTraceInfosCollection() const
{
    return m_traceInfoCollection;
}

void InstrumentModel::onStorageShow()
{
    // The folder comes from the stored options: hand the desktop only an existing folder.
    const QString folder = load_from_cache().data_directory;
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir()) {
        emit setMessage(tr("Data folder not found: %1").arg(folder));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

// ---- polling and state ----

void InstrumentModel::onUpdateSignal()
{
    if (!m_ok) {
        emit stopCommand();
        return;
    }
    if (m_dataAccepted) {
        m_tickCount = 0;
        m_dataAccepted = false;
    } else if (++m_tickCount > ticksBeforeStateCheck) {
        checkState();
        m_tickCount = 0;
    }
    // A record's results are published before its end: by the tick after the one that read
    // the end, every graph has taken them, whatever order the graphs' ticks run in.
    if (std::exchange(m_recordEndRead, false))
        finishSingleMeasurement();
    m_recordEndRead = setProgress();
    reportRawCaptures();
}

bool InstrumentModel::setProgress()
{
    if (m_channelProgress.empty())
        return false;
    bool everyRecordEnded = true;
    runReportingErrors([&] {
        bool received = false;
        for (auto &[channel, progress] : m_channelProgress) {
            if (progress.order.isEmpty())
                continue;
            // A value per block is posted, several per tick on a long record: the last one
            // says how far it is, and one taken per tick would lag ever further behind.
            const unsigned run = progress.order.generation();
            progress.order.receiveAll(std::function<void(signalAnalyzer::ParameterValFloat &)>(
                [&, channel = channel](signalAnalyzer::ParameterValFloat &value) {
                    // A record abandoned for a change may still have told its progress.
                    if (value.generation() < run || !std::isfinite(value.value()))
                        return;
                    const int percent = static_cast<int>(std::clamp(value.value(), 0.0f, 100.0f));
                    // Its latest record: a cycle's next one has not ended with the former.
                    progress.recordEnded = percent >= 100;
                    progress.latestRun = value.generation();
                    if (channel != m_activeChannel)
                        return;
                    m_progress = percent;
                    m_progressRun = value.generation();
                    received = true;
                }));
            everyRecordEnded = everyRecordEnded && progress.recordEnded && progress.latestRun == run;
        }
        if (received)
            emit progressTick(m_progress);
    });
    return everyRecordEnded;
}

void InstrumentModel::dropProgress()
{
    runReportingErrors([&] {
        for (auto &entry : m_channelProgress) {
            entry.second.recordEnded = false;
            if (!entry.second.order.isEmpty())
                entry.second.order.receiveAll(std::function<void(signalAnalyzer::ParameterValFloat &)>(
                    [](signalAnalyzer::ParameterValFloat &) {}));
        }
    });
}

int InstrumentModel::runProgress() const
{
    const auto active = m_channelProgress.find(m_activeChannel);
    if (active == m_channelProgress.end() || active->second.order.isEmpty() ||
        m_progressRun < active->second.order.generation())
        return -1;
    return m_progress;
}

void InstrumentModel::checkState() const
{
    if (m_activeChannel == 0 || !m_ok || isSimulator())
        return;
    State state = stateUnknown;
    // Each kind of failure means something else here: a missing channel, an engine error to
    // report, or (anything else) an instrument that no longer answers.
    try {
        state = m_engine->hardwareState(m_activeChannel);
        if (m_started && state == stateStopped)
            emit stopCommand();
    } catch (const ChannelException &) {
        emit setMessage(tr("Channel %1 not present").arg(m_activeChannel));
        return;
    } catch (const signalAnalyzer::Exception &) {
        setInstrError();
        return;
    } catch (...) {
        state = stateLost;
    }
    const bool demo = m_engine->isDemo();
    if (state == stateLost || (state == stateUnknown && !demo)) {
        m_ok = false;
        const QString text = m_title + tr(" not connected");
        emit idMessage(text);
        emit setMessage(text);
    } else if (demo) {
        emit idMessage(m_title + tr(", demo mode"));
    } else {
        emit idMessage(m_title);
    }
}

void InstrumentModel::setInstrError() const
{
    reportError(std::current_exception());
}

void InstrumentModel::reportError(std::exception_ptr error) const
{
    QString text;
    bool hasText = true;
    bool stopMeasurement = true;
    try {
        try {
            if (!error)
                throw RuntimeError(QT_TR_NOOP("instrument failure with no detail"));
            std::rethrow_exception(error);
        } catch (const BusyException &) {
            text = tr("no reply from instrument");
        } catch (const DriverException &e) {
            text = fromEngine(e.function()) + tr(" driver error: ") + satr(e.detail());
        } catch (const InitializeException &e) {
            text = tr("can't initialize ") + satr(e.detail());
            m_ok = false;
        } catch (const InvObjectException &e) {
            if (e.object() == "MeasureCore") {
                // The engine closed itself: say so once, then stay silent.
                stopMeasurement = false;
                hasText = m_ok;
                if (m_ok)
                    text = tr("Session closed");
                m_ok = false;
            } else {
                text = tr("invalid object %1").arg(fromEngine(e.object()));
            }
        } catch (const InvParameterException &e) {
            text = tr("invalid parameter %1").arg(fromEngine(e.parameter()));
        } catch (const ChannelException &e) {
            text = tr("exception in channel %1: %2").arg(e.channel()).arg(fromEngine(e.what()));
        } catch (const AllocException &e) {
            text = satr(e.what());
        } catch (const GeneralException &e) {
            text = satr(e.what());
        } catch (const TimeoutException &) {
            text = tr("timeout expired");
        } catch (const OutOfRangeException &e) {
            text = tr("out of range %1").arg(fromEngine(e.name()));
        } catch (const InstrumentException &e) {
            text = fromEngine(e.what());
        } catch (const HardwareException &e) {
            text = tr("hardware error ") + satr(e.subject());
        } catch (const signalAnalyzer::Exception &e) {
            text = satr(e.what());
        } catch (const RuntimeError &e) {
            // The message is its own translation source.
            text = tr(e.what());
        } catch (const std::exception &e) {
            text = tr("std exception in library ") + satr(e.what());
        } catch (...) {
            hasText = false;
            stopMeasurement = false;
        }
        if (hasText)
            emit setMessage(text);
        if (stopMeasurement && m_started) {
            // The message says why the measurement stopped: the stop it asks for leaves the
            // message on screen, for the operator to read.
            m_stopKeepsMessage = hasText;
            emit stopCommand();
        }
    } catch (...) {
        // Reporting a failure must never fail itself.
    }
}
