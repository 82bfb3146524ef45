// The spectrum, oscillogram and phase-noise plots: their axis editors bound to
// engine settings, and zoom and pan turned into setting edits on the simulator.
#include "plot_fixture.h"
#include "simulator_suite.h"

#include "chartpane.h"
#include "plotpanner.h"
#include "plots/oscplot.h"
#include "plots/phasenoisemodel.h"
#include "plots/phasenoiseplot.h"
#include "plots/plotdoublespinbox.h"
#include "plots/spectrumplot.h"

#include <qwt_scale_draw.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_widget.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPalette>
#include <QStringList>
#include <QTest>
#include <QWheelEvent>

namespace {

// ---- without an engine ----

TEST(SpectrumPlotLabels, ReferenceEditorByTraceKind)
{
    // An editor that a trace kind lacks is a null pointer, so each flag here is compared with a
    // null test. No row has both flags set, and the IQ row has neither.
    struct Case
    {
        GraphTraceType type;
        bool centerAndSpan;
        bool reference;
        UnitType referenceUnit;
    } cases[] = {
        {OscillogramTrace, true, false, UnitNone}, {AmTrace, false, true, UnitPercent},
        {FmTrace, false, true, UnitHertz},         {PmTrace, false, true, UnitRadians},
        {IqTrace, false, false, UnitNone},         {SParametersTrace, true, false, UnitNone},
    };
    for (const Case &c : cases) {
        SpectrumPlot plot(c.type);
        EXPECT_EQ(plot.centerEditor() != nullptr, c.centerAndSpan) << c.type;
        EXPECT_EQ(plot.spanEditor() != nullptr, c.centerAndSpan) << c.type;
        EXPECT_EQ(plot.referenceEditor() != nullptr, c.reference) << c.type;
    }
    // The plot composes its object name from its parent's, with "parentless" standing in when
    // there is no parent. The page is therefore named before the child plot is built on it.
    SpectrumPlot parentless(OscillogramTrace);
    EXPECT_EQ(parentless.objectName(), "SpectrumPlot__parentless");
    QWidget page;
    page.setObjectName("page");
    SpectrumPlot child(OscillogramTrace, &page);
    EXPECT_EQ(child.objectName(), "SpectrumPlot__page");
    OscPlot osc(AmTrace);
    EXPECT_EQ(osc.objectName(), "OscPlot_AM");
}

// Under either theme a spectrum plot narrows far enough to leave the markers table room
// beside it on the spectrum page of a 1600-pixel screen (about 1050 pixels for the graph,
// its marker tool bar and the table), while its frequency labels still show their values
// whole.
TEST(SpectrumPlotLabels, NarrowPlotKeepsItsLabelsWhole)
{
    // The style sheet belongs to the application, so each theme is set before its plot is built,
    // and the plot is laid out with that theme's fonts and margins from the start.
    for (const char *theme : {":/stylesheets/dark_large.theme", ":/stylesheets/light_large.theme"}) {
        SCOPED_TRACE(theme);
        QFile sheet(theme);
        ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
        SpectrumPlot plot(OscillogramTrace);
        const QList<PlotDoubleSpinBox *> labels = plot.findChildren<PlotDoubleSpinBox *>();
        ASSERT_EQ(labels.size(), 4);
        // A negative value with six significant digits makes every label's text long, so the width
        // checks below don't pass merely because the labels are short.
        for (PlotDoubleSpinBox *label : labels)
            label->fixValue(-123.456e6);
        plot.show();
        // Widths mean something only once the window is shown and laid out; the resize further
        // down needs its own round of events for the same reason.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));

        // The plot is squeezed to exactly the width it claims to need. That hint must stay small,
        // and at that width the labels must still fit, so neither demand can be met at the other's
        // cost.
        const int narrowest = plot.minimumSizeHint().width();
        EXPECT_LE(narrowest, 560);
        plot.resize(narrowest, 500);
        QCoreApplication::processEvents();
        // The 4 spare pixels leave a little room around the text: a text 90 pixels wide needs a
        // label of at least 94.
        for (PlotDoubleSpinBox *label : labels)
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()) + 4)
                << label->text().toStdString();
    }
    // Tests in one process share the application object, so the theme is taken off again before
    // the next test builds its widgets.
    qApp->setStyleSheet(QString());
}

