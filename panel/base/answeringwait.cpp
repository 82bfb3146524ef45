#include "base/answeringwait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QList>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>

#include <atomic>

namespace {

std::atomic<bool> loopsEnded{false};
// The waits of the GUI thread that answer events now, one inside the other.
int answeringWaits = 0;
// The steps of the GUI thread under way that no event may meet half done.
int heldSteps = 0;

// Work that ends within this is waited for as any step of the GUI thread (a small
// configuration's save takes a few milliseconds): no event meets a step half made.
constexpr int quietBeatMs = 20;

struct WaitingCall
{
    QPointer<QObject> context;
    std::function<void()> then;
};

QList<WaitingCall> &waitingCalls()
{
    static QList<WaitingCall> calls;
    return calls;
}

bool onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool mayRunLoop()
{
    return !loopsEnded && onGuiThread() && heldSteps == 0;
}

void post(QObject *context, std::function<void()> then)
{
    QMetaObject::invokeMethod(context, std::move(then), Qt::QueuedConnection);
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

void AnsweringWait::waitFor(QFuture<void> future, QSemaphore &done)
{
    if (mayRunLoop() && !done.tryAcquire(1, quietBeatMs)) {
        QEventLoop loop;
        QFutureWatcher<void> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        // An application's exit ends this loop as well; the wait then goes on without it.
        if (!future.isFinished()) {
            ++answeringWaits;
            loop.exec(QEventLoop::ExcludeUserInputEvents);
            --answeringWaits;
        }
    }
    future.waitForFinished();
    if (answeringWaits == 0 && onGuiThread())
        runWaitingCalls();
}

bool AnsweringWait::isWaiting()
{
    return answeringWaits > 0 && onGuiThread();
}

void AnsweringWait::afterWait(QObject *context, std::function<void()> then)
{
    if (isWaiting())
        waitingCalls().append({context, std::move(then)});
    else
        post(context, std::move(then));
}

void AnsweringWait::runWaitingCalls()
{
    const QList<WaitingCall> calls = std::exchange(waitingCalls(), {});
    for (const WaitingCall &call : calls)
        if (call.context)
            post(call.context, call.then);
}

AnsweringWait::HeldStep::HeldStep()
{
    ++heldSteps;
}

AnsweringWait::HeldStep::~HeldStep()
{
    --heldSteps;
}

void AnsweringWait::endLoops()
{
    loopsEnded = true;
    pool()->waitForDone();
}
