#pragma once

#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <utility>

class QObject;

// Saves of the files the program keeps that may take seconds (building a large configuration's
// text, writing it) run on one worker, one after the other in the order they were asked for.
// What follows a save runs on the GUI thread once the save is done, from the event loop: the
// GUI thread never waits for a save in an event loop of its own, where anything queued meanwhile
// (a search's end, a close, a notice, an engine's answer) would run in the middle of the step
// that saved. A save done within a beat (a small configuration's takes a few milliseconds) goes
// on at once, before run returns, as any step does; the step that asks for a save must be
// whole by then, and what it does after the save goes into then.
//
// A save's work that throws (memory running out in the middle of a large text, for one) is a
// failed save: its result is what failed makes of the reason, in the operator's language.
class SaveQueue
{
public:
    template <typename Result>
    static void run(std::function<Result()> work, std::function<Result(const QString &reason)> failed,
                    QObject *context, std::function<void(Result)> then)
    {
        auto result = std::make_shared<std::optional<Result>>();
        const QString memoryReason = notEnoughMemoryReason(); // no allocation once memory runs out
        auto job = std::make_shared<Job>();
        job->work = [work = std::move(work), failed = std::move(failed), result, memoryReason] {
            try {
                result->emplace(work());
            } catch (const std::bad_alloc &) {
                result->emplace(failed(memoryReason));
            } catch (const std::exception &error) {
                result->emplace(failed(failedWorkReason(error.what())));
            } catch (...) {
                result->emplace(failed(failedWorkReason(nullptr)));
            }
        };
        job->follow = [then = std::move(then), result] {
            if (then && result->has_value())
                then(std::move(**result));
        };
        job->context = context;
        job->hasContext = context != nullptr;
        submit(std::move(job));
    }

    // then runs on the GUI thread once every save asked for before is done and what follows it
    // has run: at once where none is under way.
    static void afterAll(QObject *context, std::function<void()> then);
    // Every save asked for is done and what follows it has run, without an event loop: for a
    // caller that must have the files written before it goes on (the end of the program).
    static void finishAll();
    // A save is asked for and what follows it has not run yet.
    static bool isBusy();

    static QString notEnoughMemoryReason();
    // A save that failed for a reason no file system gives; what: the error's own words, if any.
    static QString failedWorkReason(const char *what);

private:
    struct Job
    {
        std::function<void()> work;   // on the worker; never throws
        std::function<void()> follow; // on the GUI thread once work is done
        QPointer<QObject> context;    // follow is left out once it is gone
        bool hasContext = false;
        bool done = false; // set on the worker, read on the GUI thread under the queue's lock
    };
    static void submit(std::shared_ptr<Job> job);
    static void runDue();
};
