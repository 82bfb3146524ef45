// The annotated plot: y range and boxes, curves and their z order, the y axis type,
// markers on the plot, and the zoom and pan gestures that become requests.
#include "operatortyping.h"
#include "plot_fixture.h"
#include "qtwaits.h"

#include "base/applicationoptions.h"
#include "chartpane.h"
#include "controls/doublespinbox.h"
#include "controls/doublespinboxsetting.h"
#include "plots/measurementstable.h"
#include "plots/plotsettings.h"
#include "plots/readablecolor.h"
#include "plots/simpleplotpicker.h"
#include "plots/simplescaleengine.h"

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_widget.h>
#include <qwt_widget_overlay.h>

#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>
#include <memory>
#include <string>

namespace {

class AnnotatedPlotTest : public PlotFixture
{
protected:
    void SetUp() override
    {
        PlotFixture::SetUp();
        plot = std::make_unique<AnnotatedPlot>();
        plot->resize(800, 600);
        plot->setModel(model.get());
        plot->show();
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        plot.reset();
        PlotFixture::TearDown();
    }

    std::pair<double, double> yAxis() const
    {
        double lo = 0.0, hi = 0.0;
        plot->axisScale(QwtPlot::yLeft, lo, hi);
        return {lo, hi};
    }

    void setXAxis(double lo, double hi)
    {
        plot->setAxisScaleForce(QwtPlot::xBottom, lo, hi, false);
        plot->replot();
    }

    std::unique_ptr<AnnotatedPlot> plot;
};

TEST_F(AnnotatedPlotTest, NewPlotShowsDbmAndHidesItsXAxis)
{
    AnnotatedPlot fresh;
    EXPECT_EQ(fresh.unitLabelText(), QObject::tr("dBm"));
    EXPECT_FALSE(fresh.plotWidget()->axisEnabled(QwtPlot::xBottom));
    EXPECT_EQ(fresh.xRange(), AnnotatedPlot::defaultXRange);
}

TEST_F(AnnotatedPlotTest, YBoundsKeepThreeDigitsAndReachBoxesAndModel)
{
    struct Case
    {
        double lo, hi;
        bool changed;
        double axisLo, axisHi;
    } cases[] = {
        {0.0012345, 987.65, true, 0.00123, 988.0},
        {5, -5, true, -5, 5},
        {-5, 5, false, -5, 5},
        {3, 3, false, -5, 5},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(plot->setYaxisScale(c.lo, c.hi), c.changed) << c.lo;
        EXPECT_DOUBLE_EQ(yAxis().first, c.axisLo) << c.lo;
        EXPECT_DOUBLE_EQ(yAxis().second, c.axisHi) << c.lo;
        EXPECT_DOUBLE_EQ(plot->yAxisMinDoubleSpinBox()->value(), c.axisLo) << c.lo;
        EXPECT_DOUBLE_EQ(plot->yAxisMaxDoubleSpinBox()->value(), c.axisHi) << c.lo;
    }
    // (3, 3) still reaches the model, whose own rule takes only the low bound.
    EXPECT_DOUBLE_EQ(model->yLow(), 3.0);
    EXPECT_DOUBLE_EQ(model->yHigh(), 5.0);
}

// A bound typed past the other one is refused and told on every plot, never swapped into the
// other end of the range; a bound typed within it is taken.
TEST_F(AnnotatedPlotTest, BoundTypedPastTheOtherIsRefusedAndTold)
{
    const struct
    {
        bool top;
        const char *typed;
        bool taken;
        const char *told; // the start of the word to the operator
    } cases[] = {
        {true, "-150", false, "\"-150"}, {true, "-100", false, "\"-100"}, {false, "10", false, "\"10"},
        {false, "0", false, "\"0"},      {true, "-50", true, nullptr},    {false, "-60", true, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.top ? "top " : "bottom ") + c.typed);
        plot->setYaxisScale(-100, 0);
        DoubleSpinBox *box = c.top ? static_cast<DoubleSpinBox *>(plot->yAxisMaxDoubleSpinBox())
                                   : plot->yAxisMinDoubleSpinBox();
        QToolTip::hideText();
        ASSERT_TRUE(testsupport::processEventsUntil([] { return !QToolTip::isVisible(); }));
        typeInto(box, QString::fromLatin1(c.typed));
        const QString told = QToolTip::isVisible() ? QToolTip::text() : QString();
        if (c.taken) {
            EXPECT_EQ(c.top ? yAxis().second : yAxis().first, QString::fromLatin1(c.typed).toDouble());
            EXPECT_TRUE(told.isEmpty()) << told.toStdString();
            continue;
        }
        EXPECT_EQ(yAxis(), std::make_pair(-100.0, 0.0));
        EXPECT_DOUBLE_EQ(model->yLow(), -100.0);
        EXPECT_DOUBLE_EQ(model->yHigh(), 0.0);
        EXPECT_DOUBLE_EQ(box->value(), c.top ? 0.0 : -100.0);
        const QString why =
            c.top ? QStringLiteral("is not above the axis bottom, -100.00 dBm; the top stays 0.00 dBm")
                  : QStringLiteral("is not below the axis top, 0.00 dBm; the bottom stays -100.00 dBm");
        EXPECT_TRUE(told.startsWith(QLatin1String(c.told)) && told.endsWith(why)) << told.toStdString();
    }
}

