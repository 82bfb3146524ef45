#include "engine/settingwritequeue.h"

#include "base/engineaccess.h"

#include <QMetaObject>
#include <QtConcurrent/QtConcurrentRun>

#include <string>
#include <utility>

using signalAnalyzer::SettingHolder;
using signalAnalyzer::SettingState;

SettingWriteQueue::SettingWriteQueue(std::shared_ptr<EngineAccess> engine, QObject *parent)
    : QObject(parent), m_engine(std::move(engine))
{
    m_worker.setMaxThreadCount(1);
}

SettingWriteQueue::~SettingWriteQueue()
{
    // The write in flight uses the engine and posts its finish to this object.
    m_waiting.clear();
    m_worker.waitForDone();
}

void SettingWriteQueue::enqueue(Write write)
{
    m_waiting.push_back(std::move(write));
    m_idleAnnounced = false;
    startNext();
}

bool SettingWriteQueue::isIdle() const
{
    return !m_inFlight && m_waiting.empty() && !m_finishing;
}

std::optional<SettingState> SettingWriteQueue::pendingState(int channel, const QString &name) const
{
    const auto isIt = [&](const Write &write) { return write.channel == channel && write.name == name; };
    for (auto it = m_waiting.crbegin(); it != m_waiting.crend(); ++it) {
        if (isIt(*it))
            return it->state;
    }
    if (m_inFlight && isIt(*m_inFlight))
        return m_inFlight->state;
    return std::nullopt;
}

void SettingWriteQueue::finishAll()
{
    if (isIdle())
        return;
    // Edits made while these are told join the end of the line, not a thread of their own;
    // an outcome's handler may finish the line itself.
    const bool outer = std::exchange(m_finishing, true);
    takeWriteInFlight();
    while (!m_waiting.empty()) {
        const Write write = std::move(m_waiting.front());
        m_waiting.pop_front();
        emit written(runWrite(m_engine, write));
    }
    m_finishing = outer;
    if (outer)
        return;
    // The caller's own engine call comes first; the refresh held back for the edits only
    // after it.
    QMetaObject::invokeMethod(this, &SettingWriteQueue::announceIdle, Qt::QueuedConnection);
}

SettingWriteQueue::Outcome SettingWriteQueue::writeNow(const Write &write)
{
    return runWrite(m_engine, write);
}

void SettingWriteQueue::discardPending()
{
    m_waiting.clear();
}

void SettingWriteQueue::waitForWriteInFlight()
{
    if (m_inFlight)
        m_inFlightResult.waitForFinished();
}

SettingWriteQueue::Outcome SettingWriteQueue::runWrite(const std::shared_ptr<EngineAccess> &engine,
                                                       const Write &write)
{
    Outcome outcome;
    outcome.write = write;
    try {
        const std::string name = write.name.toStdString();
        if (write.name == QLatin1String("meas_type")) {
            if (const SettingHolder type = engine->getSetting(write.channel, name))
                outcome.typeBefore = type->state().longValue;
        }
        const std::vector<SettingHolder> before = readSettings(*engine, write.channel, write.watched);
        engine->updateSettingCheckResult(write.channel, name, write.state, outcome.changedOthers);
        outcome.taken = readSettings(*engine, write.channel, {write.name}).front();
        const std::vector<SettingHolder> after = readSettings(*engine, write.channel, write.watched);
        for (size_t i = 0; i < after.size(); ++i) {
            if (before[i] && after[i] && !after[i]->state().isEqual(before[i]->state()))
                outcome.watchedChanges.push_back(
                    Change{write.watched[static_cast<int>(i)], before[i]->state(), after[i]});
        }
    } catch (...) {
        outcome.error = std::current_exception();
    }
    return outcome;
}

std::vector<SettingHolder> SettingWriteQueue::readSettings(EngineAccess &engine, int channel,
                                                           const QStringList &names)
{
    // The engine's copies of its settings: no request goes to the instruments. A setting
    // that cannot be read is left out of the comparison, never the write's failure.
    std::vector<SettingHolder> settings;
    settings.reserve(static_cast<size_t>(names.size()));
    for (const QString &name : names) {
        try {
            settings.push_back(engine.getSetting(channel, name.toStdString()));
        } catch (...) {
            settings.emplace_back();
        }
    }
    return settings;
}

void SettingWriteQueue::startNext()
{
    if (m_inFlight || m_waiting.empty() || m_finishing)
        return;
    m_inFlight = std::move(m_waiting.front());
    m_waiting.pop_front();
    const quint64 serial = ++m_serial;
    m_inFlightResult = QtConcurrent::run(&m_worker, [this, engine = m_engine, write = *m_inFlight, serial] {
        Outcome outcome = runWrite(engine, write);
        QMetaObject::invokeMethod(
            this, [this, serial] { onWriteFinished(serial); }, Qt::QueuedConnection);
        return outcome;
    });
}

void SettingWriteQueue::onWriteFinished(quint64 serial)
{
    if (serial != m_serial || !m_inFlight)
        return;
    takeWriteInFlight();
    startNext();
    announceIdle();
}

void SettingWriteQueue::takeWriteInFlight()
{
    if (!m_inFlight)
        return;
    m_inFlightResult.waitForFinished();
    const Outcome outcome = m_inFlightResult.result();
    m_inFlight.reset();
    // Its finish may still be on its way; it is no longer awaited.
    ++m_serial;
    emit written(outcome);
}

void SettingWriteQueue::announceIdle()
{
    if (!isIdle() || m_idleAnnounced)
        return;
    m_idleAnnounced = true;
    emit idle();
}
