// A plot with a trace list on the simulator in S-parameter mode: traces asked for by
// the list reach the plot through its plot model, follow edits and removals, and a
// saved list brings its traces back on a fresh plot.
#include "chartpane.h"
#include "engine/instrumentmodel.h"
#include "engine/parameterscalecontroller.h"
#include "plots/annotatedplot.h"
#include "plots/markertoolbarmodel.h"
#include "plots/plot_trace_info_table_model.h"
#include "plots/plot_trace_info_widget.h"
#include "plots/plotmodel.h"
#include "plots/trace_creation_widget.h"
#include "qtwaits.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <qwt_plot_curve.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The grid graph's part: requests of the list go to the plot model.
struct PlotWithList
{
    // The list only emits requests, so the connections below close the circle: list to plot model,
    // and from there to the plot and back into the list.
    explicit PlotWithList(InstrumentModel *instrument) : model(instrument), markers(&model)
    {
        plot.setMaxPlotTraceCount(12);
        plot.addTraceInfoWidget(nullptr, 4, 6);
        list = plot.traceInfoWidget();
        plot.setModel(&model);
        list->setPlotModel(&model);
        list->traceCreator()->setAvailableParameters(instrument->paramsScaleController()->scaledParamsIds(),
                                                     true);
        // The plot is the context object: once it is gone, the lambdas, which hold this, are no
        // longer called.
        QObject::connect(list, &PlotTraceInfoWidget::addPlotTraceRequest, &plot,
                         [this](int index, const QString &id, const QColor &color) {
                             // The signal names the index before the id, while the plot model
                             // takes the id first.
                             model.addTrace(&plot, &markers, id, index, color);
                         });
        QObject::connect(
            list, &PlotTraceInfoWidget::removePlotTraceRequest, &plot,
            [this](int index, const QString &id) { model.removeTrace(&plot, &markers, id, index); });
        QObject::connect(list, &PlotTraceInfoWidget::traceUpdateRequested, &plot,
                         [this](int index, const QString &oldId, const QString &newId, const QColor &color) {
                             model.updateTrace(&plot, oldId, newId, color, index);
                         });
    }

    // The order of the members counts: the markers are built on the model, and on destruction the
    // plot goes first and the model last.
    PlotModel model;
    MarkerToolBarModel markers;
    AnnotatedPlot plot;
    // Belongs to the plot; valid as long as the plot is.
    PlotTraceInfoWidget *list = nullptr;
};

class TraceListSimulatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The spy stands before the load starts, so that a signal sent during the call is not
        // missed.
        QSignalSpy finished(&instrument, &InstrumentModel::schemeLoadFinished);
        instrument.setScheme(nullptr);
        ASSERT_TRUE(finished.wait(testsupport::scaledMs(20000)));
        // Delivers what the load has left in the event queue before the settings are changed.
        QCoreApplication::processEvents();
        // Set before the scale controller is initialised, since the parameter ids checked next
        // come from that controller.
        instrument.updateSetting<long>("meas_type", 2);
        instrument.initParameterScaleController();
        ASSERT_FALSE(instrument.paramsScaleController()->scaledParamsIds().isEmpty());
    }

    InstrumentModel instrument;
};

TEST_F(TraceListSimulatorTest, TracesFollowTheListAndComeBackFromItsSavedForm)
{
    // Outlives the block below, because the second plot is restored from it.
    QVariantHash saved;
    // Both graphs live together: the instrument model keys plot subscriptions by plot.
    PlotWithList graph(&instrument);
    {
        ParameterScaleController *scales = instrument.paramsScaleController();
        const QString s21 = scales->getParamId(QString("S21"), QString("log"));
        const QString s11 = scales->getParamId(QString("S11"), QString("phase"));
        ASSERT_FALSE(s21.isEmpty());
        ASSERT_FALSE(s11.isEmpty());
        // The counts are checked without running the event loop, so a click must reach the plot
        // and the list by direct calls.
        graph.list->traceCreator()->onAddTraceClicked(s21);
        graph.list->traceCreator()->onAddTraceClicked(s11);
        ASSERT_EQ(graph.plot.curveCount(), 2);
        ASSERT_EQ(graph.list->traceCount(), 2);
        EXPECT_EQ(graph.list->getTraceInfo(0).paramId, s21);
        EXPECT_EQ(graph.list->getTraceInfo(1).paramId, s11);
        EXPECT_NE(graph.plot.data(0), nullptr);

        // A new scale and a new colour through the table.
        PlotTraceInfoTableModel *table = graph.list->tableModel();
        // Column 1 holds the scale. The edit runs through the plot model, and the trace's record
        // then carries the id of S21 in the new scale.
        ASSERT_TRUE(table->setData(table->index(0, 1), QString("phase")));
        EXPECT_EQ(graph.list->getTraceInfo(0).paramId, scales->getParamId(QString("S21"), QString("phase")));
        ASSERT_TRUE(table->setData(table->index(1, 2), QColor(Qt::magenta)));
        EXPECT_EQ(graph.list->getTraceInfo(1).color, QColor(Qt::magenta));
        // The colour has to arrive at the drawn curve too, not just in the list's record.
        EXPECT_EQ(graph.plot.plotWidget()->curve(1)->pen().color(), QColor(Qt::magenta));

        // Saved before the removal, so the saved form holds both traces with their edited scale
        // and colour.
        saved = graph.list->serialize();
        EXPECT_EQ(saved.size(), 2);

        table->onRemoveTraceClicked(0);
        EXPECT_EQ(graph.plot.curveCount(), 1);
        EXPECT_EQ(graph.list->traceCount(), 1);
        // The remaining trace is not renumbered to 0.
        EXPECT_FALSE(graph.list->containsTraceInfo(0));
    }

    PlotWithList fresh(&instrument);
    // The list asks for its traces with the same signal a click uses, so they appear only because
    // the constructor has already connected it.
    ASSERT_TRUE(fresh.list->deserialize(saved));
    EXPECT_EQ(fresh.plot.curveCount(), 2);
    EXPECT_EQ(fresh.list->traceCount(), 2);
    // Magenta was set by hand in the first plot, so it can only come from the saved form.
    EXPECT_TRUE(fresh.list->checkTraceColorExists(QColor(Qt::magenta)));
}

} // namespace
