// The data road on the simulator: traces drain their subscriptions into the plot's
// curve data tick by tick.
#include "engine/instrumentmodel.h"
#include "plots/annotatedplot.h"
#include "plots/marker_data.h"
#include "plots/markertoolbarmodel.h"
#include "plots/plotmodel.h"
#include "plots/regularplotdata.h"
#include "simulator_suite.h"

#include "qtwaits.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int tickMs = 50;

class PlotModelLiveTest : public SimulatorSuite
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(instrument && instrument->isOk());
        model = std::make_unique<PlotModel>(instrument);
        markers = std::make_unique<MarkerToolBarModel>(model.get());
        plot = std::make_unique<AnnotatedPlot>();
        plot->setModel(model.get());
    }

    void TearDown() override
    {
        instrument->onStop();
        instrument->onCycle(false);
        model->removeTrace(plot.get(), markers.get(), "spectrum", 1);
        plot.reset();
        markers.reset();
        model.reset();
    }

    // Ticks like the drive widget until done() or the time runs out.
    bool tickUntil(int ms, const std::function<bool()> &done)
    {
        return testsupport::tickUntil([this] { model->updatePlotData(plot.get()); }, done, ms, tickMs);
    }

    size_t curveSize() const { return plot->data(1) ? plot->data(1)->dataSize() : 0; }

    std::unique_ptr<PlotModel> model;
    std::unique_ptr<MarkerToolBarModel> markers;
    std::unique_ptr<AnnotatedPlot> plot;
};

TEST_F(PlotModelLiveTest, SpectrumTraceFillsItsCurve)
{
    ASSERT_TRUE(model->addTrace(plot.get(), markers.get(), "spectrum", 1, QColor()));
    EXPECT_FALSE(model->addTrace(plot.get(), markers.get(), "spectrum", 1, QColor()));
    EXPECT_EQ(dynamic_cast<RegularPlotData *>(plot->data(1)) != nullptr, true);
    ASSERT_NE(model->trace(1), nullptr);
    EXPECT_EQ(plot->data(1), model->trace(1)->series().get()) << "the curve draws the series the trace fills";
    model->setActive(true);
    instrument->onCycle(true);
    instrument->onStart();
    ASSERT_TRUE(instrument->isStarted());
    EXPECT_TRUE(tickUntil(testsupport::scaledMs(2000), [&] { return curveSize() > 0; }));
}

TEST_F(PlotModelLiveTest, NewTraceReceivesNothingUntilActive)
{
    ASSERT_TRUE(model->addTrace(plot.get(), markers.get(), "spectrum", 1, QColor()));
    instrument->onCycle(true);
    instrument->onStart();
    EXPECT_FALSE(tickUntil(1000, [&] { return curveSize() > 0; }));
    instrument->onStop();
    model->setActive(true);
    EXPECT_TRUE(model->isActive());
    instrument->onStart();
    EXPECT_TRUE(tickUntil(testsupport::scaledMs(3000), [&] { return curveSize() > 0; }));
}

TEST_F(PlotModelLiveTest, FirstBlockAfterStartClearsTheOldPicture)
{
    ASSERT_TRUE(model->addTrace(plot.get(), markers.get(), "spectrum", 1, QColor()));
    model->setActive(true);
    instrument->onCycle(true);
    instrument->onStart();
    ASSERT_TRUE(tickUntil(testsupport::scaledMs(3000), [&] { return curveSize() > 0; }));
    instrument->onStop();

    // An old picture longer than any sweep: only a reset can shorten it.
    auto *data = dynamic_cast<RegularPlotData *>(plot->data(1));
    ASSERT_NE(data, nullptr);
    const size_t sweep = data->dataSize();
    std::vector<float> old(2 * sweep + 10, 1234.0f);
    data->setData(
        IPlotData::PlotData(old.data(), static_cast<unsigned>(old.size()), nullptr, data->x0(), data->dx()));
    ASSERT_GT(data->dataSize(), sweep);

    plot->onStart();
    instrument->onStart();
    ASSERT_TRUE(tickUntil(testsupport::scaledMs(3000), [&] { return model->trace(1)->dataReceived(); }));
    EXPECT_LE(data->dataSize(), sweep);
}

