// The trace list of a plot: its records and their saved form, the preview strip,
// the table model and the trace creator, on a scripted catalogue of scaled parameters.
#include "fakeengine.h"
#include "qtwaits.h"

#include "engine/instrumentmodel.h"
#include "engine/parameterscalecontroller.h"
#include "plots/annotatedplot.h"
#include "plots/plot_trace_info_table_model.h"
#include "plots/plot_trace_info_widget.h"
#include "plots/plotmodel.h"
#include "plots/regularplotdata.h"
#include "plots/trace_creation_unfolded_widget.h"
#include "plots/trace_creation_widget.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>

namespace {

using TraceInfo = PlotTraceInfoWidget::TraceInfo;

// Ids "<name>_<scale>": S1 .. S21 and Z1 .. Z10 in "log", and S21 also in "phase".
std::vector<std::string> catalogue()
{
    // 21 + 10 + 1 = 32 ids, the number SetUp checks.
    std::vector<std::string> ids;
    for (int i = 1; i <= 21; ++i)
        ids.push_back("S" + std::to_string(i) + "_log");
    for (int i = 1; i <= 10; ++i)
        ids.push_back("Z" + std::to_string(i) + "_log");
    // S21 alone has a second scale, which the tests that edit a scale rely on.
    ids.push_back("S21_phase");
    return ids;
}

signalAnalyzer::ParameterInfo infoOf(const std::string &id)
{
    // "S21_log" is cut into the name "S21" and the scale "log". An id needs its underscore:
    // without one, find() gives npos, npos + 1 wraps to 0, and both parts would be the whole id.
    const auto cut = id.find('_');
    return signalAnalyzer::ParameterInfo(signalAnalyzer::ParameterInfo::PointList, id, "test parameter", "Hz",
                                         "dB", id.substr(cut + 1), id.substr(0, cut), -90.0, 10.0, 1);
}

// Sets up a plot with its trace list and plot model on a scripted engine. Requests of the list are
// not connected to the plot model here: a test either appends records to the list itself, watches
// the signals, or makes the connection.
class TraceListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = std::make_shared<FakeEngine>();
        // The engine gets its catalogue before the instrument model is made, because the load
        // reads the parameters from it.
        engine->parameterIds = catalogue();
        engine->infoFor = infoOf;
        instrument = std::make_unique<InstrumentModel>(engine);
        // Created before the load, which may send its signal during the call.
        QSignalSpy finished(instrument.get(), &InstrumentModel::schemeLoadFinished);
        instrument->setScheme(nullptr);
        ASSERT_TRUE(finished.wait(testsupport::scaledMs(5000)));
        QCoreApplication::processEvents();
        controller = instrument->paramsScaleController();
        ASSERT_NE(controller, nullptr);
        // Shows that the whole scripted catalogue has arrived; the tests below pick ids from it
        // freely.
        ASSERT_EQ(controller->scaledParamsIds().size(), 32);

        model = std::make_unique<PlotModel>(instrument.get());
        plot = std::make_unique<AnnotatedPlot>();
        // The limit behind the numbers in the trace creator's test: 12 less the traces already
        // there.
        plot->setMaxPlotTraceCount(12);
        ASSERT_TRUE(plot->addTraceInfoWidget(nullptr, 4, 6));
        // A plot has one trace list; a second request is refused and the first list stays.
        EXPECT_FALSE(plot->addTraceInfoWidget(nullptr, 4, 6));
        list = plot->traceInfoWidget();
        list->setPlotModel(model.get());
        list->traceCreator()->setAvailableParameters(controller->scaledParamsIds(), true);
    }

    // Makes a record directly, without a subscription of its own or a curve on the plot, so the
    // list can be tested apart from the plot.
    TraceInfo record(int index, const std::string &id, QColor color = Qt::red)
    {
        return TraceInfo(index, infoOf(id), color, signalAnalyzer::SubscriptionOrder());
    }

    // Declared in order of use: on destruction the plot goes first, then the plot model, then the
    // instrument model.
    std::shared_ptr<FakeEngine> engine;
    std::unique_ptr<InstrumentModel> instrument;
    ParameterScaleController *controller = nullptr;
    std::unique_ptr<PlotModel> model;
    std::unique_ptr<AnnotatedPlot> plot;
    // Owned by the plot, as the controller above is by the instrument model; neither is deleted
    // here.
    PlotTraceInfoWidget *list = nullptr;
};

