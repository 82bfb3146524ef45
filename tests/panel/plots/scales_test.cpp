// Scale engine, scale draw, tracker text and the measurements table text.
#include "plots/measurementstable.h"
#include "plots/readablecolor.h"
#include "plots/scaledraw.h"
#include "plots/simpleplotpicker.h"
#include "plots/simplescaleengine.h"

#include "base/translationloader.h"
#include "chartpane.h"

#include <qwt_scale_div.h>
#include <qwt_scale_map.h>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Asks the scale engine to divide given intervals and compares the ticks with values worked out by
// hand, then checks what a plot shows beside its curves: axis labels, tracker text, the
// measurements table and trace colours against their background. The engine's tests read major
// ticks through one small helper, and the tests build their own objects. Translation and
// application font are shared by the whole process: the test that lines up the table's rows
// changes both and puts them back, because other tests here compare English unit names.
QList<double> majors(const QwtScaleDiv &div)
{
    return div.ticks(QwtScaleDiv::MajorTick);
}

TEST(SimpleScaleEngine, MajorTicksStartAtTheMinimumNotAtAStepMultiple)
{
    SimpleScaleEngine engine;
    // The arguments are the bounds, at most 10 major steps, no minor steps, and the step. From 5
    // to 17 in steps of 1.2 gives 5, 6.2 and so on to 17, 11 ticks; on multiples of 1.2 the first
    // would be 6.
    const QwtScaleDiv div = engine.divideScale(5.0, 17.0, 10, 0, 1.2);
    const QList<double> ticks = majors(div);
    ASSERT_EQ(ticks.size(), 11);
    for (int i = 0; i < ticks.size(); ++i)
        EXPECT_NEAR(ticks[i], 5.0 + 1.2 * i, 1e-12) << i;
    EXPECT_DOUBLE_EQ(ticks.last(), 17.0);

    // Swapped bounds give a decreasing division with the same number of ticks.
    const QwtScaleDiv inverted = engine.divideScale(17.0, 5.0, 10, 0, 1.2);
    EXPECT_TRUE(inverted.isIncreasing() == false);
    EXPECT_EQ(majors(inverted).size(), 11);
}

TEST(SimpleScaleEngine, ReadableStepsAreOneTwoOrFiveTimesAPowerOfTen)
{
    // In these cases the step goes to the nearest of 1, 2 or 5 times a power of ten, and one
    // halfway between goes up: 15 to 20, 3.5 to 5. Zero and negative steps give 0.
    const struct
    {
        double step;
        double readable;
    } cases[] = {
        {11, 10}, {12, 10}, {16, 20}, {15, 20},     {10, 10}, {0.6283185, 0.5}, {2.5, 2},
        {3.5, 5}, {7, 5},   {8, 10},  {1e-4, 1e-4}, {0, 0},   {-3, 0},
    };
    // The tolerance is relative to the expected step, so where 0 is expected the result must be
    // exactly 0.
    for (const auto &c : cases)
        EXPECT_NEAR(SimpleScaleEngine::readableStep(c.step), c.readable, c.readable * 1e-12) << c.step;
}

