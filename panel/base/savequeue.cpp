#include "base/savequeue.h"

#include <QCoreApplication>
#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>

namespace {

// Work done within this is gone on with at once, as any step of the GUI thread.
constexpr int quietBeatMs = 20;

// The saves asked for whose follow has not run, in the order asked for (GUI thread), and the
// lock and condition under which the worker marks them done.
struct Queue
{
    QMutex lock;
    QWaitCondition doneChanged;
    QList<std::shared_ptr<void>> order;
};

Queue &queue()
{
    static Queue *const shared = new Queue(); // lives to the process's end, as the worker does
    return *shared;
}

// One worker: two saves never write at once, and they end in the order they began.
QThreadPool *worker()
{
    static QThreadPool *const pool = [] {
        auto *threads = new QThreadPool(); // lives to the process's end: a save may outlive main()
        threads->setMaxThreadCount(1);
        return threads;
    }();
    return pool;
}

// The object on the GUI thread that the worker's reports go to.
QObject *guiReceiver()
{
    static QObject *const receiver = [] {
        auto *object = new QObject();
        object->moveToThread(QCoreApplication::instance()->thread());
        return object;
    }();
    return receiver;
}

bool onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

void SaveQueue::submit(std::shared_ptr<Job> job)
{
    Queue &saves = queue();
    QObject *receiver = guiReceiver();
    {
        QMutexLocker locker(&saves.lock);
        saves.order.append(job);
    }
    worker()->start([job, receiver] {
        job->work();
        Queue &shared = queue();
        {
            QMutexLocker locker(&shared.lock);
            job->done = true;
            shared.doneChanged.wakeAll();
        }
        QMetaObject::invokeMethod(receiver, &SaveQueue::runDue, Qt::QueuedConnection);
    });
    if (!onGuiThread())
        return;
    QMutexLocker locker(&saves.lock);
    // Only a save with none before it waiting may go on at once: what follows saves runs in
    // their order.
    if (saves.order.size() != 1)
        return;
    if (!job->done)
        saves.doneChanged.wait(&saves.lock, quietBeatMs);
    if (!job->done)
        return;
    locker.unlock();
    runDue();
}

// Runs what follows the saves done, in the order they were asked for, up to the first one not
// done yet. A follow may ask for saves of its own: they join the end.
void SaveQueue::runDue()
{
    Queue &saves = queue();
    for (;;) {
        std::shared_ptr<Job> job;
        {
            QMutexLocker locker(&saves.lock);
            if (saves.order.isEmpty())
                return;
            auto first = std::static_pointer_cast<Job>(saves.order.first());
            if (!first->done)
                return;
            saves.order.removeFirst();
            job = std::move(first);
        }
        if (!job->hasContext || job->context)
            job->follow();
    }
}

void SaveQueue::afterAll(QObject *context, std::function<void()> then)
{
    auto job = std::make_shared<Job>();
    job->follow = std::move(then);
    job->context = context;
    job->hasContext = context != nullptr;
    job->done = true; // nothing of its own to wait for
    {
        Queue &saves = queue();
        QMutexLocker locker(&saves.lock);
        saves.order.append(job);
    }
    runDue();
}

void SaveQueue::finishAll()
{
    worker()->waitForDone();
    runDue();
}

bool SaveQueue::isBusy()
{
    Queue &saves = queue();
    QMutexLocker locker(&saves.lock);
    return !saves.order.isEmpty();
}

QString SaveQueue::notEnoughMemoryReason()
{
    return QCoreApplication::translate("SaveQueue", "there was not enough memory to build it");
}

QString SaveQueue::failedWorkReason(const char *what)
{
    const QString words = what ? QString::fromLocal8Bit(what) : QString();
    return words.isEmpty()
               ? QCoreApplication::translate("SaveQueue", "it could not be built")
               : QCoreApplication::translate("SaveQueue", "it could not be built (%1)").arg(words);
}