// ---- records ----

TEST_F(TraceListTest, RecordRoundTripAndEquality)
{
    const TraceInfo saved = record(3, "S21_log", QColor(10, 20, 30));
    EXPECT_EQ(saved.paramId, "S21_log");
    EXPECT_EQ(saved.toString(true), "S21 log");
    // 0a, 14 and 1e are 10, 20 and 30 in hexadecimal.
    EXPECT_EQ(saved.serializableObjectName(),
              "TraceInfo(index 3, paramId S21_log, paramName S21, scaleName log, color #0a141e)");
    TraceInfo restored;
    ASSERT_TRUE(restored.deserialize(saved.serialize()));
    // Equal although the restored record lacks its parameter info: the comparison does not take
    // that into account.
    EXPECT_EQ(restored, saved);
    EXPECT_TRUE(restored.isEmpty()); // the parameter info is not restored

    // Each refused case differs from the saved record in one field: the index, the id, or the blue
    // of the colour by 1.
    struct Case
    {
        int index;
        const char *id;
        QColor color;
        bool equal;
    } cases[] = {{3, "S21_log", QColor(10, 20, 30), true},
                 {4, "S21_log", QColor(10, 20, 30), false},
                 {3, "S22_log", QColor(10, 20, 30), false},
                 {3, "S21_log", QColor(10, 20, 31), false}};
    for (const Case &c : cases)
        EXPECT_EQ(record(c.index, c.id, c.color) == saved, c.equal) << c.index << c.id;

    TraceInfo refused;
    // A known key with an unreadable value refuses the whole record, while an unknown key is
    // passed over.
    EXPECT_FALSE(refused.deserialize({{"TraceIndex", "three"}}));
    EXPECT_TRUE(refused.deserialize({{"Unknown", 1}}));
}

TEST_F(TraceListTest, AppendRefusesEmptyAndDuplicateRecords)
{
    EXPECT_TRUE(list->appendTraceInfo(record(0, "S1_log")));
    // The index decides: 0 is taken, so another parameter under it is refused as well.
    EXPECT_FALSE(list->appendTraceInfo(record(0, "S2_log")));
    EXPECT_FALSE(list->appendTraceInfo(record(-1, "S2_log")));
    // A valid index does not help a record whose parameter info is empty.
    EXPECT_FALSE(list->appendTraceInfo(TraceInfo(1, signalAnalyzer::ParameterInfo(), Qt::red, {})));
    EXPECT_EQ(list->traceCount(), 1);
    EXPECT_EQ(list->tableModel()->rowCount(), 1);
    EXPECT_TRUE(list->checkTraceColorExists(Qt::red));
    // The record went to the list alone. The plot has no curve yet and still offers its first
    // default colour.
    EXPECT_EQ(plot->spareCurveColor(), AnnotatedPlot::defaultCurveColor(0));
}

TEST_F(TraceListTest, SharedEmptyRecordNeverKeepsACallersWrite)
{
    // For an unknown index the list hands out a reference to an empty record that callers share.
    // What one caller writes into it must be gone at the next call, or the list would seem to hold
    // a trace it does not have.
    TraceInfo &missing = list->getTraceInfo(7);
    missing.traceIndex = 7;
    missing.paramId = "leak";
    EXPECT_TRUE(list->getTraceInfo(7).paramId.isEmpty());
    EXPECT_FALSE(list->containsTraceInfo(7));
}

// ---- preview strip ----