TEST_F(AnnotatedPlotTest, RangeMovedWhollyAboveTheOldTopReachesTheModel)
{
    plot->setYaxisScale(-100, 0);
    EXPECT_TRUE(plot->setYaxisScale(10, 20));
    EXPECT_DOUBLE_EQ(model->yLow(), 10.0);
    EXPECT_DOUBLE_EQ(model->yHigh(), 20.0);
    EXPECT_TRUE(plot->setYaxisScale(-300, -200));
    EXPECT_DOUBLE_EQ(model->yLow(), -300.0);
    EXPECT_DOUBLE_EQ(model->yHigh(), -200.0);
    // A start sets the axis back to the model's range: the one shown.
    plot->onStart();
    EXPECT_DOUBLE_EQ(yAxis().first, -300.0);
}

TEST_F(AnnotatedPlotTest, YStepSetsTenDivisionsBelowTheTop)
{
    plot->setYaxisScale(-80, 0);
    plot->onSetYstep(5);
    EXPECT_DOUBLE_EQ(yAxis().first, -50.0);
    EXPECT_DOUBLE_EQ(yAxis().second, 0.0);
    EXPECT_DOUBLE_EQ(model->yHigh() - model->yLow(), 50.0);
}

// A plot whose values are levels of a spectrum, as the spectrum pages make it.
class LevelSpectrumPlot : public AnnotatedPlot
{
protected:
    bool showsLevelSpectra() const override { return true; }
};

// "log" is one choice for all plots, and takes where a plot's own values are levels of a
// spectrum in volts or watts. Decibels (a spectrum in dBm, an S parameter, phase noise) and
// waveforms, whatever their unit, keep a linear axis: their curves would vanish from a log one.
TEST_F(AnnotatedPlotTest, LogarithmicAxisOnlyForLevelSpectraInVoltsOrWatts)
{
    const struct
    {
        bool spectrum;
        const char *unit;
        bool logarithmic;
    } cases[] = {{true, "V", true},       {true, "W", true},   {true, "dBm", false}, {true, "dB", false},
                 {true, "dBc/Hz", false}, {false, "V", false}, {false, "W", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.spectrum ? "spectrum in " : "waveform in ") + c.unit);
        std::unique_ptr<AnnotatedPlot> shown =
            c.spectrum ? std::make_unique<LevelSpectrumPlot>() : std::make_unique<AnnotatedPlot>();
        shown->setModel(model.get());
        AnnotatedPlot::settings().linearYScale = true;
        shown->onYunitChanged(QString::fromLatin1(c.unit), 0);
        const auto simple = [&] {
            return dynamic_cast<SimpleScaleEngine *>(shown->plotWidget()->axisScaleEngine(QwtPlot::yLeft)) !=
                   nullptr;
        };
        ASSERT_TRUE(simple());
        shown->onSetYaxisType(0);
        EXPECT_EQ(simple(), !c.logarithmic);
        EXPECT_EQ(AnnotatedPlot::settings().linearYScale, !c.logarithmic)
            << "the choice is kept where it takes, and changes nothing elsewhere";
        double low = 0.0;
        double high = 0.0;
        shown->axisScale(QwtPlot::yLeft, low, high);
        if (c.logarithmic) {
            EXPECT_GT(low, 0.0);
        }
        shown->onSetYaxisType(1);
        EXPECT_TRUE(simple());
        EXPECT_TRUE(AnnotatedPlot::settings().linearYScale);
    }
}

TEST_F(AnnotatedPlotTest, ActiveChannelCurveIsDrawnAbove)
{
    for (int channel = 1; channel <= 3; ++channel)
        plot->addData(curveData({1, 2, 3}), channel, Qt::red, channel == 1);
    EXPECT_EQ(plot->plotWidget()->curve(1)->z(), 41);
    EXPECT_EQ(plot->plotWidget()->curve(2)->z(), 12);
    instrument->onSetActiveChannel(1);
    plot->onActiveChannelChanged();
    EXPECT_EQ(plot->plotWidget()->curve(1)->z(), 11);
    EXPECT_EQ(plot->plotWidget()->curve(2)->z(), 43);
    EXPECT_EQ(plot->plotWidget()->curve(3)->z(), 13);
}

