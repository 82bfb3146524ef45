/*
 * Drives the panner with synthetic mouse events sent to the pane's canvas and checks what it
 * reports, shows and leaves alone. A press starts a move and renders the picture, moves slide that
 * picture, and the release reports one interval per enabled axis and then the end of the move. The
 * fixture records these signals in the order they arrive. The panner does not change the axes
 * itself, so a test can drag repeatedly from the same starting interval.
 */
#include "chartpane.h"
#include "plotpanner.h"

#include "chartpanetestsupport.h"

#include <qwt_abstract_legend.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_layout.h>
#include <qwt_scale_div.h>

#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

struct AxisMove
{
    int axis;
    double min;
    double max;
};

// Sets up a shown pane with x at 10..30 inside bounds of 0..100, which leaves room for 10 units on
// one side and 70 on the other. The y axis gets no bounds.
class PlotPannerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pane.setAxisScale(QwtPlot::xBottom, 10, 30);
        pane.setAxisScale(QwtPlot::yLeft, 0, 1);
        pane.resize(600, 500);
        pane.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
        resizeCanvas(pane, QSize(400, 300));
        pane.replot();
        QApplication::processEvents();
        panner = pane.panner();
        panner->setBoundsX(0, 100);
        // Both connections write to the same list, which lets a test check that the axes are
        // reported before the finish.
        QObject::connect(panner, &PlotPanner::plotAxisMoved, [this](int axis, double min, double max) {
            moves.push_back({axis, min, max});
            order << QStringLiteral("axis");
        });
        QObject::connect(panner, &PlotPanner::plotMoveFinished, [this](int, int) { order << "finished"; });
    }

    void send(QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
              Qt::KeyboardModifiers modifiers = {})
    {
        // Moves carry the held button: moves without one are dropped for widgets that do
        // not track the mouse.
        Qt::MouseButtons buttons = Qt::LeftButton;
        // Qt passes the buttons held after the event: none after the release, the pressed one
        // after a press.
        if (type == QEvent::MouseButtonRelease)
            buttons = Qt::NoButton;
        else if (type == QEvent::MouseButtonPress)
            buttons = button;
        QMouseEvent event(type, pos, pane.canvas()->mapToGlobal(pos), button, buttons, modifiers);
        QApplication::sendEvent(pane.canvas(), &event);
    }

    // Drags with the left button by dx pixels, moving in steps; answers the replots seen
    // between press and release.
    int drag(int dx, int dy = 0)
    {
        const QPoint start(200, 150);
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        // Counted from after the press until before the release, so a replot caused by either of
        // them is left out.
        const int before = pane.replots;
        for (int step = 1; step <= 4; ++step) {
            send(QEvent::MouseMove, start + QPoint(dx * step / 4, dy * step / 4), Qt::NoButton);
            // Lets posted events run, so that a replot or repaint queued by the move happens
            // inside the counted span.
            QApplication::processEvents();
        }
        const int during = pane.replots - before;
        send(QEvent::MouseButtonRelease, start + QPoint(dx, dy), Qt::LeftButton);
        return during;
    }

    // Pixels for a shift of the x axis by units.
    double pixelsFor(double units) const
    {
        const QwtScaleMap map = pane.canvasMap(QwtPlot::xBottom);
        // With 20 units on about 400 pixels, 15 units are about 300 pixels.
        return units * map.pDist() / map.sDist();
    }

    CountingPane pane;
    PlotPanner *panner = nullptr;
    std::vector<AxisMove> moves;
    QStringList order;
};

} // namespace

TEST_F(PlotPannerTest, DragReportsClampedIntervalsWithoutReplottingOnTheWay)
{
    QSignalSpy started(panner, &PlotPanner::plotMoveStarted);
    QSignalSpy moved(panner, &QwtPanner::moved);

    // 10..30 dragged 15 units to the right would show -5..15.
    const int replotsDuring = drag(qRound(pixelsFor(15.0)));
    EXPECT_EQ(replotsDuring, 0);
    EXPECT_EQ(started.count(), 1);
    EXPECT_GE(moved.count(), 1);
    EXPECT_FALSE(panner->isActive());
    EXPECT_TRUE(panner->pixmap().isNull());

    // The drag is purely horizontal, yet the y axis is reported too.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].axis, QwtPlot::yLeft);
    EXPECT_EQ(moves[1].axis, QwtPlot::xBottom);
    // The interval is shifted back, not cut: -5..15 becomes 0..20 and keeps its width of 20. The
    // end at the bound is exact, while the other carries rounding from pixels.
    EXPECT_EQ(moves[1].min, 0.0);
    EXPECT_NEAR(moves[1].max, 20.0, 1e-9);
    EXPECT_EQ(order, (QStringList{"axis", "axis", "finished"}));
    // The panner reports; moving the axes is the receiver's business.
    EXPECT_EQ(pane.axisScaleDiv(QwtPlot::xBottom).lowerBound(), 10.0);

    // The other way: 90..110 is kept at 80..100.
    moves.clear();
    // Starts from 10..30 again, since nobody applied the first report to the axis.
    drag(-qRound(pixelsFor(80.0)));
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1].max, 100.0);
    EXPECT_NEAR(moves[1].min, 80.0, 1e-9);
}