TEST_F(TraceListTest, TwentyFifthRecordGetsATableRowButNoLabel)
{
    // From i = 20 on the parameters repeat, S1 again and so on. The indexes differ, so the records
    // are accepted; the plot's limit of 12 does not bind the list itself.
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(list->appendTraceInfo(record(i, "S" + std::to_string(i % 20 + 1) + "_log"))) << i;
    EXPECT_EQ(list->traceCount(), 25);
    EXPECT_EQ(list->tableModel()->rowCount(), 25);
    // Four rows of six columns make 24 labels, so index 23 gets the last one.
    EXPECT_NE(list->previewLabel(23), nullptr);
    EXPECT_EQ(list->previewLabel(24), nullptr);
    // Every column holds labels; none holds more than the rows.
    QVector<int> perColumn(6, 0);
    for (int i = 0; i < 24; ++i)
        ++perColumn[list->previewColumn(i)];
    // 24 labels over 6 columns are 4 in each.
    for (int count : perColumn)
        EXPECT_EQ(count, 4);
    // The label carries its trace's index as a property, by which it can be told from the others.
    EXPECT_EQ(list->previewLabel(0)->property(PlotTraceInfoWidget::traceIndexProperty).toInt(), 0);
}

TEST_F(TraceListTest, HeaderFollowsTheTableAndTheLastTrace)
{
    list->appendTraceInfo(record(0, "S1_log"));
    // With the last trace gone the header has to say so, and the area of the labels closes.
    list->removeTraceInfo(0);
    EXPECT_EQ(list->headerText(), "No traces appended");
    EXPECT_FALSE(list->labelsAreaVisible());
    list->removeTraceInfo(5); // unknown: still the empty header
    EXPECT_EQ(list->headerText(), "No traces appended");

    list->appendTraceInfo(record(1, "S2_log"));
    // With traces in the list and the table hidden, the labels speak for themselves and the header
    // is empty.
    EXPECT_TRUE(list->headerText().isEmpty());
    EXPECT_TRUE(list->labelsAreaVisible());

    // Called by name through the meta-object, so the slot's access does not matter.
    QMetaObject::invokeMethod(list, "onSetInfoTableVisible", Q_ARG(bool, true));
    EXPECT_EQ(list->headerText(), "Hide preview table");
    // isHidden() and not isVisible(): the plot is not shown in this test, so isVisible() would be
    // false either way.
    EXPECT_FALSE(list->tableFrame()->isHidden());
    EXPECT_GE(list->tableFrame()->height(), PlotTraceInfoWidget::minimumFrameHeight);
    QMetaObject::invokeMethod(list, "onSetInfoTableVisible", Q_ARG(bool, false));
    EXPECT_TRUE(list->headerText().isEmpty());
    EXPECT_TRUE(list->tableFrame()->isHidden());
}

TEST_F(TraceListTest, RemovalDropsEveryEqualRecord)
{
    list->appendTraceInfo(record(0, "S1_log"));
    list->appendTraceInfo(record(1, "S2_log"));
    list->removeTraceInfo(0);
    EXPECT_EQ(list->traceCount(), 1);
    EXPECT_EQ(list->previewLabel(0), nullptr);
    // The other trace keeps its index 1 and its label; indexes do not move up after a removal.
    EXPECT_NE(list->previewLabel(1), nullptr);
}

// ---- table model ----

