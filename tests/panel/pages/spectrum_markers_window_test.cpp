// Markers of the main window's spectrum page on the engine's simulator, the span typed into
// the side bar as the operator does: the level a marker on the tone reads at every span, the
// trace reduced for display or not, a marker added while the trace is being refilled or
// while the new centre is still on its way to the engine, and the markers already there while
// the new span's trace is awaited.
#include "mainwindowroad.h"
#include "marker_tool_bar_action.h"
#include "qtwaits.h"

#include "base/iplotdata.h"
#include "controls/drivewidget.h"
#include "pages/grid_view.h"
#include "pages/panorama_view.h"
#include "plots/annotatedplot.h"
#include "plots/marker_data.h"
#include "plots/markertoolbar.h"
#include "plots/markertoolbarmodel.h"
#include "plots/measurementstable.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <optional>

namespace {

// The simulator's tone on channel 1: its default shape "AM" has a carrier of 0.5 V into
// 50 ohm, +3.98 dBm.
const double toneLevelDbm = 10.0 * std::log10(0.5 * 0.5 / 2.0 / 50.0 / 1e-3);

class SpectrumMarkersWindowTest : public MainWindowRoad
{
protected:
    void SetUp() override
    {
        MainWindowRoad::SetUp();
        window = std::make_unique<MainWindow>();
        ASSERT_TRUE(pressDone(*window));
        ASSERT_TRUE(shown(*window, SpectrumContent));
        ASSERT_TRUE(runs(*window));
        IContentWidget *page = window->collection().page(SpectrumContent);
        ASSERT_NE(page, nullptr);
        spectrum = dynamic_cast<PanoramaView *>(
            static_cast<GridView *>(page->widget())->getWidget(SpectrumPanoramaGrid));
        ASSERT_NE(spectrum, nullptr);
        markers = spectrum->markerModel();
        ASSERT_NE(markers, nullptr);
        tone = engineValue(*window, "sim_F");
        modulation = engineValue(*window, "sim_Fmodulation");
        ASSERT_TRUE(waitForTicks(2));
    }
    void TearDown() override
    {
        if (window)
            window->close();
        window.reset();
        runDeferredDeletes();
    }

