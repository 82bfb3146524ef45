// The plot model's ranges and setting names, and the transfer of engine results
// into curve data.
#include "plot_fixture.h"

#include "plots/phasenoisemodel.h"
#include "plots/trace.h"

namespace {

// Checks the limits and setting names of the plot models, and how traces behave when something
// they need is absent. The first two tests build PlotModel on a null instrument, so ranges and
// names must work without an engine. The fixture tests write phase noise states into an instrument
// and read the limits back, then expect false returns and no sampleFinished signal where a trace
// or marker model is lacking.
TEST(PlotModelRanges, YBoundsAreTakenOnlyAgainstTheOther)
{
    PlotModel model(nullptr);
    struct Case
    {
        const char *name;
        bool high;
        double value;
        double lo, hi;
    } cases[] = {
        {"low below the top", false, -50, -50, 0}, {"low at the top", false, 0, -50, 0},
        {"low above the top", false, 5, -50, 0},   {"high at the low", true, -50, -50, 0},
        {"high above the low", true, 10, -50, 10},
    };
    // One model serves all cases, so their order counts: the first sets the low to -50, the next
    // three are refused and leave -50 and 0, the last raises the top to 10.
    for (const Case &c : cases) {
        if (c.high)
            model.setYhigh(c.value);
        else
            model.setYlow(c.value);
        EXPECT_EQ(model.yLow(), c.lo) << c.name;
        EXPECT_EQ(model.yHigh(), c.hi) << c.name;
    }
    // The low becomes top minus range, 10 - (-5) = 15, which relies on the top of 10 left by the
    // last case.
    model.setYrange(-5); // no check: the low ends above the top
    EXPECT_EQ(model.yLow(), 15.0);
    model.resetYScale();
    EXPECT_EQ(model.yLow(), -100.0);
    EXPECT_EQ(model.yHigh(), 0.0);
    EXPECT_EQ(model.nsamplesMax(), 16384);
    EXPECT_EQ(model.xLow(), 0.0);
    EXPECT_FALSE(model.isActive());
}

TEST(PlotModelRanges, SettingNamesFollowTheModulationType)
{
    PlotModel model(nullptr);
    // 6 and 7: values the type can hold that name no trace kind.
    struct Case
    {
        int type;
        const char *low, *high, *reference;
    } cases[] = {
        {0, "F0", "F1", ""},
        {1, "AM_f0", "AM_f1", "AM_ref_level"},
        {2, "FM_f0", "FM_f1", "FM_ref_level"},
        {3, "PM_f0", "PM_f1", "PM_ref_level"},
        {4, "F0", "F1", ""},
        {5, "F0", "F1", ""},
        {6, "", "", ""},
        {7, "", "", ""},
    };
    for (const Case &c : cases) {
        model.setModulationType(static_cast<GraphTraceType>(c.type));
        EXPECT_EQ(model.xLowName(), c.low) << c.type;
        EXPECT_EQ(model.xHighName(), c.high) << c.type;
        EXPECT_EQ(model.xReferenceName(), c.reference) << c.type;
    }
}

class PlotModelTest : public PlotFixture
{
};

TEST_F(PlotModelTest, PhaseNoiseRangeComesFromTheOffsetTable)
{
    PhaseNoiseModel model(instrument.get());
    EXPECT_EQ(model.nsamplesMax(), 0);
    struct Case
    {
        long f0, f1;
        double lo, hi;
    } cases[] = {{2, 2, 10000, 100000},
                 {2, 3, 10000, 1000000},
                 {0, 0, 100, 1000},
                 {-3, 9, 100, 10000000},
                 {5, 5, 10000000, 10000000}};
    // F0 selects the start of a decade and F1 the end of one: 2 and 2 give 10000 to 100000.
    // Indexes outside the table are clamped, so -3 starts at 100 and 9 ends at 10000000, and 5
    // with 5 gives a range of no width.
    for (const Case &c : cases) {
        instrument->updateState("phase_noise_F0", signalAnalyzer::SettingState(c.f0));
        instrument->updateState("phase_noise_F1", signalAnalyzer::SettingState(c.f1));
        EXPECT_EQ(model.xLow(), c.lo) << c.f0;
        EXPECT_EQ(model.xHigh(), c.hi) << c.f1;
    }
}

TEST_F(PlotModelTest, NoTraceNoTransfer)
{
    AnnotatedPlot plot;
    QSignalSpy finished(instrument.get(), &InstrumentModel::sampleFinished);
    model->updatePlotData(&plot);
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_EQ(model->traceCount(), 0);
}

TEST_F(PlotModelTest, NullPlotOrMarkerModelAddsNothing)
{
    AnnotatedPlot plot;
    // The plot is real here, so the missing marker model alone must cause the refusal.
    EXPECT_FALSE(model->addTrace(&plot, nullptr, "spectrum", 1, QColor()));
    EXPECT_FALSE(model->addTrace(nullptr, nullptr, "spectrum", 1, QColor()));
    EXPECT_FALSE(model->removeTrace(&plot, nullptr, "spectrum", 1));
    EXPECT_FALSE(model->updateTrace(&plot, "spectrum", "spectrum", Qt::red, 1));
}

TEST(TraceTest, EmptyTraceOrMissingDataDrainsNothing)
{
    Trace trace;
    RegularPlotData data;
    EXPECT_FALSE(trace.updateData(&data));
    EXPECT_FALSE(trace.updateData(nullptr));
    EXPECT_FALSE(trace.dataReceived());
}

} // namespace
