// The plot page base through its two kinds of page: the phase-noise page and a
// spectrum graph of the spectrum page, on the engine's simulator.
#include "simulator_fixture.h"

#include "base/iplotdata.h"
#include "controls/comboboxsetting.h"
#include "controls/drivewidget.h"
#include "controls/phase_noise_settings.h"
#include "engine/parametersmodel.h"
#include "pages/grid_widget_factory.h"
#include "pages/marker_widget_base_slot_handler.h"
#include "pages/panorama_view.h"
#include "pages/parameters_table.h"
#include "pages/phase_noise_content_view.h"
#include "pages/phase_noise_view.h"
#include "plots/annotatedplot.h"
#include "plots/markertoolbar.h"
#include "plots/markertoolbarmodel.h"
#include "plots/phasenoiseplot.h"
#include "plots/plotmodelinterface.h"

#include <QAction>
#include <QTest>

#include <qwt_plot.h>

#include <algorithm>
#include <memory>

namespace {

// Hidden actions stay in the tool bar's list, so its length alone would not tell what the user is
// offered. An action's own visibility counts, so the tool bar need not be on screen.
int visibleActions(MarkerToolBar *toolBar)
{
    int visible = 0;
    for (QAction *action : toolBar->actions())
        visible += action->isVisible() ? 1 : 0;
    return visible;
}

// Supplies both kinds of page on one instrument model and one drive widget. The phase-noise page
// belongs to the test that asks for it, the spectrum graph to the widget factory.
class PlotPagesTest : public SimulatorFixture
{
protected:
    void SetUp() override
    {
        SimulatorFixture::SetUp();
        // The drive gets its model before any page is bound, since the pages are handed both.
        drive.setModel(&model);
        model.onCycle(true);
    }
    // Ends the graphs that spectrumGraph made while the model and the drive they use still exist;
    // pointers to them are dead afterwards.
    void TearDown() override { GridWidgetFactory::clearWidgets(); }

    // The settings are updated only after setModel, as they need the model. The caller's pointer
    // destroys the page at the end of the test body, before window goes with the fixture.
    std::unique_ptr<PhaseNoiseView> phaseNoisePage()
    {
        std::unique_ptr<PhaseNoiseView> page(
            static_cast<PhaseNoiseView *>(PhaseNoiseView::createWidget(&window)));
        page->setModel(&model, &drive);
        static_cast<PhaseNoiseSettings *>(page->settingsWidget())->onUpdateModel();
        return page;
    }
    // The result is owned by the factory and must not be deleted by the test. It comes back
    // inactive, so it has no traces until setGridWidgetActive(true).
    PanoramaView *spectrumGraph()
    {
        IGridViewWidget *made =
            GridWidgetFactory::create({{"GridWidgetType", int(SpectrumPanoramaGrid)},
                                       {"ContentWidgetType", int(SpectrumContent)},
                                       {"MarkerToolBarType", int(MarkerToolBarWithPeaks)}});
        auto *graph = dynamic_cast<PanoramaView *>(made);
        graph->setInstrumentModel(&model, &drive, nullptr);
        return graph;
    }

    QWidget window;
    // As a member of the derived fixture it is destroyed before the model of the base, so it does
    // not outlive the model it was given.
    DriveWidget drive;
};

TEST_F(PlotPagesTest, PhaseNoisePageShowsTheCurveAndFourValuesInTwoRows)
{
    auto page = phaseNoisePage();
    EXPECT_EQ(page->objectName(), "PhaseNoiseView_PhaseNoiseView");
    PhaseNoiseContentView *inner = page->contentView();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->objectName(), "PhaseNoiseContentView_PhaseNoiseView_Oscillogram");
    // Object names are chained from the type and the name of the owner, so renaming one widget
    // changes the names of those below it.
    EXPECT_EQ(inner->markerModel()->objectName(),
              "MarkerToolBarModel__PhaseNoiseContentView_PhaseNoiseView_Oscillogram");
    EXPECT_EQ(page->widget()->objectName(), "ContentWidget_PhaseNoiseContentView_PhaseNoiseView_Oscillogram");

    ParametersModel *results = inner->parametersTable()->model();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->rowCount(), 2);
    EXPECT_EQ(results->columnCount(), 4);
    // Expected titles go through the same translation context as the page, so the test holds in
    // any language.
    const QString jitter = QCoreApplication::translate("PhaseNoiseContentView", "Jitter");
    EXPECT_EQ(results->data(results->index(0, 0)).toString(), jitter);
    // Two values share the title Jitter. They fill the first row, with titles in columns 0 and 2,
    // and the other two values fill the second.
    EXPECT_EQ(results->data(results->index(0, 2)).toString(), jitter);
    EXPECT_EQ(results->data(results->index(1, 0)).toString(),
              QCoreApplication::translate("PhaseNoiseContentView", "Frequency"));
    EXPECT_EQ(results->data(results->index(1, 2)).toString(),
              QCoreApplication::translate("PhaseNoiseContentView", "Peak value"));

    page->setActive(true);
    EXPECT_EQ(inner->parametersTable()->height(), 2 * ParametersTable::kRowHeight);
    // The page subscribes its traces on activation, one for each enabled channel.
    EXPECT_EQ(inner->plot()->curvesChannels(), model.enabledChannels());
    // The first phase-noise curve costs about a CPU-second (a long record, its window and
    // transform): up to ten seconds when the test gets an eighth of a core on a busy machine.
    const bool measured = waitFor(
        [&] {
            for (int channel : inner->plot()->curvesChannels()) {
                // A curve may have no data object before its first result, so the pointer is
                // tested before the size.
                if (inner->plot()->data(channel) && inner->plot()->data(channel)->dataSize() > 0)
                    return true;
            }
            return false;
        },
        20000);
    EXPECT_TRUE(measured);
    page->setActive(false);
    EXPECT_TRUE(inner->plot()->curvesChannels().isEmpty()) << "a page left keeps no traces";
}

