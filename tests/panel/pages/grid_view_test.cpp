/*
 * Exercises the grid and its graph factory without a surrounding page: adding and closing graphs,
 * saving and rebuilding a layout, and creating graphs from parameter maps. A grid is built from a
 * list of offered graph kinds; adding a graph also enters it in the factory's static registry,
 * which outlives a single test. Layouts travel as nested variant maps, from row number to a list
 * of graph kind numbers, and both the saved form and the refusals written to the log are compared
 * literally. The fixture therefore has to empty its grids and then the registry after each test,
 * or graphs of one test would show up in the next.
 */
#include "log_recorder.h"
#include "simulator_fixture.h"

#include "controls/drivewidget.h"
#include "pages/adjustable_grid_view.h"
#include "pages/demodulation_osc_view.h"
#include "pages/grid_view.h"
#include "pages/grid_view_frame.h"
#include "pages/grid_widget_factory.h"
#include "pages/panorama_view.h"
#include "pages/parameters_table.h"
#include "plots/annotatedplot.h"
#include "plots/plot_trace_info_widget.h"
#include "plots/plotmodelinterface.h"
#include "plots/trace_creation_widget.h"

#include <QPointer>
#include <QSignalSpy>

#include <memory>

namespace {

using Placement = QHash<QString, QVariant>;

// Wraps the rows in the map shape that serialize() gives for the placement, so a test can feed
// deserializeValue() a hand-written layout. Rows are keyed by their number as text and hold graph
// kind numbers, as in {"0", {1, 6}}.
QVariant layout(const Placement &rows)
{
    return QHash<QString, QVariant>{{GridView::kPlacementKey, rows}};
}

// Keeps the grids of a test alive until TearDown, so a test may hold several at once and use the
// plain pointers makeGrid() returns.
class GridViewTest : public SimulatorFixture
{
protected:
    // Grids go before the factory's graphs: a graph whose widget still has a parent is refused by
    // destroyWidget(), and a grid must not outlive the graphs it shows.
    void TearDown() override
    {
        grids.clear();
        GridWidgetFactory::clearWidgets();
    }
    // Builds an empty grid for at most four graphs. With fixed set, the offered list stays as
    // given when graphs come and go, so one kind can be added repeatedly; otherwise a kind leaves
    // the list while it is shown.
    GridView *makeGrid(ContentWidgetType page, const QList<GridWidgetType> &offered, bool fixed = false)
    {
        grids.push_back(std::make_unique<GridView>(4, false, page, QList<GridWidgetType>(), &window));
        GridView *grid = grids.back().get();
        grid->setAvailableWidgetsTypes(offered, fixed);
        return grid;
    }
    // Reads the placement through serialize(), so what the tests compare is the form that would be
    // saved, not the grid's internal state.
    static Placement placement(GridView *grid)
    {
        return grid->serialize().value(GridView::kPlacementKey).toHash();
    }

