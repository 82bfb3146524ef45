// Markers of the main window's spectrum page on the engine's simulator, the settings changed
// as the operator does: the level a marker on the tone reads at every span, the trace reduced
// for display or not, a marker added while the trace is being refilled or while the new centre
// is still on its way to the engine, the markers already there while the trace of a new span,
// resolution, window, hold, unit, simulated signal or configuration is awaited, and new markers
// at a fine resolution after all were deleted.
#include "mainwindowroad.h"
#include "marker_tool_bar_action.h"
#include "qtwaits.h"

#include "app/stdtoplinewidget.h"
#include "base/iplotdata.h"
#include "base/levelunits.h"
#include "controls/comboboxsetting.h"
#include "controls/drivewidget.h"
#include "controls/statusdisplaywidget.h"
#include "controls/statuswidget.h"
#include "engine/parametersmodel.h"
#include "pages/grid_view.h"
#include "pages/grid_view_frame.h"
#include "pages/grid_widget_creator.h"
#include "pages/panorama_view.h"
#include "pages/parameters_table.h"
#include "plots/annotatedplot.h"
#include "plots/marker_data.h"
#include "plots/markertoolbar.h"
#include "plots/markertoolbarmodel.h"
#include "plots/measurementstable.h"
#include "plots/plotmodel.h"
#include "plots/trace.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <logger.h>
#include <qwt_plot.h>

