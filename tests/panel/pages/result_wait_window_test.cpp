// A long record typed into the main window's spectrum page on the engine's simulator: while
// its first result is on its way the plot says that it is measuring and how far, the ticks
// that bring no result draw nothing anew (a change of view still does, at once), the result
// takes the mark away, and a stop takes it away as well.
#include "mainwindowroad.h"
#include "plot_points.h"
#include "qtwaits.h"

#include "chartpane.h"
#include "controls/drivewidget.h"
#include "pages/grid_view.h"
#include "pages/panorama_view.h"
#include "plots/annotatedplot.h"
#include "plots/plotmodelinterface.h"
#include "plots/recordprogressmark.h"

#include <qwt_plot_canvas.h>

#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// Records of 2^24 samples: 64 of the simulator's blocks of 20 ms each, so that the first result
// takes over a second however fast it is processed.
const char *const longRecordRbw = "200 Hz";
const char *const otherLongRecordRbw = "150 Hz";
constexpr int resultTimeoutMs = 90000;

// What the plot showed after one tick.
struct TickSeen
{
    bool marked = false;
    int percent = -1;
    qint64 picture = 0;
};

class ResultWaitWindowTest : public MainWindowRoad
{
protected:
    void SetUp() override
    {
        MainWindowRoad::SetUp();
        window = std::make_unique<MainWindow>();
        ASSERT_TRUE(openedOnTheSimulator(*window));
        ASSERT_TRUE(runs(*window));
        IContentWidget *page = window->collection().page(SpectrumContent);
        ASSERT_NE(page, nullptr);
        auto *spectrum = dynamic_cast<PanoramaView *>(
            static_cast<GridView *>(page->widget())->getWidget(SpectrumPanoramaGrid));
        ASSERT_NE(spectrum, nullptr);
        plot = spectrum->plot();
        mark = plot->recordProgressMark();
        ASSERT_NE(mark, nullptr);
        canvas = qobject_cast<QwtPlotCanvas *>(plot->plotWidget()->canvas());
        ASSERT_NE(canvas, nullptr);
        drive = window->collection().driveWidget();
        // Read after every page has taken its tick.
        QObject::connect(drive, &DriveWidget::updateSignal, canvas, [this] {
            seen.push_back({mark->isVisible(), mark->percent(), picture()});
        });
        ASSERT_TRUE(testsupport::processEventsUntil([this] { return hasResult() && picture() != 0; }));
    }
    void TearDown() override
    {
        if (window)
            window->close();
        window.reset();
        runDeferredDeletes();
    }

    // The canvas's picture, drawn anew (another key) whenever the plot replots.
    qint64 picture() const
    {
        const QPixmap *store = canvas->backingStore();
        return store && !store->isNull() ? store->cacheKey() : 0;
    }
    bool hasResult() const { return drawsPoints(*plot); }
    bool resultAwaited() const { return plot->model() && plot->model()->resultOverdue(); }
    void typeRbw(const char *text)
    {
        DoubleSpinBoxSetting *rbw = editorOf(*window, SpectrumContent, "RBW");
        ASSERT_NE(rbw, nullptr);
        typeInto(rbw, text);
    }

    std::unique_ptr<MainWindow> window;
    AnnotatedPlot *plot = nullptr;
    RecordProgressMark *mark = nullptr;
    QwtPlotCanvas *canvas = nullptr;
    DriveWidget *drive = nullptr;
    std::vector<TickSeen> seen;
};

TEST_F(ResultWaitWindowTest, ALongRecordShowsHowFarItIsAndTicksWithoutItsResultDrawNothing)
{
    // The default record (2^19 samples) answers every tick or two: no mark.
    seen.clear();
    ASSERT_TRUE(testsupport::processEventsUntil([this] { return seen.size() >= 8; }));
    for (const TickSeen &tick : seen)
        EXPECT_FALSE(tick.marked);

    seen.clear();
    ASSERT_NO_FATAL_FAILURE(typeRbw(longRecordRbw));
    ASSERT_TRUE(testsupport::processEventsUntil([this] { return mark->isVisible(); }, resultTimeoutMs))
        << "no mark while the first result of a record of 2^24 samples was awaited";
    EXPECT_GT(mark->width(), 0);
    EXPECT_LE(mark->geometry().right(), canvas->width());
    ASSERT_TRUE(testsupport::processEventsUntil([this] { return !mark->isVisible(); }, resultTimeoutMs))
        << "the mark stayed, last at " << mark->percent() << " %";
    EXPECT_TRUE(hasResult());
    EXPECT_FALSE(resultAwaited());

    std::vector<TickSeen> marked;
    for (const TickSeen &tick : seen) {
        if (tick.marked)
            marked.push_back(tick);
    }
    ASSERT_GE(marked.size(), 3u);
    // How far: the engine's progress of the record, never going back.
    int told = 0;
    int last = -1;
    int redrawn = 0;
    qint64 previous = 0;
    for (const TickSeen &tick : marked) {
        if (tick.percent >= 0) {
            ++told;
            EXPECT_LE(tick.percent, 100);
            EXPECT_GE(tick.percent, last);
            last = tick.percent;
        }
        // Read right after the page's tick: none while a replot waits to be painted.
        if (tick.picture == 0 || (previous != 0 && tick.picture != previous))
            ++redrawn;
        previous = tick.picture;
    }
    EXPECT_GT(told, 0) << "the record's progress never reached the mark";
    EXPECT_GT(last, 0);
    // The former resolution's trace stays on screen until the new one comes, drawn no more
    // often than once (the change itself) in the ticks of the wait.
    EXPECT_LE(redrawn, 1) << "redrawn in " << redrawn << " of the wait's " << marked.size() << " ticks";
}

