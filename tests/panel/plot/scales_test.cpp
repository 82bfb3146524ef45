// Scale engine, scale draw, tracker text and the measurements table text.
#include "widgets/plot/measurementstable.h"
#include "widgets/plot/scaledraw.h"
#include "widgets/plot/simplescaleengine.h"
#include "widgets/plot/simpleplotpicker.h"

#include "chartpane.h"

#include <qwt_scale_div.h>

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Checks numbers and exact strings produced by the plot helpers, without showing a window. The
// scale tests ask an engine for a division and read its tick lists, the major ones through this
// helper. The picker and table tests build a ChartPane first, because both objects attach to it,
// then compare the formatted text character by character, padding included.
QList<double> majors(const QwtScaleDiv &div)
{
    return div.ticks(QwtScaleDiv::MajorTick);
}

TEST(SimpleScaleEngine, MajorTicksStartAtTheMinimumNotAtAStepMultiple)
{
    SimpleScaleEngine engine;
    const QwtScaleDiv div = engine.divideScale(5.0, 17.0, 10, 0, 1.2);
    const QList<double> ticks = majors(div);
    // Ten steps of 1.2 span 5 to 17, giving 11 ticks; aligning to multiples of 1.2 would start at
    // 6.0 and give only 10.
    ASSERT_EQ(ticks.size(), 11);
    for (int i = 0; i < ticks.size(); ++i)
        EXPECT_NEAR(ticks[i], 5.0 + 1.2 * i, 1e-12) << i;
    EXPECT_DOUBLE_EQ(ticks.last(), 17.0);

    const QwtScaleDiv inverted = engine.divideScale(17.0, 5.0, 10, 0, 1.2);
    EXPECT_TRUE(inverted.isIncreasing() == false);
    EXPECT_EQ(majors(inverted).size(), 11);
}

TEST(SimpleScaleEngine, TooSmallStepIsCappedAtMaximumTicks)
{
    SimpleScaleEngine engine;
    const QList<double> ticks = majors(engine.divideScale(0.0, 1.0, 10, 0, 1e-6));
    // This step would need about a million ticks; the cap limits the count, yet the ticks still
    // reach both ends.
    ASSERT_EQ(ticks.size(), SimpleScaleEngine::maxMajorTicks);
    EXPECT_DOUBLE_EQ(ticks.first(), 0.0);
    EXPECT_DOUBLE_EQ(ticks.last(), 1.0);
}

TEST(SimpleScaleEngine, TickNearZeroIsExactlyZeroAndEmptyRangesGiveNothing)
{
    SimpleScaleEngine engine;
    const QList<double> ticks = majors(engine.divideScale(-1.0 + 1e-9, 1.0 + 1e-9, 10, 0, 0.5));
    // The third tick computes to about 1e-9, and contains() compares exactly, so this passes only
    // if the engine snaps it to zero.
    EXPECT_TRUE(ticks.contains(0.0));
    EXPECT_TRUE(engine.divideScale(3.0, 3.0, 10, 0, 1.0).isEmpty());

    double x1 = 7.0, x2 = -2.0, step = 0.0;
    // With reversed bounds, autoScale must leave all three arguments as they were.
    engine.autoScale(5, x1, x2, step);
    EXPECT_EQ(x1, 7.0);
    EXPECT_EQ(x2, -2.0);
    EXPECT_EQ(step, 0.0);
}

TEST(SimpleScaleEngine, MinorTicksStayInsideTheInterval)
{
    SimpleScaleEngine engine;
    const QwtScaleDiv div = engine.divideScale(0.0, 10.0, 10, 5, 2.0);
    for (double t : div.ticks(QwtScaleDiv::MinorTick) + div.ticks(QwtScaleDiv::MediumTick)) {
        EXPECT_GE(t, 0.0);
        EXPECT_LE(t, 10.0);
    }
    // Without this check, the loop above would pass on empty lists.
    EXPECT_FALSE(div.ticks(QwtScaleDiv::MinorTick).isEmpty());
}

TEST(ScaleDraw, FactorMultipliesLabelsAndRefusesNonPositive)
{
    ScaleDraw draw;
    draw.setFactor(1000.0);
    draw.setFactor(0.0);
    draw.setFactor(-1.0);
    // The factor 1000 survives both refused calls: 0.0025 * 1000 = 2.5.
    EXPECT_EQ(draw.label(0.0025).text(), QLocale().toString(2.5, 'g', 6));
}

TEST(SimplePlotPicker, TrackerTextJoinsFormattedValuesWithoutDoubleSpaces)
{
    ChartPane plot;
    struct Picker : SimplePlotPicker
    {
        using SimplePlotPicker::SimplePlotPicker;
        using SimplePlotPicker::trackerTextF;
    } picker(QwtPlot::xBottom, QwtPlot::yLeft, QwtPicker::CrossRubberBand,
             QwtPicker::AlwaysOn, plot.canvas());
    picker.setUnitScaleX(UnitScale(static_cast<UnitType>(0), 3));
    picker.setUnitScaleY(UnitScale(static_cast<UnitType>(4), 3));
    EXPECT_EQ(picker.trackerTextF(QPointF(12345.6, -20.0)).text().toStdString(), "12.346 kHz,-20.000 dBm");

    picker.setRubberBand(QwtPicker::VLineRubberBand);
    // With a vertical line rubber band only x is reported, in four significant digits and without
    // the unit scale.
    EXPECT_EQ(picker.trackerTextF(QPointF(12345.6, -20.0)).text().toStdString(), "1.235e+04");
}

TEST(MeasurementsTable, RowsRenderAndKeepTheirHeightWhenRemoved)
{
    ChartPane plot;
    MeasurementsTable table(&plot);
    table.setUnitScale(0, UnitScale(static_cast<UnitType>(0), 3));
    table.setValue("1", QPointF(1500.0, -20.0), 0);
    EXPECT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.toText().toStdString(), "     1 :      1.500 kHz      -20.000 dBm  \n");

    table.setValue("2", QPointF(2.0, -3.0), 1);
    table.setRowCount(1);
    table.draw();
    const QStringList lines = table.toText().split('\n');
    // Three pieces: the remaining row, a lone space holding the removed row's place, and the empty
    // string after the final newline.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1].toStdString(), " ");
}

TEST(MeasurementsTable, ClearRowAndOneValueRows)
{
    ChartPane plot;
    MeasurementsTable table(&plot);
    table.setRowCount(2);
    // A row without values reads zeros.
    table.setValue("A", 5.0, 0);
    // QChar(10) is the newline, so index 1 picks the row that was never set.
    EXPECT_EQ(table.toText().split(QChar(10))[1].toStdString(), "       :     0.0000 Hz   ");
    // A row past the end is ignored and does not grow the table.
    table.clearRow(5);
    EXPECT_EQ(table.rowCount(), 2);
    table.clearRow(0);
    EXPECT_TRUE(table.toText().startsWith(" \n"));
}

} // namespace