#include <cmath>
#include <functional>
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
        ASSERT_TRUE(findTheSpectrum());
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

    // The spectrum graph of the spectrum page and its markers.
    bool findTheSpectrum()
    {
        IContentWidget *page = window->collection().page(SpectrumContent);
        spectrum = page ? dynamic_cast<PanoramaView *>(
                              static_cast<GridView *>(page->widget())->getWidget(SpectrumPanoramaGrid))
                        : nullptr;
        markers = spectrum ? spectrum->markerModel() : nullptr;
        return markers != nullptr;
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
    unsigned tracePoints() const { return trace() ? unsigned(trace()->dataSize()) : 0u; }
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
    // What the operator reads of the markers, the plot and the results line under it.
    struct Screen
    {
        unsigned tracePoints = 0;
        QStringList levels; // the markers table's amplitude cells
        std::vector<double> places;
        QStringList results; // the value cells of the results line
        bool cornerShowsALevel = false;
        int symbols = 0;
        std::vector<bool> following; // "↑" in the markers table
    };
    Screen screen() const
    {
        Screen seen;
        seen.tracePoints = tracePoints();
        for (int row = 0; row < markers->markersCount(); ++row) {
            seen.levels << markers->data(markers->index(row, 2)).toString();
            seen.places.push_back(markers->markers().at(size_t(row)).placeX());
            seen.following.push_back(
                markers->data(markers->index(row, 0)).toString().contains(QChar(0x2191)));
        }
        const ParametersModel *results = spectrum->parametersTable()->model();
        for (const ParametersModel::Param &param : results->parameters())
            seen.results << results->data(results->index(param.row, param.column + 1)).toString();
        const MeasurementsTable *corner = spectrum->plot()->measurementsTable();
        seen.cornerShowsALevel =
            corner->isVisible() && (corner->toText().contains("dB") || corner->toText().contains("W"));
        seen.symbols = spectrum->plot()->markersCount();
        return seen;
    }
    // A marker's level in dBm, whatever unit the plot shows.
    double levelDbm(const MarkerData &marker) const
    {
        return levelUnits::convert(levelUnits::levelUnitOf(spectrum->plotModel()->unitName()),
                                   levelUnits::LevelUnit::Dbm, marker.value().y());
    }
    const MarkerData &marker(int row) const { return markers->markers().at(size_t(row)); }
    // The sample spacing of the trace shown.
    double bin() const { return trace()->dataSample(1).x() - trace()->dataSample(0).x(); }
    // The line a marker stands on (the tone or a side band), the level it reads there and
    // whether it follows the line as a peak: a peak list may leave a line beside a stronger
    // one out, and a new marker then stands on it as a free marker.
    struct Line
    {
        double x;
        double levelDbm;
        bool following;
    };
    // The trace shows a line at the tone and at each side band: the strongest bin within a bin
    // of it stands above the bins one and two away, as a line a new marker may take does.
    bool showsTheToneAndItsSideBands() const
    {
        const IPlotData *data = trace();
        const int count = data ? int(data->dataSize()) : 0;
        if (count < 5)
            return false;
        const auto standsAsALine = [&](double x) {
            int nearest = 0;
            for (int i = 1; i < count; ++i)
                if (std::abs(data->dataSample(unsigned(i)).x() - x) <
                    std::abs(data->dataSample(unsigned(nearest)).x() - x))
                    nearest = i;
            for (int top = std::max(nearest - 1, 2); top <= std::min(nearest + 1, count - 3); ++top) {
                const double level = data->dataSample(unsigned(top)).y();
                bool above = true;
                for (int away : {-2, -1, 1, 2})
                    above = above && level > data->dataSample(unsigned(top + away)).y();
                if (above)
                    return true;
            }
            return false;
        };
        return standsAsALine(tone) && standsAsALine(tone - modulation) && standsAsALine(tone + modulation);
    }
    // Three new markers at a span of 200 kHz and a resolution of 10 kHz: on the tone and on
    // both side bands.
    void markTheToneAndItsSideBands(std::vector<Line> &lines)
    {
        typeSpan("200 kHz");
        DoubleSpinBoxSetting *rbw = editorOf(*window, SpectrumContent, "RBW");
        ASSERT_NE(rbw, nullptr);
        typeInto(rbw, "10 kHz");
        ASSERT_TRUE(traceCoversTheSpan());
        ASSERT_TRUE(waitForTicks(2));
        // At a resolution as wide as the side bands' distance a side band now and then stands
        // no higher than the bins beside it, and a new marker rightly takes another line: the
        // markers are added on a trace that shows all three lines.
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return showsTheToneAndItsSideBands(); }));
        trigger("add new marker");
        trigger("add new marker");
        trigger("add new marker");
        ASSERT_TRUE(waitForTicks(3));
        ASSERT_EQ(markers->markersCount(), 3);
        const Screen now = screen();
        for (int row = 0; row < 3; ++row) {
            const double x = marker(row).value().x();
            const double line =
                std::abs(x - tone) < 0.5 * modulation ? tone : tone + std::copysign(modulation, x - tone);
            ASSERT_NEAR(x, line, 0.05 * modulation) << "marker " << row + 1;
            lines.push_back({line, levelDbm(marker(row)), now.following.at(size_t(row))});
        }
        ASSERT_NEAR(lines[0].x, tone, 1.0);
        ASSERT_NE(lines[1].x, lines[2].x);
        ASSERT_TRUE(lines[0].following);
    }
    // The moment a change that restarts the trace is taken: the plot is empty, no marker shows
    // a level (table, symbol, corner), the results line is empty, and each marker stands where
    // it stood (a bin of the former trace) and still follows its peak.
    static void expectNothingOfTheFormerTrace(const Screen &seen, const Screen &before, double bin)
    {
        EXPECT_EQ(seen.tracePoints, 0u) << "the former trace is still drawn";
        for (size_t row = 0; row < 3; ++row) {
            EXPECT_TRUE(seen.levels.at(int(row)).isEmpty())
                << "marker " << row + 1 << " reads " << seen.levels.at(int(row)).toStdString();
            EXPECT_NEAR(seen.places.at(row), before.places.at(row), bin) << "marker " << row + 1;
            EXPECT_EQ(seen.following.at(row), before.following.at(row)) << "marker " << row + 1;
        }
        EXPECT_TRUE(seen.results.join("").trimmed().isEmpty())
            << "the results line shows " << seen.results.join(", ").toStdString();
        EXPECT_FALSE(seen.cornerShowsALevel);
        EXPECT_EQ(seen.symbols, 0) << "marker symbols stand at levels of the former trace";
    }
    // Runs the event loop until the new trace (which isNew tells from the former) covers the
    // span and every marker reads it; at every tick before, nothing is read and no marker moves.
    void awaitTheNewTrace(
        const Screen &before, double bin, int timeoutMs,
        const std::function<bool()> &isNew = [] { return true; })
    {
        int ticksShowingALevel = 0;
        int ticksMoved = 0;
        QObject waiting;
        QObject::connect(window->collection().driveWidget(), &DriveWidget::updateSignal, &waiting, [&] {
            const Screen now = screen();
            if (now.tracePoints > 0)
                return;
            ticksShowingALevel += now.cornerShowsALevel || now.symbols > 0 ||
                                  !now.levels.join("").isEmpty() || !now.results.join("").trimmed().isEmpty();
            for (size_t row = 0; row < 3; ++row)
                ticksMoved += std::abs(now.places.at(row) - before.places.at(row)) > bin;
        });
        ASSERT_TRUE(testsupport::processEventsUntil(
            [&] {
                const QString read = screen().levels.join("|");
                return coversTheSpan() && isNew() && read.count("dB") + read.count("W") == 3;
            },
            timeoutMs));
        ASSERT_TRUE(waitForTicks(3));
        EXPECT_EQ(ticksShowingALevel, 0);
        EXPECT_EQ(ticksMoved, 0);
    }
    // Each marker on its own line, at the line's frequency (within a sample) and level, and on
    // its peak as before.
    void expectOnTheirLines(const std::vector<Line> &lines)
    {
        const Screen now = screen();
        for (size_t row = 0; row < 3; ++row) {
            const MarkerData &read = marker(int(row));
            EXPECT_EQ(now.following.at(row), lines[row].following) << "marker " << row + 1;
            EXPECT_NEAR(read.value().x(), lines[row].x, bin())
                << "marker " << row + 1 << " at " << read.xValueStr().toStdString();
            EXPECT_NEAR(levelDbm(read), lines[row].levelDbm, 0.5)
                << "marker " << row + 1 << " reads " << read.yValueStr().toStdString();
        }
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
// in the markers table, not as a delta reading; each keeps its place. Nor does the results
// line under the plot show the former span's tone and power. The new trace gives them their
// readings back, and the markers on lines find their lines again.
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
        QString results{};
    };
    std::optional<Seen> seen;
    QObject context;
    QObject::connect(window->collection().model(), &InstrumentModel::settingsTaken, &context, [&] {
        if (seen)
            return;
        seen = Seen{
            unsigned(trace()->dataSize()), {}, {}, cornerShowsALevel(), spectrum->plot()->markersCount()};
        seen->results = screen().results.join("").trimmed();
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
        EXPECT_TRUE(seen->results.isEmpty()) << "the results line shows " << seen->results.toStdString();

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

// One typed edit that restarts the trace is one new measurement run of the engine, whatever
// the setting: the plot follows exactly one new run, and starts one new picture for it.
TEST_F(SpectrumMarkersWindowTest, OneTypedEditIsOneMeasurementRun)
{
    typeSpan("1 MHz");
    ASSERT_TRUE(traceCoversTheSpan());
    ASSERT_TRUE(waitForTicks(2));
    const auto *plotModel = dynamic_cast<const PlotModel *>(spectrum->plotModel());
    ASSERT_NE(plotModel, nullptr);
    ASSERT_NE(plotModel->trace(1), nullptr);
    const auto run = [&] { return plotModel->trace(1)->subscription().generation(); };
    const struct
    {
        const char *setting;
        QString typed;
    } edits[] = {{"Fcenter", QString::number(tone + 2e6, 'f', 0)},
                 {"Fspan", "2 MHz"},
                 {"RBW", "30 kHz"},
                 {"Fcenter", QString::number(tone, 'f', 0)}};
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.setting);
        const unsigned before = run();
        DoubleSpinBoxSetting *editor = editorOf(*window, SpectrumContent, edit.setting);
        ASSERT_NE(editor, nullptr);
        typeInto(editor, edit.typed);
        ASSERT_TRUE(traceCoversTheSpan());
        ASSERT_TRUE(waitForTicks(3));
        EXPECT_EQ(run(), before + 1u) << "measurement runs for one edit";
    }
}

