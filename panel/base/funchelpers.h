#pragma once

// Small generic helpers shared across the GUI: asynchronous work with completion on the
// caller's thread, a logged null check, binary search over sorted point vectors,
// floating proximity, interpolation and text forms of variants.

#include "mathHelpers.h"
#include "measureCore.h"

#include <QDebug>
#include <QFutureWatcher>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class QLayout;

namespace funcHelpers {

// True for a non-null object; otherwise writes "Object is nullptr at <location>" to the
// debug output and answers false.
template <typename T> bool checkObjectNotNull(T *object, const QString &location)
{
    if (object)
        return true;
    qDebug().noquote() << QStringLiteral("Object is nullptr at %1").arg(location);
    return false;
}

// One asynchronous run: the work on the global thread pool, the completion queued to the
// thread of the context object. Its parent is the context, so it lives as long as that.
template <typename T> class Executor : public QObject
{
public:
    explicit Executor(QObject *parent) : QObject(parent) {}

    QFutureWatcher<T> *futureWatcher() { return &m_watcher; }
    bool isRunning() const { return m_watcher.isRunning(); }

    // done is a callable or a member function of the context's class.
    template <typename Work, typename Done> void execute(QObject *context, Work work, Done done)
    {
        // Connected before the work starts, so a quick finish cannot be missed.
        if constexpr (std::is_member_function_pointer_v<Done>) {
            using Receiver = typename QtPrivate::FunctionPointer<Done>::Object;
            QObject::connect(
                &m_watcher, &QFutureWatcherBase::finished, context,
                [receiver = static_cast<Receiver *>(context), done] { (receiver->*done)(); },
                Qt::QueuedConnection);
        } else {
            QObject::connect(&m_watcher, &QFutureWatcherBase::finished, context, std::move(done),
                             Qt::QueuedConnection);
        }
        m_watcher.setFuture(QtConcurrent::run(std::move(work)));
    }

private:
    QFutureWatcher<T> m_watcher;
};

// Runs work on the global thread pool and done on the context's thread afterwards. The
// executor (a child of context) gives the result; null and nothing runs when context is null.
template <typename Work, typename Done>
auto execAsyncAndCall(QObject *context, Work work, Done done) -> Executor<std::invoke_result_t<Work>> *
{
    using Result = std::invoke_result_t<Work>;
    if (!checkObjectNotNull(context, QStringLiteral("execAsyncAndCall")))
        return nullptr;
    auto *executor = new Executor<Result>(context);
    executor->execute(context, std::move(work), std::move(done));
    return executor;
}

// The lower bound of value in [first, last) when comp(*it, value) is false there, else last.
// With a strict "less" this is the plain lower bound; with a "differs by more than a
// tolerance" predicate it is a hit only within the tolerance.
template <typename Iterator, typename Value, typename Compare>
Iterator binary_find(Iterator first, Iterator last, const Value &value, Compare comp)
{
    const Iterator it = std::lower_bound(first, last, value, comp);
    if (it != last && !comp(*it, value))
        return it;
    return last;
}

template <typename Container, typename Value, typename Compare>
typename Container::const_iterator binary_find_c(const Container &container, const Value &value, Compare comp)
{
    return binary_find(container.cbegin(), container.cend(), value, comp);
}

// Over the reversed sequence; comp must order the reversed elements.
template <typename Container, typename Value, typename Compare>
typename Container::const_reverse_iterator binary_find_cr(const Container &container, const Value &value,
                                                          Compare comp)
{
    return binary_find(container.crbegin(), container.crend(), value, comp);
}

// Index of the first point (points sorted by x) whose x is not less than point.x; -1 when none.
int find_next_peak(const std::vector<signalAnalyzer::Point> &points, const signalAnalyzer::Point &point);

double numsDiff(double a, double b);
// epsilon >= |a - b|; false when either is NaN.
bool numsAreNear(double a, double b, double epsilon);

// The point at p.x on the line through p1 and p2 (p1.y when the two share their x).
template <typename P> P interpolatePointByY(const P &p1, const P &p2, const P &p)
{
    if (signalAnalyzer::isEqualFloating(p2.x(), p1.x()))
        return P(p.x(), p1.y());
    return P(p.x(), (p.x() - p1.x()) / (p2.x() - p1.x()) * (p2.y() - p1.y()) + p1.y());
}

QString variantToStr(const QVariant &value);
QString VariantListToStr(const QList<QVariant> &list);

} // namespace funcHelpers

// True when the path exists and is a file, not a folder.
bool checkFileExists(const QString &path);
// The values of the hash one after another, inner hashes recursively; for log texts.
QString variantHashToString(const QHash<QString, QVariant> &hash);
// Writes the hash to the logger at debug level, one record per key, inner hashes nested.
void printVariantHash(const QHash<QString, QVariant> &hash);
// Sets the left and right contents margins; top and bottom stay.
void layoutHorizontalMargins(QLayout *layout, int margin);
// An engine text translated in the engine's context "signalAnalyzer".
QString satr(const std::string &text);
// A text translated in the context "QObject".
QString objtr(const QString &text);