// A demodulated signal is drawn pass after pass, each pass in blocks from left to right.
// When the engine's first block after a change of the band begins sooner than the later
// passes do (it still holds the filter's settling), the next pass starts the picture
// where its own first block starts: no old points stay in front of it.
TEST_F(PlotModelLiveTest, PassStartingLaterLeavesNoOldPointsBeforeIt)
{
    ASSERT_TRUE(model->addTrace(plot.get(), markers.get(), "AM", 1, QColor()));
    model->setActive(true);
    instrument->onCycle(true);
    instrument->onStart();
    ASSERT_TRUE(tickUntil(testsupport::scaledMs(3000), [&] { return curveSize() > 0; }));
    auto *data = dynamic_cast<RegularPlotData *>(plot->data(1));
    ASSERT_NE(data, nullptr);
    const double start = data->x0();
    ASSERT_GT(start, 0.0) << "the engine trims the settling from its pictures";

    // The settling picture of the first block after the change, from time 0.
    const unsigned settling = static_cast<unsigned>(start / data->dx() + 0.5);
    std::vector<float> early(curveSize() + settling, 0.6f);
    data->setX0(0.0);
    data->setData(
        IPlotData::PlotData(early.data(), static_cast<unsigned>(early.size()), nullptr, 0.0, data->dx()));
    ASSERT_DOUBLE_EQ(data->x0(), 0.0);

    // The following pictures begin at their own start again.
    EXPECT_TRUE(tickUntil(testsupport::scaledMs(2000), [&] { return data->x0() > 0.0; }));
    EXPECT_NEAR(data->x0(), start, data->dx()) << "old points stay in front of the picture";
    EXPECT_NE(data->dataSample(0).y(), 0.6) << "old points stay in front of the picture";
    instrument->onStop();
    model->removeTrace(plot.get(), markers.get(), "AM", 1);
}

// A new span while measuring leaves nothing of the former one, though spectra measured before
// it may still be queued: once the engine has taken it the trace holds none of the former
// span's samples, a marker added then (before any tick) waits for the new trace and lands in
// the new span, and no picture drawn from then on reaches outside it.
TEST_F(PlotModelLiveTest, NewSpanLeavesNothingOfTheFormerOne)
{
    // As the spectrum plot names them.
    model->setXlowParameterName("F0");
    model->setXhighParameterName("F1");
    ASSERT_TRUE(model->addTrace(plot.get(), markers.get(), "spectrum", 1, QColor()));
    model->setActive(true);
    instrument->onCycle(true);
    instrument->onStart();
    ASSERT_TRUE(tickUntil(testsupport::scaledMs(10000), [&] { return curveSize() > 2; }));
    const auto engineValue = [&](const char *name) { return instrument->info(name)->state().doubleValue; };
    const double span = engineValue("Fspan");

    instrument->updateSetting<double>("Fspan", span / 10.0);
    const double low = engineValue("F0");
    const double high = engineValue("F1");
    markers->onAddMarker();
    EXPECT_EQ(curveSize(), 0u) << "samples of the former span";
    ASSERT_EQ(markers->markers().size(), 1u);
    const MarkerData &added = markers->markers().front();
    EXPECT_TRUE(added.awaitsTrace()) << "placed at " << added.value().x();

    std::string outside;
    EXPECT_TRUE(tickUntil(testsupport::scaledMs(10000), [&] {
        markers->onUpdate();
        const IPlotData *data = plot->data(1);
        const unsigned count = static_cast<unsigned>(curveSize());
        if (count < 2)
            return false;
        // The published spectrum runs from the bin at or below the span's start to the bin at or
        // beyond its stop.
        const double first = data->dataSample(0).x();
        const double last = data->dataSample(count - 1).x();
        const double bin = data->dataSample(1).x() - first;
        if (first < low - 2.0 * bin || last > high + 3.0 * bin)
            outside = std::to_string(first) + " .. " + std::to_string(last);
        return !added.awaitsTrace();
    }));
    EXPECT_EQ(outside, "") << "a picture beyond the span " << low << " .. " << high;
    EXPECT_GE(added.value().x(), low);
    EXPECT_LE(added.value().x(), high);
    instrument->onStop();
    instrument->updateSetting<double>("Fspan", span);
}

