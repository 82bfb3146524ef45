// Switching between pages after the instrument was configured, on the engine's
// simulator: every page measures with its own settings, and the editors of the
// page stay bound to the engine's settings.
#include "grid_page_fixture.h"

#include "operatortyping.h"

#include "base/iplotdata.h"
#include "controls/doublespinboxsetting.h"
#include "engine/restarter.h"
#include "pages/demodulation_osc_view.h"
#include "pages/grid_page.h"
#include "pages/grid_view.h"
#include "pages/iq_view.h"
#include "pages/modulation_view.h"
#include "pages/panorama_view.h"
#include "pages/phase_noise_content_view.h"
#include "pages/phase_noise_view.h"
#include "pages/spectrum_view.h"
#include "pages/vna_view.h"
#include "plots/annotatedplot.h"
#include "plots/plot_trace_info_widget.h"

#include <QLineEdit>
#include <QTest>

#include <memory>
#include <vector>

namespace {

class PageSwitchTest : public GridPageFixture
{
protected:
    void TearDown() override
    {
        for (auto &page : pages) {
            if (page->isActive())
                page->setActive(false);
        }
        pages.clear();
        GridPageFixture::TearDown();
    }
    // Pages are made before the instrument reports itself ready, as the main window does.
    ContentWidgetBase *add(IContentWidget *created)
    {
        pages.emplace_back(static_cast<ContentWidgetBase *>(created));
        pages.back()->setModel(&model, &drive);
        return pages.back().get();
    }
    void announceModel()
    {
        emit model.updateModel();
        QCoreApplication::processEvents();
    }
    static void switchPage(ContentWidgetBase *from, ContentWidgetBase *to)
    {
        if (from)
            from->setActive(false);
        to->setActive(true);
        QCoreApplication::processEvents();
    }
    static GridView *grid(ContentWidgetBase *page) { return static_cast<GridView *>(page->widget()); }
    // Opens the spectrum page first and gives its graph once a spectrum is shown; null when
    // none came.
    PanoramaView *openSpectrumPage(ContentWidgetBase *spectrumPage)
    {
        switchPage(nullptr, spectrumPage);
        auto *spectrum = dynamic_cast<PanoramaView *>(grid(spectrumPage)->getWidget(SpectrumPanoramaGrid));
        return spectrum && waitFor([&] { return hasCurve(spectrum); }, 3000) ? spectrum : nullptr;
    }
    using SimulatorFixture::hasCurve;
    static bool hasCurve(MarkerContentWidgetBase *graph) { return hasCurve(graph->plot()); }
    double engineValue(const char *key)
    {
        const signalAnalyzer::SettingHolder holder = model.info(key);
        return holder ? holder->state().doubleValue : -1.0;
    }
    // The page's editor bound to the key, found through the model's binding.
    DoubleSpinBoxSetting *editorOf(ContentWidgetBase *page, const QString &key)
    {
        for (auto *editor : page->settingsWidget()->findChildren<DoubleSpinBoxSetting *>()) {
            if (model.getName(editor) == key)
                return editor;
        }
        return nullptr;
    }