TEST_F(ResultWaitWindowTest, AnotherResolutionDuringTheWaitStartsTheProgressAgain)
{
    ASSERT_NO_FATAL_FAILURE(typeRbw(longRecordRbw));
    ASSERT_TRUE(testsupport::processEventsUntil([this] { return mark->isVisible() && mark->percent() >= 30; },
                                                resultTimeoutMs));
    const int before = mark->percent();
    seen.clear();
    ASSERT_NO_FATAL_FAILURE(typeRbw(otherLongRecordRbw));
    // The abandoned record's progress is not shown as the new one's.
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] {
            return !seen.empty() && seen.back().marked && seen.back().percent >= 0 &&
                   seen.back().percent < before;
        },
        resultTimeoutMs))
        << "the mark did not start again from " << before << " %";
    ASSERT_TRUE(testsupport::processEventsUntil([this] { return !mark->isVisible(); }, resultTimeoutMs));
    EXPECT_TRUE(hasResult());
    EXPECT_FALSE(resultAwaited());
}

TEST_F(ResultWaitWindowTest, AChangeOfViewDuringTheWaitIsDrawnAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(typeRbw(longRecordRbw));
    ASSERT_TRUE(testsupport::processEventsUntil([this] { return mark->isVisible(); }, resultTimeoutMs));
    const qint64 before = picture();
    double low = 0.0;
    double high = 0.0;
    plot->axisScale(QwtPlot::yLeft, low, high);
    // The operator's new bottom of the level axis.
    DoubleSpinBox *bottom = plot->yAxisMinDoubleSpinBox();
    typeInto(bottom, QString::number(low - 20.0));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return picture() != before && picture() != 0; },
                                                testsupport::scaledMs(2000)))
        << "the new axis was not drawn";
    double newLow = 0.0;
    plot->axisScale(QwtPlot::yLeft, newLow, high);
    EXPECT_DOUBLE_EQ(newLow, low - 20.0);
    EXPECT_TRUE(mark->isVisible()) << "drawn because a result came, not for the change";
}

TEST_F(ResultWaitWindowTest, AStopDuringTheWaitTakesTheMarkAway)
{
    ASSERT_NO_FATAL_FAILURE(typeRbw(otherLongRecordRbw));
    ASSERT_TRUE(testsupport::processEventsUntil([this] { return mark->isVisible(); }, resultTimeoutMs));
    QPushButton *stop = nullptr;
    for (auto *button : drive->findChildren<QPushButton *>()) {
        if (button->text() == "Stop")
            stop = button;
    }
    ASSERT_NE(stop, nullptr);
    QTest::mouseClick(stop, Qt::LeftButton);
    ASSERT_TRUE(
        testsupport::processEventsUntil([this] { return !window->collection().model()->isStarted(); }));
    EXPECT_FALSE(mark->isVisible());
}

// Stop and Start again: the engine counts a new run that no edit asked for, which the plot
// learns only at its ticks. With a long record the plot says again that it is measuring and
// how far, until the new run's first result comes.
TEST_F(ResultWaitWindowTest, ALongRecordStartedAgainShowsHowFarItIs)
{
    ASSERT_NO_FATAL_FAILURE(typeRbw(longRecordRbw));
    ASSERT_TRUE(testsupport::processEventsUntil([this] { return mark->isVisible(); }, resultTimeoutMs));
    ASSERT_TRUE(testsupport::processEventsUntil([this] { return !mark->isVisible(); }, resultTimeoutMs));
    ASSERT_TRUE(hasResult());

    const auto click = [&](const char *text) {
        for (auto *button : drive->findChildren<QPushButton *>()) {
            if (button->text() == text && button->isVisible()) {
                QTest::mouseClick(button, Qt::LeftButton);
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(click("Stop"));
    ASSERT_TRUE(
        testsupport::processEventsUntil([this] { return !window->collection().model()->isStarted(); }));
    ASSERT_TRUE(click("Start"));
    ASSERT_TRUE(runs(*window));
    seen.clear();
    ASSERT_TRUE(testsupport::processEventsUntil([this] { return mark->isVisible(); }))
        << "no mark while the first result of the new run was awaited";
    ASSERT_TRUE(testsupport::processEventsUntil([this] { return !mark->isVisible(); }, resultTimeoutMs))
        << "the mark stayed, last at " << mark->percent() << " %";
    EXPECT_TRUE(hasResult());
}

} // namespace