// The corner between the phase-noise plot's offset axis and its level axis takes the
// window's colour in both themes, not the canvas's (a black square in the dark theme).
TEST(PhaseNoisePlotAxis, CornerBetweenTheAxesIsWindowColoured)
{
    for (const char *theme : {":/stylesheets/dark_large.theme", ":/stylesheets/light_large.theme"}) {
        SCOPED_TRACE(theme);
        QFile sheet(theme);
        ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
        PhaseNoisePlot plot;
        plot.resize(800, 500);
        plot.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
        QCoreApplication::processEvents();

        ChartPane *pane = plot.plotWidget();
        const QWidget *levels = pane->axisWidget(QwtPlot::yLeft);
        const QWidget *offsets = pane->axisWidget(QwtPlot::xBottom);
        // The point takes its column from the level axis and its row from the offset axis. With
        // levels spanning x from 0 to 60 and offsets spanning y from 460 to 500, it is about (30,
        // 480), under the first and left of the second.
        const QPoint corner(levels->geometry().center().x(), offsets->geometry().center().y());
        // If a child widget covered this point, the colour read below would be that widget's and
        // would say nothing about the pane's own background.
        ASSERT_EQ(pane->childAt(corner), nullptr) << "the corner belongs to no axis";
        const QImage picture = pane->grab().toImage();
        // The grabbed image is in device pixels while the corner is in widget coordinates: at a
        // pixel ratio of 2 the point (30, 480) is read at (60, 960).
        const QColor shown = picture.pixelColor(corner * picture.devicePixelRatio());
        EXPECT_EQ(shown, plot.palette().color(QPalette::Window)) << shown.name().toStdString();
    }
    qApp->setStyleSheet(QString());
}

// Wherever neither the canvas nor an axis covers the spectrum plot, it shows the window's colour
// in both themes. In volts the top of the level axis (the reference level, 223.61 mV) is no tick:
// the axis then starts a few pixels below the canvas's top, and a strip of the canvas's black
// once showed above its top label in the dark theme.
TEST(SpectrumPlotAxis, TheAreaBesideTheAxesIsWindowColouredInEveryUnit)
{
    // The volt rows end at values that fall on no round step, so the axis has no tick at its top.
    // The dBm and watt rows end on round values and serve as the ordinary case. The order is a
    // power of ten: 0.2236068 V with order -3 reads as 223.6 mV.
    const struct
    {
        const char *unit;
        int order;
        double low;
        double high;
    } cases[] = {
        {"dBm", 0, -100.0, 0.0},
        {"V", -3, 0.0, 0.2236068},
        {"W", -3, 0.0, 1e-3},
        {"V", 0, 0.0, 2.236068},
    };
    for (const char *theme : {":/stylesheets/dark_large.theme", ":/stylesheets/light_large.theme"}) {
        SCOPED_TRACE(theme);
        QFile sheet(theme);
        ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
        // Every pairing of theme and unit gets a new plot, eight in all, so no axis layout is
        // carried over from the case before.
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.unit) + " up to " + std::to_string(c.high));
            SpectrumPlot plot(OscillogramTrace);
            plot.resize(900, 500);
            plot.setYunit(QString::fromLatin1(c.unit), c.order);
            plot.setYaxisScale(c.low, c.high);
            plot.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
            QCoreApplication::processEvents();

            ChartPane *pane = plot.plotWidget();
            const QImage picture = pane->grab().toImage();
            const QColor window = plot.palette().color(QPalette::Window);
            int uncovered = 0;
            int wrong = 0;
            QPoint firstWrong;
            for (int y = 0; y < pane->height(); ++y) {
                for (int x = 0; x < pane->width(); ++x) {
                    // Only pixels that no child widget covers are judged; the canvas and the axis
                    // widgets paint themselves and may have other colours.
                    if (pane->childAt(x, y))
                        continue;
                    ++uncovered;
                    // The colour test must stand before the counter, because the increment runs
                    // only when the colours differ. The counter is compared before it rises, so
                    // just the first wrong pixel is stored, while later ones are still counted.
                    if (picture.pixelColor(QPoint(x, y) * picture.devicePixelRatio()) != window &&
                        wrong++ == 0)
                        firstWrong = QPoint(x, y);
                }
            }
            // One check after the scan gives a single message with the count and the first
            // position, where a check per pixel could report up to 450000 failures for a 900 by
            // 500 plot.
            EXPECT_EQ(wrong, 0) << "of " << uncovered << " pixels beside the axes, first at ("
                                << firstWrong.x() << ", " << firstWrong.y() << ")";
        }
    }
    qApp->setStyleSheet(QString());
}