// The operator's new span goes to the engine from a thread of its own. A tick may come after
// the engine has taken it (and counted a new measurement run) but before the GUI hears the
// answer, while the settings the GUI reads are still the former ones. Once the answer is heard,
// measuring or stopped, the trace holds nothing of the former span, before any further tick: a
// marker added then waits for the new trace and lands in the new span.
TEST_F(PlotModelLiveTest, TickBeforeTheEnginesAnswerToANewSpanLeavesNothingOfTheFormerOne)
{
    model->setXlowParameterName("F0");
    model->setXhighParameterName("F1");
    ASSERT_TRUE(model->addTrace(plot.get(), markers.get(), "spectrum", 1, QColor()));
    model->setActive(true);
    instrument->onCycle(true);
    const auto engineValue = [&](const char *name) { return instrument->info(name)->state().doubleValue; };
    const double span = engineValue("Fspan");
    // Samples of the curve beyond the engine's span: the published spectrum runs from the bin at
    // or below its start to the bin at or beyond its stop.
    const auto outsideTheSpan = [&]() -> std::string {
        const IPlotData *data = plot->data(1);
        const unsigned count = static_cast<unsigned>(curveSize());
        if (count < 2)
            return {};
        const double first = data->dataSample(0).x();
        const double last = data->dataSample(count - 1).x();
        const double bin = data->dataSample(1).x() - first;
        if (first < engineValue("F0") - 2.0 * bin || last > engineValue("F1") + 3.0 * bin)
            return std::to_string(count) + " samples, " + std::to_string(first) + " .. " +
                   std::to_string(last);
        return {};
    };
    const struct
    {
        const char *name;
        bool measuring;
    } cases[] = {{"measuring", true}, {"stopped", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        instrument->onStart();
        ASSERT_TRUE(tickUntil(testsupport::scaledMs(10000),
                              [&] { return curveSize() > 2 && outsideTheSpan().empty(); }));
        if (!c.measuring)
            instrument->onStop();
        const unsigned run = model->trace(1)->subscription().generation();

        instrument->queueSetting<double>("Fspan", span / 10.0);
        // Waited for on this thread: the event loop, which would hear the engine's answer, stands
        // still until the tick below has run.
        QElapsedTimer waited;
        waited.start();
        while (model->trace(1)->subscription().generation() == run &&
               waited.elapsed() < testsupport::scaledMs(10000))
            QThread::msleep(1);
        ASSERT_NE(model->trace(1)->subscription().generation(), run) << "the engine took no new span";
        model->updatePlotData(plot.get());
        ASSERT_FALSE(instrument->settingsWritten()) << "the answer was heard before the tick";

        ASSERT_TRUE(testsupport::settingsWritten(*instrument));
        ASSERT_NEAR(engineValue("Fspan"), span / 10.0, 1.0);
        EXPECT_EQ(outsideTheSpan(), "") << "samples of the former span";
        markers->onAddMarker();
        const MarkerData &added = markers->markers().back();
        EXPECT_TRUE(added.awaitsTrace()) << "placed at " << added.value().x();

        if (!c.measuring)
            instrument->onStart();
        std::string outside;
        EXPECT_TRUE(tickUntil(testsupport::scaledMs(10000), [&] {
            markers->onUpdate();
            if (outside.empty())
                outside = outsideTheSpan();
            return curveSize() > 2 && !added.awaitsTrace();
        }));
        EXPECT_EQ(outside, "") << "a picture beyond the span";
        EXPECT_GE(added.value().x(), engineValue("F0"));
        EXPECT_LE(added.value().x(), engineValue("F1"));
        instrument->onStop();
        instrument->updateSetting<double>("Fspan", span);
        markers->clearMarkerData();
    }
}

TEST_F(PlotModelLiveTest, SampleFinishedOnlyOutsideCycleMode)
{
    ASSERT_TRUE(model->addTrace(plot.get(), markers.get(), "spectrum", 1, QColor()));
    model->setActive(true);
    QSignalSpy finished(instrument, &InstrumentModel::sampleFinished);
    // The run-control bar's tick: the model reads the record's progress, whose end on every
    // channel ends a single measurement, and the plot takes the results.
    const auto tick = [this](int ms, const std::function<bool()> &done) {
        return testsupport::tickUntil(
            [this] {
                instrument->onUpdateSignal();
                model->updatePlotData(plot.get());
            },
            done, ms, tickMs);
    };
    instrument->onCycle(true);
    instrument->onStart();
    ASSERT_TRUE(tick(testsupport::scaledMs(3000), [&] { return curveSize() > 0; }));
    // A later measurement's spectrum (the simulator's noise changes every level) shows that the
    // first one has ended, which outside cycle mode would have said so.
    const double firstLevel = plot->data(1)->dataSample(0).y();
    ASSERT_TRUE(
        tick(testsupport::scaledMs(5000), [&] { return plot->data(1)->dataSample(0).y() != firstLevel; }));
    EXPECT_TRUE(finished.isEmpty());
    instrument->onStop();

    instrument->onCycle(false);
    instrument->onStart();
    EXPECT_TRUE(tick(testsupport::scaledMs(5000), [&] { return !finished.isEmpty(); }));
}

TEST_F(PlotModelLiveTest, EngineRefusalInTheTransferReachesTheStatusLine)
{
    ASSERT_TRUE(model->addTrace(plot.get(), markers.get(), "spectrum", 1, QColor()));
    QSignalSpy messages(instrument, &InstrumentModel::setMessage);
    // A hold the spectrum does not offer is refused by the engine; the slot reports it.
    model->onHolderChanged("NoSuchHold");
    EXPECT_EQ(messages.count(), 1);
    model->onHolderChanged("MaxHold");
    EXPECT_EQ(messages.count(), 1);
}

} // namespace

