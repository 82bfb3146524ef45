#include "base/answeringwait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QThread>
#include <QThreadPool>

#include <atomic>

namespace {

std::atomic<bool> loopsEnded{false};

bool mayRunLoop()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !loopsEnded && app && QThread::currentThread() == app->thread();
}

} // namespace

QThreadPool *AnsweringWait::pool()
{
    static QThreadPool *const workers = [] {
        auto *threads = new QThreadPool(); // lives to the process's end: a save may outlive main()
        threads->setMaxThreadCount(1);
        return threads;
    }();
    return workers;
}

void AnsweringWait::waitFor(QFuture<void> future)
{
    if (mayRunLoop()) {
        QEventLoop loop;
        QFutureWatcher<void> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        // An application's exit ends this loop as well; the wait then goes on without it.
        if (!future.isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    future.waitForFinished();
}

void AnsweringWait::endLoops()
{
    loopsEnded = true;
    pool()->waitForDone();
}