// Neither plot is ever shown, so isVisible() would be false for both; isHidden() tells an editor
// that was hidden on purpose from one that merely waits for its parent.
TEST(OscPlotLabels, KindWithoutTimeWindowHidesItsLabels)
{
    OscPlot plot(SParametersTrace);
    EXPECT_TRUE(plot.t0Editor()->isHidden());
    EXPECT_TRUE(plot.deltaTEditor()->isHidden());
    EXPECT_TRUE(plot.t1Editor()->isHidden());
    OscPlot shown(OscillogramTrace);
    EXPECT_FALSE(shown.t0Editor()->isHidden());
}

TEST(PhaseNoisePlotAxis, LogarithmicOffsetAxisShown)
{
    PhaseNoisePlot plot;
    ChartPane *pane = plot.plotWidget();
    EXPECT_TRUE(pane->axisEnabled(QwtPlot::xBottom));
    // Checking the engine's type matters because the limits alone, 1 kHz to 1 MHz, would look the
    // same on a linear axis.
    EXPECT_NE(dynamic_cast<QwtLogScaleEngine *>(pane->axisScaleEngine(QwtPlot::xBottom)), nullptr);
    double lo = 0.0, hi = 0.0;
    plot.axisScale(QwtPlot::xBottom, lo, hi);
    EXPECT_DOUBLE_EQ(lo, 1000.0);
    EXPECT_DOUBLE_EQ(hi, 1e6);
    plot.onStart(); // without a model only the log record
    plot.onUpdate();

    // Every decade reads in one form, a million too (Qwt's default gave "1e+06").
    const QwtScaleDraw *offsets = pane->axisScaleDraw(QwtPlot::xBottom);
    EXPECT_EQ(offsets->label(1000.0).text(), "1 kHz");
    EXPECT_EQ(offsets->label(100000.0).text(), "100 kHz");
    EXPECT_EQ(offsets->label(1e6).text(), "1 MHz");
    // The label is formed from the value passed in, so even 10 Hz, which lies below the axis's
    // lower end, gets its text.
    EXPECT_EQ(offsets->label(10.0).text(), "10 Hz");
}

// ---- on the simulator ----

class SimulatorPlotTest : public SimulatorSuite
{
protected:
    // Each test starts from the full span and a new plot model, whatever span the engine was left
    // with. A fatal failure here keeps GoogleTest from running the test body, so the bodies use
    // the instrument without checking it.
    void SetUp() override
    {
        ASSERT_TRUE(instrument && instrument->isOk());
        instrument->onFullSpan();
        model = std::make_unique<PlotModel>(instrument);
    }

    // Shows the plot, lets its editors read the engine and the axis follow them.
    void bind(AnnotatedPlot &plot)
    {
        // The order matters: the editors are first bound to their settings, then read the engine's
        // values, and only then is the axis rescaled from them. Rescaling earlier would take
        // limits the editors have not yet received. The last round of events lets the new axis
        // reach the layout before a test measures it.
        plot.resize(800, 600);
        plot.setModel(model.get());
        plot.onUpdateModel(); // as at the end of a configuration
        plot.show();
        plot.onUpdateControl();
        QCoreApplication::processEvents();
        plot.onRescale();
        plot.replot();
        QCoreApplication::processEvents();
    }