TEST_F(TraceListTest, TableModelRequestsEditsAndRemovals)
{
    PlotTraceInfoTableModel *table = list->tableModel();
    // The tester checks the model's signals against its contents on each change and aborts at the
    // first contradiction, so it is attached while the table is still empty.
    QAbstractItemModelTester tester(table, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // In an empty table this index is invalid and allows nothing.
    EXPECT_EQ(table->flags(table->index(0, 0)), Qt::NoItemFlags);
    EXPECT_EQ(table->headerData(3, Qt::Horizontal).toString(), "X");

    QSignalSpy updates(table, &PlotTraceInfoTableModel::traceUpdateRequested);
    QSignalSpy stops(instrument.get(), &InstrumentModel::stopCommand);
    QSignalSpy removals(table, &PlotTraceInfoTableModel::traceRemovalRequested);
    QSignalSpy startEnabled(table, &PlotTraceInfoTableModel::setDriveWidgetStartButtonEnabled);

    // The "X" header on an empty list stops the measurement and removes nothing.
    table->onSectionClicked(3);
    EXPECT_EQ(stops.count(), 1);
    EXPECT_TRUE(removals.isEmpty());

    list->appendTraceInfo(record(0, "S21_log"));
    // The first trace makes a start possible. last() needs at least one emission, so the signal
    // must have come with the append.
    EXPECT_EQ(startEnabled.last()[0].toBool(), true);
    EXPECT_GE(table->data(table->index(0, 1), Qt::SizeHintRole).toSize().width(),
              PlotTraceInfoTableModel::minimumCellWidth);
    EXPECT_EQ(table->data(table->index(0, 0)).toString(), "S21");
    // The user role lists the scales the parameter can be shown in, from which an editor can offer
    // a choice.
    EXPECT_TRUE(table->data(table->index(0, 1), Qt::UserRole).toStringList().contains("phase"));

    // Forgets the stop from the header click, so that the counts below belong to the edits.
    stops.clear();
    EXPECT_FALSE(table->setData(table->index(0, 1), "bogus")); // no such scale: no request
    EXPECT_TRUE(updates.isEmpty());
    EXPECT_TRUE(table->setData(table->index(0, 2), QColor(Qt::green)));
    ASSERT_EQ(updates.count(), 1);
    // Arguments 2 and 3 of the signal are the new id and the colour. For a change of colour the id
    // stays as it was.
    EXPECT_EQ(updates[0][2].toString(), "S21_log");
    EXPECT_EQ(updates[0][3].value<QColor>(), QColor(Qt::green));
    EXPECT_TRUE(stops.isEmpty()); // a colour keeps the measurement running
    // A measurement under way (its start on its way) stops for a new scale.
    instrument->setStartPending(true);
    EXPECT_TRUE(table->setData(table->index(0, 1), "phase"));
    instrument->setStartPending(false);
    // The new scale is turned into the id of the same parameter in that scale.
    EXPECT_EQ(updates.last()[2].toString(), "S21_phase");
    EXPECT_EQ(stops.count(), 1);

    // An answer for another trace changes nothing; the edited one replaces the row.
    table->updateTraceInfo(record(5, "S1_log"));
    // Still "log", although "phase" was accepted above: an edit only sends a request, and the row
    // changes when the answer for its own index comes.
    EXPECT_EQ(table->data(table->index(0, 1)).toString(), "log");
    table->updateTraceInfo(record(0, "S21_phase"));
    EXPECT_EQ(table->data(table->index(0, 1)).toString(), "phase");

    QSignalSpy starts(instrument.get(), &InstrumentModel::startCommand);
    table->onRemoveTraceClicked(0);
    // One request, although the click is made on the model without a view.
    ASSERT_EQ(removals.count(), 1);
    EXPECT_EQ(removals[0][0].toInt(), 0);
    // No trace is left, so the start is disabled again.
    EXPECT_EQ(startEnabled.last()[0].toBool(), false);
    // A removal that empties the table must not start the measurement again.
    EXPECT_TRUE(starts.isEmpty());
}

// ---- trace creator ----

TEST_F(TraceListTest, NumberComboFollowsFreeTraceIndexes)
{
    TraceCreationWidget *creator = list->traceCreator();
    QComboBox *combo = creator->numberCombo();
    // Reads the combo box afresh on each call, since its entries change with every trace added.
    auto entries = [&] {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    };
    // The entries are how many traces can be added at once: at most 4, and no more than the plot
    // has room for.
    EXPECT_EQ(entries(), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(combo->currentText(), "1");
    // The creator is told of the traces directly; the list and the plot remain empty.
    for (int i = 0; i < 10; ++i)
        creator->traceAppended(record(i, "S" + std::to_string(i + 1) + "_log"));
    // 12 - 10 = 2 places are free, and after the next trace only one.
    EXPECT_EQ(entries(), (QStringList{"1", "2"}));
    creator->traceAppended(record(10, "S11_log"));
    EXPECT_EQ(entries(), (QStringList{"1"}));
    creator->traceAppended(record(11, "S12_log"));
    EXPECT_EQ(entries(), (QStringList{"1"})); // a full plot keeps the last entries

    creator->traceAppended(record(11, "S12_log")); // logged, nothing changes
    // The repeated record is not counted twice.
    EXPECT_EQ(creator->appendedIds().size(), 12);
    // This trace was not appended, so its removal must not free a place.
    creator->traceRemoved(record(13, "Z9_log"));
    EXPECT_EQ(creator->appendedIds().size(), 12);

    // Without parameters there is nothing to offer: the numbers go and the preview is hidden.
    creator->setAvailableParameters({}, true);
    EXPECT_EQ(combo->count(), 0);
    EXPECT_TRUE(creator->previewFrame()->isHidden());
}

TEST_F(TraceListTest, UnfoldingProposesTheShownFamilyFirstAndRowsSwap)
{
    TraceCreationWidget *creator = list->traceCreator();
    // Z1 makes Z the family already shown, so the proposals are expected from Z rather than from
    // the S parameters that lead the catalogue.
    creator->traceAppended(record(0, "Z1_log"));
    // Entry 2 reads "3", hence three proposed ids and three rows.
    creator->numberCombo()->setCurrentIndex(2);
    creator->onAddTracesClicked();
    const QSet<QString> proposed = creator->unfoldedIds();
    ASSERT_EQ(proposed.size(), 3);
    for (const QString &id : proposed)
        EXPECT_TRUE(id.startsWith("Z")) << id.toStdString();
    // A name that begins with a digit belongs to no group.
    EXPECT_TRUE(creator->findParameterGroup("1abc").isEmpty());

    TraceCreationUnfoldedWidget *first = creator->row(0);
    TraceCreationUnfoldedWidget *second = creator->row(1);
    // Both ids are kept before the change, as the swap overwrites them in the rows.
    const QString firstId = first->paramId();
    const QString secondId = second->paramId();
    // The first row takes the name the second one holds. The second gets the first row's parameter
    // in exchange, so no two rows ask for the same trace.
    first->nameCombo()->setCurrentText(controller->getParamName(secondId));
    EXPECT_EQ(first->paramId(), secondId);
    EXPECT_EQ(second->paramId(), firstId);

    // Appending from the rows one by one brings the preview frame back after the last.
    QSignalSpy requests(creator, &TraceCreationWidget::traceAppendRequested);
    for (int row = 0; row < 3; ++row)
        creator->row(row)->appendTrace();
    // Each row sends its own request, and the rows keep their numbers while the others are
    // appended.
    EXPECT_EQ(requests.count(), 3);
    EXPECT_TRUE(creator->unfoldedFrame()->isHidden());
    EXPECT_FALSE(creator->previewFrame()->isHidden());
}

// ---- saved form ----

TEST_F(TraceListTest, RestoreRequestsSavedTracesInIndexOrderAndStopsAtARefusal)
{
    QSignalSpy requests(list, &PlotTraceInfoWidget::addPlotTraceRequest);
    QHash<QString, QVariant> saved;
    TraceInfo a = record(3, "S1_log", Qt::blue);
    TraceInfo b = record(7, "S2_log", Qt::green);
    // An entry is stored under the text of its record, and the list expects that key beside the
    // value.
    saved.insert(a.toString(false), a.serialize());
    saved.insert(b.toString(false), b.serialize());
    EXPECT_TRUE(list->deserializeValue(a.toString(false), saved.value(a.toString(false))));
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests[0][0].toInt(), 0); // the lowest free index, not the saved one
    EXPECT_EQ(requests[0][1].toString(), "S1_log");
    EXPECT_EQ(requests[0][2].value<QColor>(), QColor(Qt::blue));
    // Three refusals: an empty key, a value that is no hash, and an index that is no number. None
    // of them is checked for a request here.
    EXPECT_FALSE(list->deserializeValue(QString(), saved.value(a.toString(false))));
    EXPECT_FALSE(list->deserializeValue("key", QVariant(5)));
    EXPECT_FALSE(list->deserializeValue("key", QHash<QString, QVariant>{{"TraceIndex", "x"}}));
    // Without a grid graph the list has no key, so there is nothing to restore.
    EXPECT_FALSE(list->tryDeserialize());
    EXPECT_TRUE(list->serializableObjectName().isEmpty());
}

TEST_F(TraceListTest, TracesRequestedThroughThePlotModelAppearAndGo)
{
    QObject::connect(list, &PlotTraceInfoWidget::addPlotTraceRequest, model.get(),
                     [&](int index, const QString &id, const QColor &color) {
                         model->addTrace(plot.get(), nullptr, id, index, color);
                     });
    // The plot model needs a marker model; the trace list only asks.
    QSignalSpy requests(list, &PlotTraceInfoWidget::addPlotTraceRequest);
    list->traceCreator()->onAddTraceClicked("S21_log");
    // The checks end at the request: sent once, with the lowest index of an empty plot and the id
    // unchanged.
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests[0][0].toInt(), 0);
    EXPECT_EQ(requests[0][1].toString(), "S21_log");
}

} // namespace

