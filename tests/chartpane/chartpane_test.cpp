/*
 * Checks the pane's settings, its table of curves by channel, the legend's limit on checked
 * entries, and the picture that drawPix renders for panning. The early tests work on a fresh pane
 * and read results back through getters, signal spies and legend labels, clicking labels as a user
 * would. The drawing tests share a fixture that fixes canvas size and axis ranges first, because
 * they compare pixel columns in the panner's pixmap with positions computed from the canvas map.
 */
#include "chartpane.h"
#include "plotpanner.h"

#include "chartpanetestsupport.h"

#include <qwt_legend.h>
#include <qwt_legend_label.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_layout.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Global because a Qt message handler is a plain function and cannot carry a pointer to the test's
// own data.
QStringList g_messages;

void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

// Looks the label up on each call and answers null while the pane has no legend or the item has no
// entry in it.
QwtLegendLabel *labelOf(ChartPane &pane, QwtPlotItem *item)
{
    auto *legend = qobject_cast<QwtLegend *>(pane.legend());
    return legend ? qobject_cast<QwtLegendLabel *>(legend->legendWidget(pane.itemToInfo(item))) : nullptr;
}

} // namespace

TEST(ChartPaneTest, ConstructionDefaults)
{
    ChartPane pane;
    QSignalSpy minorX(&pane, &ChartPane::minorXGridLineVisibleChanged);
    // The minor x grid starts out on, so setting it to true changes nothing and must not signal.
    pane.setMinorXGridLineVisible(true);
    EXPECT_EQ(minorX.count(), 0);
    pane.setMinorXGridLineVisible(false);
    EXPECT_EQ(minorX.count(), 1);

    EXPECT_FALSE(pane.legendVisible());
    EXPECT_EQ(pane.legend(), nullptr);
    EXPECT_EQ(pane.legendPosition(), QwtPlot::BottomLegend);
    EXPECT_EQ(pane.legendVisibleItemsCount(), 4);
    ASSERT_NE(pane.panner(), nullptr);
    EXPECT_EQ(pane.panner()->parentWidget(), pane.canvas());
    Qt::MouseButton button = Qt::NoButton;
    pane.panner()->getMouseButton(button);
    EXPECT_EQ(button, Qt::LeftButton);
    EXPECT_TRUE(pane.canvas()->styleSheet().contains(pane.backgroundColor().name()));

    QSignalSpy background(&pane, &ChartPane::backgroundColorChanged);
    // Goes by property name on purpose: for an undeclared name Qt would only store a dynamic
    // property, and no signal would follow.
    pane.setProperty("backgroundColor", QColor("#010101"));
    EXPECT_EQ(background.count(), 1);
    EXPECT_TRUE(pane.canvas()->styleSheet().contains("#010101"));
}

TEST(ChartPaneTest, CurvesAreKeyedByChannel)
{
    ChartPane pane;
    QwtPlotCurve *first = pane.addCurve("a", 1);
    QwtPlotCurve *second = pane.addCurve("b", 1);
    EXPECT_EQ(pane.curveCount(), 1);
    EXPECT_EQ(pane.curve(1), second);
    EXPECT_EQ(first->plot(), &pane); // replaced in the table, still drawn

    EXPECT_TRUE(pane.removeCurve(1));
    // The first curve lost its channel to the second, so removing channel 1 detaches only the
    // second.
    EXPECT_EQ(pane.itemList(QwtPlotItem::Rtti_PlotCurve), QwtPlotItemList{first});
    EXPECT_FALSE(pane.removeCurve(1));
    EXPECT_EQ(pane.curve(1), nullptr);

    pane.addCurve("c", 3);
    pane.addCurve("d", 7);
    QList<int> channels = pane.curvesChannels();
    // Sorted so that the check does not depend on the order in which the channels are listed.
    std::sort(channels.begin(), channels.end());
    EXPECT_EQ(channels, (QList<int>{3, 7}));

    EXPECT_TRUE(pane.updateCurveColor(7, Qt::red));
    EXPECT_EQ(pane.curve(7)->pen().color(), QColor(Qt::red));
    // Width 0 is Qt's cosmetic pen, one pixel wide at any scale.
    EXPECT_EQ(pane.curve(7)->pen().widthF(), 0.0);

    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    EXPECT_FALSE(pane.updateCurveColor(5, Qt::red));
    // The old handler goes back before the checks, so that later messages are printed again
    // instead of collected.
    qInstallMessageHandler(previous);
    EXPECT_EQ(g_messages, QStringList{"ChartPane::updateCurve, curve is null for chan 5"});

    pane.clearCurves();
    EXPECT_EQ(pane.curveCount(), 0);
    EXPECT_EQ(pane.itemList(QwtPlotItem::Rtti_PlotCurve), QwtPlotItemList{first});
}