    // Returns the lower end as first and the upper end as second, read afresh from the plot at
    // each call.
    static std::pair<double, double> xAxis(const AnnotatedPlot &plot)
    {
        double lo = 0.0, hi = 0.0;
        plot.axisScale(QwtPlot::xBottom, lo, hi);
        return {lo, hi};
    }

    // The fixture outlives the test body, so this model is destroyed after the plots declared
    // there. Tests that need untouched ranges replace it with a new one.
    std::unique_ptr<PlotModel> model;
};

TEST_F(SimulatorPlotTest, SpectrumLabelsBindToFrequencySettings)
{
    SpectrumPlot plot(OscillogramTrace);
    bind(plot);
    // The engine is asked which setting it has tied to an editor, so these checks prove the
    // binding itself and not just that the editors exist.
    EXPECT_EQ(instrument->getName(plot.xLowEditor()), "F0");
    EXPECT_EQ(instrument->getName(plot.xHighEditor()), "F1");
    EXPECT_EQ(instrument->getName(plot.centerEditor()), "Fcenter");
    EXPECT_EQ(instrument->getName(plot.spanEditor()), "Fspan");
    EXPECT_EQ(instrument->getName(plot.yAxisMaxDoubleSpinBox()), "ref_level");
    EXPECT_DOUBLE_EQ(xAxis(plot).first, instrument->state("F0").doubleValue);
    EXPECT_DOUBLE_EQ(xAxis(plot).second, instrument->state("F1").doubleValue);
    EXPECT_GT(xAxis(plot).second, xAxis(plot).first);

    // A repeated configuration binds the labels again without doubling their edits.
    plot.onUpdateModel();
    QStringList edits;
    QObject::connect(plot.xLowEditor(), &DoubleSpinBox::editingFinishedWithChanges, plot.xLowEditor(),
                     [&](double) { edits << "F0"; });
    const double f0 = instrument->state("F0").doubleValue;
    // setValue counts as an edit and is announced, so one call must give one entry in the list.
    // The engine's value is allowed to miss the request by 1 kHz, a thousandth of the 1 MHz step.
    plot.xLowEditor()->setValue(f0 + 1e6);
    EXPECT_EQ(edits.size(), 1);
    EXPECT_NEAR(instrument->state("F0").doubleValue, f0 + 1e6, 1e3);
}

TEST_F(SimulatorPlotTest, ClosedPlotLeavesNoEditorWithTheModel)
{
    const ISettingWidget *low = nullptr;
    const ISettingWidget *top = nullptr;
    {
        // Declared before the plot, the model would normally be destroyed after it; the reset at
        // the end of the block forces the opposite order.
        auto plotModel = std::make_unique<PlotModel>(instrument);
        SpectrumPlot plot(OscillogramTrace);
        plot.setModel(plotModel.get());
        low = plot.xLowEditor();
        top = plot.yAxisMaxDoubleSpinBox();
        ASSERT_EQ(instrument->getName(low), "F0");
        ASSERT_EQ(instrument->getName(top), "ref_level");
        plotModel.reset(); // the plot model may go first
    }
    // Both editors are gone by now, and their addresses serve only as keys for the lookup. An
    // empty name means the engine has dropped the binding.
    EXPECT_TRUE(instrument->getName(low).isEmpty());
    EXPECT_TRUE(instrument->getName(top).isEmpty());
    // These calls carry no expectation of their own: they make the engine go through its settings
    // once more, which would reach a destroyed editor if one were still registered.
    instrument->updateAllControls();
    instrument->info("ref_level");
}

