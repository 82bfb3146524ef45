// What the markers of the main window's plots read, measuring on the engine's simulator, as the
// operator reads it: a free marker reads the trace where it stands, a delta marker the true
// difference of two levels in dBm, V and W, a new delta end stands a twentieth of the span
// beside its anchor at every resolution, one level reads one way in every place it shows, and
// the first new marker of every plot stands on the trace's highest point.
#include "amplitude_unit.h"
#include "mainwindowroad.h"
#include "marker_tool_bar_action.h"
#include "qtwaits.h"

#include "base/iplotdata.h"
#include "base/levelunits.h"
#include "base/unitscale.h"
#include "controls/doublespinbox.h"
#include "controls/drivewidget.h"
#include "engine/parametersmodel.h"
#include "pages/grid_view.h"
#include "pages/grid_widget_base.h"
#include "pages/panorama_view.h"
#include "pages/parameters_table.h"
#include "plots/annotatedplot.h"
#include "plots/marker_data.h"
#include "plots/markerstable.h"
#include "plots/markertoolbarmodel.h"
#include "plots/measurementstable.h"
#include "plots/plotmodel.h"
#include "plots/simpleplotpicker.h"

#include <QRegularExpression>
#include <QSignalSpy>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

using levelUnits::LevelUnit;

class MarkerReadingsWindowTest : public MainWindowRoad
{
protected:
    void SetUp() override
    {
        MainWindowRoad::SetUp();
        setPowerUnitOption(dbmUnit.option);
        window = std::make_unique<MainWindow>();
        ASSERT_TRUE(measuresOnTheSpectrum(*window));
        spectrum = graph(SpectrumContent, SpectrumPanoramaGrid);
        ASSERT_NE(spectrum, nullptr);
        markers = spectrum->markerModel();
        tone = engineValue(*window, "sim_F");
        modulation = engineValue(*window, "sim_Fmodulation");
        ASSERT_TRUE(waitForTicks(2));
    }
    void TearDown() override
    {
        closeWindow(window);
        setPowerUnitOption(dbmUnit.option);
    }

    GridWidgetBase *graph(ContentWidgetType page, GridWidgetType type) const
    {
        IContentWidget *content = window->collection().page(page);
        return content ? dynamic_cast<GridWidgetBase *>(
                             static_cast<GridView *>(content->widget())->getWidget(type))
                       : nullptr;
    }
    bool waitForTicks(int count)
    {
        QSignalSpy ticks(window->collection().driveWidget(), &DriveWidget::updateSignal);
        return testsupport::processEventsUntil([&] { return ticks.count() >= count; });
    }
    static void trigger(GridWidgetBase *on, const char *text)
    {
        QAction *button = markerToolBarAction(on->markerToolBar(), text);
        ASSERT_NE(button, nullptr) << "no action " << text;
        ASSERT_TRUE(button->isEnabled()) << text;
        button->trigger();
    }
    void trigger(const char *text) { trigger(spectrum, text); }
    void typeSetting(const char *key, const char *text)
    {
        DoubleSpinBoxSetting *editor = editorOf(*window, SpectrumContent, key);
        ASSERT_NE(editor, nullptr) << key;
        typeInto(editor, text);
        ASSERT_TRUE(testsupport::settingsWritten(*window->collection().model()));
    }
    const IPlotData *trace() const { return spectrum->plot()->data(1); }
    // The trace covers the span the engine measures now, to a sample or two.
    bool traceCoversTheSpan()
    {
        const double low = engineValue(*window, "F0");
        const double high = engineValue(*window, "F1");
        return testsupport::processEventsUntil([&] {
            const IPlotData *data = trace();
            if (!data || data->dataSize() < 2)
                return false;
            const double step = data->dataSample(1).x() - data->dataSample(0).x();
            const double near = std::max(0.02 * (high - low), 2.0 * step);
            return std::abs(data->dataSample(0).x() - low) < near &&
                   std::abs(data->dataSample(unsigned(data->dataSize() - 1)).x() - high) < near;
        });
    }
    // The settings page's amplitude unit, and back to the spectrum, which then reads in it.
    bool chooseUnit(const AmplitudeUnit &unit)
    {
        return chooseAmplitudeUnit(*window, unit.option, [&] {
            return spectrum->plot()->yAxisMaxDoubleSpinBox()->unitType() == unit.type;
        });
    }
    const MarkerData &marker(int row) const { return markers->markers().at(size_t(row)); }
    // What the markers table and the plot's corner read of a marker.
    QString frequencyRead(int row) const { return marker(row).xValueStr(); }
    QString levelRead(int row) const { return marker(row).yValueStr(); }
    // Every marker reads a level of the trace shown.
    bool markersRead(int count)
    {
        return testsupport::processEventsUntil([&] {
            for (int row = 0; row < count; ++row) {
                if (std::isnan(marker(row).value().y()))
                    return false;
            }
            return waitForTicks(1);
        });
    }
    double levelDbm(double level) const
    {
        const auto *plotModel = dynamic_cast<const PlotModel *>(spectrum->plotModel());
        return levelUnits::convert(levelUnits::levelUnitOf(plotModel ? plotModel->unitName() : QString()),
                                   LevelUnit::Dbm, level);
    }
    // New markers on the tone and a side band, over a span whose twentieth (15 kHz) from either
    // line is noise.
    void markTheToneAndASideBand()
    {
        typeSetting("Fspan", "300 kHz");
        typeSetting("RBW", "1 kHz");
        ASSERT_TRUE(traceCoversTheSpan());
        trigger("add new marker");
        trigger("add new marker");
        ASSERT_TRUE(markersRead(2));
        ASSERT_NEAR(marker(0).value().x(), tone, 100.0);
        ASSERT_NEAR(std::abs(marker(1).value().x() - tone), modulation, 100.0);
    }