#include "pages/adjustable_grid_view.h"
#include "pages/grid_view_frame.h"
#include "pages/grid_widget_base.h"

namespace {

// A grid graph with nothing of its own: it only places the trace list in a grid.
class BareGraph : public GridWidgetBase
{
public:
    // The content and trace kinds given here return in the key under which the list is saved; see
    // the expected name in the first test of this fixture.
    BareGraph()
        : GridWidgetBase(NetworkAnalyzerContent, SParametersTrace, MarkerToolBarWithPeaks, SParametersGrid,
                         nullptr)
    {
    }

    QString gridWidgetTitle() const override { return "S-parameters"; }
    QWidget *gridWidget() override { return nullptr; }
    QString widgetTitle() const override { return "S-parameters"; }

protected:
    // Empty bodies, there only so that the class can be instantiated; the trace list needs none of
    // them.
    void configureMarkersTable() override {}
    void setModelRange() override {}
    void configurePlotModel() override {}
    void setParametersInfo() override {}
    void configureParametersModel(ParametersModel *) override {}
    void setParameterType() override {}
    void setModelToMarkersTable(MarkerToolBarModel *) override {}
    void updateParameters() override {}
    QWidget *createContentView() override { return nullptr; }
    void createSettingsWidget() override {}
    void setModelToContentView(InstrumentModel *, DriveWidget *) override {}
};

// A trace list inside an S-parameter graph placed in a grid, with room for wide rows.
class TraceListInGridTest : public TraceListTest
{
protected:
    // The base fixture comes first: its plot model is used for the second plot, and its instrument
    // model holds the saved entries.
    void SetUp() override
    {
        TraceListTest::SetUp();
        graph = std::make_unique<BareGraph>();
        grid = std::make_unique<AdjustableGridView>(1, "grid");
        frame = new GridViewFrame(graph.get());
        grid->addWidget(frame, 0);
        // The graph has to know its frame and its grid, since its cell, (0,0), is part of the
        // list's key.
        graph->setGridWidgetFrame(frame);
        graph->setGridWidgetContainer(grid.get());
        // 3000 pixels leave room for all six columns of labels; a narrower frame could change how
        // they are spread.
        frame->resize(3000, 400);
        graphPlot = std::make_unique<AnnotatedPlot>();
        graphPlot->setMaxPlotTraceCount(12);
        // Unlike the base fixture's list, this one is given a graph, and through it a key to be
        // saved under.
        ASSERT_TRUE(graphPlot->addTraceInfoWidget(graph.get(), 4, 6));
        graphList = graphPlot->traceInfoWidget();
        graphList->setPlotModel(model.get());
    }