    // Parent of the grids, which are also held by unique pointers. It is declared before them
    // because members are destroyed in reverse order: a window that went first would delete its
    // child grids, and the pointers would delete them again.
    QWidget window;
    DriveWidget drive;
    std::vector<std::unique_ptr<GridView>> grids;
};

// The kinds a modulation page offers here. In the layouts below they appear as numbers: 1 is the
// spectrum, 2 the AM demodulation, 6 the AM spectrum. The IQ spectrum, 9, is absent, which the
// refusal cases rely on.
const QList<GridWidgetType> kModulationTypes{SpectrumPanoramaGrid, AmDemodulationGrid,   FmDemodulationGrid,
                                             PmDemodulationGrid,   AmSignalSpectrumGrid, FmSignalSpectrumGrid,
                                             PmSignalSpectrumGrid};

// The order of the list matters: a closed kind is appended, not put back where it stood. The IQ
// spectrum is used although it already stands last, so the result equals the starting list.
TEST_F(GridViewTest, GraphTypesLeaveTheOfferedListAndComeBackAtItsEnd)
{
    GridView *grid = makeGrid(IqContent, {IqSignalGrid, IqSpectrumGrid});
    EXPECT_EQ(grid->serializableObjectName(), "AdjustableGridView_IQ");
    QList<QList<GridWidgetType>> announced;
    // Records a copy of the list at every signal, so that the number of announcements can be
    // checked as well as the final content.
    QObject::connect(grid, &GridView::availableWidgetTypesUpdated,
                     [&](const QList<GridWidgetType> &types) { announced << types; });

    // Row -1 names no row and leaves the choice to the grid; the layout tests pass 0 or 1 instead.
    IGridViewWidget *spectrum = grid->addGridWidget(IqSpectrumGrid, -1, false, false);
    ASSERT_NE(spectrum, nullptr);
    EXPECT_EQ(grid->availableWidgetsTypes(), QList<GridWidgetType>({IqSignalGrid}));
    EXPECT_EQ(grid->addGridWidget(IqSpectrumGrid, -1, false, false), nullptr) << "each type once";

    grid->removeGridWidget(spectrum);
    EXPECT_EQ(grid->count(), 0);
    EXPECT_EQ(grid->availableWidgetsTypes(), QList<GridWidgetType>({IqSignalGrid, IqSpectrumGrid}));
    // One announcement for the graph added and one for the graph closed. The refused second add in
    // between must not announce anything.
    EXPECT_EQ(announced.size(), 2);
    EXPECT_TRUE(GridWidgetFactory::getWidgets().isEmpty()) << "a closed graph leaves the registry";
}

TEST_F(GridViewTest, FullGridRefusesAndAFixedListNeverChanges)
{
    GridView *grid = makeGrid(NetworkAnalyzerContent, {SParametersGrid}, true);
    // Four graphs of one kind are accepted because the list is fixed; with a changing list the
    // second would already be refused.
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(grid->addGridWidget(SParametersGrid, -1, false, false), nullptr) << i;
    // Created after the grid is filled, so the message found below comes from the fifth add.
    LogRecorder log;
    EXPECT_EQ(grid->addGridWidget(SParametersGrid, -1, false, false), nullptr);
    EXPECT_TRUE(log.contains("GridView is full"));
    EXPECT_EQ(grid->count(), 4);
    // Three graphs of the kind remain. The list must still hold the kind once: appending it on
    // closing, as a changing list does, would offer it twice.
    grid->removeGridWidget(grid->getWidget(SParametersGrid));
    EXPECT_EQ(grid->availableWidgetsTypes(), QList<GridWidgetType>({SParametersGrid}));
}

TEST_F(GridViewTest, PlacementSurvivesARoundTrip)
{
    GridView *source = makeGrid(ModulationContent, kModulationTypes);
    source->addGridWidget(SpectrumPanoramaGrid, 0, false, false);
    source->addGridWidget(AmSignalSpectrumGrid, 0, false, false);
    source->addGridWidget(AmDemodulationGrid, 1, false, false);
    // Kinds stand in the order they were added to their row: the spectrum (1) and then the AM
    // spectrum (6) in row 0, the AM demodulation (2) in row 1.
    const Placement expected{{"0", QVariantList{1, 6}}, {"1", QVariantList{2}}};
    EXPECT_EQ(placement(source), expected);

    GridView *copy = makeGrid(ModulationContent, kModulationTypes);
    // Defaults in the grid are replaced by the saved graphs.
    copy->addGridWidget(AmDemodulationGrid, -1, false, false);
    copy->addGridWidget(SpectrumPanoramaGrid, -1, false, false);
    // The saved map is passed on unchanged, under the grid's own object name, as the device
    // settings would hand it back.
    EXPECT_TRUE(copy->deserializeValue(copy->serializableObjectName(), source->serialize()));
    EXPECT_EQ(placement(copy), expected);
    EXPECT_EQ(copy->count(), 3);
    EXPECT_TRUE(copy->isDeserialized());
    EXPECT_TRUE(copy->getWidget(AmSignalSpectrumGrid)->deserializationNeeded())
        << "rebuilt graphs restore their own settings";

    // A second rebuild without clearing the mark changes nothing.
    EXPECT_TRUE(copy->deserializeValue(QString(), layout({{"0", QVariantList{11}}})));
    // The call above reports success but leaves the layout alone, because the grid is still marked
    // as deserialized. Had it been applied, kind 11, which this page does not offer, would have
    // left the grid empty.
    EXPECT_EQ(placement(copy), expected);
}

// A stored layout may be damaged or come from another page. Whatever can be placed is placed, the
// rest is named in the log, and the rebuild still counts as successful.
TEST_F(GridViewTest, RebuildReadsNumbersFromAnyVariantAndSkipsWhatItCannotPlace)
{
    struct Case
    {
        const char *name;
        Placement saved;
        // What deserializeValue() returns. It is true in all the cases, since a refused entry does
        // not make the rebuild fail.
        bool answer;
        Placement expected;
        // Text the log must contain, or null where nothing about the log is checked.
        const char *log;
    };
    // Rows are filled in ascending order until the grid is full. In the last case row 0 takes 1, 2
    // and 3, kind 4 in row 1 is the fourth graph, and kind 6, the AM spectrum, is left out.
    // Several refusals are joined by commas into one message, hence the long expected texts.
    const std::vector<Case> cases{
        {"numbers as text and floating point",
         {{"0", QVariantList{QString("1")}}, {"1", QVariantList{2.0}}},
         true,
         {{"0", QVariantList{1}}, {"1", QVariantList{2}}},
         nullptr},
        // The loader names what is refused to the operator; the rest of the layout is used,
        // and the log names what was left out once.
        {"a row that is not a number",
         {{"x", QVariantList{1}}, {"0", QVariantList{2}}},
         true,
         {{"0", QVariantList{2}}},
         "left out row x"},
        {"a type that is not a number",
         {{"0", QVariantList{QString("panorama"), 1}}},
         true,
         {{"0", QVariantList{1}}},
         "left out graph kind panorama in row 0"},
        {"a type the page does not offer",
         {{"0", QVariantList{9, 1}}},
         true,
         {{"0", QVariantList{1}}},
         "IQ spectrum in row 0 of AdjustableGridView_ModulationView (the page does not show it)"},
        {"a row beyond the grid",
         {{"2", QVariantList{1}}, {"0", QVariantList{2}}},
         true,
         {{"0", QVariantList{2}}},
         "Spectrum in row 2 of AdjustableGridView_ModulationView (the page has no such row)"},
        {"no graphs", {}, true, {}, nullptr},
        // Numbers that name no graph kind, or no row, are refused before they are used.
        {"kinds that do not exist",
         {{"0", QVariantList{999999, -5, 1}}},
         true,
         {{"0", QVariantList{1}}},
         "graph kind 999999 in row 0, graph kind -5 in row 0"},
        {"a row below the grid",
         {{"-1", QVariantList{1}}, {"0", QVariantList{2}}},
         true,
         {{"0", QVariantList{2}}},
         "left out row -1"},
        // A kind the page shows once, and a fifth graph, are left out like the rest.
        {"a second graph of a kind shown once",
         {{"0", QVariantList{1, 1}}, {"1", QVariantList{1}}},
         true,
         {{"0", QVariantList{1}}},
         "Spectrum in row 0 of AdjustableGridView_ModulationView (the page shows it once), "
         "Spectrum in row 1 of AdjustableGridView_ModulationView (the page shows it once)"},
        {"more graphs than the grid holds",
         {{"0", QVariantList{1, 2, 3}}, {"1", QVariantList{4, 6}}},
         true,
         {{"0", QVariantList{1, 2, 3}}, {"1", QVariantList{4}}},
         "AM spectrum in row 1 of AdjustableGridView_ModulationView (the page shows at most 4 "
         "graphs)"},
    };
    for (const Case &c : cases) {
        // A fresh grid for each case: one that has been rebuilt keeps its mark and would ignore
        // the next layout.
        GridView *grid = makeGrid(ModulationContent, kModulationTypes);
        LogRecorder log;
        EXPECT_EQ(grid->deserializeValue(QString(), layout(c.saved)), c.answer) << c.name;
        EXPECT_EQ(placement(grid), c.expected) << c.name;
        if (c.log) {
            EXPECT_TRUE(log.contains(c.log)) << c.name;
        }
    }
}

// A stored layout of 200,000 copies of one graph printed 199,999 identical lines and took
// seconds to rebuild: the grid takes the one graph it shows and tells the rest once, with
// their number.
TEST_F(GridViewTest, ARepeatedLayoutEntryIsToldOnceWithItsNumber)
{
    // The list is not fixed, so the spectrum can be shown once: of the 200,000 entries one is
    // placed and 199,999 are refused.
    GridView *grid = makeGrid(SpectrumContent, {SpectrumPanoramaGrid, OscillogramGrid});
    QVariantList copies;
    for (int i = 0; i < 200000; ++i)
        copies.append(static_cast<int>(SpectrumPanoramaGrid));
    LogRecorder log;
    EXPECT_TRUE(grid->deserializeValue(QString(), layout({{"0", copies}})));
    EXPECT_EQ(placement(grid), (Placement{{"0", QVariantList{1}}}));
    // Counts the opening words of the message, so a line per refused entry would fail here even if
    // each line differed.
    EXPECT_EQ(log.count("Stored layout of"), 1);
    EXPECT_TRUE(log.contains("Spectrum in row 0 of AdjustableGridView_SpectrumPanorama (the page shows "
                             "it once) (199999 times)"));
    // The message is recorded but must not be of warning level.
    EXPECT_TRUE(log.warnings().isEmpty()) << log.warnings().join('\n').toStdString();
}

// Closing a graph while measuring stops the cycle, and starts it again only if a graph is left to
// measure for.
TEST_F(GridViewTest, ClosingDuringACycleRestartsUnlessTheLastGraphCloses)
{
    drive.setModel(&model);
    GridView *grid = makeGrid(SpectrumContent, {SpectrumPanoramaGrid, OscillogramGrid});
    grid->setInstrumentModel(&model, &drive, nullptr);
    IGridViewWidget *spectrum = grid->addGridWidget(SpectrumPanoramaGrid, -1, true, false);
    IGridViewWidget *oscillogram = grid->addGridWidget(OscillogramGrid, -1, true, false);
    ASSERT_NE(spectrum, nullptr);
    ASSERT_NE(oscillogram, nullptr);

    model.onCycle(true);
    model.onStart();
    ASSERT_TRUE(model.isStartedCycle());
    // The spies are set up after onStart(), so the counts cover what closing the graphs causes and
    // not the first start.
    QSignalSpy stops(&model, &InstrumentModel::stopCommand);
    QSignalSpy starts(&model, &InstrumentModel::startCommand);
    grid->removeGridWidget(oscillogram);
    EXPECT_EQ(stops.count(), 1);
    EXPECT_EQ(starts.count(), 1);

    // The stop count rises from 1 to 2 while the start count stays at 1.
    grid->removeGridWidget(spectrum);
    EXPECT_EQ(stops.count(), 2);
    EXPECT_EQ(starts.count(), 1) << "closing the last graph leaves the measurement stopped";
    model.onStop();
}

TEST_F(GridViewTest, ClosedGraphIsReleasedWithItsSubscriptions)
{
    drive.setModel(&model);
    GridView *grid = makeGrid(ModulationContent, kModulationTypes);
    grid->setInstrumentModel(&model, &drive, nullptr);
    grid->onAddGridWidgetClicked(AmSignalSpectrumGrid);
    grid->onAddGridWidgetClicked(AmDemodulationGrid);
    auto *closing = dynamic_cast<PanoramaView *>(grid->getWidget(AmSignalSpectrumGrid));
    ASSERT_NE(closing, nullptr);
    AnnotatedPlot *plot = closing->plot();
    // Confirms that the subscription exists before the graph closes; without this the check after
    // closing could pass for a graph that never subscribed.
    ASSERT_TRUE(model.plotHasSubscription(plot, "spectrumAM", 1));
    // A QPointer becomes null when its object is deleted, so it can be asked about the widget
    // after the graph has gone.
    QPointer<QWidget> content = closing->gridWidget();

    grid->removeGridWidget(closing);
    EXPECT_FALSE(model.plotHasSubscription(plot, "spectrumAM", 1));
    // Compares the pointer's value only. The graph may already be destroyed here, so closing must
    // not be dereferenced after the removal.
    EXPECT_FALSE(GridWidgetFactory::getWidgets().contains(closing));
    // Widgets released with deleteLater() go when their deferred delete event is delivered. No
    // event loop runs at this point, so those events are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(content.isNull()) << "the closed graph's widgets are gone";

    // Ticks, colour changes and saving the device settings go on without it.
    emit drive.updateSignal();
    model.onChannelColorChanged(1, Qt::red);
    EXPECT_FALSE(model.serialize().isEmpty());
    EXPECT_EQ(grid->count(), 1);
}

// Each refusal returns null and logs two messages, the specific reason and a general one. Numbers
// are checked before they are used as an enum value.
TEST_F(GridViewTest, FactoryRefusesIncompleteAndUnknownRequests)
{
    struct Case
    {
        QHash<QString, QVariant> params;
        const char *log;
    };
    const std::vector<Case> cases{
        {{}, "GridWidgetType ain't set!"},
        {{{"GridWidgetType", 10}}, "Can't create GridViewWidget of type"},
        {{{"GridWidgetType", 13}}, "Can't create GridViewWidget of type"},
        {{{"GridWidgetType", 0}}, "Can't create GridViewWidget of type"},
        // Numbers no kind, page or tool bar holds; 2^32 + 2 is the AM graph to a 32-bit reading.
        {{{"GridWidgetType", 999999}}, "Can't create GridViewWidget of type: 999999"},
        {{{"GridWidgetType", 4294967298.0}}, "Can't create GridViewWidget of type: 4294967298"},
        {{{"GridWidgetType", 1}, {"ContentWidgetType", 999}}, "Can't create GridViewWidget for"},
        {{{"GridWidgetType", 1}, {"MarkerToolBarType", -1}}, "Can't create GridViewWidget for"},
    };
    for (const Case &c : cases) {
        LogRecorder log;
        EXPECT_EQ(GridWidgetFactory::create(c.params), nullptr) << c.log;
        EXPECT_TRUE(log.contains(c.log)) << c.log;
        EXPECT_TRUE(log.contains("Not managed to create grid widget with params"));
    }
    // A refused request must not leave a half-made graph in the registry.
    EXPECT_TRUE(GridWidgetFactory::getWidgets().isEmpty());
}

// Only the graph kind is given, so the page and the marker tool bar come from the factory's
// defaults.
TEST_F(GridViewTest, FactoryDefaultsToTheModulationPageWithoutPeakFunctions)
{
    IGridViewWidget *made = GridWidgetFactory::create({{"GridWidgetType", 2}});
    auto *am = dynamic_cast<DemodulationOscView *>(made);
    ASSERT_NE(am, nullptr);
    EXPECT_EQ(am->objectName(), "DemodulationOscView_ModulationView_AM");
    EXPECT_EQ(am->markerToolBarType(), MarkerToolBarWithoutPeaks);
    EXPECT_EQ(am->contentWidgetType(), ModulationContent);
    EXPECT_EQ(am->gridWidget(), am->gridWidget()) << "the graph's widget is made once";
    EXPECT_EQ(GridWidgetFactory::getWidgets(), QList<IGridViewWidget *>({made}));

    QWidget holder;
    am->gridWidget()->setParent(&holder);
    EXPECT_FALSE(GridWidgetFactory::destroyWidget(made)) << "a parent keeps the graph";
    // Taking the parent away lets the factory release the graph. It also keeps the holder, which
    // deletes its children at the end of the scope, from deleting the same widget.
    am->gridWidget()->setParent(nullptr);
    GridWidgetFactory::clearWidget(made);
    EXPECT_TRUE(GridWidgetFactory::getWidgets().isEmpty());
}

// The values listed depend on the page as well as the kind: the spectrum graph shows an amplitude
// on the spectrum page but not on the modulation page.
TEST_F(GridViewTest, GraphKindsCarryTheirTitlesParametersAndRanges)
{
    struct Case
    {
        GridWidgetType type;
        ContentWidgetType page;
        QString title;
        QString parameter;
        // Smallest y span the plot model allows. It differs by kind, such as 0.002 for AM and 0.2
        // for PM demodulation.
        double minimumYRange;
        QStringList values;
    };
    const std::vector<Case> cases{
        {SpectrumPanoramaGrid,
         SpectrumContent,
         "Spectrum",
         "spectrum",
         2.0,
         {"frequency", "amplitude", "power"}},
        {SpectrumPanoramaGrid, ModulationContent, "Spectrum", "spectrum", 2.0, {"frequency", "power"}},
        {AmSignalSpectrumGrid, ModulationContent, "AM spectrum", "spectrumAM", 2.0, {"AMfrequency"}},
        {IqSpectrumGrid,
         IqContent,
         "IQ spectrum",
         "spectrumIQ",
         2.0,
         {"IQ_frequency", "IQ_amplitude", "IQ_RMS"}},
        {SParametersGrid, NetworkAnalyzerContent, "S-Parameters", "", 2.0, {}},
        {AmDemodulationGrid, ModulationContent, "AM Demodulation", "AM", 0.002, {"AM_index"}},
        {FmDemodulationGrid, ModulationContent, "FM Demodulation", "FM", 2.0, {"FM_deviation"}},
        {PmDemodulationGrid, ModulationContent, "PM Demodulation", "PM", 0.2, {"PM_deviation"}},
        {IqSignalGrid, IqContent, "IQ signal", "signal_Q", 0.002, {"IQ_variance"}},
        {OscillogramGrid, SpectrumContent, "Oscillogram", "oscillogram", 0.002, {"variance"}},
    };
    for (const Case &c : cases) {
        // The parameters are variants, so the enum values are passed as plain integers.
        IGridViewWidget *made =
            GridWidgetFactory::create({{"GridWidgetType", int(c.type)}, {"ContentWidgetType", int(c.page)}});
        auto *graph = dynamic_cast<GridWidgetBase *>(made);
        ASSERT_NE(graph, nullptr) << c.title.toStdString();
        graph->setInstrumentModel(&model, &drive, nullptr);
        EXPECT_EQ(made->gridWidgetTitle(), c.title) << c.title.toStdString();
        EXPECT_EQ(graph->parameterType(), c.parameter) << c.title.toStdString();
        EXPECT_DOUBLE_EQ(graph->plotModel()->minimumYRange(), c.minimumYRange) << c.title.toStdString();
        QStringList values;
        for (const auto &info : graph->paramsInfo())
            values << info.name;
        EXPECT_EQ(values, c.values) << c.title.toStdString();
        // The registry holds the graph, so it is released on every pass instead of piling up until
        // TearDown.
        GridWidgetFactory::clearWidget(made);
    }
}

TEST_F(GridViewTest, SParameterGraphStartsWithTheDefaultTraceWhenItsListIsEmpty)
{
    struct Case
    {
        QSet<QString> offered;
        QString expected; // empty: no trace
    };
    // S11_log is taken when it is offered, otherwise a parameter that is on offer, and with
    // nothing on offer the graph stays without a trace.
    const std::vector<Case> cases{
        {{"S11_log", "S21_log"}, "S11_log"},
        {{"S21_log"}, "S21_log"},
        {{}, QString()},
    };
    for (const Case &c : cases) {
        IGridViewWidget *made = GridWidgetFactory::create(
            {{"GridWidgetType", int(SParametersGrid)}, {"ContentWidgetType", int(NetworkAnalyzerContent)}});
        auto *graph = dynamic_cast<PanoramaView *>(made);
        ASSERT_NE(graph, nullptr);
        graph->setInstrumentModel(&model, &drive, nullptr);
        PlotTraceInfoWidget *traces = graph->plot()->traceInfoWidget();
        ASSERT_NE(traces, nullptr);
        EXPECT_EQ(graph->plotTraceInfoWidget(), traces);
        // Replaces the offered parameters before the graph is activated, because activation is the
        // step that picks the default trace.
        traces->traceCreator()->setAvailableParameters(c.offered, true);
        graph->setGridWidgetActive(true);
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(traces->isEmpty());
        } else {
            ASSERT_EQ(traces->traceCount(), 1) << c.expected.toStdString();
            EXPECT_EQ(traces->getTraceInfo(0).paramId, c.expected);
        }
        // A second activation adds nothing.
        graph->setGridWidgetActive(false);
        // The trace list is no longer empty after the first activation, so the count must stay at
        // 1, or at 0 where nothing is offered.
        graph->setGridWidgetActive(true);
        EXPECT_EQ(traces->traceCount(), c.expected.isEmpty() ? 0 : 1);
        graph->setGridWidgetActive(false);
        GridWidgetFactory::clearWidget(made);
    }
}

} // namespace
