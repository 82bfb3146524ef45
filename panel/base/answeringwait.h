#pragma once

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <utility>

class QThreadPool;

// Work on a large stored file that takes seconds (building its text, writing it) runs on a
// worker while the GUI thread goes on answering: the window manager's pings, repaints, the
// engine's results. The operator's input waits until the work is done, so nothing the
// operator does meets a save half made. Once no event loop may run again (the display is
// lost), work is waited for without one, and so is the work in flight.
class AnsweringWait
{
public:
    // work must read only what the caller cannot change meanwhile (copies it took).
    template <typename Result> static Result run(std::function<Result()> work)
    {
        QFuture<Result> future = QtConcurrent::run(pool(), std::move(work));
        waitFor(future);
        return future.result();
    }
    // From here on no wait runs an event loop; returns when the work in flight is done.
    static void endLoops();

private:
    // One worker: two saves never write at once, and they end in the order they began.
    static QThreadPool *pool();
    static void waitFor(QFuture<void> future);
};