// The new span's first trace may be taken at a tick that comes before the GUI has done the
// rest of its work for the edit (a machine under load): nothing of that work starts another
// picture afterwards, which would empty the trace and leave the markers without a level again.
TEST_F(SpectrumMarkersWindowTest, NoNewPictureStartsAfterTheNewSpansFirstTrace)
{
    typeSpan("1 MHz");
    ASSERT_TRUE(traceCoversTheSpan());
    trigger("add new marker");
    ASSERT_TRUE(waitForTicks(2));
    ASSERT_TRUE(marker(0).yValueStr().trimmed().endsWith("dBm"));

    // A new centre that keeps the tone, and the marker on it, inside the span. The ticks the drive widget
    // gives, run the moment the edit is taken, until the new span's trace is there.
    bool traceTaken = false;
    QObject context;
    QObject::connect(window->collection().model(), &InstrumentModel::settingsTaken, &context, [&] {
        if (traceTaken)
            return;
        QElapsedTimer clock;
        clock.start();
        while (!(tracePoints() > 0 && coversTheSpan()) && clock.elapsed() < testsupport::scaledMs(10000)) {
            QThread::msleep(10);
            emit window->collection().driveWidget()->updateSignal();
        }
        traceTaken = tracePoints() > 0;
    });
    auto *plotModel = dynamic_cast<PlotModel *>(spectrum->plotModel());
    ASSERT_NE(plotModel, nullptr);
    QSignalSpy pictures(plotModel, &PlotModel::pictureStarted);
    DoubleSpinBoxSetting *centre = editorOf(*window, SpectrumContent, "Fcenter");
    ASSERT_NE(centre, nullptr);
    typeInto(centre, QString::number(tone + 3e5, 'f', 0));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return traceTaken; }));
    const int picturesWithTheTrace = pictures.count();
    ASSERT_TRUE(waitForTicks(3));
    EXPECT_EQ(pictures.count(), picturesWithTheTrace) << "a new picture after the new span's trace";
    EXPECT_TRUE(coversTheSpan());
    EXPECT_TRUE(marker(0).yValueStr().trimmed().endsWith("dBm")) << marker(0).yValueStr().toStdString();
}