TEST_F(PlotPannerTest, PictureIsRenderedAtPressAndSlidesWithTheDrag)
{
    QwtPlotCurve *curve = pane.addCurve(QString(), 1);
    // The line spans rows of about 60 to 240 on a 300-pixel canvas, so it crosses the band around
    // row 150 that is measured below.
    curve->setSamples(QVector<QPointF>{{20.0, 0.2}, {20.0, 0.8}});
    pane.updateCurveColor(1, Qt::red);
    pane.replot();

    const QPoint start(200, 150);
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    EXPECT_TRUE(panner->isActive());
    // Three canvas sizes each way, enough to slide one full canvas in any direction.
    EXPECT_EQ(panner->pixmap().size(), QSize(1200, 900));

    const int dx = 60;
    send(QEvent::MouseMove, start + QPoint(dx, 0), Qt::NoButton);
    QApplication::processEvents();
    // The cast selects QWidget::grab, which paints the widget as shown, whatever the panner's own
    // classes declare under that name.
    const QImage shown = static_cast<QWidget *>(panner)->grab().toImage();
    const double expected = pane.canvasMap(QwtPlot::xBottom).transform(20.0) + dx;
    // The picture holds the canvas to within the scale's border distances.
    EXPECT_NEAR(redColumn(shown, 150), expected, 3.0);

    send(QEvent::MouseButtonRelease, start + QPoint(dx, 0), Qt::LeftButton);
    EXPECT_FALSE(panner->isVisible());
}

TEST_F(PlotPannerTest, PressesThatStartNothing)
{
    QSignalSpy started(panner, &PlotPanner::plotMoveStarted);
    const QPoint start(200, 150);

    // Only a plain left press may start a move; neither a modifier nor another button will do.
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_FALSE(panner->isActive());
    send(QEvent::MouseButtonPress, start, Qt::RightButton);
    EXPECT_FALSE(panner->isActive());
    EXPECT_EQ(started.count(), 0);

    // Released where it was pressed: started, but nothing moved.
    QSignalSpy panned(panner, &QwtPanner::panned);
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start, Qt::LeftButton);
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(panned.count(), 0);
    EXPECT_TRUE(moves.empty());

    // A direct call with no distance reports nothing either.
    panner->movePlot(0, 0);
    EXPECT_TRUE(moves.empty());
}

TEST_F(PlotPannerTest, AxesAndVerticalMoves)
{
    EXPECT_TRUE(panner->isAxisEnabled(7));
    panner->setAxisEnabled(7, false);
    // Axis 7 does not exist: it counts as enabled, and switching it off has no effect.
    EXPECT_TRUE(panner->isAxisEnabled(7));
    EXPECT_FALSE(panner->isAxisEnabled(QwtPlot::yRight));

    panner->setAxisEnabled(QwtPlot::xBottom, false);
    const QwtScaleMap yMap = pane.canvasMap(QwtPlot::yLeft);
    const int dy = 30;
    panner->movePlot(0, dy);
    // With the x axis switched off, only yLeft is left to report.
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].axis, QwtPlot::yLeft);
    // Dragging down shows higher values; y has no bounds.
    EXPECT_NEAR(moves[0].min, yMap.invTransform(yMap.transform(0.0) - dy), 1e-12);
    EXPECT_GT(moves[0].min, 0.0);
}

TEST_F(PlotPannerTest, CanvasResizeMovesThePannerAlong)
{
    QSignalSpy legendSize(&pane, &ChartPane::legendSizeChanged);
    resizeCanvas(pane, QSize(300, 200));
    EXPECT_EQ(panner->size(), QSize(300, 200));
    // The offset is one canvas width, so it has to follow the new size.
    EXPECT_EQ(panner->offsetX(), 300.0);
    ASSERT_GE(legendSize.count(), 1);
    // Without a legend the signal still comes, carrying a size of zero.
    EXPECT_EQ(legendSize.last().at(0).toSize(), QSize(0, 0));

    // Set before the legend is shown, because a position takes effect only when the legend
    // appears.
    pane.setLegendPosition(QwtPlot::RightLegend);
    pane.setLegendVisible(true);
    pane.addCurve("c", 1);
    resizeCanvas(pane, QSize(250, 200));
    EXPECT_EQ(legendSize.last().at(0).toSize(), pane.legend()->size());
}
