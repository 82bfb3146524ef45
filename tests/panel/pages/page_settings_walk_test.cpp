// Each page keeps its own engine settings on the operator's road through the main window:
// the Preset button and the level boxes of the graphs, on the engine's simulator.
#include "../startpage/mainwindowroad.h"

#include "app/stdtoplinewidget.h"
#include "plots/annotatedplot.h"

#include <qwt_plot.h>

namespace {

class PageSettingsWalkTest : public MainWindowRoad
{
protected:
    static QList<AnnotatedPlot *> plotsOf(MainWindow &window, ContentWidgetType type)
    {
        IContentWidget *page = window.collection().page(type);
        return page ? page->widget()->findChildren<AnnotatedPlot *>() : QList<AnnotatedPlot *>();
    }
    static double axisTop(const AnnotatedPlot *plot)
    {
        double low = 0.0;
        double high = 0.0;
        plot->axisScale(QwtPlot::yLeft, low, high);
        return high;
    }
    // Each graph's level box and the top of its level axis, by page and graph.
    static QMap<QString, QPair<double, double>> levelTops(MainWindow &window,
                                                          const QList<ContentWidgetType> &pages)
    {
        QMap<QString, QPair<double, double>> tops;
        for (ContentWidgetType type : pages)
            for (AnnotatedPlot *plot : plotsOf(window, type))
                tops.insert(plot->objectName(), {plot->yAxisMaxDoubleSpinBox()->value(), axisTop(plot)});
        return tops;
    }
};

// A level typed on the spectrum page and the Preset pressed there change that page only:
// the graphs of the other pages keep their level boxes, and every box reads its axis top.
TEST_F(PageSettingsWalkTest, PresetAndTypedLevelStayOnTheirPage)
{
    MainWindow window;
    ASSERT_TRUE(pressDone(window));
    ASSERT_TRUE(shown(window, SpectrumContent));
    ASSERT_TRUE(runs(window));
    const QList<ContentWidgetType> others{IqContent, ModulationContent, NetworkAnalyzerContent};
    for (ContentWidgetType type : others) {
        ASSERT_TRUE(show(window, type));
        ASSERT_TRUE(runs(window));
    }
    const QMap<QString, QPair<double, double>> before = levelTops(window, others);
    ASSERT_FALSE(before.isEmpty());

    ASSERT_TRUE(show(window, SpectrumContent));
    ASSERT_TRUE(runs(window));
    const QList<AnnotatedPlot *> spectrum = plotsOf(window, SpectrumContent);
    ASSERT_EQ(spectrum.size(), 1);
    DoubleSpinBoxSetting *level = spectrum.first()->yAxisMaxDoubleSpinBox();
    type(level, "3");
    ASSERT_DOUBLE_EQ(axisTop(spectrum.first()), 3.0);
    EXPECT_EQ(levelTops(window, others), before);
    QTest::mouseClick(window.collection().stdToolbarWidget()->presetButton(), Qt::LeftButton);
    ASSERT_TRUE(runs(window));
    QTest::qWait(500); // a few ticks of the measurement after the preset

    EXPECT_DOUBLE_EQ(level->value(), axisTop(spectrum.first()));
    const QMap<QString, QPair<double, double>> after = levelTops(window, others);
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_DOUBLE_EQ(it.value().first, it.value().second) << "level box apart from its axis top";
        EXPECT_EQ(it.value(), before.value(it.key()));
    }

    // Shown again, each page's graphs still read their own tops.
    for (ContentWidgetType type : others) {
        ASSERT_TRUE(show(window, type));
        ASSERT_TRUE(runs(window));
        for (AnnotatedPlot *plot : plotsOf(window, type)) {
            SCOPED_TRACE(plot->objectName().toStdString());
            EXPECT_DOUBLE_EQ(plot->yAxisMaxDoubleSpinBox()->value(), axisTop(plot));
        }
    }
    window.close();
}

} // namespace