// Three markers on the tone and both side bands at a span of 200 kHz, then, one after
// another, the changes the operator makes that restart the trace. The moment the GUI takes a
// change the former trace is gone, and nothing of it shows until the new trace comes, which
// gives every marker its own line back. The reference level is no restart on the simulator
// (it has no attenuator to set): the trace and its readings go on.
TEST_F(SpectrumMarkersWindowTest, EveryChangeThatRestartsTheTraceLeavesNothingOfTheFormerOne)
{
    std::vector<Line> lines;
    ASSERT_NO_FATAL_FAILURE(markTheToneAndItsSideBands(lines));

    // What the operator sees the moment the GUI takes the change: an edit's answer, the start
    // the change asked for (after the pages took it: the drive widget tells the model first), or
    // the page shown again.
    enum Taken { Edit, Start, Page };
    std::optional<Screen> seen;
    Taken awaited = Edit;
    // Heard after the pages: connected again whenever the pages connect anew.
    InstrumentModel *model = window->collection().model();
    std::unique_ptr<QObject> context;
    const auto listen = [&] {
        context = std::make_unique<QObject>();
        QObject::connect(model, &InstrumentModel::settingsTaken, context.get(), [&] {
            if (awaited == Edit && !seen)
                seen = screen();
        });
        QObject::connect(window->collection().driveWidget(), &DriveWidget::start, context.get(), [&] {
            if (awaited == Start && !seen)
                seen = screen();
        });
    };
    listen();
    QWidget *sideBar = window->collection().page(SpectrumContent)->settingsWidget();
    const auto type = [&](const char *key, const QString &text) {
        return [&, key, text] {
            DoubleSpinBoxSetting *editor = editorOf(*window, SpectrumContent, key);
            ASSERT_NE(editor, nullptr) << key;
            typeInto(editor, text);
        };
    };
    const auto choose = [](QComboBox *combo, const QString &item) {
        ASSERT_NE(combo, nullptr);
        const int index = combo->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        combo->setCurrentIndex(index);
    };
    const auto windowBox = [&]() -> QComboBox * {
        for (auto *editor : sideBar->findChildren<ComboBoxSetting *>())
            if (model->getName(editor) == "window")
                return editor;
        return nullptr;
    };
    const auto hold = [&](const char *name) {
        return [&, name] {
            for (auto *combo : sideBar->findChildren<QComboBox *>())
                if (combo->findData(QStringLiteral("MaxHold")) >= 0)
                    combo->setCurrentIndex(combo->findData(QString(name)));
        };
    };
    // Set on the settings page; the spectrum page's traces start anew when it is shown again.
    const auto units = [&](const char *unit) {
        return [&, unit] {
            ASSERT_TRUE(show(*window, SettingsContent));
            choose(window->collection()
                       .page(SettingsContent)
                       ->widget()
                       ->findChild<QComboBox *>("powerUnitsCombo"),
                   unit);
            window->collection().onChangeContentWidgetType(SpectrumContent);
            ASSERT_EQ(window->collection().currentType(), SpectrumContent);
            seen = screen();
        };
    };
    // On the start page, a new configuration and back to this one with "Done": the engine is
    // configured anew for it, its markers come back from what it kept.
    const auto configuration = [&] {
        ASSERT_TRUE(show(*window, InstrumentSelectionContent));
        const QString name = currentName(*window);
        createNewConfiguration(*window);
        ASSERT_TRUE(chooseSaved(*window, name));
        QObject shownAgain;
        QObject::connect(&window->collection(), &ScreenCollection::contentWidgetTypeChanged, &shownAgain,
                         [&](ContentWidgetType type) {
                             // Once the page is shown: the signal comes before it binds anew.
                             if (type == SpectrumContent)
                                 QTimer::singleShot(0, &shownAgain, [&] {
                                     ASSERT_TRUE(findTheSpectrum());
                                     seen = screen();
                                 });
                         });
        ASSERT_TRUE(pressDone(*window));
        ASSERT_TRUE(shown(*window, SpectrumContent));
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return seen.has_value(); }));
        sideBar = window->collection().page(SpectrumContent)->settingsWidget();
        listen();
    };
    const struct
    {
        const char *what;
        Taken taken;
        bool restarts;
        std::function<void()> make;
    } changes[] = {
        {"reference level", Edit, false, type("ref_level", "10")},
        {"window", Edit, true, [&] { choose(windowBox(), "Blackman-Harris"); }},
        {"hold MaxHold", Start, true, hold("MaxHold")},
        {"hold Sample", Start, true, hold("Sample")},
        {"simulator's noise level", Edit, true, type("sim_noise_level", "3")},
        {"units W", Page, true, units("W")},
        {"units dBm", Page, true, units("dBm")},
        {"configuration", Page, true, configuration},
        {"resolution 1 kHz", Edit, true, type("RBW", "1 kHz")},
    };
    for (const auto &change : changes) {
        SCOPED_TRACE(change.what);
        ASSERT_TRUE(testsupport::settingsWritten(*model));
        const Screen before = screen();
        ASSERT_GT(before.tracePoints, 2u);
        const double formerBin = bin();
        seen.reset();
        awaited = change.taken;
        change.make();
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return seen.has_value(); })) << "never taken";
        if (!change.restarts) {
            EXPECT_EQ(seen->tracePoints, before.tracePoints);
            EXPECT_EQ(seen->levels, before.levels);
            EXPECT_EQ(seen->following, before.following);
            EXPECT_TRUE(seen->cornerShowsALevel);
            EXPECT_EQ(seen->symbols, 3);
            continue;
        }
        expectNothingOfTheFormerTrace(*seen, before, formerBin);
        ASSERT_NO_FATAL_FAILURE(awaitTheNewTrace(before, formerBin, 60000));
        expectOnTheirLines(lines);
    }
}