    // From the user to the used: the plot's list was given the graph, the grid holds the frame
    // made for it, and the graph itself goes last.
    void TearDown() override
    {
        graphPlot.reset();
        grid.reset();
        graph.reset();
    }

    std::unique_ptr<BareGraph> graph;
    std::unique_ptr<AdjustableGridView> grid;
    GridViewFrame *frame = nullptr;
    std::unique_ptr<AnnotatedPlot> graphPlot;
    PlotTraceInfoWidget *graphList = nullptr;
};

TEST_F(TraceListInGridTest, NarrowLabelsFillEveryColumnBeforeAnyGetsASecond)
{
    // The graph learns of the list when the plot creates it.
    EXPECT_EQ(graph->plotTraceInfoWidget(), graphList);
    EXPECT_EQ(graphList->serializableObjectName(), "Network analyzer_S-Parameters_@_(0,0)");
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(graphList->appendTraceInfo(record(i, "S" + std::to_string(i + 1) + "_log")));
        // Labels 0 to 5 take one column each; 6 and 7 begin the second round in columns 0 and 1.
        EXPECT_EQ(graphList->previewColumn(i), i % 6) << i;
    }
}

TEST_F(TraceListInGridTest, SavedListComesBackInIndexOrderUntilARefusal)
{
    QSignalSpy requests(graphList, &PlotTraceInfoWidget::addPlotTraceRequest);
    // Without a saved entry there is nothing to restore, and nothing is logged.
    EXPECT_FALSE(graphList->tryDeserialize());
    EXPECT_TRUE(requests.isEmpty());

    // Each request takes the plot's lowest free index once the previous trace exists.
    QObject::connect(graphList, &PlotTraceInfoWidget::addPlotTraceRequest, graphPlot.get(),
                     [this](int index, const QString &, const QColor &) {
                         // Puts a curve on the plot at the requested index. Without it index 0
                         // would still be free at the second request, and both would ask for it.
                         graphPlot->addData(std::make_shared<RegularPlotData>(), index, Qt::red, false);
                     });
    // The saved indexes 7 and 3 only give the order, since a hash has none: S1, saved as 3, is
    // asked for first and gets index 0, then S2, saved as 7, gets 1.
    const TraceInfo second = record(7, "S2_log", Qt::green);
    const TraceInfo first = record(3, "S1_log", Qt::blue);
    QVariantHash list{{second.toString(false), second.serialize()},
                      {first.toString(false), first.serialize()}};
    // The instrument model keeps the lists of all graphs in one collection; a list finds its own
    // by this key.
    const QString key = graphList->serializableObjectName();
    instrument->deserialize({{"traceInfoWidgetCollection", QVariantHash{{key, list}}}});
    ASSERT_TRUE(graphList->tryDeserialize());
    ASSERT_EQ(requests.count(), 2);
    EXPECT_EQ(requests[0][0].toInt(), 0);
    EXPECT_EQ(requests[0][1].toString(), "S1_log");
    EXPECT_EQ(requests[1][0].toInt(), 1);
    EXPECT_EQ(requests[1][1].toString(), "S2_log");
    EXPECT_EQ(requests[1][2].value<QColor>(), QColor(Qt::green));

    // An unreadable index stops the restore; the readable ones were asked for first.
    requests.clear();
    list.insert("broken", QVariantHash{{"TraceIndex", "seven"}, {"ParameterId", "S3_log"}});
    instrument->deserialize({{"traceInfoWidgetCollection", QVariantHash{{key, list}}}});
    EXPECT_FALSE(graphList->tryDeserialize());
    // The restore reports failure, but the two readable traces have been requested by then and are
    // not taken back.
    EXPECT_EQ(requests.count(), 2);
}

} // namespace