    std::unique_ptr<MainWindow> window;
    GridWidgetBase *spectrum = nullptr;
    MarkerToolBarModel *markers = nullptr;
    double tone = 0.0;
    double modulation = 0.0;
};

// A marker put at a place with no signal reads that place: its frequency and the trace's level
// there, not the tone a tenth of a megahertz away; and a marker at the span's middle reads
// there too, never "outside the span".
TEST_F(MarkerReadingsWindowTest, AFreeMarkerReadsTheTracePointItStandsOn)
{
    const struct
    {
        const char *centre;
        const char *span;
        double offset; // of the place from the tone
        bool noSignal;
    } cases[] = {{"100 MHz", "250 MHz", 80e3, true}, {"58 MHz", "10 kHz", 0.0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.span) + " about " + c.centre);
        typeSetting("Fcenter", c.centre);
        typeSetting("Fspan", c.span);
        ASSERT_TRUE(traceCoversTheSpan());
        trigger("add new marker");
        const double place = tone + c.offset;
        ASSERT_TRUE(markers->setData(markers->index(0, 1), place, Qt::EditRole));
        ASSERT_TRUE(markersRead(1));
        ASSERT_TRUE(waitForTicks(2));
        EXPECT_DOUBLE_EQ(marker(0).value().x(), place);
        EXPECT_EQ(frequencyRead(0), UnitScale(UnitHertz, 3).formatValue(place));
        const QString level = levelRead(0);
        EXPECT_TRUE(level.simplified().endsWith(QLatin1String(" dBm"))) << level.toStdString();
        // The trace's level where it stands, as the curve is drawn between its samples.
        EXPECT_NEAR(marker(0).value().y(), trace()->interpolatedPoint(QPointF(place, 0.0)).y(), 3.0);
        if (c.noSignal) {
            EXPECT_LT(marker(0).value().y(), engineValue(*window, "ref_level") - 40.0) << level.toStdString();
        }
        trigger("delete marker");
    }
}