    bool waitForTicks(int count)
    {
        QSignalSpy ticks(window->collection().driveWidget(), &DriveWidget::updateSignal);
        return testsupport::processEventsUntil([&] { return ticks.count() >= count; });
    }
    void trigger(const char *text)
    {
        QAction *button = markerToolBarAction(spectrum->markerToolBar(), text);
        ASSERT_NE(button, nullptr) << "no action " << text;
        ASSERT_TRUE(button->isEnabled()) << text;
        button->trigger();
    }
    const IPlotData *trace() const { return spectrum->plot()->data(1); }
    // The span typed into the side bar; the engine takes it (the full span clamps it).
    void typeSpan(const char *text)
    {
        DoubleSpinBoxSetting *editor = editorOf(*window, SpectrumContent, "Fspan");
        ASSERT_NE(editor, nullptr);
        typeInto(editor, text);
    }
    // The trace covers the span the engine measures now.
    bool coversTheSpan()
    {
        const IPlotData *data = trace();
        const double low = engineValue(*window, "F0");
        const double high = engineValue(*window, "F1");
        return data && data->dataSize() > 2 &&
               std::abs(data->dataSample(0).x() - low) < 0.02 * (high - low) &&
               std::abs(data->dataSample(unsigned(data->dataSize() - 1)).x() - high) < 0.02 * (high - low);
    }
    bool traceCoversTheSpan()
    {
        return testsupport::processEventsUntil([&] { return coversTheSpan(); });
    }
    // The strongest bin of the spectrum the plot holds, as the engine published it.
    double peakBin() const
    {
        double top = -INFINITY;
        for (unsigned i = 0; i < trace()->dataSize(); ++i)
            top = std::max(top, trace()->dataSample(i).y());
        return top;
    }
    std::unique_ptr<MainWindow> window;
    PanoramaView *spectrum = nullptr;
    MarkerToolBarModel *markers = nullptr;
    double tone = 0.0;
    double modulation = 0.0;
};

// A marker moved to the peak reads what the spectrum has: the tone's level where the trace
// holds the analysis's bins themselves (read between them), the strongest bin where the trace
// is reduced for display (the minimum and maximum of groups of bins), never above the tone.
TEST_F(SpectrumMarkersWindowTest, MarkerOnTheToneReadsTheSpectrumAtEverySpan)
{
    const struct
    {
        const char *span;
        bool reduced; // at the default resolution bandwidth and display points
    } cases[] = {{"1 MHz", false}, {"10 MHz", false}, {"16 MHz", true},
                 {"30 MHz", true}, {"58 MHz", true},  {"250 MHz", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.span);
        typeSpan(c.span);
        ASSERT_TRUE(traceCoversTheSpan());
        const double spacing = trace()->dataSample(1).x() - trace()->dataSample(0).x();
        // A bin of the whole record is 1 to 2 times 1 / T wide.
        ASSERT_EQ(spacing * engineValue(*window, "T") > 1.99, c.reduced) << "sample spacing " << spacing;
        trigger("add new marker");
        trigger("peak search");
        ASSERT_TRUE(waitForTicks(2));
        const MarkerData &marker = markers->activeMarker();
        const double bin = peakBin();
        const double read = marker.value().y();
        EXPECT_NEAR(marker.value().x(), tone, 2.0 * spacing);
        EXPECT_LE(read, toneLevelDbm + 0.1) << "bin " << bin;
        EXPECT_GE(read, bin - 0.1);
        if (c.reduced)
            EXPECT_NEAR(read, bin, 0.1);
        else
            EXPECT_NEAR(read, toneLevelDbm, 0.1) << "bin " << bin;
        // As the plot and the markers table show it.
        EXPECT_TRUE(marker.yValueStr().trimmed().endsWith("dBm")) << marker.yValueStr().toStdString();
        EXPECT_NEAR(marker.yValueStr().split(' ', Qt::SkipEmptyParts).value(0).toDouble(), read, 0.001)
            << marker.yValueStr().toStdString();
        trigger("hide all markers");
    }
}

// A marker added the moment a new span is taken, before any tick, waits for the new trace with
// no level, and then takes the place a marker added with the trace takes: the strongest line
// no marker holds (the tone's other side band), not the span's edge. The lines the peak list
// held before the new span carry markers already.
TEST_F(SpectrumMarkersWindowTest, MarkerAddedWhileTheTraceIsRefilledLandsAsWithATrace)
{
    typeSpan("10 MHz");
    ASSERT_TRUE(traceCoversTheSpan());
    trigger("add new marker");
    trigger("peak search");
    trigger("add new marker");
    ASSERT_TRUE(waitForTicks(2));
    // By slot, looked up at each use: a marker added later may move the markers in memory.
    const auto marker = [&](size_t slot) -> const MarkerData & { return markers->markers().at(slot); };
    const size_t onTone = 0;
    const size_t onSideBand = 1;
    ASSERT_NEAR(marker(onTone).value().x(), tone, 0.1 * modulation);
    ASSERT_NEAR(std::abs(marker(onSideBand).value().x() - tone), modulation, 0.1 * modulation);

    typeSpan("2 MHz");
    // Added as soon as the engine holds the new span: nothing of the former span is left to
    // stand on. The trace is empty until the new span's spectrum comes, and the marker waits
    // for it with no level; on a machine slow to take the typing in, that spectrum may be
    // there already.
    ASSERT_TRUE(
        testsupport::processEventsUntil([&] { return std::abs(engineValue(*window, "Fspan") - 2e6) < 1.0; }));
    trigger("add new marker");
    ASSERT_EQ(markers->markersCount(), 3);
    const size_t added = 2;
    if (trace()->dataSize() == 0) {
        EXPECT_TRUE(marker(added).yValueStr().isEmpty())
            << "a level before the trace: " << marker(added).yValueStr().toStdString();
    } else {
        EXPECT_TRUE(coversTheSpan()) << "a trace of the former span, " << trace()->dataSize() << " points";
    }

    ASSERT_TRUE(traceCoversTheSpan());
    ASSERT_TRUE(waitForTicks(2));
    const double spacing = trace()->dataSample(1).x() - trace()->dataSample(0).x();
    EXPECT_NEAR(marker(added).value().x() - tone, tone - marker(onSideBand).value().x(), 2.0 * spacing)
        << "at " << marker(added).xValueStr().toStdString() << ", the side band's marker at "
        << marker(onSideBand).xValueStr().toStdString();
    EXPECT_TRUE(marker(added).yValueStr().trimmed().endsWith("dBm"))
        << marker(added).yValueStr().toStdString();
    EXPECT_NEAR(marker(added).value().y(), marker(onSideBand).value().y(), 1.0);
    EXPECT_NEAR(marker(onTone).value().x(), tone, 0.1 * modulation);
}

// The moment the engine takes a new span or centre the trace is emptied, and until the new
// trace comes no marker shows a level: not on the plot (symbols, readings in the corner), not
// in the markers table, not as a delta reading; each keeps its place. The new trace gives them
// their readings back, and the markers on lines find their lines again.
TEST_F(SpectrumMarkersWindowTest, MarkersShowNoLevelOfTheFormerSpanWhileTheNewTraceIsAwaited)
{
    typeSpan("10 MHz");
    ASSERT_TRUE(traceCoversTheSpan());
    trigger("add new marker");
    trigger("add new marker");
    trigger("add new marker");
    // The third one, on the other side band, becomes a delta marker anchored there.
    trigger("delta marker");
    ASSERT_TRUE(waitForTicks(2));
    ASSERT_EQ(markers->markersCount(), 3);
    ASSERT_TRUE(markers->isTableShown());
    const auto marker = [&](int row) -> const MarkerData & { return markers->markers().at(size_t(row)); };
    const auto cell = [&](int row) { return markers->data(markers->index(row, 2)).toString(); };
    const MeasurementsTable *corner = spectrum->plot()->measurementsTable();
    const auto cornerShowsALevel = [&] { return corner->isVisible() && corner->toText().contains("dB"); };
    ASSERT_TRUE(marker(2).isDelta());

    // What the operator sees the moment the engine has taken the edit, before any tick.
    struct Seen
    {
        unsigned tracePoints;
        QStringList cells;
        std::vector<double> places;
        bool cornerShowsALevel;
        int symbols;
    };
    std::optional<Seen> seen;
    QObject context;
    QObject::connect(window->collection().model(), &InstrumentModel::settingsTaken, &context, [&] {
        if (seen)
            return;
        seen = Seen{
            unsigned(trace()->dataSize()), {}, {}, cornerShowsALevel(), spectrum->plot()->markersCount()};
        for (int row = 0; row < 3; ++row) {
            seen->cells << cell(row);
            seen->places.push_back(marker(row).placeX());
        }
    });
    const struct
    {
        const char *setting;
        QString typed;
    } edits[] = {{"Fspan", "2 MHz"}, {"Fcenter", QString::number(tone + 3e5, 'f', 0)}};
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.setting);
        std::vector<double> places;
        for (int row = 0; row < 3; ++row) {
            ASSERT_TRUE(cell(row).contains("dB")) << row << ": " << cell(row).toStdString();
            places.push_back(marker(row).placeX());
        }
        // A marker on a line is put again where it reads the line at every picture until the
        // edit is taken, which may move it by a part of a bin; the free one stays put.
        const double bin = trace()->dataSample(1).x() - trace()->dataSample(0).x();
        ASSERT_TRUE(cornerShowsALevel()) << corner->toText().toStdString();
        ASSERT_TRUE(marker(0).isConnectedToPeak());
        ASSERT_TRUE(marker(1).isConnectedToPeak());

