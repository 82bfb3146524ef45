#pragma once

#include <QFuture>
#include <QPointer>
#include <QSemaphore>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <memory>
#include <utility>

class QObject;
class QThreadPool;

// Work on a stored file that may take seconds (building a large configuration's text, writing
// it) runs on a worker. The GUI thread waits a beat for it as for any step; work that takes
// longer is waited for in a loop that goes on answering: the window manager's pings, repaints,
// the engine's results. The operator's input waits until the work is done, so nothing the
// operator does meets a save half made; what else would change the configurations or start
// another save meanwhile (a close, a search's result) waits for the wait's end (afterWait).
// Once no event loop may run again (the display is lost), work is waited for without one, and
// so is the work in flight.
class AnsweringWait
{
public:
    // work must read only what the caller cannot change meanwhile (copies it took).
    template <typename Result> static Result run(std::function<Result()> work)
    {
        auto done = std::make_shared<QSemaphore>();
        QFuture<Result> future = QtConcurrent::run(pool(), [work = std::move(work), done] {
            struct Release
            {
                QSemaphore &done;
                ~Release() { done.release(); }
            } release{*done};
            return work();
        });
        waitFor(future, *done);
        return future.result();
    }
    // True while a wait of the GUI thread answers events.
    static bool isWaiting();
    // then runs once no wait answers events any more, queued on context's thread; at once
    // (queued) where none does. Calls wait in the order they were asked for.
    static void afterWait(QObject *context, std::function<void()> then);
    // From here on no wait runs an event loop; returns when the work in flight is done.
    static void endLoops();

    // A step that no other event may meet half done (the end of the module search, which may
    // switch configurations and so save the one left) keeps the waits inside it from answering
    // for as long as it lives: the window stands still for them instead.
    class HeldStep
    {
    public:
        HeldStep();
        ~HeldStep();
        HeldStep(const HeldStep &) = delete;
        HeldStep &operator=(const HeldStep &) = delete;
    };

private:
    // One worker: two saves never write at once, and they end in the order they began.
    static QThreadPool *pool();
    static void waitFor(QFuture<void> future, QSemaphore &done);
    static void runWaitingCalls();
};