// A delta marker made on a side band reads, in every unit, the difference of its end's level and
// the side band's, in dB in dBm and as the linear difference in V and W; its end stands a
// twentieth of the span beside the anchor. Two delta markers made on the tone, one before a new
// trace and one after it, read the same difference. The anchors are read again with every new
// trace (the units restart the measurement) as a marker on the line reads it.
TEST_F(MarkerReadingsWindowTest, DeltaMarkersReadTheTrueDifferenceInEveryUnit)
{
    markTheToneAndASideBand();
    const double sideBandDbm = marker(1).value().y();
    const double toneDbm = marker(0).value().y();
    markers->onSetActiveMarker(1);
    trigger("delta marker");
    markers->onSetActiveMarker(0);
    trigger("delta marker");
    const double offset = 0.05 * 300e3;
    for (const AmplitudeUnit &unit : {wattUnit, voltUnit, dbmUnit}) {
        SCOPED_TRACE(unit.text);
        ASSERT_TRUE(chooseUnit(unit));
        ASSERT_TRUE(markersRead(2));
        if (unit.level == LevelUnit::Volt) {
            // Made after the new trace, on the tone as the first one.
            trigger("add new marker");
            trigger("peak search");
            trigger("delta marker");
            ASSERT_TRUE(markersRead(3));
        }
        for (int row = 0; row < markers->markersCount(); ++row) {
            SCOPED_TRACE(row + 1);
            const MarkerData::State state = marker(row).currentState();
            EXPECT_DOUBLE_EQ(marker(row).value().x(), offset);
            EXPECT_EQ(frequencyRead(row), UnitScale(UnitHertz, 3).formatValue(offset));
            const double anchorDbm = levelDbm(state.refPosition.y());
            EXPECT_NEAR(anchorDbm, row == 1 ? sideBandDbm : toneDbm, 0.1) << "the anchor's level";
            const double difference = marker(row).value().y();
            if (unit.level == LevelUnit::Dbm) {
                EXPECT_NEAR(difference, levelDbm(state.position.y()) - anchorDbm, 1e-9);
                EXPECT_TRUE(levelRead(row).simplified().endsWith(QLatin1String(" dB")))
                    << levelRead(row).toStdString();
            } else {
                // The end in the noise, far below the anchor: the difference is the anchor's level.
                const double anchor = levelUnits::fromDbm(unit.level, anchorDbm);
                EXPECT_NEAR(difference, -anchor, 0.05 * anchor) << levelRead(row).toStdString();
            }
        }
        if (markers->markersCount() == 3) {
            EXPECT_NEAR(marker(2).value().y(), marker(0).value().y(), 1e-3 * std::abs(marker(0).value().y()))
                << "two delta markers on the tone";
        }
    }
}

// A new delta end stands a twentieth of the span beside its anchor at every resolution and in
// every unit, also where the tone's lobe is wider than that (RBW 100 kHz over 200 kHz).
TEST_F(MarkerReadingsWindowTest, ANewDeltaEndStandsATwentiethOfTheSpanBesideItsAnchor)
{
    const struct
    {
        AmplitudeUnit unit;
        const char *rbw;
    } cases[] = {{wattUnit, "100 kHz"}, {dbmUnit, "100 kHz"}, {voltUnit, "1 kHz"}};
    typeSetting("Fspan", "200 kHz");
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.unit.text) + ", RBW " + c.rbw);
        ASSERT_TRUE(chooseUnit(c.unit));
        typeSetting("RBW", c.rbw);
        ASSERT_TRUE(traceCoversTheSpan());
        trigger("add new marker");
        ASSERT_TRUE(markersRead(1));
        const double anchor = marker(0).value().x();
        trigger("delta marker");
        ASSERT_TRUE(waitForTicks(3));
        EXPECT_DOUBLE_EQ(marker(0).currentState().refPosition.x(), anchor);
        EXPECT_DOUBLE_EQ(marker(0).value().x(), 10e3) << frequencyRead(0).toStdString();
        trigger("hide all markers");
    }
}