TEST_F(AnnotatedPlotTest, TraceIndexesAndCurveBookkeeping)
{
    EXPECT_EQ(plot->availableTraceIndex(), -1);
    plot->setMaxPlotTraceCount(12);
    plot->addData(curveData({1}), 0, Qt::red, false);
    plot->addData(curveData({1}), 1, Qt::red, false);
    EXPECT_EQ(plot->availableTraceIndex(), 2);
    EXPECT_EQ(plot->curveCount(), 2);
    EXPECT_FALSE(plot->removeData(5));
    EXPECT_TRUE(plot->removeData(1));
    EXPECT_EQ(plot->data(1), nullptr);
    EXPECT_FALSE(plot->spareCurveColor().isValid());
    EXPECT_TRUE(plot->updateData(0, Qt::blue));
    EXPECT_EQ(plot->plotWidget()->curve(0)->pen().color(), QColor(Qt::blue));
}

TEST_F(AnnotatedPlotTest, ResetDataEmptiesEveryCurve)
{
    plot->addData(curveData({1, 2, 3}), 1, Qt::red, true);
    plot->resetData();
    EXPECT_EQ(plot->data(1)->dataSize(), 0u);
}

TEST_F(AnnotatedPlotTest, GrabShowsTheMeasurementsTable)
{
    plot->setYaxisScale(-100, 0);
    setXAxis(0, 100);
    plot->addData(curveData(std::vector<float>(101, -50.0f)), 1, Qt::yellow, true);
    const QImage without = plot->grab().toImage();
    plot->onAddMarker();
    plot->onSetActiveMarker(0);
    plot->onShowMarker(0, QPointF(50, -50));
    plot->replot();
    const QImage with = plot->grab().toImage();
    ASSERT_FALSE(with.isNull());
    EXPECT_TRUE(plot->measurementsTable()->isVisible());
    EXPECT_NE(with, without);
    EXPECT_TRUE(plot->measurementsTable()->toText().contains("1 :"));
}

// ---- markers ----

// Red pixels of the canvas picture (the marker pictures are the only red on it).
std::vector<QPoint> redPixels(const QImage &image)
{
    std::vector<QPoint> red;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 160 && c.green() < 90 && c.blue() < 90)
                red.emplace_back(x, y);
        }
    return red;
}