    std::vector<std::unique_ptr<ContentWidgetBase>> pages;
};

TEST_F(PageSwitchTest, ModulationPageAfterTheSpectrumPageMeasuresWithItsOwnSettings)
{
    ContentWidgetBase *spectrumPage = add(SpectrumView::createWidget(&window));
    ContentWidgetBase *modulationPage = add(ModulationView::createWidget(&window));
    announceModel();

    PanoramaView *spectrum = openSpectrumPage(spectrumPage);
    ASSERT_NE(spectrum, nullptr) << "no spectrum on the first page";

    switchPage(spectrumPage, modulationPage);

    // The page's editors show the engine's settings as soon as the page is shown.
    for (const char *key : {"IF_bandwidth", "Fcenter", "RBW"}) {
        DoubleSpinBoxSetting *editor = editorOf(modulationPage, key);
        ASSERT_NE(editor, nullptr) << key;
        const signalAnalyzer::SettingHolder holder = model.info(key);
        ASSERT_TRUE(holder) << key;
        const auto *setting = holder.get<signalAnalyzer::SettingDouble>();
        EXPECT_DOUBLE_EQ(editor->fixedValue(), setting->value()) << key;
        EXPECT_DOUBLE_EQ(editor->maximum(), setting->high()) << key;
        EXPECT_DOUBLE_EQ(editor->minimum(), setting->low()) << key;
    }
    auto *am = dynamic_cast<DemodulationOscView *>(grid(modulationPage)->getWidget(AmDemodulationGrid));
    ASSERT_NE(am, nullptr);
    EXPECT_TRUE(waitFor([&] { return hasCurve(am); }, 4000))
        << "IF bandwidth " << engineValue("IF_bandwidth");
    EXPECT_GT(engineValue("IF_bandwidth"), 0.0);

    DoubleSpinBoxSetting *centre = editorOf(modulationPage, "Fcenter");
    ASSERT_NE(centre, nullptr);
    const signalAnalyzer::SettingHolder holder = model.info("Fcenter");
    ASSERT_TRUE(holder);
    EXPECT_DOUBLE_EQ(centre->maximum(), holder.get<signalAnalyzer::SettingDouble>()->high());
    for (const QString &text : {QString("58 MHz"), QString("58000000")}) {
        typeInto(centre, text);
        EXPECT_DOUBLE_EQ(engineValue("Fcenter"), 58e6) << text.toStdString();
        // The editor is refreshed from the engine on the model's updates, which the drive's
        // ticks bring: the typed value has to stay through a few of them.
        ASSERT_TRUE(waitForTicks(3)) << text.toStdString();
        EXPECT_DOUBLE_EQ(centre->fixedValue(), 58e6) << text.toStdString();
    }
}

// A restart still queued when the operator changes pages (closing a graph leaves one) may
// run between the old page's stop and the new page's activation, as the screen collection
// lets events run there: the new page still gets its data.
TEST_F(PageSwitchTest, RestartQueuedAcrossThePageSwitchLeavesTheNewPageMeasuring)
{
    ContentWidgetBase *spectrumPage = add(SpectrumView::createWidget(&window));
    ContentWidgetBase *modulationPage = add(ModulationView::createWidget(&window));
    announceModel();
    PanoramaView *spectrum = openSpectrumPage(spectrumPage);
    ASSERT_NE(spectrum, nullptr) << "no spectrum on the first page";

    spectrumPage->setActive(false);
    emit model.startCommand();
    QCoreApplication::processEvents();
    ASSERT_TRUE(model.isStarted()) << "the queued restart ran before the new page";
    modulationPage->setActive(true);

    auto *am = dynamic_cast<DemodulationOscView *>(grid(modulationPage)->getWidget(AmDemodulationGrid));
    ASSERT_NE(am, nullptr);
    EXPECT_TRUE(waitFor([&] { return hasCurve(am); }, 4000));
}

TEST_F(PageSwitchTest, PhaseNoisePageAfterAFullSpanSpectrumShowsItsCurveAndResolution)
{
    ContentWidgetBase *spectrumPage = add(SpectrumView::createWidget(&window));
    auto *phaseNoisePage = static_cast<PhaseNoiseView *>(add(PhaseNoiseView::createWidget(&window)));
    announceModel();
    switchPage(nullptr, spectrumPage);
    const double spanBefore = engineValue("Fspan");
    model.onFullSpan();
    auto *spectrum = dynamic_cast<PanoramaView *>(grid(spectrumPage)->getWidget(SpectrumPanoramaGrid));
    ASSERT_NE(spectrum, nullptr);
    ASSERT_TRUE(waitFor([&] { return engineValue("Fspan") > spanBefore && hasCurve(spectrum); }, 3000));

    switchPage(spectrumPage, phaseNoisePage);
    DoubleSpinBoxSetting *rbw = editorOf(phaseNoisePage, "RBW");
    ASSERT_NE(rbw, nullptr);
    // The engine may settle the resolution anew once the sweep runs: the editor shows a
    // real resolution within a range taken from the engine, not its blank defaults.
    EXPECT_GT(rbw->fixedValue(), 0.0);
    EXPECT_GT(rbw->maximum(), rbw->fixedValue());

    AnnotatedPlot *plot = phaseNoisePage->contentView()->plot();
    // The first phase-noise curve costs about a CPU-second (a long record, its window and
    // transform): up to ten seconds when the test gets an eighth of a core on a busy machine.
    const bool measured = waitFor(
        [&] {
            for (int channel : plot->curvesChannels()) {
                if (plot->data(channel) && plot->data(channel)->dataSize() > 0)
                    return true;
            }
            return false;
        },
        20000);
    EXPECT_TRUE(measured) << "RBW " << engineValue("RBW") << " Fspan " << engineValue("Fspan");
}

// Closing a graph pauses the measurement and queues its restart; when the operator's next
// click switches the page, that restart arrives between the two pages' activations.
TEST_F(PageSwitchTest, NetworkAnalyserPageAfterAQueuedRestartShowsItsTrace)
{
    ContentWidgetBase *spectrumPage = add(SpectrumView::createWidget(&window));
    ContentWidgetBase *vnaPage = add(VNAview::createWidget(&window));
    announceModel();
    PanoramaView *spectrum = openSpectrumPage(spectrumPage);
    ASSERT_NE(spectrum, nullptr) << "no spectrum on the first page";
    ASSERT_TRUE(model.isStartedCycle());

    {
        Restarter pausedForAGraph(&model);
    }
    spectrumPage->setActive(false);
    QCoreApplication::processEvents();
    vnaPage->setActive(true);

    auto *sParameters = dynamic_cast<PanoramaView *>(grid(vnaPage)->getWidget(SParametersGrid));
    ASSERT_NE(sParameters, nullptr);
    ASSERT_NE(sParameters->plot()->traceInfoWidget(), nullptr);
    EXPECT_FALSE(sParameters->plot()->traceInfoWidget()->getTraceInfo(0).order.isEmpty());
    // The first sweep's trace takes up to six seconds with four tests to a core, as long as on a
    // page opened first; the bound only ends a wait that would never end.
    EXPECT_TRUE(waitFor([&] { return hasCurve(sParameters); }, 10000));
}

} // namespace
