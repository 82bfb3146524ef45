#include "simulatormodel.h"

#include "controls/drivewidget.h"
#include "engine/restarter.h"

#include "logger.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using testsupport::processEventsUntil;
using testsupport::simulatorModel;
using testsupport::turnEventLoop;

namespace {

// Runs the event loop for a fixed time, which only the ticks' rate and checks that something
// does not happen (a tick, a start) need: they wait a few of the drive's 200 ms tick periods.
void runEventLoopFor(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QPushButton *buttonWithText(DriveWidget &bar, const QString &text)
{
    for (auto *button : bar.findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

class DriveWidgetOnSimulator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model = &simulatorModel();
        ASSERT_TRUE(model->isOk());
        bar.setModel(model);
        bar.show();
        bar.activateWindow();
        QApplication::setActiveWindow(&bar);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&bar));
        start = buttonWithText(bar, "Start");
        ASSERT_NE(start, nullptr);
        cycleBox = bar.findChild<QCheckBox *>();
        ASSERT_NE(cycleBox, nullptr);
    }

    void TearDown() override
    {
        emit bar.stopCommand();
        turnEventLoop();
    }

    InstrumentModel *model = nullptr;
    DriveWidget bar;
    QPushButton *start = nullptr;
    QCheckBox *cycleBox = nullptr;
};

TEST_F(DriveWidgetOnSimulator, TicksWhileMeasuringAndNeverAfterStop)
{
    cycleBox->setChecked(true);
    QSignalSpy ticks(&bar, &DriveWidget::updateSignal);
    start->click();
    ASSERT_TRUE(model->isStarted());
    EXPECT_TRUE(bar.isTimerStarted());
    EXPECT_TRUE(start->isChecked());
    EXPECT_FALSE(start->isEnabled()) << "a running cycle cannot be started again";

    runEventLoopFor(1000);
    // About five a second; coarse timers may be a little late or early.
    EXPECT_GE(ticks.count(), 3);
    EXPECT_LE(ticks.count(), 7);

    emit bar.stopCommand();
    EXPECT_FALSE(bar.isTimerStarted());
    EXPECT_FALSE(model->isStarted());
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(start->isChecked());
    const int ticksAtStop = ticks.count();
    runEventLoopFor(500);
    EXPECT_EQ(ticks.count(), ticksAtStop);
}

// A button shortcut holds the button down for a short press animation and clicks it at the
// animation's end; a shortcut of a disabled button holds none down.
void pressShortcut(DriveWidget &bar, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(bar.windowHandle(), key, modifiers);
    const QList<QAbstractButton *> buttons = bar.findChildren<QAbstractButton *>();
    const bool released = processEventsUntil([&] {
        return std::none_of(buttons.cbegin(), buttons.cend(), [](QAbstractButton *b) { return b->isDown(); });
    });
    ASSERT_TRUE(released) << "a button stays down after its shortcut";
}

TEST_F(DriveWidgetOnSimulator, ShortcutsWorkAndF5WhileMeasuringDoesNothing)
{
    QSignalSpy starts(&bar, &DriveWidget::start);
    QSignalSpy stops(&bar, &DriveWidget::stop);
    pressShortcut(bar, Qt::Key_F5);
    ASSERT_EQ(starts.count(), 1);
    ASSERT_TRUE(bar.isTimerStarted());

    pressShortcut(bar, Qt::Key_F5);
    EXPECT_EQ(starts.count(), 1);
    EXPECT_TRUE(start->isChecked());

    pressShortcut(bar, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(stops.count(), 1);
    EXPECT_FALSE(bar.isTimerStarted());
    // Stop while idle still tells the model.
    pressShortcut(bar, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(stops.count(), 2);
}

TEST_F(DriveWidgetOnSimulator, SingleMeasurementStopsOnSampleFinished)
{
    cycleBox->setChecked(false);
    start->click();
    ASSERT_TRUE(bar.isTimerStarted());
    EXPECT_TRUE(start->isEnabled());
    emit model->sampleFinished();
    EXPECT_TRUE(bar.isTimerStarted()) << "the end of a scan arrives queued";
    turnEventLoop();
    EXPECT_FALSE(bar.isTimerStarted());
    EXPECT_FALSE(start->isChecked());
    cycleBox->setChecked(true);
}

TEST_F(DriveWidgetOnSimulator, ModelCommandsDriveTheBarLikeTheButtons)
{
    emit model->startCommand();
    EXPECT_FALSE(bar.isTimerStarted()) << "start commands arrive queued";
    turnEventLoop();
    EXPECT_TRUE(bar.isTimerStarted());
    emit model->stopCommand();
    EXPECT_FALSE(bar.isTimerStarted());
}

TEST_F(DriveWidgetOnSimulator, CycleBoxFollowsTheEngine)
{
    cycleBox->setChecked(false);
    model->onCycle(true);
    bar.pageChanged();
    EXPECT_TRUE(cycleBox->isChecked());
    EXPECT_TRUE(bar.isCycling());
}

TEST_F(DriveWidgetOnSimulator, ShowSavedFilesWaitsForTheFirstSave)
{
    auto *showSaved = bar.findChild<QPushButton *>("NarrowButton");
    auto *save = bar.findChild<QPushButton *>("FlatButton");
    ASSERT_NE(showSaved, nullptr);
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(showSaved->isEnabled());
    QSignalSpy saves(&bar, &DriveWidget::saveCommand);
    pressShortcut(bar, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves.count(), 1);
    EXPECT_TRUE(showSaved->isEnabled());
}

TEST(DriveWidgetTest, RefusedStartLeavesStartUncheckedWithoutTick)
{
    InstrumentModel unconfigured(nullptr); // not usable: refuses to start
    DriveWidget bar;
    bar.setModel(&unconfigured);
    QSignalSpy ticks(&bar, &DriveWidget::updateSignal);
    auto *start = buttonWithText(bar, "Start");
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->isChecked()) << "shows checked until the first stop";
    start->click();
    EXPECT_FALSE(start->isChecked());
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(bar.isTimerStarted());
    runEventLoopFor(300);
    EXPECT_EQ(ticks.count(), 0);
}

TEST(DriveWidgetTest, ModelIsBoundOnce)
{
    InstrumentModel first(nullptr);
    InstrumentModel second(nullptr);
    DriveWidget bar;
    bar.setModel(&first);
    bar.setModel(&second);
    QSignalSpy stops(&bar, &DriveWidget::stop);
    emit second.stop();
    EXPECT_EQ(stops.count(), 0);
    emit first.stop();
    EXPECT_EQ(stops.count(), 1);
}

TEST(DriveWidgetTest, StartButtonCanBeDisabledByTheTraceList)
{
    DriveWidget bar;
    auto *start = buttonWithText(bar, "Start");
    ASSERT_NE(start, nullptr);
    bar.setStartButtonEnabled(false);
    EXPECT_FALSE(start->isEnabled());
    bar.setStartButtonEnabled(true);
    EXPECT_TRUE(start->isEnabled());
}

} // namespace