// A level reads one way wherever it shows: the marker on the tone in the markers table, the
// plot's corner, and the results line read with the same decimals and prefix; the cursor
// reads its frequency and level as the markers do, a comma and a blank between them.
TEST_F(MarkerReadingsWindowTest, OneLevelReadsOneWayWhereverItShows)
{
    typeSetting("Fspan", "200 kHz");
    ASSERT_TRUE(traceCoversTheSpan());
    const QRegularExpression reading(QStringLiteral("^(-?\\d+\\.(\\d+)) (\\S+)$"));
    for (const AmplitudeUnit &unit : {voltUnit, wattUnit, dbmUnit}) {
        SCOPED_TRACE(unit.text);
        ASSERT_TRUE(chooseUnit(unit));
        trigger("add new marker");
        ASSERT_TRUE(markersRead(1));
        const ParametersModel *results = spectrum->parametersTable()->model();
        QString amplitude;
        ASSERT_TRUE(testsupport::processEventsUntil([&] {
            for (const ParametersModel::Param &param : results->parameters()) {
                if (results->data(results->index(param.row, param.column)).toString() == QLatin1String("A"))
                    amplitude =
                        results->data(results->index(param.row, param.column + 1)).toString().simplified();
            }
            return !amplitude.isEmpty();
        }));
        const QRegularExpressionMatch inTable = reading.match(levelRead(0).simplified());
        const QRegularExpressionMatch inResults = reading.match(amplitude);
        ASSERT_TRUE(inTable.hasMatch()) << levelRead(0).toStdString();
        ASSERT_TRUE(inResults.hasMatch()) << amplitude.toStdString();
        EXPECT_EQ(inResults.captured(2).size(), inTable.captured(2).size())
            << amplitude.toStdString() << " and " << levelRead(0).toStdString();
        EXPECT_EQ(inResults.captured(3), inTable.captured(3));
        const QString corner =
            spectrum->plot()->measurementsTable()->toText().split('\n').value(0).simplified();
        EXPECT_TRUE(corner.endsWith(levelRead(0).simplified())) << corner.toStdString();

        // The cursor over the marker.
        AnnotatedPlot *plot = spectrum->plot();
        const QString cursor = plot->picker()->readingAt(marker(0).currentState().position);
        const QStringList parts = cursor.split(QStringLiteral(", "));
        ASSERT_EQ(parts.size(), 2) << cursor.toStdString();
        EXPECT_TRUE(reading.match(parts[0]).hasMatch() && reading.match(parts[1]).hasMatch())
            << cursor.toStdString();
        EXPECT_EQ(reading.match(parts[1]).captured(2).size(), inTable.captured(2).size())
            << cursor.toStdString();
        trigger("hide all markers");
    }
}

// The first new marker of a plot stands on the trace's highest point within the span, as on the
// spectrum page it stands on the highest peak, and follows it: on the network analyser's
// S-parameter trace and on the AM waveform as well.
TEST_F(MarkerReadingsWindowTest, TheFirstNewMarkerOfEveryPlotStandsOnTheHighestPoint)
{
    const struct
    {
        const char *name;
        ContentWidgetType page;
        GridWidgetType graph;
    } cases[] = {{"S parameters", NetworkAnalyzerContent, SParametersGrid},
                 {"AM waveform", ModulationContent, AmDemodulationGrid}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(show(*window, c.page));
        ASSERT_TRUE(runs(*window));
        GridWidgetBase *on = graph(c.page, c.graph);
        ASSERT_NE(on, nullptr);
        MarkerToolBarModel *model = on->markerModel();
        PlotModelInterface *plotModel = model ? on->plot()->model() : nullptr;
        ASSERT_NE(plotModel, nullptr);
        // A trace of many points, whole.
        const auto filled = [&] {
            for (const CurveData &curve : model->curves()) {
                if (curve.plotData() && curve.plotData()->dataSize() > 10)
                    return true;
            }
            return false;
        };
        ASSERT_TRUE(testsupport::processEventsUntil(filled, 60000));
        ASSERT_TRUE(waitForTicks(3));
        trigger(on, "add new marker");
        ASSERT_EQ(model->markersCount(), 1);
        const MarkerData &added = model->activeMarker();
        const IPlotData *data = model->curves().value(added.channel()).plotData();
        ASSERT_NE(data, nullptr) << "channel " << added.channel();
        const auto highestPoint = [&] {
            QPointF highest(0.0, -std::numeric_limits<double>::max());
            for (unsigned i = 0; i < data->dataSize(); ++i) {
                const QPointF point = data->dataSample(i);
                if (point.x() >= plotModel->xLow() && point.x() <= plotModel->xHigh() &&
                    point.y() > highest.y())
                    highest = point;
            }
            return highest;
        };
        const auto expectOnTheHighestPoint = [&] {
            const QPointF highest = highestPoint();
            EXPECT_DOUBLE_EQ(added.currentState().position.y(), highest.y())
                << "at " << added.xValueStr().toStdString() << " " << added.yValueStr().toStdString();
            EXPECT_DOUBLE_EQ(added.currentState().position.x(), highest.x());
        };
        expectOnTheHighestPoint();
        // The next pictures have their highest points elsewhere (noise, the modulation's phase):
        // the marker follows, as a marker on the spectrum's highest peak follows the peak.
        for (int picture = 0; picture < 2; ++picture) {
            const double before = highestPoint().x();
            ASSERT_TRUE(testsupport::processEventsUntil([&] { return highestPoint().x() != before; },
                                                        testsupport::scaledMs(30000)));
            ASSERT_TRUE(waitForTicks(1));
            expectOnTheHighestPoint();
        }
        trigger(on, "hide all markers");
    }
}

} // namespace