// The operator's road of the report: three markers on the tone and its side bands at 200 kHz,
// then the resolution from 10 kHz to 100 Hz, whose lines are narrower than the places read on
// the former trace are sure. Nothing of the former trace shows until the new one comes (tens
// of seconds on a busy machine), and then every marker stands on its own line again. New
// markers then go as the walkthrough says, the first on the highest peak (the tone), the next
// two on the side bands, also once all three are deleted: at this resolution the tone's lobe
// spreads over the bin beside its strongest one, and the peak list left it out.
TEST_F(SpectrumMarkersWindowTest, AtAResolutionOf100HzMarkersKeepTheirLinesAndNewOnesStartAtTheHighestPeak)
{
    std::vector<Line> lines;
    ASSERT_NO_FATAL_FAILURE(markTheToneAndItsSideBands(lines));
    std::optional<Screen> seen;
    QObject context;
    QObject::connect(window->collection().model(), &InstrumentModel::settingsTaken, &context, [&] {
        if (!seen)
            seen = screen();
    });
    const Screen before = screen();
    const double formerBin = bin();
    typeInto(editorOf(*window, SpectrumContent, "RBW"), "100 Hz");
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return seen.has_value(); }));
    expectNothingOfTheFormerTrace(*seen, before, formerBin);
    // The engine's records at 100 Hz take seconds of a fifth of a core each: the first came
    // after 17 to 97 s with sixteen copies of this test at once on 8 cores (load 50 to 80).
    ASSERT_NO_FATAL_FAILURE(awaitTheNewTrace(before, formerBin, 300000, [&] { return bin() < 100.0; }));
    expectOnTheirLines(lines);

    const auto expectTheToneAndItsSideBands = [&] {
        EXPECT_NEAR(marker(0).value().x(), tone, bin()) << marker(0).xValueStr().toStdString();
        EXPECT_NEAR(marker(0).value().y(), toneLevelDbm, 0.5) << marker(0).yValueStr().toStdString();
        EXPECT_TRUE(marker(0).isConnectedToPeak());
        EXPECT_NEAR(std::abs(marker(1).value().x() - tone), modulation, 0.05 * modulation)
            << marker(1).xValueStr().toStdString();
        EXPECT_NEAR(std::abs(marker(2).value().x() - tone), modulation, 0.05 * modulation)
            << marker(2).xValueStr().toStdString();
        EXPECT_GT(std::abs(marker(1).value().x() - marker(2).value().x()), modulation);
    };
    for (int i = 0; i < 3; ++i)
        trigger("delete marker");
    ASSERT_EQ(markers->markersCount(), 0);
    ASSERT_TRUE(waitForTicks(3));
    for (int i = 0; i < 3; ++i) {
        trigger("add new marker");
        ASSERT_TRUE(waitForTicks(1));
    }
    ASSERT_EQ(markers->markersCount(), 3);
    expectTheToneAndItsSideBands();
}

