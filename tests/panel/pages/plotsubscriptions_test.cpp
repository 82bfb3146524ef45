// Subscriptions the model keeps per plot, on the real engine with its simulator.
#include "chartpane.h"
#include "engine/instrumentmodel.h"
#include "plots/annotatedplot.h"
#include "simulator_fixture.h"

#include <qwt_plot_curve.h>

#include <gtest/gtest.h>

#include <memory>

using namespace signalAnalyzer;

// Each test has its own model with the default scheme loaded. The plots are locals of the test
// bodies, so they are destroyed before the model and their entries have to leave it by themselves.
class PlotSubscriptionTest : public ::testing::Test
{
protected:
    void SetUp() override { loadDefaultScheme(model); }

    InstrumentModel model;
};

// An order is kept under plot, name and channel together: asking again returns the same order, and
// a difference in any one of the three finds nothing.
TEST_F(PlotSubscriptionTest, OneOrderPerNameAndChannel)
{
    AnnotatedPlot plot;
    const SubscriptionOrder first = model.subscribeDataForPlot(&plot, "spectrum", 1);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(model.subscribeDataForPlot(&plot, "spectrum", 1) == first);
    EXPECT_TRUE(model.plotHasSubscription(&plot, "spectrum", 1));
    EXPECT_FALSE(model.plotHasSubscription(&plot, "spectrum", 2));
    EXPECT_FALSE(model.plotHasSubscription(&plot, "oscillogram", 1));

    EXPECT_TRUE(model.unsubscribeDataForPlot(&plot, "spectrum", 1));
    // The entry went with the first call, so the second reports false instead of failing.
    EXPECT_FALSE(model.unsubscribeDataForPlot(&plot, "spectrum", 1));
    EXPECT_FALSE(model.plotHasSubscription(&plot, "spectrum", 1));
    AnnotatedPlot stranger;
    EXPECT_FALSE(model.unsubscribeDataForPlot(&stranger, "spectrum", 1));
}

// A refused order comes back empty. Were it kept, the call after the stop would get the empty one
// again instead of a real order.
TEST_F(PlotSubscriptionTest, OrderRefusedWhileMeasuringIsNotKept)
{
    AnnotatedPlot plot;
    // Ordered before the start and for no plot, so the plot's list is still empty when the refusal
    // is checked.
    SubscriptionOrder spectrum = model.subscribeData("spectrum", 1);
    model.onStart();
    ASSERT_TRUE(model.isStarted());
    EXPECT_TRUE(model.subscribeDataForPlot(&plot, "oscillogram", 1).isEmpty());
    EXPECT_FALSE(model.plotHasSubscription(&plot, "oscillogram", 1));
    model.onStop();
    EXPECT_FALSE(model.subscribeDataForPlot(&plot, "oscillogram", 1).isEmpty());
    EXPECT_TRUE(model.plotHasSubscription(&plot, "oscillogram", 1));
    model.unsubscribeData(spectrum);
}

TEST_F(PlotSubscriptionTest, DestroyedPlotIsForgotten)
{
    auto plot = std::make_unique<AnnotatedPlot>();
    // After the reset this address serves only as a lookup key and is never dereferenced.
    AnnotatedPlot *key = plot.get();
    ASSERT_FALSE(model.subscribeDataForPlot(key, "spectrum", 1).isEmpty());
    plot.reset();
    EXPECT_FALSE(model.plotHasSubscription(key, "spectrum", 1));
    // Colour changes and saving walk the plots: neither may touch the destroyed one.
    const QColor saved = model.channelColor(1);
    model.onChannelColorChanged(1, Qt::red);
    model.onChannelColorChanged(1, saved);
    EXPECT_FALSE(model.serialize().isEmpty());
}

// The model reaches a plot through its subscriptions, so both plots subscribe before the colour
// changes.
TEST_F(PlotSubscriptionTest, ColourChangeRepaintsTheChannelOfEveryPlot)
{
    AnnotatedPlot first;
    AnnotatedPlot second;
    for (AnnotatedPlot *plot : {&first, &second}) {
        plot->plotWidget()->addCurve("trace", 2);
        model.subscribeDataForPlot(plot, "spectrum", 2);
    }
    const QColor saved = model.channelColor(2);
    model.onChannelColorChanged(2, Qt::cyan);
    EXPECT_EQ(model.channelColor(2), QColor(Qt::cyan));
    // The default palette is static and changes along with the model's colour, so plots made later
    // match.
    EXPECT_EQ(AnnotatedPlot::defaultCurveColor(2), QColor(Qt::cyan));
    for (AnnotatedPlot *plot : {&first, &second})
        EXPECT_EQ(plot->plotWidget()->curve(2)->pen().color(), QColor(Qt::cyan));
    // Put back because the static palette outlives this test and would colour the plots of the
    // next.
    model.onChannelColorChanged(2, saved);

    // A new configuration brings back the palette of the plots.
    model.onSchemeChanged();
    EXPECT_EQ(model.channelColor(2), AnnotatedPlot::defaultCurveColor(2));
}