// The triangle's tip and the flag pole's foot stand on the marked point: drawn on the
// canvas, the triangle lies wholly above the point with its lowest pixels on it, and the
// flag wholly above and right of it, its lower left corner on it.
TEST_F(AnnotatedPlotTest, MarkerPicturesStandOnTheMarkedPoint)
{
    plot->setYaxisScale(-100, 0);
    setXAxis(0, 100);
    plot->onAddMarker();
    struct Case
    {
        int code;
        QPointF point;
    } cases[] = {{0, QPointF(50, -50)}, {1, QPointF(30, -70)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        plot->onHideAllMarkers();
        plot->onShowMarker(c.code, c.point);
        plot->replot();
        ChartPane *pane = plot->plotWidget();
        const QImage picture = pane->canvas()->grab().toImage();
        const QPointF at(pane->transform(QwtPlot::xBottom, c.point.x()),
                         pane->transform(QwtPlot::yLeft, c.point.y()));
        const std::vector<QPoint> red = redPixels(picture);
        ASSERT_GT(red.size(), 40u) << "a red picture is drawn";
        int lowest = -1;
        int left = picture.width();
        for (const QPoint &p : red) {
            lowest = std::max(lowest, p.y());
            left = std::min(left, p.x());
            EXPECT_LE(p.y(), at.y() + 1.0) << "red below the point at " << p.x() << "," << p.y();
        }
        EXPECT_NEAR(lowest, at.y(), 2.5);
        if (c.code == 0) {
            // The tip: the bottom row is narrow and over the point.
            for (const QPoint &p : red) {
                if (p.y() == lowest) {
                    EXPECT_NEAR(p.x(), at.x(), 2.0) << "tip pixel";
                }
            }
        } else {
            EXPECT_NEAR(left, at.x(), 2.0) << "the pole stands on the point";
            for (const QPoint &p : red)
                EXPECT_GE(p.x(), at.x() - 1.0);
        }
    }
}

TEST_F(AnnotatedPlotTest, MarkerCodesAddressPairsAndKinds)
{
    plot->onAddMarker();
    plot->onAddMarker();
    struct Case
    {
        int code;
        int index;
        int kind;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {3, 1, 1}, {4, -1, 4}, {-1, 0, -1}};
    for (const Case &c : cases) {
        int code = c.code;
        EXPECT_EQ(plot->encodeIndex(code), c.index) << c.code;
        EXPECT_EQ(code, c.kind) << c.code;
    }
    plot->onShowMarker(3, QPointF(7, -3));
    EXPECT_TRUE(plot->markerPair(1).delta->isVisible());
    EXPECT_EQ(plot->markerPair(1).delta->value(), QPointF(7, -3));
}

TEST_F(AnnotatedPlotTest, HidingAnAlreadyHiddenMarkerKeepsTheCount)
{
    plot->onAddMarker();
    plot->onAddMarker();
    EXPECT_EQ(plot->markerCount(), 2);
    EXPECT_TRUE(plot->markerPickerOn());
    plot->onShowMarker(0, QPointF(1, 1));
    EXPECT_EQ(plot->markerCount(), 2);
    plot->onHideMarker(0);
    plot->onHideMarker(0);
    EXPECT_EQ(plot->markerCount(), 1);
    EXPECT_TRUE(plot->markerPickerOn());
    plot->onHideMarker(2);
    EXPECT_EQ(plot->markerCount(), 0);
    EXPECT_FALSE(plot->markerPickerOn());
    EXPECT_FALSE(plot->measurementsTable()->isVisible());
    plot->onShowMarker(2, QPointF(1, 1));
    EXPECT_EQ(plot->markerCount(), 1);
    EXPECT_TRUE(plot->markerPickerOn());

    plot->onClearlMarkers();
    plot->onAddMarker();
    EXPECT_EQ(plot->markerPair(0).main->label().text(), "1");
}

TEST_F(AnnotatedPlotTest, ActiveMarkerPicksItsTableNeighbour)
{
    for (int i = 0; i < 3; ++i)
        plot->onAddMarker();
    struct Case
    {
        int active;
        int row0, row1;
    } shownAll[] = {{0, 0, 1}, {2, 1, 2}, {1, 1, 2}};
    for (const Case &c : shownAll) {
        plot->onSetActiveMarker(c.active);
        EXPECT_EQ(plot->tableMarker(0), c.row0) << c.active;
        EXPECT_EQ(plot->tableMarker(1), c.row1) << c.active;
    }
    plot->onHideMarker(2);
    plot->onHideMarker(4);
    plot->onSetActiveMarker(0);
    EXPECT_EQ(plot->tableMarker(0), 0);
    EXPECT_EQ(plot->tableMarker(1), -1);

    plot->onShowMarker(1, QPointF(100, -20)); // delta of marker 0 against (0, 0)
    plot->onShowMarker(0, QPointF(110, -10));
    EXPECT_TRUE(plot->measurementsTable()->toText().startsWith("     1 :"));
    plot->onShowMarker(1, QPointF(100, -20));
    EXPECT_TRUE(plot->measurementsTable()->toText().startsWith(QString("   1 %1 :").arg(QChar(0x2206))));
    // The delta's level difference reads in dB, a plain marker's level in dBm.
    const QString deltaLine = plot->measurementsTable()->toText().section('\n', 0, 0).trimmed();
    EXPECT_TRUE(deltaLine.endsWith(" dB")) << deltaLine.toStdString();
    plot->onShowMarker(0, QPointF(110, -10));
    const QString plainLine = plot->measurementsTable()->toText().section('\n', 0, 0).trimmed();
    EXPECT_TRUE(plainLine.endsWith(" dBm")) << plainLine.toStdString();
}

// A marker taken off the plot (no reading: beyond the span, or a new trace not read yet) leaves
// no reading of its own in the corner, while the other marker there reads on.
TEST_F(AnnotatedPlotTest, HiddenMarkerLeavesNoReadingInTheCorner)
{
    plot->onAddMarker();
    plot->onAddMarker();
    plot->onSetActiveMarker(0);
    plot->onShowMarker(0, QPointF(110, -10));
    plot->onShowMarker(2, QPointF(120, -20));
    const MeasurementsTable *corner = plot->measurementsTable();
    ASSERT_TRUE(corner->toText().contains("-10.000")) << corner->toText().toStdString();

    plot->onHideMarker(0);
    plot->onShowMarker(2, QPointF(120, -21));
    EXPECT_TRUE(corner->isVisible());
    EXPECT_FALSE(corner->toText().contains("-10.000")) << corner->toText().toStdString();
    EXPECT_TRUE(corner->toText().contains("-21.000")) << corner->toText().toStdString();

    plot->onHideMarker(2);
    EXPECT_FALSE(corner->isVisible());
}

// A marker made active while the others are off the plot (a new marker waiting for a new trace)
// is paired again with a neighbour when they come back: the corner reads two markers, and no row
// stands for none of them.
TEST_F(AnnotatedPlotTest, CornerPairsAgainWhenMarkersComeBack)
{
    for (int i = 0; i < 3; ++i)
        plot->onAddMarker();
    for (int code : {0, 2, 4})
        plot->onHideMarker(code);
    plot->onSetActiveMarker(2);
    plot->onShowMarker(0, QPointF(110, -10));
    plot->onShowMarker(2, QPointF(120, -20));
    plot->onShowMarker(4, QPointF(130, -30));
    const QString text = plot->measurementsTable()->toText();
    EXPECT_EQ(plot->tableMarker(0), 1);
    EXPECT_EQ(plot->tableMarker(1), 2);
    EXPECT_TRUE(text.contains("-20.000") && text.contains("-30.000")) << text.toStdString();
    EXPECT_FALSE(text.contains("0.000 Hz")) << text.toStdString();
}

TEST_F(AnnotatedPlotTest, PickerDragReportsNearestCurvePointAndChannel)
{
    plot->setYaxisScale(-100, 0);
    setXAxis(0, 100);
    std::vector<float> flat(101, -50.0f);
    plot->addData(curveData(flat), 1, Qt::yellow, true);
    std::vector<float> high(101, -20.0f);
    plot->addData(curveData(high), 2, Qt::cyan, false);
    instrument->setEnabledChannels({1, 2});
    plot->onAddMarker();
    plot->onShowMarker(0, QPointF(30, -50));
    plot->replot();

    QSignalSpy moved(plot.get(), &AnnotatedPlot::markerMoved);
    QSignalSpy released(plot.get(), &AnnotatedPlot::markerPositionChanged);
    QWidget *canvas = plot->plotWidget()->canvas();
    auto pixel = [&](double x, double y) {
        return QPoint(static_cast<int>(plot->plotWidget()->transform(QwtPlot::xBottom, x)),
                      static_cast<int>(plot->plotWidget()->transform(QwtPlot::yLeft, y)));
    };
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, pixel(30, -50));
    QTest::mouseMove(canvas, pixel(40, -35));
    QMouseEvent move(QEvent::MouseMove, pixel(60, -25), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, pixel(60, -25));
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved[0][0].toInt(), 0);
    ASSERT_EQ(released.count(), 1);
    const QPointF p = released[0][1].toPointF();
    EXPECT_NEAR(p.x(), 60.0, 1.0);
    EXPECT_DOUBLE_EQ(p.y(), -20.0);
    EXPECT_EQ(released[0][2].toInt(), 2);
}