// The spectrum page's only graph closed with its "×" (the measurement stops, as it must) and
// added back with "+": the results line read "F 0.000000 Hz A 0.00 dBm", the corner a row
// ": 0.000 Hz" with no marker number, a marker added stood at 500 Hz of an axis of 0 to 1 kHz,
// the page said nothing of why nothing moved, and the list offered "Spectrum Panorama" for a
// graph titled "Spectrum". The graph added back shows the span it will measure and no reading
// until its first trace; the page says why it stopped and how to go on; one name in both.
TEST_F(SpectrumMarkersWindowTest, GraphAddedBackReadsNothingUntilItsFirstTrace)
{
    trigger("add new marker");
    ASSERT_TRUE(waitForTicks(3));
    QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);
    GridViewFrame *frame = spectrum->gridWidgetFrame();
    ASSERT_NE(frame, nullptr);
    QTest::mouseClick(frame->closeButton(), Qt::LeftButton);
    runDeferredDeletes();
    InstrumentModel *model = window->collection().model();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !model->isStarted(); }));
    testsupport::processEventsUntil([&] { return !notices.isEmpty(); }, testsupport::scaledMs(2000));
    QTest::qWait(200);
    const QString why =
        "The measurement stopped: the page has no graph left. Add one with \"+\", then press Start (F5).";
    EXPECT_EQ(notices.count(), 1);
    EXPECT_EQ(notices.value(0).value(0).toString().toStdString(), why.toStdString());
    auto *topLine = window->collection().stdToolbarWidget();
    auto *panel = qobject_cast<StatusDisplayWidget *>(topLine->statusWidget()->statusDisplayWidget());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible() && panel->text() == why) << "shown, and kept";

    GridWidgetCreator *creator = topLine->gridWidgetCreator();
    QTest::mouseClick(creator->addWidgetButton(), Qt::LeftButton);
    QListWidget *list = creator->gridWidgetsListWidget();
    ASSERT_TRUE(list->isVisible());
    QListWidgetItem *entry = nullptr;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->data(Qt::UserRole).toInt() == SpectrumPanoramaGrid)
            entry = list->item(row);
    ASSERT_NE(entry, nullptr);
    const QString offered = entry->text();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(entry).center());
    ASSERT_TRUE(findTheSpectrum());
    EXPECT_EQ(spectrum->gridWidgetTitle().toStdString(), offered.toStdString())
        << "one name in the list and the title";
    QTest::qWait(200);
    EXPECT_TRUE(panel->isVisible() && panel->text() == why) << "kept until the operator starts";
    EXPECT_EQ(spectrum->gridWidgetFrame()->findChild<QLabel *>()->text().toStdString(),
              offered.toStdString());

    // Stopped: the new graph shows the span it will measure, and reads nothing; nor do markers
    // added meanwhile, which wait for the trace.
    trigger("add new marker");
    trigger("add new marker");
    QTest::qWait(500);
    double low = 0.0;
    double high = 0.0;
    spectrum->plot()->axisScale(QwtPlot::xBottom, low, high);
    EXPECT_DOUBLE_EQ(low, engineValue(*window, "F0"));
    EXPECT_DOUBLE_EQ(high, engineValue(*window, "F1"));
    const Screen stopped = screen();
    EXPECT_EQ(stopped.tracePoints, 0u);
    EXPECT_TRUE(stopped.results.join("").trimmed().isEmpty()) << stopped.results.join("|").toStdString();
    EXPECT_TRUE(stopped.levels.join("").isEmpty()) << stopped.levels.join("|").toStdString();
    EXPECT_EQ(stopped.symbols, 0);
    EXPECT_TRUE(spectrum->plot()->measurementsTable()->toText().trimmed().isEmpty())
        << spectrum->plot()->measurementsTable()->toText().toStdString();
    for (int row = 0; row < markers->markersCount(); ++row)
        EXPECT_TRUE(MarkerData::isInSpan(marker(row).value().x(), low, high)) << "marker " << row + 1;

    // Start: the first trace brings every reading.
    QPushButton *start = nullptr;
    for (auto *button : window->collection().driveWidget()->findChildren<QPushButton *>())
        if (button->text() == "Start" && button->isVisible())
            start = button;
    ASSERT_NE(start, nullptr);
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(runs(*window));
    ASSERT_TRUE(traceCoversTheSpan());
    const auto readingsOfTheTrace = [&] {
        const Screen now = screen();
        return now.symbols == 2 && std::isfinite(marker(0).value().y()) &&
               std::isfinite(marker(1).value().y()) && now.results.join("").contains("MHz");
    };
    ASSERT_TRUE(testsupport::processEventsUntil(readingsOfTheTrace))
        << screen().symbols << " symbols, results " << screen().results.join("|").toStdString();
    EXPECT_NEAR(marker(0).value().x(), tone, bin()) << "the first marker stands on the highest peak";
    const QString corner = spectrum->plot()->measurementsTable()->toText();
    EXPECT_TRUE(corner.contains(QRegularExpression("^\\s*1 : ")) && corner.contains("dBm"))
        << corner.toStdString();
    EXPECT_FALSE(panel->isVisible()) << "the start takes the notice away";
}

} // namespace
