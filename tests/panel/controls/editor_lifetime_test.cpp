// Queued calls into the instrument model that are still pending when the model goes:
// the setting editors of a panel, the axis labels of a graph whose widgets wait for
// their deferred deletion, and the run-control bar. None of them may reach the
// deleted model; while it lives, the same refresh does reach the engine.
#include "fakeengine.h"
#include "simulatormodel.h"

#include "controls/drivewidget.h"
#include "controls/settingswidget.h"
#include "engine/instrumentmodel.h"
#include "plots/plotmodel.h"
#include "plots/spectrumplot.h"

#include <QGridLayout>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using testsupport::turnEventLoop;

namespace {

class PendingCallsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = std::make_shared<FakeEngine>();
        model = new InstrumentModel(engine);
        QSignalSpy finished(model, &InstrumentModel::schemeLoadFinished);
        model->setScheme(nullptr);
        ASSERT_TRUE(finished.wait(testsupport::scaledMs(5000)));
        QCoreApplication::processEvents();
        ASSERT_TRUE(model->isOk());
    }

    void TearDown() override { delete model; }

    // Lets the queued refreshes run and counts the setting reads they make.
    int settingReadsOfQueuedCalls()
    {
        engine->clearCalls();
        turnEventLoop();
        return engine->count("getSetting");
    }

    // Deletes the model, then lets what was queued before run.
    int settingReadsAfterTheModelIsGone()
    {
        delete model;
        model = nullptr;
        return settingReadsOfQueuedCalls();
    }

    template <typename Setting> void engineOffers(Setting setting)
    {
        engine->setting = signalAnalyzer::SettingHolder(&setting);
    }

    std::shared_ptr<FakeEngine> engine;
    InstrumentModel *model = nullptr;
};

TEST_F(PendingCallsTest, PanelEditorsOfEveryKindSkipARefreshWhoseModelIsGone)
{
    auto panel = std::make_unique<SettingsWidget>();
    panel->setModel(model);
    auto *grid = new QGridLayout;
    engineOffers(signalAnalyzer::SettingBool(signalAnalyzer::Setting("on", "on", "")));
    ASSERT_NE(panel->createBoolControl("on", grid), nullptr);
    signalAnalyzer::SettingEnum choice(signalAnalyzer::Setting("choice", "choice", ""));
    choice.setLabels({"a", "b"});
    engineOffers(choice);
    ASSERT_NE(panel->createEnumControl("choice", grid), nullptr);
    engineOffers(signalAnalyzer::SettingLong(signalAnalyzer::Setting("count", "count", "")));
    ASSERT_NE(panel->createLongControl("count", grid), nullptr);
    engineOffers(signalAnalyzer::SettingDouble(signalAnalyzer::Setting("level", "level", "")));
    ASSERT_NE(panel->createDoubleControl("level", grid), nullptr);
    panel->createFolder("all kinds", grid);
    panel->setActive(true);
    turnEventLoop(); // the activation's own refresh

    panel->onUpdateControl();
    EXPECT_EQ(settingReadsOfQueuedCalls(), 4) << "each editor re-reads its setting";

    panel->onUpdateControl();
    EXPECT_EQ(settingReadsAfterTheModelIsGone(), 0);
    panel.reset();
}

TEST_F(PendingCallsTest, AxisLabelsOfAClosedGraphSkipARefreshWhoseModelIsGone)
{
    auto *plot = new SpectrumPlot(OscillogramTrace);
    QPointer<SpectrumPlot> alive(plot);
    auto plotModel = std::make_unique<PlotModel>(model);
    engineOffers(signalAnalyzer::SettingDouble(signalAnalyzer::Setting("F0", "F0", "")));
    plot->setModel(plotModel.get());

    emit plot->updateControl(model);
    EXPECT_GT(settingReadsOfQueuedCalls(), 0) << "the labels re-read their settings";

    // A closed graph: its model goes at once, its widgets at the next turn of the loop,
    // and the program (or the page) deletes the instrument model in between.
    emit plot->updateControl(model);
    plot->setModel(nullptr);
    plotModel.reset();
    plot->deleteLater();
    EXPECT_EQ(settingReadsAfterTheModelIsGone(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(PendingCallsTest, QueuedStartAfterTheModelIsGoneStartsNoTick)
{
    DriveWidget drive;
    drive.setModel(model);
    model->onStart();
    ASSERT_TRUE(model->isStarted());
    emit model->startCommand();
    delete model;
    model = nullptr;
    turnEventLoop();
    EXPECT_FALSE(drive.isTimerStarted());
}

} // namespace
