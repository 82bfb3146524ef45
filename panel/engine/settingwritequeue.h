#pragma once

#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "measureCore.h"

class EngineAccess;

// The operator's setting edits on their way to the engine, in the order they were made.
// While it measures, the engine takes a setting in up to a few hundred milliseconds, so
// each write runs on a thread of the queue's own, one after the other; the GUI thread
// goes on painting and taking keys, and hears of each write (written) in order.
class SettingWriteQueue : public QObject
{
    Q_OBJECT

public:
    struct Write
    {
        int channel = 0;
        QString name;
        signalAnalyzer::SettingState state;
        // Settings of the channel the operator sees: each one the write changes is in the
        // outcome, as the engine held it just before and just after.
        QStringList watched;
    };
    struct Change
    {
        QString name;
        signalAnalyzer::SettingState before;
        signalAnalyzer::SettingHolder after;
    };
    struct Outcome
    {
        Write write;
        bool changedOthers = false;
        // The written setting as the engine took it (empty where it has none).
        signalAnalyzer::SettingHolder taken;
        // The watched settings that changed with the write.
        std::vector<Change> watchedChanges;
        // The measurement type before the write ("meas_type" only; -1: unknown).
        long typeBefore = -1;
        std::exception_ptr error;
    };

    explicit SettingWriteQueue(std::shared_ptr<EngineAccess> engine, QObject *parent = nullptr);
    // Waits for the write in flight; the ones not started are dropped.
    ~SettingWriteQueue() override;

    void enqueue(Write write);
    // Every write queued has been written and its outcome told.
    bool isIdle() const;
    // The last state queued for the channel's setting whose outcome is not told yet.
    std::optional<signalAnalyzer::SettingState> pendingState(int channel, const QString &name) const;
    // Writes what is queued before it returns (the write in flight first), each outcome
    // told as usual: for an engine call that must come after the operator's edits.
    void finishAll();
    // Writes one setting on the caller's thread, outside the queue (after finishAll).
    Outcome writeNow(const Write &write);
    // Drops the writes not started yet.
    void discardPending();
    void waitForWriteInFlight();

signals:
    void written(const SettingWriteQueue::Outcome &outcome);
    // The last write queued has been told; emitted from the event loop only.
    void idle();

private:
    static Outcome runWrite(const std::shared_ptr<EngineAccess> &engine, const Write &write);
    static std::vector<signalAnalyzer::SettingHolder> readSettings(EngineAccess &engine, int channel,
                                                                   const QStringList &names);
    void startNext();
    void onWriteFinished(quint64 serial);
    // Waits for the write in flight and tells its outcome.
    void takeWriteInFlight();
    void announceIdle();

    std::shared_ptr<EngineAccess> m_engine;
    std::deque<Write> m_waiting;
    std::optional<Write> m_inFlight;
    QFuture<Outcome> m_inFlightResult;
    // Tells the finish of the write in flight from one already taken by finishAll.
    quint64 m_serial = 0;
    bool m_idleAnnounced = true;
    bool m_finishing = false;
    // One thread: the writes reach the engine in the order they were queued.
    QThreadPool m_worker;
};