// ---- zoom and pan ----

TEST_F(AnnotatedPlotTest, WheelStepNarrowsByTheWidthOverTheDivisor)
{
    setXAxis(0, 400);
    struct Case
    {
        int delta;
        Qt::KeyboardModifiers modifiers;
        double lo, hi;
    } cases[] = {
        {120, Qt::NoModifier, 10, 390},
        {120, Qt::ShiftModifier, 20, 380},
        {120, Qt::ControlModifier, 400.0 / 60, 400 - 400.0 / 60},
        {120, Qt::ShiftModifier | Qt::ControlModifier, 10, 390},
        {-120, Qt::NoModifier, -10, 410},
    };
    QSignalSpy requests(plot.get(), &AnnotatedPlot::changeXaxisScale);
    for (const Case &c : cases) {
        requests.clear();
        QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, c.delta), Qt::NoButton,
                          c.modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(plot->plotWidget(), &wheel);
        ASSERT_EQ(requests.count(), 1) << c.delta;
        EXPECT_NEAR(requests[0][0].toDouble(), c.lo, 1e-9);
        EXPECT_NEAR(requests[0][1].toDouble(), c.hi, 1e-9);
    }
    requests.clear();
    QWheelEvent sideways(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(120, 0), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(plot->plotWidget(), &sideways);
    EXPECT_TRUE(requests.isEmpty());
}