        seen.reset();
        DoubleSpinBoxSetting *editor = editorOf(*window, SpectrumContent, edit.setting);
        ASSERT_NE(editor, nullptr);
        typeInto(editor, edit.typed);
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return seen.has_value(); }));
        EXPECT_EQ(seen->tracePoints, 0u) << "the former trace is still drawn";
        for (int row = 0; row < 3; ++row) {
            EXPECT_TRUE(seen->cells.at(row).isEmpty())
                << "marker " << row + 1 << " reads " << seen->cells.at(row).toStdString();
            EXPECT_NEAR(seen->places.at(size_t(row)), places.at(size_t(row)), row == 2 ? 0.0 : bin)
                << "marker " << row + 1;
        }
        EXPECT_FALSE(seen->cornerShowsALevel) << corner->toText().toStdString();
        EXPECT_EQ(seen->symbols, 0) << "marker symbols stand at levels of the former trace";

        ASSERT_TRUE(traceCoversTheSpan());
        ASSERT_TRUE(waitForTicks(3));
        for (int row = 0; row < 3; ++row)
            EXPECT_TRUE(cell(row).contains("dB")) << row << ": " << cell(row).toStdString();
        EXPECT_TRUE(cornerShowsALevel()) << corner->toText().toStdString();
        EXPECT_EQ(spectrum->plot()->markersCount(), 3);
        EXPECT_TRUE(marker(0).isConnectedToPeak());
        EXPECT_NEAR(marker(0).value().x(), tone, 0.1 * modulation);
        EXPECT_NEAR(marker(0).value().y(), toneLevelDbm, 1.0);
        EXPECT_TRUE(marker(1).isConnectedToPeak());
        EXPECT_NEAR(std::abs(marker(1).value().x() - tone), modulation, 0.1 * modulation);
        EXPECT_EQ(marker(2).placeX(), places.at(2));
    }
}

// A marker added the moment the operator's new centre leaves for the engine, before the engine
// takes it, waits for the new span's trace too: the trace shown then is the former span's, and
// its strongest line (the tone) lies outside the new span.
TEST_F(SpectrumMarkersWindowTest, MarkerAddedWhileTheNewCentreIsOnItsWayLandsOnTheNewSpan)
{
    typeSpan("1 MHz");
    ASSERT_TRUE(traceCoversTheSpan());
    DoubleSpinBoxSetting *centre = editorOf(*window, SpectrumContent, "Fcenter");
    ASSERT_NE(centre, nullptr);
    // Typed as typeInto does, without turning the event loop: the edit is queued for the
    // engine, and the engine's answer comes through the event loop.
    centre->findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(centre, QString::number(tone + 2e6, 'f', 0));
    QTest::keyClick(centre, Qt::Key_Enter);
    ASSERT_FALSE(window->collection().model()->settingsWritten()) << "the new centre is not on its way";
    trigger("add new marker");
    ASSERT_EQ(markers->markersCount(), 1);

    ASSERT_TRUE(traceCoversTheSpan());
    ASSERT_TRUE(waitForTicks(2));
    const MarkerData &marker = markers->markers().front();
    EXPECT_GE(marker.value().x(), engineValue(*window, "F0")) << marker.xValueStr().toStdString();
    EXPECT_LE(marker.value().x(), engineValue(*window, "F1")) << marker.xValueStr().toStdString();
    EXPECT_TRUE(marker.yValueStr().trimmed().endsWith("dBm")) << marker.yValueStr().toStdString();
}

} // namespace