TEST(SimpleScaleEngine, LevelAxisTicksSitOnMultiplesOfAReadableStep)
{
    // The step asked for is a tenth of the range. For -150 to 10 that is 16, which becomes 20; the
    // first multiple inside is -140 and the last is 0, so neither end of the axis carries a tick.
    const struct
    {
        double low, high;
        std::vector<double> ticks;
    } cases[] = {
        {-100, 10, {-100, -90, -80, -70, -60, -50, -40, -30, -20, -10, 0, 10}}, // not 11 dB steps
        {-150, 10, {-140, -120, -100, -80, -60, -40, -20, 0}},                  // not 16 dB steps
        {-3.14159265, 3.14159265, {-3, -2.5, -2, -1.5, -1, -0.5, 0, 0.5, 1, 1.5, 2, 2.5, 3}},
    };
    SimpleScaleEngine engine;
    // Off unless asked for: a new engine counts its ticks from the minimum, as the first test
    // expects.
    engine.setReadableSteps(true);
    for (const auto &c : cases) {
        const QList<double> ticks = majors(engine.divideScale(c.low, c.high, 10, 0, (c.high - c.low) / 10));
        // Fatal, because the loop below indexes the expected ticks by the size of the actual ones.
        ASSERT_EQ(ticks.size(), static_cast<int>(c.ticks.size())) << c.low << " .. " << c.high;
        for (int i = 0; i < ticks.size(); ++i)
            EXPECT_NEAR(ticks[i], c.ticks[i], 1e-9) << c.low << " .. " << c.high << " tick " << i;
    }
}

TEST(ReadableColor, PaleTracesDeepenOnWhiteAndDarkOnesBrightenOnBlack)
{
    const struct
    {
        const char *colour;
        QColor background;
        // Whether the colour has to be altered to reach a contrast of 3; one that reaches it
        // already must come back unchanged.
        bool changes;
    } cases[] = {
        {"Cornsilk", Qt::white, true},      {"LightSalmon", Qt::white, true}, {"Yellow", Qt::white, true},
        {"PaleTurquoise", Qt::white, true}, {"DarkBlue", Qt::white, false},   {"Maroon", Qt::white, false},
        {"DarkBlue", Qt::black, true},      {"Cornsilk", Qt::black, false},   {"Yellow", Qt::black, false},
    };
    for (const auto &c : cases) {
        const QColor colour(QString::fromLatin1(c.colour));
        const QColor shown = readableColor::on(colour, c.background);
        EXPECT_GE(readableColor::contrast(shown, c.background), 3.0) << c.colour;
        EXPECT_EQ(shown != colour, c.changes) << c.colour;
        // Qt gives a hue of -1 to a colour without saturation, so there would be nothing to
        // compare.
        if (c.changes && colour.hslSaturation() > 0) {
            EXPECT_NEAR(shown.hslHue(), colour.hslHue(), 3) << c.colour << ": the hue stays";
        }
    }
    // The ratio is (1 + 0.05) / (0 + 0.05) = 21, the largest there is.
    EXPECT_NEAR(readableColor::contrast(Qt::white, Qt::black), 21.0, 1e-9);
}

TEST(SimpleScaleEngine, TooSmallStepIsCappedAtMaximumTicks)
{
    SimpleScaleEngine engine;
    // A step of 1e-6 would ask for about a million ticks. The cap widens the step instead of
    // cutting the run short, so the last tick still stands on 1.
    const QList<double> ticks = majors(engine.divideScale(0.0, 1.0, 10, 0, 1e-6));
    ASSERT_EQ(ticks.size(), SimpleScaleEngine::maxMajorTicks);
    EXPECT_DOUBLE_EQ(ticks.first(), 0.0);
    EXPECT_DOUBLE_EQ(ticks.last(), 1.0);
}

TEST(SimpleScaleEngine, TickNearZeroIsExactlyZeroAndEmptyRangesGiveNothing)
{
    SimpleScaleEngine engine;
    // The ticks count from the shifted minimum, so the third falls on about 1e-9. contains()
    // compares exactly, so it passes only if that tick was set to 0.
    const QList<double> ticks = majors(engine.divideScale(-1.0 + 1e-9, 1.0 + 1e-9, 10, 0, 0.5));
    EXPECT_TRUE(ticks.contains(0.0));
    EXPECT_TRUE(engine.divideScale(3.0, 3.0, 10, 0, 1.0).isEmpty());

    // autoScale() takes these by reference and must leave them alone, even reversed bounds and a
    // step of 0.
    double x1 = 7.0, x2 = -2.0, step = 0.0;
    engine.autoScale(5, x1, x2, step);
    EXPECT_EQ(x1, 7.0);
    EXPECT_EQ(x2, -2.0);
    EXPECT_EQ(step, 0.0);
}