TEST_F(AnnotatedPlotTest, ShiftXscaleKeepsInsideLimitsOnlyWhileCycling)
{
    setXAxis(0, 400);
    QSignalSpy requests(plot.get(), &AnnotatedPlot::changeXaxisScale);
    plot->shiftXscale(100, 200, 0, 1000);
    ASSERT_EQ(requests.count(), 1);
    EXPECT_DOUBLE_EQ(requests[0][0].toDouble(), -100.0);
    EXPECT_DOUBLE_EQ(requests[0][1].toDouble(), 300.0);

    requests.clear();
    plot->shiftXscale(100, 500, 0, 1000);
    plot->shiftXscale(-1, 200, 0, 1000);
    EXPECT_TRUE(requests.isEmpty());

    instrument->onCycle(true);
    instrument->onStart();
    ASSERT_TRUE(instrument->isStartedCycle());
    plot->shiftXscale(100, 200, 0, 1000);
    ASSERT_EQ(requests.count(), 1);
    EXPECT_DOUBLE_EQ(requests[0][0].toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(requests[0][1].toDouble(), 200.0);
    requests.clear();
    // A target at the very edge of the axis leaves no width to keep: the allowed range.
    plot->shiftXscale(5, 0, 10, 1000);
    plot->shiftXscale(390, 400, -1000, 380);
    ASSERT_EQ(requests.count(), 2);
    EXPECT_DOUBLE_EQ(requests[0][0].toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(requests[0][1].toDouble(), 1000.0);
    EXPECT_DOUBLE_EQ(requests[1][0].toDouble(), -1000.0);
    EXPECT_DOUBLE_EQ(requests[1][1].toDouble(), 380.0);
    instrument->onStop();
}

TEST_F(AnnotatedPlotTest, YAxisDragZoomsAroundTheMiddleSlowerForSmallRanges)
{
    QWidget *axis = plot->plotWidget()->axisWidget(QwtPlot::yLeft);
    // The plot lays its axes out anew at every change of scale: the axis gets the height the
    // cases are written for just before each drag.
    const auto startDrag = [&] {
        plot->setYaxisScale(-100, 0);
        axis->resize(axis->width(), 400);
    };
    struct Case
    {
        int dy; // pixels, negative is up
        double lo, hi;
    } cases[] = {{-40, -87.7, -12.3}, {40, -112.0, 12.3}, {0, -100.0, 0.0}};
    for (const Case &c : cases) {
        startDrag();
        QTest::mousePress(axis, Qt::LeftButton, Qt::NoModifier, QPoint(5, 200));
        QTest::mouseRelease(axis, Qt::LeftButton, Qt::NoModifier, QPoint(5, 200 + c.dy));
        EXPECT_NEAR(yAxis().first, c.lo, 0.05) << c.dy;
        EXPECT_NEAR(yAxis().second, c.hi, 0.05) << c.dy;
    }
    // The model's minimum range of 10 stops the zoom.
    model->setMinimumYRange(10);
    plot->setModel(model.get());
    startDrag();
    QTest::mousePress(axis, Qt::LeftButton, Qt::NoModifier, QPoint(5, 200));
    QTest::mouseRelease(axis, Qt::LeftButton, Qt::NoModifier, QPoint(5, 30));
    EXPECT_DOUBLE_EQ(yAxis().first, -100.0);

    // A double click resets the model's default range.
    model->setDefaultYRange(-120, 10);
    QTest::mouseDClick(axis, Qt::LeftButton, Qt::NoModifier, QPoint(5, 200));
    EXPECT_DOUBLE_EQ(yAxis().first, -120.0);
    EXPECT_DOUBLE_EQ(yAxis().second, 10.0);
    EXPECT_FALSE(plot->installAxisMouseEventsFilter(QwtPlot::yLeft));
}

// A drag on a logarithmic axis zoomed its values about their middle: from 1e-13 .. 1e-3 W the
// bottom went below zero, and the axis ran down to 1e-100. It zooms the decades it shows.
TEST_F(AnnotatedPlotTest, ALogarithmicAxisIsDraggedInDecades)
{
    LevelSpectrumPlot logPlot;
    logPlot.resize(800, 600);
    logPlot.setModel(model.get());
    logPlot.show();
    logPlot.onYunitChanged(QStringLiteral("W"), 0);
    logPlot.onSetYaxisType(0);
    QWidget *axis = logPlot.plotWidget()->axisWidget(QwtPlot::yLeft);
    // Ten decades over 400 pixels; the drag's pace over ten decades is log10(sqrt(10) + 7).
    const double pace = std::log10(std::sqrt(10.0) + 7.0);
    const struct
    {
        int dy; // pixels, negative is up
        double decades;
    } cases[] = {{-40, pace}, {40, -pace}, {0, 0.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dy);
        logPlot.setYaxisScale(1e-13, 1e-3);
        axis->resize(axis->width(), 400);
        QTest::mousePress(axis, Qt::LeftButton, Qt::NoModifier, QPoint(5, 200));
        QTest::mouseRelease(axis, Qt::LeftButton, Qt::NoModifier, QPoint(5, 200 + c.dy));
        double low = 0.0;
        double high = 0.0;
        logPlot.axisScale(QwtPlot::yLeft, low, high);
        ASSERT_GT(low, 0.0);
        EXPECT_NEAR(std::log10(low), -13.0 + c.decades, 0.01);
        EXPECT_NEAR(std::log10(high), -3.0 - c.decades, 0.01);
    }
    AnnotatedPlot::settings().linearYScale = true;
}

TEST_F(AnnotatedPlotTest, AxisHoverShowsResizeCursorAndRestoresIt)
{
    QWidget *axis = plot->plotWidget()->axisWidget(QwtPlot::yLeft);
    plot->setCursor(Qt::CrossCursor);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(axis, &enter);
    EXPECT_EQ(plot->cursor().shape(), Qt::SizeVerCursor);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(axis, &leave);
    EXPECT_EQ(plot->cursor().shape(), Qt::CrossCursor);
}

} // namespace

#include "plots/scaledraw.h"

namespace {

TEST_F(AnnotatedPlotTest, YUnitPrefixReachesLabelBoxesAndTickLabels)
{
    plot->onYunitChanged("V", -3);
    EXPECT_EQ(plot->unitLabelText(), "mV");
    EXPECT_EQ(plot->yAxisMinDoubleSpinBox()->factorOrder(), -1);
    EXPECT_EQ(plot->yAxisMaxDoubleSpinBox()->factorOrder(), -1);
    auto *draw = dynamic_cast<const ScaleDraw *>(plot->plotWidget()->axisScaleDraw(QwtPlot::yLeft));
    ASSERT_NE(draw, nullptr);
    EXPECT_DOUBLE_EQ(draw->factor(), 1000.0);
    plot->onXunitChanged("Hz");
    plot->measurementsTable()->setValue("1", QPointF(1500.0, 0.002), 0);
    EXPECT_TRUE(plot->measurementsTable()->toText().contains("kHz"));
    EXPECT_TRUE(plot->measurementsTable()->toText().contains("mV"));
}

// A y box the focus came to by Tab holds its text selected whole, as any field the operator is
// about to type over. Before the plot's first unit (the engine's first answer at the start)
// that text is a bare number, and the box went on showing it with the unit in force: bare
// numbers beside "mW". It shows the bounds in the unit, still selected whole, so that what is
// typed next replaces them.
TEST_F(AnnotatedPlotTest, AYBoxTheFocusCameToBeforeItsUnitShowsItsBoundsInTheUnit)
{
    plot->activateWindow();
    DoubleSpinBox *top = plot->yAxisMaxDoubleSpinBox();
    top->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    auto *edit = top->findChild<QLineEdit *>();
    ASSERT_TRUE(top->hasFocus());
    ASSERT_EQ(edit->selectedText(), edit->text());

    plot->onYunitChanged("W", -3);
    EXPECT_TRUE(top->text().endsWith(" mW")) << top->text().toStdString();
    EXPECT_EQ(top->text(), top->textFromValue(top->value()));
    EXPECT_TRUE(plot->yAxisMinDoubleSpinBox()->text().endsWith(" mW"));
    EXPECT_EQ(edit->selectedText(), edit->text());

    typeKeys(top, "2 mW");
    QTest::keyClick(top, Qt::Key_Enter);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(yAxis().second, 2e-3);
}

// A graph closed while the operator's entry stands in its y box: the box ends the entry as it
// goes, after the plot's own parts, and its report reached the plot half gone (a crash).
TEST_F(AnnotatedPlotTest, AGraphClosedDuringAnEntryInItsYBoxGoesWhole)
{
    auto closing = std::make_unique<AnnotatedPlot>();
    closing->setModel(model.get());
    closing->show();
    closing->activateWindow();
    DoubleSpinBox *top = closing->yAxisMaxDoubleSpinBox();
    top->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(top->hasFocus());
    typeKeys(top, "-5");
    ASSERT_TRUE(top->isBeingEdited());
    closing.reset();
    QCoreApplication::processEvents();
    SUCCEED() << "the plot went without its box's report";
}

// Where the curves start after a change of the x range is the model's: the next block places
// them (PlotModelLiveTest.NewSpanLeavesNothingOfTheFormerOne).
TEST_F(AnnotatedPlotTest, ControlUpdateReportsTheAxisType)
{
    QSignalSpy types(plot.get(), &AnnotatedPlot::setYaxisType);
    AnnotatedPlot::settings().linearYScale = true;
    plot->onUpdateControl();
    ASSERT_EQ(types.count(), 1);
    EXPECT_EQ(types[0][0].toInt(), 1);
}

} // namespace

#include <QApplication>
#include <QFile>
#include <QFontMetrics>

namespace {

// The label next to the pointer is measured in the font it is painted in, the one the
// theme gives the canvas (not the smaller application font the plot was built under), so
// near the right edge it is pushed inside the canvas and shows whole.
TEST(PlotPickerLabel, StaysWholeInsideTheCanvasNearItsRightEdge)
{
    const QFont applicationFont = QApplication::font();
    QApplication::setFont(QFont(applicationFont.family(), 7));
    AnnotatedPlot plot;
    QApplication::setFont(applicationFont);
    QFile sheet(":/stylesheets/dark_large.theme");
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    plot.resize(800, 600);
    plot.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
    plot.setAxisScaleForce(QwtPlot::xBottom, 52.989e6, 62.989e6, false);
    plot.setAxisScaleForce(QwtPlot::yLeft, -100, 0, false);
    plot.replot();
    plot.picker()->setUnitScaleX(UnitScale(UnitHertz, 3));
    plot.picker()->setUnitScaleY(UnitScale(UnitDbm, 3));

    QWidget *canvas = plot.plotWidget()->canvas();
    QwtPicker &picker = *plot.picker();
    for (const int fromRight : {3, 20, 120}) {
        SCOPED_TRACE(fromRight);
        const QPoint pointer(canvas->width() - fromRight, canvas->height() / 2);
        QMouseEvent move(QEvent::MouseMove, pointer, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &move);
        const QString text = picker.trackerText(pointer).text();
        const QRect label = picker.trackerRect(picker.trackerFont());
        EXPECT_TRUE(canvas->contentsRect().contains(label)) << label.x() << " + " << label.width();
        EXPECT_GE(label.width(), QFontMetrics(canvas->font()).horizontalAdvance(text)) << text.toStdString();
    }

    // Near the top a level crosses into another prefix (-0.5 dBm reads -500.000 e-3 dBm):
    // a position keeps its one text however often Qwt asks for it in between.
    const QwtScaleMap xMap = plot.plotWidget()->canvasMap(QwtPlot::xBottom);
    const QwtScaleMap yMap = plot.plotWidget()->canvasMap(QwtPlot::yLeft);
    const QPoint low(static_cast<int>(xMap.transform(62e6)), static_cast<int>(yMap.transform(-50)));
    const QPoint top(low.x(), static_cast<int>(yMap.transform(-0.5)));
    const QString atTop = picker.trackerText(top).text();
    for (int ask = 0; ask < 3 * UnitScale::defaultMaxFactorUpdates; ++ask) {
        picker.trackerText(low);
        EXPECT_EQ(picker.trackerText(top).text().toStdString(), atTop.toStdString()) << "ask " << ask;
    }

    // The axes change under a resting pointer (a zoom, "Full span"): the label's shown area
    // follows, so that the longer text of the new position is not cut.
    const QPoint resting(canvas->width() / 2, canvas->height() / 2);
    QMouseEvent rest(QEvent::MouseMove, resting, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &rest);
    plot.setAxisScaleForce(QwtPlot::xBottom, 1e3, 250e6, false);
    plot.replot();
    // Without a mouse move: a pointer at rest sends none.
    const auto *overlay = canvas->findChild<QwtWidgetOverlay *>("PickerTracker");
    ASSERT_NE(overlay, nullptr);
    const QString moved = picker.trackerText(resting).text();
    EXPECT_GE(overlay->mask().boundingRect().width(), QFontMetrics(overlay->font()).horizontalAdvance(moved))
        << moved.toStdString();
    qApp->setStyleSheet(QString());
}

// The pointer's reading shows while the pointer is over the canvas and goes with it, also
// when the axes change afterwards (a sweep replots under a pointer that has left).
TEST(PlotPickerLabel, LeavesWithThePointer)
{
    AnnotatedPlot plot;
    plot.resize(800, 600);
    plot.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
    plot.setAxisScaleForce(QwtPlot::xBottom, 52.989e6, 62.989e6, false);
    plot.setAxisScaleForce(QwtPlot::yLeft, -100, 0, false);
    plot.replot();
    QWidget *canvas = plot.plotWidget()->canvas();
    const auto trackerShown = [canvas] {
        const auto *overlay = canvas->findChild<QwtWidgetOverlay *>("PickerTracker");
        return overlay && overlay->isVisible();
    };
    const QPoint pointer(canvas->width() / 2, canvas->height() / 2);
    QMouseEvent move(QEvent::MouseMove, pointer, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &move);
    ASSERT_TRUE(trackerShown()) << "shown under the pointer";

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(canvas, &leave);
    EXPECT_FALSE(trackerShown()) << "gone with the pointer";
    plot.setAxisScaleForce(QwtPlot::xBottom, 1e3, 250e6, false);
    plot.replot();
    QCoreApplication::processEvents();
    EXPECT_FALSE(trackerShown()) << "not back after the axes changed";
}

} // namespace

namespace {

TEST(AnnotatedPlotColours, LightThemeDefaultsStandOutOnItsWhitePlots)
{
    ::Options options = load_from_cache();
    const ::Options kept = options;
    options.color_theme = 0;
    save_to_cache(options);
    const QColor darkThemeFirst = AnnotatedPlot::defaultCurveColor(0);
    EXPECT_EQ(darkThemeFirst, AnnotatedPlot::PlotSettings().getCurveColor(0))
        << "the dark theme keeps the table";
    options.color_theme = 1;
    save_to_cache(options);
    for (unsigned n = 0; n < static_cast<unsigned>(AnnotatedPlot::numDefaultColors()); ++n)
        EXPECT_GE(readableColor::contrast(AnnotatedPlot::defaultCurveColor(n), Qt::white), 3.0)
            << "colour " << n;
    save_to_cache(kept);
}

} // namespace
