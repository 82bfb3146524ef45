// Each page keeps its own engine settings on the operator's road through the main window:
// the Preset button and the level boxes of the graphs, on the engine's simulator.
#include "mainwindowroad.h"
#include "qtwaits.h"

#include "app/stdtoplinewidget.h"
#include "controls/drivewidget.h"
#include "plots/annotatedplot.h"

#include <QSignalSpy>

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
    typeInto(level, "3");
    ASSERT_DOUBLE_EQ(axisTop(spectrum.first()), 3.0);
    EXPECT_EQ(levelTops(window, others), before);
    QTest::mouseClick(window.collection().stdToolbarWidget()->presetButton(), Qt::LeftButton);
    ASSERT_TRUE(runs(window));
    QSignalSpy ticks(window.collection().driveWidget(), &DriveWidget::updateSignal);
    // A few ticks of the measurement after the preset.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return ticks.count() >= 3; }));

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

// The engine settings a page shows on its first visit, whatever page came before it and
// whatever was set there.
class FirstVisitTest : public PageSettingsWalkTest
{
protected:
    struct Walk
    {
        const char *what;
        ContentWidgetType before;
        const char *key;   // set on the page before, through its side bar; none when empty
        const char *typed; // as the operator types it
        ContentWidgetType page;
    };

    // Done, the page before (with its setting typed), then the page itself for the first
    // time: the states of the keys there, as text.
    std::string firstVisit(const Walk &walk, const QStringList &keys)
    {
        QStringList states;
        {
            MainWindow window;
            EXPECT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
            EXPECT_TRUE(show(window, walk.before) && runs(window));
            if (*walk.key) {
                DoubleSpinBoxSetting *editor = editorOf(window, walk.before, walk.key);
                EXPECT_NE(editor, nullptr) << walk.key;
                if (editor)
                    typeInto(editor, walk.typed);
            }
            EXPECT_TRUE(show(window, walk.page) && runs(window));
            InstrumentModel *model = window.collection().model();
            for (const QString &key : keys) {
                const signalAnalyzer::SettingHolder holder = model->info(key);
                states << key + " " +
                              (holder ? QString::fromStdString(holder->state().toString(true)) : "none");
            }
            window.close();
        }
        runDeferredDeletes();
        // No page of this walk comes back from its configuration file in the next one.
        removeConfigurations();
        return states.join(", ").toStdString();
    }
};

TEST_F(FirstVisitTest, PageStartsFromTheSchemesSettingsNotFromThePageBefore)
{
    const QStringList keys{"meas_type", "Fcenter", "Fspan", "RBW", "T", "display_block_size"};
    const Walk walks[] = {
        {"modulation after the spectrum", SpectrumContent, "", "", ModulationContent},
        {"modulation after the IQ page at RBW 100 Hz", IqContent, "RBW", "100", ModulationContent},
        {"modulation after the phase-noise page", PhaseNoiseContent, "", "", ModulationContent},
        {"network analyser after the spectrum", SpectrumContent, "", "", NetworkAnalyzerContent},
        {"network analyser after a spectrum at RBW 100 Hz", SpectrumContent, "RBW", "100",
         NetworkAnalyzerContent},
    };
    QMap<ContentWidgetType, std::string> firstSeen;
    for (const Walk &walk : walks) {
        SCOPED_TRACE(walk.what);
        const std::string states = firstVisit(walk, keys);
        if (!firstSeen.contains(walk.page))
            firstSeen.insert(walk.page, states);
        else
            EXPECT_EQ(states, firstSeen.value(walk.page));
    }
}

} // namespace