TEST(SimpleScaleEngine, MinorTicksStayInsideTheInterval)
{
    SimpleScaleEngine engine;
    const QwtScaleDiv div = engine.divideScale(0.0, 10.0, 10, 5, 2.0);
    // Qwt keeps medium ticks in a list of their own, so both lists are joined to cover all the
    // ticks between the major ones.
    for (double t : div.ticks(QwtScaleDiv::MinorTick) + div.ticks(QwtScaleDiv::MediumTick)) {
        EXPECT_GE(t, 0.0);
        EXPECT_LE(t, 10.0);
    }
    // Without this, a division with no minor ticks would pass the loop unnoticed.
    EXPECT_FALSE(div.ticks(QwtScaleDiv::MinorTick).isEmpty());
}

TEST(ScaleDraw, FactorMultipliesLabelsAndRefusesNonPositive)
{
    ScaleDraw draw;
    draw.setFactor(1000.0);
    // Both refused values leave the factor at 1000, hence 0.0025 is labelled 2.5.
    draw.setFactor(0.0);
    draw.setFactor(-1.0);
    // The expected text goes through the default locale as well, whose decimal sign may be a
    // comma.
    EXPECT_EQ(draw.label(0.0025).text(), QLocale().toString(2.5, 'g', 6));
}

TEST(SimplePlotPicker, TrackerTextJoinsFormattedValuesWithACommaAndOneBlank)
{
    ChartPane plot;
    // The using declarations take over the constructors and open trackerTextF() to the test.
    struct Picker : SimplePlotPicker
    {
        using SimplePlotPicker::SimplePlotPicker;
        using SimplePlotPicker::trackerTextF;
    } picker(QwtPlot::xBottom, QwtPlot::yLeft, QwtPicker::CrossRubberBand, QwtPicker::AlwaysOn,
             plot.canvas());
    // Three decimals after the prefix is chosen: 12345.6 Hz becomes 12.346 kHz.
    picker.setUnitScaleX(UnitScale(UnitHertz, 3));
    picker.setUnitScaleY(UnitScale(UnitDbm, 3));
    EXPECT_EQ(picker.trackerTextF(QPointF(12345.6, -20.0)).text().toStdString(), "12.346 kHz, -20.000 dBm");

    // With a vertical line only x is told, as a bare number of four significant digits without its
    // unit.
    picker.setRubberBand(QwtPicker::VLineRubberBand);
    EXPECT_EQ(picker.trackerTextF(QPointF(12345.6, -20.0)).text().toStdString(), "1.235e+04");
}

TEST(MeasurementsTable, RowsRenderAndKeepTheirHeightWhenRemoved)
{
    ChartPane plot;
    MeasurementsTable table(&plot);
    // Only the x column is given a unit; the y column shows dBm with three decimals by itself.
    table.setUnitScale(0, UnitScale(UnitHertz, 3));
    table.setValue("1", QPointF(1500.0, -20.0), 0);
    EXPECT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.toText().toStdString(), "     1 :      1.500 kHz      -20.000 dBm  \n");

    table.setValue("2", QPointF(2.0, -3.0), 1);
    table.setRowCount(1);
    table.draw();
    // Each row ends in a line break, so two lines split into three parts, the last one empty. The
    // row taken away stays as a line with one blank, which keeps the table's height.
    const QStringList lines = table.toText().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1].toStdString(), " ");
}