// With the environment switch, every tick logs how long its receivers took.
TEST(DriveWidgetTickLog, LogsTheTickTimeOnlyWhenSwitchedOn)
{
    InstrumentModel *model = &simulatorModel();
    ASSERT_TRUE(model->isOk());
    for (const bool switchedOn : {false, true}) {
        if (switchedOn)
            qputenv("RFC_LOG_TICK_TIME", "1");
        else
            qunsetenv("RFC_LOG_TICK_TIME");
        DriveWidget bar;
        bar.setModel(model);
        // A slow receiver stands for a page's replot.
        QObject::connect(&bar, &DriveWidget::updateSignal, [] { QTest::qSleep(30); });
        QStringList tickRecords;
        QSignalSpy ticks(&bar, &DriveWidget::updateSignal);
        const auto connection =
            QObject::connect(&Logger::instance(), &Logger::logged, [&](const QString &message) {
                if (message.contains("tick time"))
                    tickRecords << message;
            });
        bar.findChild<QCheckBox *>()->setChecked(true);
        buttonWithText(bar, "Start")->click();
        ASSERT_TRUE(model->isStarted());
        ASSERT_TRUE(processEventsUntil([&] { return ticks.count() >= 2; }));
        emit bar.stopCommand();
        turnEventLoop();
        QObject::disconnect(connection);
        if (!switchedOn) {
            EXPECT_TRUE(tickRecords.isEmpty());
            continue;
        }
        ASSERT_FALSE(tickRecords.isEmpty());
        const QRegularExpression milliseconds("tick time ([0-9.]+) ms");
        const auto match = milliseconds.match(tickRecords.first());
        ASSERT_TRUE(match.hasMatch()) << tickRecords.first().toStdString();
        EXPECT_GE(match.captured(1).toDouble(), 29.0)
            << "the receivers' time is inside the measured emission";
    }
    qunsetenv("RFC_LOG_TICK_TIME");
}

namespace {

// The model asks for a start that runs once the current event is done (a graph closed,
// a unit changed); a page left before then stops the measurement, and the late start must
// not measure behind the next page.
TEST_F(DriveWidgetOnSimulator, StartAskedByTheModelGivesWayToALaterStop)
{
    cycleBox->setChecked(true);
    emit model->startCommand();
    EXPECT_FALSE(model->isStarted()) << "the asked start waits for the event loop";
    processEventsUntil([&] { return model->isStarted(); }, testsupport::scaledMs(2000));
    EXPECT_TRUE(model->isStarted());

    emit model->stopCommand();
    emit model->startCommand();
    emit model->stopCommand();
    turnEventLoop();
    runEventLoopFor(300);
    EXPECT_FALSE(model->isStarted());
    EXPECT_FALSE(bar.isTimerStarted());

    // A pause (two graphs added one after the other) while the start is on its way
    // resumes the cycle at its end.
    emit model->startCommand();
    {
        Restarter pause(model);
    }
    processEventsUntil([&] { return model->isStarted(); }, testsupport::scaledMs(2000));
    EXPECT_TRUE(model->isStarted());
    EXPECT_TRUE(bar.isTimerStarted());
}

} // namespace
