// A plot's wait for the first result of a measurement run, tick by tick, and the mark that
// shows it on the plot's canvas.
#include "plots/recordprogressmark.h"
#include "plots/resultwait.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds a ResultWait with scripted ticks and checks after each whether it has become overdue, then
// checks that a reset starts it over and that the mark's text, place and visibility follow the
// progress handed to it. A WaitCase holds the ticks of one run; one parameterised body passes them
// in order to a single wait, so what earlier ticks left behind is part of the test. The mark is
// tested on a bare canvas without a wait behind it. Both use a percent of -1 where no progress is
// known.
struct Tick
{
    // False on the tick that brings the result; the cases then expect the count of ticks to begin
    // again.
    bool awaited;
    // -1 before any progress is known. A fall from a high value to a low one stands for the next
    // record.
    int percent;
    // What overdue() must say after this tick has been taken in.
    bool overdue;
};

struct WaitCase
{
    // The case's part of the test's name: stable from build to build.
    const char *name;
    const char *what;
    // Order matters: each tick is judged on top of those before it.
    std::vector<Tick> ticks;
};

class ResultWaitTest : public ::testing::TestWithParam<WaitCase>
{
};

TEST_P(ResultWaitTest, OverdueAfterAFewTicksUntilTheResultOrTheRecordsEnd)
{
    ResultWait wait;
    int n = 0;
    for (const Tick &tick : GetParam().ticks) {
        wait.tick(tick.awaited, tick.percent);
        EXPECT_EQ(wait.overdue(), tick.overdue) << GetParam().what << ", tick " << n;
        // The percentage is compared only while the wait is overdue; what it holds before that is
        // left open.
        if (wait.overdue()) {
            EXPECT_EQ(wait.percent(), tick.percent) << GetParam().what << ", tick " << n;
        }
        ++n;
    }
}

constexpr bool shown = true;
constexpr bool none = false;

// Three awaited ticks pass unseen and the fourth is overdue, even with the percentage still at -1
// or already at 100. In AGraphPassedOver the fall from 100 to 5 ends the overdue state, and the
// two ticks after it do not bring it back.
INSTANTIATE_TEST_SUITE_P(
    Waits, ResultWaitTest,
    ::testing::Values(
        WaitCase{"AShortRecord",
                 "a short record answers within the first ticks",
                 {{true, 20, none},
                  {true, 60, none},
                  {false, 100, none},
                  {true, 10, none},
                  {true, 50, none},
                  {false, 100, none}}},
        WaitCase{"ALongRecord",
                 "a long record shows from the fourth tick until its result",
                 {{true, -1, none},
                  {true, 2, none},
                  {true, 5, none},
                  {true, 8, shown},
                  {true, 11, shown},
                  {true, 90, shown},
                  {false, 100, none}}},
        WaitCase{"ProgressAfterTheMark",
                 "the progress comes later than the mark",
                 {{true, -1, none}, {true, -1, none}, {true, -1, none}, {true, -1, shown}, {true, 3, shown}}},
        WaitCase{
            "ARecordMeasuredToItsEnd",
            "a record measured to its end still has results on their way",
            {{true, 10, none}, {true, 40, none}, {true, 70, none}, {true, 100, shown}, {true, 100, shown}}},
        WaitCase{"AGraphPassedOver",
                 "a graph that a whole record passes without a result waits no more",
                 {{true, 10, none},
                  {true, 40, none},
                  {true, 70, none},
                  {true, 95, shown},
                  {true, 100, shown},
                  {true, 5, none},
                  {true, 30, none},
                  {true, 100, none}}},
        WaitCase{"ANewWaitAfterAResult",
                 "a new wait after a result counts its ticks afresh",
                 {{true, 10, none},
                  {true, 20, none},
                  {true, 30, none},
                  {true, 40, shown},
                  {false, 100, none},
                  {true, 1, none},
                  {true, 2, none},
                  {true, 3, none},
                  {true, 4, shown}}}),
    [](const ::testing::TestParamInfo<WaitCase> &info) { return std::string(info.param.name); });

TEST(ResultWaitReset, AStartCountsTheTicksAfresh)
{
    ResultWait wait;
    // Five awaited ticks in a row, yet not overdue: the fall from 100 to 3 leaves only three ticks
    // of the new record.
    for (int percent : {50, 100, 3, 20, 40})
        wait.tick(true, percent);
    EXPECT_FALSE(wait.overdue());
    wait.reset();
    // Four equal percentages are enough: standing still is not a fall.
    for (int i = 0; i < 4; ++i)
        wait.tick(true, 50);
    EXPECT_TRUE(wait.overdue());
    EXPECT_EQ(wait.percent(), 50);
    wait.reset();
    EXPECT_FALSE(wait.overdue());
    // The 50 of the last tick must not outlive the reset.
    EXPECT_EQ(wait.percent(), -1);
}

// The mark says how far the record has come, then that it is being computed; it sits at the
// top of the canvas, lets the mouse through, and goes with the wait.
TEST(RecordProgressMarkTest, TellsTheRecordsProgressAtTheTopOfTheCanvas)
{
    // Declared before the mark and so destroyed after it: a parent that went first would delete
    // its children, and the mark lives on the stack.
    QWidget canvas;
    canvas.resize(800, 500);
    // isVisible() is true only below a shown parent, so the checks in the loop need this.
    canvas.show();
    RecordProgressMark mark(&canvas);
    EXPECT_FALSE(mark.isVisible());
    EXPECT_TRUE(mark.testAttribute(Qt::WA_TransparentForMouseEvents));
    const struct
    {
        int percent;
        const char *text;
    } cases[] = {{-1, "Measuring…"},
                 {0, "Measuring… 0 %"},
                 {37, "Measuring… 37 %"},
                 {100, "Computing…"},
                 {250, "Computing…"}};
    for (const auto &c : cases) {
        mark.showProgress(true, c.percent);
        EXPECT_TRUE(mark.isVisible()) << c.percent;
        EXPECT_EQ(mark.text().toStdString(), c.text) << c.percent;
        EXPECT_EQ(mark.geometry().center().x(), canvas.rect().center().x()) << c.percent;
        // For the height of 500 the mark must end above y = 125.
        EXPECT_LT(mark.geometry().bottom(), canvas.height() / 4) << c.percent;
    }
    // No showProgress() follows, so the mark has to notice the resize by itself.
    canvas.resize(400, 300);
    EXPECT_EQ(mark.geometry().center().x(), canvas.rect().center().x()) << "kept centred on a resize";
    // The 50 given along with the hiding is dropped.
    mark.showProgress(false, 50);
    EXPECT_FALSE(mark.isVisible());
    EXPECT_EQ(mark.percent(), -1);
}

} // namespace