TEST(ChartPaneTest, LegendChecksAtMostFourEntries)
{
    ChartPane pane;
    pane.show();
    std::vector<QwtPlotCurve *> curves;
    for (int channel = 1; channel <= 5; ++channel)
        curves.push_back(pane.addCurve(QStringLiteral("ch%1").arg(channel), channel));
    pane.setLegendVisible(true);
    ASSERT_NE(pane.legend(), nullptr);

    for (int i = 0; i < 4; ++i) {
        QwtLegendLabel *label = labelOf(pane, curves[i]);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->isChecked()) << i;
        EXPECT_TRUE(label->isEnabled()) << i;
    }
    QwtLegendLabel *fifth = labelOf(pane, curves[4]);
    EXPECT_FALSE(fifth->isChecked());
    EXPECT_FALSE(fifth->isEnabled());
    EXPECT_TRUE(fifth->styleSheet().contains("0.54"));
    // Being left out of the checked four does not hide the curve; it stays visible with a grey
    // entry.
    EXPECT_TRUE(curves[4]->isVisible());

    // A click on the grey entry does nothing.
    QTest::mouseClick(fifth, Qt::LeftButton);
    EXPECT_FALSE(fifth->isChecked());

    // Unchecking one entry hides its curve and frees a place.
    QTest::mouseClick(labelOf(pane, curves[1]), Qt::LeftButton);
    EXPECT_FALSE(curves[1]->isVisible());
    // Three entries are checked now, so the fifth can be clicked but is not checked by itself.
    EXPECT_TRUE(fifth->isEnabled());

    QTest::mouseClick(fifth, Qt::LeftButton);
    EXPECT_TRUE(fifth->isChecked());
    EXPECT_TRUE(curves[4]->isVisible());
    // The fifth took the free place. Four are checked again, so the entry unchecked before is now
    // the grey one.
    EXPECT_FALSE(labelOf(pane, curves[1])->isEnabled());

    // Hidden and shown again: the position applies only now.
    pane.setLegendPosition(QwtPlot::RightLegend);
    EXPECT_EQ(pane.plotLayout()->legendPosition(), QwtPlot::BottomLegend);
    pane.setLegendVisible(false);
    // The labels fetched so far belonged to the legend that is gone, so the loop at the end looks
    // them up again.
    EXPECT_EQ(pane.legend(), nullptr);
    pane.setLegendVisible(true);
    EXPECT_EQ(pane.plotLayout()->legendPosition(), QwtPlot::RightLegend);

    // A refresh with a larger count checks more entries.
    pane.setLegendVisibleItemsCount(5);
    pane.legendUpdate();
    for (QwtPlotCurve *curve : curves)
        EXPECT_TRUE(labelOf(pane, curve)->isEnabled());
}

class DrawPixTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pane.plotLayout()->setAlignCanvasToScales(true);
        pane.setAxisScale(QwtPlot::xBottom, 0, 10);
        pane.setAxisScale(QwtPlot::yLeft, 0, 10);
        pane.resize(600, 500);
        pane.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
        resizeCanvas(pane, QSize(400, 300));
        // resizeCanvas gives up after four attempts without telling, and the pixel numbers below
        // hold only for this size. A failed assertion here skips the test body.
        ASSERT_EQ(pane.canvas()->size(), QSize(400, 300));
        pane.replot();
    }

    // A vertical red line at x from y = 2 to 8.
    void addVerticalLine(int channel, double x)
    {
        QwtPlotCurve *curve = pane.addCurve(QString(), channel);
        curve->setSamples(QVector<QPointF>{{x, 2.0}, {x, 8.0}});
        pane.updateCurveColor(channel, Qt::red);
    }

    ChartPane pane;
};

TEST_F(DrawPixTest, RendersThreeCanvasSizesWithTheVisibleRangeInTheMiddle)
{
    addVerticalLine(1, -5.0); // beyond the left edge of the visible range
    addVerticalLine(2, 15.0); // beyond the right edge
    pane.drawPix();

    const QPixmap &picture = pane.panner()->pixmap();
    EXPECT_EQ(picture.size(), QSize(1200, 900));
    EXPECT_EQ(pane.panner()->offsetX(), 400.0);
    EXPECT_EQ(pane.panner()->offsetY(), 300.0);

    // Where panning reveals them: one canvas width left and right of the canvas position.
    const QwtScaleMap map = pane.canvasMap(QwtPlot::xBottom);
    // redColumn averages all red pixels of the rows it reads. Lines near columns 200 and 1000
    // would give 600 for the whole picture, so each half is measured alone.
    const QImage image = picture.toImage();
    const int row = 450; // y = 5
    const QImage left = image.copy(0, 0, 600, 900);
    const QImage right = image.copy(600, 0, 600, 900);
    EXPECT_NEAR(redColumn(left, row), 400 + map.transform(-5.0), 1.0);
    EXPECT_NEAR(600 + redColumn(right, row), 400 + map.transform(15.0), 1.0);
    // The widened interval keeps the canvas resolution: (1200 - pX) / 2 pixels on each side.
    const double pixelsPerUnit = map.pDist() / map.sDist();
    // The same column reached another way: with about 400 pixels for 10 units, (1200 - 400) / 2 -
    // 5 * 40 = 200.
    EXPECT_NEAR(redColumn(left, row), (1200 - map.pDist()) / 2 - 5.0 * pixelsPerUnit, 1.0);
}

TEST_F(DrawPixTest, HiddenCurvesAreLeftOut)
{
    addVerticalLine(1, 5.0);
    pane.curve(1)->setVisible(false);
    pane.drawPix();
    // At x = 5 the curve would stand in the middle of the picture, so -1 means it was not drawn.
    EXPECT_EQ(redColumn(pane.panner()->pixmap().toImage(), 450), -1.0);
}
