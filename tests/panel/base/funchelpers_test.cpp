/*
 * Exercises helpers for ordered searches, float comparison, interpolation, text forms and
 * background work, mostly by walking tables of inputs and expected results. In the
 * execAsyncAndCall tests the work runs on a pool thread, and its completion comes back to the
 * context object's thread once that thread handles events, so they pump the event loop before
 * checking. The null-context test also installs a message handler that leaves the logged text in
 * g_lastDebug.
 */
#include "base/funchelpers.h"

#include "qtwaits.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QPointF>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>

namespace {

using funcHelpers::find_next_peak;
using signalAnalyzer::Point;

TEST(FindNextPeak, FirstPointNotLeftOfTheGivenX)
{
    // With points at x 1, 2 and 3, an x of 2.5 passes indices 0 and 1 and gives 2. NaN gives -1
    // like an x past the end, since no ordered comparison with it holds.
    const std::vector<Point> points{{1, 0}, {2, 0}, {3, 0}};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        std::vector<Point> points;
        double x;
        int expected;
    } cases[] = {
        {{}, 1, -1},    {points, 2, 1}, {points, 2.5, 2},  {points, 4, -1},
        {points, 0, 0}, {points, 3, 2}, {points, nan, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(find_next_peak(c.points, Point(c.x, 0)), c.expected) << "x " << c.x;
}

TEST(BinaryFind, ToleranceComparatorHitsOnlyWithinTolerance)
{
    const std::vector<double> xs{1.0, 2.0, 3.0};
    // "a lies more than 0.1 below b".
    const auto below = [](double a, double b) { return a < b - 0.1; };
    // For 2.05 the limit is 1.95: 1.0 lies below it and 2.0 does not, so the search lands on index
    // 1.
    EXPECT_EQ(funcHelpers::binary_find_c(xs, 2.05, below), xs.cbegin() + 1);
    EXPECT_EQ(funcHelpers::binary_find_c(xs, 9.0, below), xs.cend());
    // Reverse search towards smaller x orders the reversed sequence with "greater".
    const auto above = [](double a, double b) { return a > b + 0.1; };
    // Walking down, 3.0 exceeds 2.6 and is passed, then 2.0 is taken although it is 0.5 away from
    // the searched value.
    auto reverse = funcHelpers::binary_find_cr(xs, 2.5, above);
    ASSERT_NE(reverse, xs.crend());
    EXPECT_EQ(*reverse, 2.0) << "first element not more than 0.1 above 2.5 walking down";
    EXPECT_EQ(funcHelpers::binary_find_cr(xs, 0.5, above), xs.crend());
}

TEST(NumsAreNear, FollowsTheFloatingDifference)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(funcHelpers::numsAreNear(1.0, 1.1, 0.1)) << "|1.0 - 1.1| is just above 0.1";
    // A difference equal to the tolerance still counts as near; 1.25 and 0.25 are exact in binary,
    // so no rounding blurs that limit.
    EXPECT_TRUE(funcHelpers::numsAreNear(1, 1, 0));
    EXPECT_TRUE(funcHelpers::numsAreNear(1.0, 1.25, 0.25));
    EXPECT_FALSE(funcHelpers::numsAreNear(nan, 1, 1e9));
}

TEST(InterpolatePointByY, StraightLineThroughTwoPoints)
{
    using funcHelpers::interpolatePointByY;
    const struct
    {
        // The y of p is ignored: x 1 on a line of slope 2 gives 2, not 7. Equal x values leave no
        // slope to divide by, hence p1.y.
        QPointF p1, p2, p, expected;
    } cases[] = {
        {{0, 0}, {2, 4}, {1, 7}, {1, 2}},
        {{0, 0}, {2, 4}, {3, 0}, {3, 6}}, // outside the segment: no clamping
        {{1, 5}, {1, 9}, {4, 0}, {4, 5}}, // equal x: p1.y
    };
    for (const auto &c : cases)
        EXPECT_EQ(interpolatePointByY(c.p1, c.p2, c.p), c.expected);
}

TEST(VariantToStr, TextFormsByType)
{
    // A nested list is flattened into the same comma-separated text, so the result does not show
    // where it began.
    const QVariantList mixed{1, QStringLiteral("a"), QPointF(1.5, 2)};
    const struct
    {
        QVariant value;
        const char *expected;
    } cases[] = {
        {mixed, "1, a, QPointF(1.5,2)"},
        {QStringList{"x", "y"}, "x, y"},
        {QPointF(0.1, -3), "QPointF(0.1,-3)"},
        {QJsonArray{1, "b"}, "1, b"},
        {QVariantList{QVariantList{1, 2}, 3}, "1, 2, 3"},
        {2.5, "2.5"},
        {QVariant(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(funcHelpers::variantToStr(c.value), QString::fromLatin1(c.expected));
}

TEST(FreeHelpers, FileCheckHashTextAndMargins)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("f.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(checkFileExists(file.fileName()));
    EXPECT_FALSE(checkFileExists(dir.path())) << "a folder is not a file";
    EXPECT_FALSE(checkFileExists(dir.filePath(QStringLiteral("missing"))));

    // Keys do not appear in the text, and a nested hash is entered for its values. Single entries
    // avoid depending on QHash's unspecified order.
    const QHash<QString, QVariant> inner{{QStringLiteral("k"), QStringLiteral("in")}};
    EXPECT_EQ(variantHashToString({{QStringLiteral("h"), inner}}), QStringLiteral("in"));
    EXPECT_EQ(variantHashToString({{QStringLiteral("v"), 7}}), QStringLiteral("7"));

    QWidget widget;
    auto *layout = new QHBoxLayout(&widget);
    layout->setContentsMargins(1, 2, 3, 4);
    layoutHorizontalMargins(layout, 9);
    EXPECT_EQ(layout->contentsMargins(), QMargins(9, 2, 9, 4));
}

// qInstallMessageHandler takes a plain function pointer, which cannot carry captures, so the text
// is handed over through a global.
QString g_lastDebug;
void captureDebug(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_lastDebug = message;
}

TEST(ExecAsyncAndCall, WorkOnAPoolThreadCompletionOnTheContextThread)
{
    QObject context;
    QThread *workThread = nullptr;
    QThread *doneThread = nullptr;
    bool done = false;
    auto *executor = funcHelpers::execAsyncAndCall(
        &context,
        [&] {
            workThread = QThread::currentThread();
            return 42;
        },
        [&] {
            doneThread = QThread::currentThread();
            done = true;
        });
    ASSERT_NE(executor, nullptr);
    // As a child of the context the executor is destroyed with it, so the test does not delete it.
    EXPECT_EQ(executor->parent(), &context);
    testsupport::processEventsUntil([&] { return done; });
    ASSERT_TRUE(done);
    EXPECT_NE(workThread, QThread::currentThread());
    EXPECT_EQ(doneThread, QThread::currentThread());
    EXPECT_EQ(executor->futureWatcher()->result(), 42);
    EXPECT_FALSE(executor->isRunning());
}

// A completion given as a member function of the context's class.
class Finisher : public QObject
{
public:
    void finish() { finishedOn = QThread::currentThread(); }
    QThread *finishedOn = nullptr;
};

TEST(ExecAsyncAndCall, CompletionMayBeAMemberOfTheContext)
{
    Finisher context;
    auto *executor = funcHelpers::execAsyncAndCall(
        &context, [] {}, &Finisher::finish);
    ASSERT_NE(executor, nullptr);
    testsupport::processEventsUntil([&] { return context.finishedOn != nullptr; });
    EXPECT_EQ(context.finishedOn, QThread::currentThread());
}

TEST(ExecAsyncAndCall, NullContextRunsNothing)
{
    std::atomic<bool> ran{false};
    g_lastDebug.clear();
    // The handler serves the whole process, so the previous one is put back before the checks can
    // print anything.
    const QtMessageHandler previous = qInstallMessageHandler(captureDebug);
    auto *executor = funcHelpers::execAsyncAndCall(
        nullptr, [&] { ran = true; }, [&] { ran = true; });
    qInstallMessageHandler(previous);
    EXPECT_EQ(executor, nullptr);
    EXPECT_EQ(g_lastDebug, QStringLiteral("Object is nullptr at execAsyncAndCall"));
    // Whatever had been started on the pool has ended and reported by now.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
    // A completion queued for this thread would run here, so ran is read only after this call.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

} // namespace