// A delta marker's place reads in the markers table as its offset from the reference, and its
// editor opens on that offset: what is typed there, on either side of the reference, is an
// offset too. The typed value was taken for a place on the axis: a cell left as it was sent
// the marker to the offset's own frequency (5 MHz, inside a span from 0 to 100 MHz), and a
// negative offset could not be typed at all.
TEST_F(MarkerReadingsWindowTest, ADeltaMarkersOffsetTypedInTheTableIsItsOffset)
{
    typeSetting("Fcenter", "50 MHz");
    typeSetting("Fspan", "100 MHz");
    ASSERT_TRUE(traceCoversTheSpan());
    // Three markers, as the table shows itself from the third on; the first, on the tone, made
    // a delta marker.
    for (int i = 0; i < 3; ++i)
        trigger("add new marker");
    ASSERT_TRUE(markersRead(3));
    markers->onSetActiveMarker(0);
    trigger("delta marker");
    ASSERT_TRUE(markersRead(3));
    MarkersTable *table = spectrum->markersTable();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(markers->isTableShown());
    const double reference = marker(0).currentState().refPosition.x();
    const double offset = marker(0).value().x();
    ASSERT_GT(offset, 0.0);
    QSignalSpy refusals(markers, &MarkerToolBarModel::positionRefused);
    // Typed into the cell's own editor and finished with Enter; nothing typed keeps its text.
    const auto typeOffset = [&](const QString &text) {
        const QModelIndex cell = markers->index(0, 1);
        table->setCurrentIndex(cell);
        table->edit(cell);
        auto *editor = table->findChild<DoubleSpinBox *>();
        ASSERT_NE(editor, nullptr) << "no editor opened";
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Enter);
        else
            typeInto(editor, text);
        QCoreApplication::processEvents();
        ASSERT_TRUE(waitForTicks(2));
    };
    const struct
    {
        const char *typed;
        double offset;
    } cases[] = {{"", offset}, {"-2 MHz", -2e6}, {"3.5 MHz", 3.5e6}, {"-2 MHz", -2e6}, {"", -2e6}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        ASSERT_NO_FATAL_FAILURE(typeOffset(c.typed));
        EXPECT_DOUBLE_EQ(marker(0).value().x(), c.offset);
        EXPECT_DOUBLE_EQ(marker(0).currentState().refPosition.x(), reference);
        EXPECT_EQ(frequencyRead(0).toStdString(),
                  UnitScale(UnitHertz, 3).formatValue(c.offset).toStdString());
    }
    EXPECT_TRUE(refusals.isEmpty());

    // An offset that would take the marker beyond the span is refused, and the marker stays.
    ASSERT_NO_FATAL_FAILURE(typeOffset("60 MHz"));
    EXPECT_DOUBLE_EQ(marker(0).value().x(), -2e6);
    ASSERT_EQ(refusals.count(), 1);
    EXPECT_TRUE(refusals.first().first().toString().contains("from the reference"))
        << refusals.first().first().toString().toStdString();
}