// The corner's lines start in one column, so that their fields line up whatever the length of
// their units' prefixes ("mV" and "V", "мВ" and "В" in Russian): lines right-aligned one by one
// once dropped their trailing padding, and a row in V stood a character right of one in mV. The
// block stays in the top right corner.
TEST(MeasurementsTable, RowsLineUpWhateverTheirPrefixes)
{
    for (const char *language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        TranslationLoader::instance()->load(QString::fromLatin1(language));
        ChartPane plot;
        MeasurementsTable table(&plot);
        table.setUnitScale(0, UnitScale(UnitHertz, 3));
        table.setUnitScale(1, UnitScale(UnitVolts, 3));
        // One name on both rows: the lines then start with the same glyph.
        table.setValue("1", QPointF(1500.0, 0.002), 0);
        // 0.002 V is shown in mV and 2 V in V, so the unit texts of the two rows differ in length.
        table.setValue("1", QPointF(2500.0, 2.0), 1);
        ASSERT_TRUE(table.toText().contains(QObject::tr("mV")));

        const QRectF canvas(0, 0, 900, 120);
        QImage image(canvas.size().toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        // The device's font, as the theme's on the canvas, smaller than a font's default: the
        // painter gives the table's text its size.
        const QFont applicationFont = QGuiApplication::font();
        QFont deviceFont = applicationFont;
        deviceFont.setPointSize(7);
        QGuiApplication::setFont(deviceFont);
        QPainter painter(&image);
        // Called through QwtPlotItem, whose draw() takes the painter, the maps and the canvas; the
        // table's own takes nothing.
        static_cast<const QwtPlotItem &>(table).draw(&painter, QwtScaleMap(), QwtScaleMap(), canvas);
        // The width of a character has to come from the font of the table's text, not from the 7
        // point font set above.
        painter.setFont(table.text().font());
        const QFontMetricsF metrics(painter.font());
        painter.end();
        // Put back before the assertions below, which leave the test when they fail.
        QGuiApplication::setFont(applicationFont);

        // The lines as the ink shows them: runs of pixel rows with ink, and in each its first
        // and last column.
        std::vector<std::pair<int, int>> lines;
        bool inLine = false;
        for (int y = 0; y < image.height(); ++y) {
            // Starting values no inked pixel can leave in place: a row without ink keeps last at
            // -1.
            int first = image.width();
            int last = -1;
            for (int x = 0; x < image.width(); ++x) {
                // Only dark pixels count, so the pale edges of smoothed glyphs do not shift a
                // line's start.
                if (qGray(image.pixel(x, y)) < 128) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
            // An empty pixel row closes the current line of text; the next one with ink opens
            // another.
            if (last < 0) {
                inLine = false;
                continue;
            }
            if (!inLine)
                lines.emplace_back(first, last);
            inLine = true;
            // A line reaches from the leftmost to the rightmost ink of all its pixel rows.
            lines.back() = {std::min(lines.back().first, first), std::max(lines.back().second, last)};
        }
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].first, lines[1].first)
            << "the rows start " << lines[1].first - lines[0].first << " px apart";
        // The block stands in the right corner, within the label's margin: the first line ends
        // in "mV" and three blanks.
        const double character = metrics.horizontalAdvance(QLatin1Char('0'));
        // Three blanks leave no ink, so the last inked column lies three characters inside the
        // margin, give or take one.
        EXPECT_NEAR(lines[0].second, canvas.width() - table.margin() - 3 * character, character);
    }
    TranslationLoader::instance()->load(QStringLiteral("en"));
}

TEST(MeasurementsTable, ClearRowAndOneValueRows)
{
    ChartPane plot;
    MeasurementsTable table(&plot);
    table.setRowCount(2);
    // A row no marker has read into shows nothing, not a zero without a name.
    table.setValue("A", 5.0, 0);
    EXPECT_EQ(table.toText().split(QChar(10))[1].toStdString(), " ");
    // Row 5 does not exist: the call is ignored and does not make the table grow.
    table.clearRow(5);
    EXPECT_EQ(table.rowCount(), 2);
    // A cleared row loses its text but keeps its line.
    table.clearRow(0);
    EXPECT_TRUE(table.toText().startsWith(" \n"));
}

} // namespace