// Only the counts are compared: the spectrum's tool bar was asked for with peak functions, so the
// phase-noise one has to show fewer actions.
TEST_F(PlotPagesTest, PhaseNoiseMarkersOfferNoPeakFunctions)
{
    auto page = phaseNoisePage();
    PanoramaView *spectrum = spectrumGraph();
    EXPECT_LT(visibleActions(page->contentView()->markerToolBar()),
              visibleActions(spectrum->markerToolBar()));
}

TEST_F(PlotPagesTest, OffsetRangeFromThePanelMovesTheXAxisAfterTheEventLoop)
{
    auto page = phaseNoisePage();
    page->setActive(true);
    AnnotatedPlot *plot = page->contentView()->plot();
    ComboBoxSetting *start = nullptr;
    for (auto *editor : page->settingsWidget()->findChildren<ComboBoxSetting *>()) {
        if (model.getName(editor) == "phase_noise_F0")
            start = editor;
    }
    ASSERT_NE(start, nullptr);
    // A second entry is needed, because selecting the current one again would emit no change.
    ASSERT_GT(start->count(), 1);
    // Move the axis away from the model's range, so that a rescale shows.
    plot->setXaxisScale(5.0, 6.0);
    // Picks an entry other than the current one: from 0 it goes to 1, from any other back to 0.
    start->setCurrentIndex(start->currentIndex() == 0 ? 1 : 0);
    double low = 0;
    double high = 0;
    plot->axisScale(QwtPlot::xBottom, low, high);
    EXPECT_DOUBLE_EQ(low, 5.0) << "rescaled only after the event loop";
    // Several passes, since an event handled in one pass may post another that is handled only in
    // the next.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    plot->axisScale(QwtPlot::xBottom, low, high);
    // Compared with the plot model's own range, so the test does not depend on the offsets the
    // boxes offer.
    EXPECT_DOUBLE_EQ(low, plot->model()->xLow());
    EXPECT_DOUBLE_EQ(high, plot->model()->xHigh());
    page->setActive(false);
}

// The traces follow the enabled channels only between activation and deactivation. Going from {1,
// 2} to {2} must drop one trace and keep the other.
TEST_F(PlotPagesTest, EnabledChannelsAddAndRemoveTracesWhileActive)
{
    ASSERT_GT(model.channelCount(), 1);
    PanoramaView *spectrum = spectrumGraph();
    model.setEnabledChannels({1});
    spectrum->setGridWidgetActive(true);
    EXPECT_EQ(spectrum->plot()->curvesChannels(), QList<int>({1}));

    model.setEnabledChannels({1, 2});
    QList<int> shown = spectrum->plot()->curvesChannels();
    // Sorted because the order of the traces is not part of what is checked.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, QList<int>({1, 2}));
    model.setEnabledChannels({2});
    EXPECT_EQ(spectrum->plot()->curvesChannels(), QList<int>({2}));

    spectrum->setGridWidgetActive(false);
    EXPECT_TRUE(spectrum->plot()->curvesChannels().isEmpty());
    model.setEnabledChannels({1, 2});
    EXPECT_TRUE(spectrum->plot()->curvesChannels().isEmpty()) << "an inactive graph ignores channel changes";
}

// A handler without its content widget must return from its slots without effect.
TEST_F(PlotPagesTest, DetachedCompanionIgnoresSignals)
{
    PanoramaView *spectrum = spectrumGraph();
    model.setEnabledChannels({1});
    MarkerWidgetBaseSlotHandler handler(spectrum, nullptr);
    handler.setContentWidgetBase(nullptr);
    spectrum->setGridWidgetActive(true);
    // Channel 1 is the one trace shown, so a handler still attached would remove it and fail the
    // check below.
    handler.onRemovePlotTrace(1, "spectrum");
    handler.onUpdate();
    EXPECT_EQ(spectrum->plot()->curvesChannels(), QList<int>({1}));
    spectrum->setGridWidgetActive(false);
}

// Binding the same instrument model again must not build a new plot model, since whoever holds the
// old pointer would be left with a dead one.
TEST_F(PlotPagesTest, SecondBindingKeepsThePlotModel)
{
    PanoramaView *spectrum = spectrumGraph();
    PlotModelInterface *first = spectrum->plotModel();
    spectrum->setInstrumentModel(&model, &drive, nullptr);
    EXPECT_EQ(spectrum->plotModel(), first);
    // Unbinding keeps the plot model alive and clears its instrument model, which is why first can
    // still be asked afterwards.
    spectrum->setModel(nullptr, &drive);
    EXPECT_EQ(first->instrumentModel(), nullptr) << "a null model is handed to the plot model";
    EXPECT_EQ(spectrum->model(), nullptr);
}

} // namespace