namespace {

// The AM window made shorter while the waveform is measured: its passes come on a finer step from
// then on. Once one has begun, nothing of the longer window's pictures stays: no sample beyond the
// new window's end, where it would show in the canvas's margin.
TEST_F(PlotModelLiveTest, ShorterWindowLeavesNothingOfTheLongerOne)
{
    ASSERT_TRUE(model->addTrace(plot.get(), markers.get(), "AM", 1, QColor()));
    model->setActive(true);
    instrument->onCycle(true);
    instrument->onStart();
    auto *data = dynamic_cast<RegularPlotData *>(plot->data(1));
    ASSERT_NE(data, nullptr);
    const auto end = [&] { return data->dataSample(static_cast<unsigned>(data->dataSize() - 1)).x(); };
    // Within the record, which the window may outlast.
    const double record = instrument->info("T")->state().doubleValue;
    instrument->updateSetting<double>("AM_t1", 0.9 * record);
    ASSERT_TRUE(
        tickUntil(testsupport::scaledMs(5000), [&] { return curveSize() > 0 && end() > 0.8 * record; }));
    const double longerStep = data->dx();

    const double shorter = 0.6 * record;
    instrument->updateSetting<double>("AM_t1", shorter);
    ASSERT_TRUE(tickUntil(testsupport::scaledMs(5000), [&] { return data->dx() < 0.9 * longerStep; }))
        << "no pass on the shorter window's step";
    std::string beyond;
    tickUntil(1000, [&] {
        if (beyond.empty() && curveSize() > 0 && end() > shorter + data->dx())
            beyond = std::to_string(end());
        return false;
    });
    EXPECT_EQ(beyond, "") << "a sample beyond the window's end " << shorter;
    instrument->onStop();
    model->removeTrace(plot.get(), markers.get(), "AM", 1);
}

} // namespace