TEST_F(SimulatorPlotTest, WheelZoomArrivesAsLowThenHighEdits)
{
    SpectrumPlot plot(OscillogramTrace);
    bind(plot);
    // The divisor gives the share of the axis width cut off at each end. On a 1 GHz wide axis a
    // plain wheel step with 40 moves each end by 25 MHz and leaves 950 MHz. Shift makes the step
    // larger, Ctrl smaller, and both together equal none.
    struct Case
    {
        Qt::KeyboardModifiers modifiers;
        double divisor;
    } cases[] = {{Qt::NoModifier, 40},
                 {Qt::ShiftModifier, 20},
                 {Qt::ControlModifier, 60},
                 {Qt::ShiftModifier | Qt::ControlModifier, 40}};
    for (const Case &c : cases) {
        // The zooms build on each other, so the starting range is read anew in each round; a range
        // kept from the first round would give wrong steps from the second on.
        const auto before = xAxis(plot);
        const double step = (before.second - before.first) / c.divisor;
        QStringList order;
        QList<double> values;
        auto record = [&](const char *name) {
            // The name is captured by value because it is a parameter of the outer lambda, which
            // has returned by the time the signal arrives. The two lists are captured by reference
            // so that both recorders write into the same ones.
            return [&, name](double v) {
                order << name;
                values << v;
            };
        };
        auto low = QObject::connect(plot.xLowEditor(), &DoubleSpinBox::editingFinishedWithChanges, &plot,
                                    record("F0"));
        auto high = QObject::connect(plot.xHighEditor(), &DoubleSpinBox::editingFinishedWithChanges, &plot,
                                     record("F1"));
        // An angle delta of 120 is one notch of an ordinary wheel, turned away from the user,
        // which zooms in here.
        QWheelEvent wheel(QPointF(200, 200), QPointF(200, 200), QPoint(), QPoint(0, 120), Qt::NoButton,
                          c.modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(plot.plotWidget(), &wheel);
        QCoreApplication::processEvents();
        // The recorders refer to lists that live for one round only while the plot lives on, so
        // both connections must end before the round does.
        QObject::disconnect(low);
        QObject::disconnect(high);
        // This check must be fatal, since the lines after it index the two recorded values.
        ASSERT_EQ(order, (QStringList{"F0", "F1"})) << c.divisor;
        EXPECT_NEAR(values[0], before.first + step, 1.0) << c.divisor;
        EXPECT_NEAR(values[1], before.second - step, 1.0) << c.divisor;
        // The axis follows what the engine reports back.
        EXPECT_NEAR(xAxis(plot).first, instrument->state("F0").doubleValue, 1e-6);
        EXPECT_NEAR(xAxis(plot).second, instrument->state("F1").doubleValue, 1e-6);
        EXPECT_LT(xAxis(plot).second - xAxis(plot).first, before.second - before.first);
    }
}

TEST_F(SimulatorPlotTest, DoubleClickCentresTheValueUnderTheMouse)
{
    SpectrumPlot plot(OscillogramTrace);
    bind(plot);
    const auto range = xAxis(plot);
    const double width = range.second - range.first;
    QWidget *canvas = plot.plotWidget()->canvas();
    // A quarter of the width is off centre, so centring the value there has to move the axis; a
    // click in the middle would prove nothing.
    const QPoint at(canvas->width() / 4, canvas->height() / 2);
    QMouseEvent hover(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // The plot learns the value under the mouse from a move event on the canvas, so this must come
    // before the position is read and before the double click, which is sent to the pane.
    QCoreApplication::sendEvent(canvas, &hover);
    const double underMouse = plot.mousePlotPositionX();
    EXPECT_NEAR(underMouse, range.first + width / 4, width / 100);

    QSignalSpy requests(&plot, &AnnotatedPlot::changeXaxisScale);
    QMouseEvent click(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(plot.plotWidget(), &click);
    ASSERT_EQ(requests.count(), 1);
    // The request keeps the width and moves the middle: on an axis from 1000 to 2000, a double
    // click at 1250 asks for 750 to 1750.
    EXPECT_NEAR((requests[0][0].toDouble() + requests[0][1].toDouble()) / 2, underMouse, 1e-6);
    EXPECT_NEAR(requests[0][1].toDouble() - requests[0][0].toDouble(), width, 1e-6);
}

TEST_F(SimulatorPlotTest, PannerReleaseMovesYAndRequestsTheXShift)
{
    SpectrumPlot plot(OscillogramTrace);
    bind(plot);
    plot.setYaxisScale(-100, 0);
    plot.replot();
    QWidget *canvas = plot.plotWidget()->canvas();
    const QPoint from(canvas->width() / 2, canvas->height() / 2);
    // The drag goes a tenth of the canvas to the right and down, as screen rows grow downwards. On
    // the 100 dB axis set above, that should turn -100..0 into about -90..10.
    const QPoint to = from + QPoint(canvas->width() / 10, canvas->height() / 10);
    QSignalSpy shifts(&plot, &AnnotatedPlot::moveXpoint);
    // The gesture is played in full, as hover, press, move and release, because the panner needs a
    // starting point and its result is checked only after the release.
    QMouseEvent hover(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &hover);
    QMouseEvent press(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &press);
    QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &release);
    QCoreApplication::processEvents();

    double lo = 0.0, hi = 0.0;
    plot.axisScale(QwtPlot::yLeft, lo, hi);
    EXPECT_GT(lo, -100.0); // the picture moved down: the range moved up
    EXPECT_NEAR(hi - lo, 100.0, 1.0);
    // The two directions take different ways: the new y range is already in the plot model, while
    // the x shift only goes out once as a signal carrying two positions.
    EXPECT_DOUBLE_EQ(model->yLow(), lo);
    ASSERT_EQ(shifts.count(), 1);
    EXPECT_GT(shifts[0][1].toDouble(), shifts[0][0].toDouble());
}

TEST_F(SimulatorPlotTest, OscillogramRangesTimeStepAndEditOrder)
{
    // The range is the half width of the default y axis, which lies symmetrically about zero: 1.5
    // stands for -1.5 to 1.5.
    struct Case
    {
        GraphTraceType type;
        const char *t0;
        double range;
    } cases[] = {{OscillogramTrace, "display_T0", 1.5},
                 {AmTrace, "AM_t0", 1.5},
                 {IqTrace, "IQ_t0", 1.5},
                 {FmTrace, "FM_t0", 1e6},
                 {PmTrace, "PM_t0", 10}};
    for (const Case &c : cases) {
        OscPlot plot(c.type);
        // The y ranges are read from the model, so each kind gets a new one; otherwise limits set
        // by the previous kind could pass for its own.
        model = std::make_unique<PlotModel>(instrument);
        plot.setModel(model.get());
        plot.onUpdateModel();
        EXPECT_EQ(instrument->getName(plot.t0Editor()), c.t0) << c.type;
        EXPECT_DOUBLE_EQ(model->yLow(), -c.range) << c.type;
        EXPECT_DOUBLE_EQ(model->yHigh(), c.range) << c.type;
        EXPECT_DOUBLE_EQ(model->defaultYLow(), -c.range) << c.type;
    }

    OscPlot plot(OscillogramTrace);
    model = std::make_unique<PlotModel>(instrument);
    bind(plot);
    // The simulator's display window allows a fraction of a millisecond.
    const double top = plot.t1Editor()->maximum();
    ASSERT_GT(top, 0.0);
    // The window is expressed in parts of the editor's maximum, so the test holds for whatever
    // display length the simulator allows.
    plot.onChangeXaxisScale(0.0, top * 0.3);
    EXPECT_NEAR(model->xHigh(), top * 0.3, top * 1e-3);

    // A window moved to the right edits T1 first; one moved to the left T0 first.
    QStringList order;
    QObject::connect(plot.t0Editor(), &DoubleSpinBox::editingFinishedWithChanges, &plot,
                     [&](double) { order << "T0"; });
    QObject::connect(plot.t1Editor(), &DoubleSpinBox::editingFinishedWithChanges, &plot,
                     [&](double) { order << "T1"; });
    // The window stands at 0 to 0.3 of the maximum. Were T0 edited first, it would reach 0.5 while
    // T1 was still at 0.3, and the window would be reversed for a moment.
    plot.onChangeXaxisScale(top * 0.5, top * 0.8);
    EXPECT_EQ(order, (QStringList{"T1", "T0"}));
    order.clear();
    plot.onChangeXaxisScale(top * 0.1, top * 0.6);
    EXPECT_EQ(order, (QStringList{"T0", "T1"}));
    // A window beyond the editors' limits edits nothing.
    order.clear();
    // T0 already stands at 0.1 of the maximum, so T1 is the telling part: cutting the request down
    // to the limit would edit T1 from 0.6 to 1.0. An empty list shows that the whole request is
    // dropped.
    plot.onChangeXaxisScale(top * 0.1, top * 2);
    EXPECT_TRUE(order.isEmpty());
}

// Four graphs of a grid page share a 1600-pixel screen with the settings panel: each plot,
// bound to the engine's settings, fits into a column beside its marker tool bar, about 70
// digits of its font wide, so that no axis editor is cut off at the column's edge.
TEST_F(SimulatorPlotTest, BoundPlotFitsIntoAColumnOfAFullGrid)
{
    // Measuring the column in digits of the plot's own font lets the limit follow the font in use:
    // digits 8 pixels wide give 560 pixels. The temporary plot exists only to supply that font.
    const int columnWidth = 70 * QFontMetrics(SpectrumPlot(OscillogramTrace).font()).horizontalAdvance('0');
    for (const GraphTraceType type : {OscillogramTrace, AmTrace, FmTrace, PmTrace, IqTrace}) {
        SpectrumPlot spectrum(type);
        // The width is measured after binding, when the editors have taken on their settings and
        // values, since these can change how much room the editors ask for.
        bind(spectrum);
        EXPECT_LE(spectrum.minimumSizeHint().width(), columnWidth) << "spectrum of kind " << type;
        OscPlot oscillogram(type);
        model = std::make_unique<PlotModel>(instrument);
        bind(oscillogram);
        EXPECT_LE(oscillogram.minimumSizeHint().width(), columnWidth) << "oscillogram of kind " << type;
    }
}

TEST(OscPlotLabels, TimePerDivisionSetsTheWindowEnd)
{
    // 1 ms per division from T0 = 0 gives T1 = 10 ms.
    OscPlot plot(OscillogramTrace);
    // No engine or model is involved: the editors depend on each other directly, through a window
    // of ten divisions.
    plot.t0Editor()->fixValue(0.0);
    plot.deltaTEditor()->setValue(1e-3);
    EXPECT_NEAR(plot.t1Editor()->value(), 0.01, 1e-12);
    // The same relation runs backwards: a window from 0 to 20 ms over ten divisions gives 2 ms per
    // division.
    plot.updateStepControl(0.0, 0.02);
    EXPECT_NEAR(plot.deltaTEditor()->value(), 0.002, 1e-12);
}

TEST_F(SimulatorPlotTest, PhaseNoisePlotKeepsItsAxisAndStopsPanning)
{
    // Declared before the plot, the noise model outlives it.
    PhaseNoiseModel noiseModel(instrument);
    PhaseNoisePlot plot;
    plot.setModel(&noiseModel);
    plot.onStart();
    EXPECT_FALSE(plot.plotWidget()->panner()->isEnabled());
    // A whole cycle of start, update and stop is run with a model attached, so that the limits
    // checked at the end show that no stage of it rescales the offset axis.
    plot.onUpdate();
    plot.onStop();
    double lo = 0.0, hi = 0.0;
    plot.axisScale(QwtPlot::xBottom, lo, hi);
    EXPECT_DOUBLE_EQ(lo, 1000.0);
    EXPECT_DOUBLE_EQ(hi, 1e6);
}

} // namespace
