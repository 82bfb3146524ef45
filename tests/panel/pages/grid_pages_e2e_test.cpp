// The grid pages on the engine's simulator, driven by the real drive widget.
#include "grid_page_fixture.h"
#include "log_recorder.h"

#include "app/panelsettingsview.h"
#include "base/applicationoptions.h"
#include "base/iplotdata.h"
#include "base/levelunits.h"
#include "controls/doublespinboxsetting.h"
#include "controls/drivewidget.h"
#include "controls/panorama_settings.h"
#include "engine/parametersmodel.h"
#include "pages/demodulation_osc_view.h"
#include "pages/grid_page.h"
#include "pages/grid_view.h"
#include "pages/grid_widget_factory.h"
#include "pages/iq_view.h"
#include "pages/modulation_view.h"
#include "pages/panorama_view.h"
#include "pages/parameters_table.h"
#include "pages/spectrum_view.h"
#include "pages/vna_view.h"
#include "plots/annotatedplot.h"
#include "plots/marker_data.h"
#include "plots/markertoolbarmodel.h"
#include "plots/plot_trace_info_widget.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <qwt_plot.h>

#include <cmath>
#include <memory>

namespace {

class GridPagesTest : public GridPageFixture
{
protected:
    using GridPageFixture::hasCurve;
    // The curve of the graph's first trace has points.
    static bool hasCurve(MarkerContentWidgetBase *graph) { return hasCurve(graph->plot()); }
    static QString cell(ParametersModel *parameters, int row, int column)
    {
        return parameters->data(parameters->index(row, column)).toString();
    }
};

TEST_F(GridPagesTest, SpectrumPageMeasuresTheSimulatorsTone)
{
    GridView *grid = show(SpectrumView::createWidget(&window));
    ASSERT_EQ(grid->count(), 1);
    auto *spectrum = dynamic_cast<PanoramaView *>(grid->getWidget(SpectrumPanoramaGrid));
    ASSERT_NE(spectrum, nullptr);
    EXPECT_EQ(spectrum->objectName(), "PanoramaView_SpectrumPanorama_Oscillogram");
    EXPECT_EQ(grid->availableWidgetsTypes(), QList<GridWidgetType>({OscillogramGrid}));

    ParametersModel *results = spectrum->parametersTable()->model();
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(results->rowCount(), 1);
    ASSERT_EQ(results->columnCount(), 6);
    EXPECT_EQ(cell(results, 0, 0), "F");
    EXPECT_EQ(cell(results, 0, 2), "A");
    EXPECT_EQ(cell(results, 0, 4), QCoreApplication::translate("PanoramaView", "Power"));

    const signalAnalyzer::SettingHolder tone = model.info("sim_F");
    ASSERT_TRUE(tone);
    const double toneFrequency = tone->state().doubleValue;
    // The first spectrum (the engine's start and its first record) takes up to two seconds with
    // four tests to a core; the bound only ends a wait that would never end.
    const bool measured = waitFor(
        [&] {
            return hasCurve(spectrum) && !results->parameters().empty() &&
                   std::abs(results->parameters().front().value - toneFrequency) < 0.01 * toneFrequency;
        },
        10000);
    EXPECT_TRUE(measured) << "tone at " << toneFrequency << " Hz, measured "
                          << (results->parameters().empty() ? 0.0 : results->parameters().front().value);
    EXPECT_TRUE(spectrum->parametersTable()->isVisibleTo(&window));
}

// "Full span" sets the widest span and turns the scan on (a calibration run leaves it off). While
// the page measures, the span restarts the measurement and the scan mode reaches the engine while
// that restart is under way: it is taken all the same.
TEST_F(GridPagesTest, FullSpanClickedWhileMeasuringTurnsTheScanOn)
{
    model.updateSetting("scan_mode", false);
    GridView *grid = show(SpectrumView::createWidget(&window));
    auto *spectrum = dynamic_cast<PanoramaView *>(grid->getWidget(SpectrumPanoramaGrid));
    ASSERT_NE(spectrum, nullptr);
    ASSERT_TRUE(waitFor([&] { return hasCurve(spectrum); }, 10000));
    ASSERT_FALSE(model.info("scan_mode")->state().boolValue);
    const double spanBefore = model.info("Fspan")->state().doubleValue;

    auto *settings = qobject_cast<PanoramaSettings *>(page->settingsWidget());
    ASSERT_NE(settings, nullptr);
    QTest::mouseClick(settings->fullSpanButton(), Qt::LeftButton);
    EXPECT_TRUE(model.info("scan_mode")->state().boolValue);
    const double span = model.info("Fspan")->state().doubleValue;
    EXPECT_GT(span, spanBefore);
    // The page goes on measuring with them.
    ASSERT_TRUE(waitForTicks(2));
    EXPECT_TRUE(waitFor([&] { return hasCurve(spectrum); }, 10000));
    EXPECT_TRUE(model.info("scan_mode")->state().boolValue);
}

TEST_F(GridPagesTest, ModulationPageShowsTheDemodulatedAmSignal)
{
    GridView *grid = show(ModulationView::createWidget(&window));
    ASSERT_EQ(grid->count(), 2);
    EXPECT_EQ(grid->availableWidgetsTypes(),
              QList<GridWidgetType>({FmDemodulationGrid, PmDemodulationGrid, AmSignalSpectrumGrid,
                                     FmSignalSpectrumGrid, PmSignalSpectrumGrid}));
    auto *am = dynamic_cast<DemodulationOscView *>(grid->getWidget(AmDemodulationGrid));
    ASSERT_NE(am, nullptr);
    ASSERT_NE(grid->getWidget(SpectrumPanoramaGrid), nullptr);
    EXPECT_EQ(am->gridWidgetTitle(), QCoreApplication::translate("QObject", "AM Demodulation"));
    EXPECT_TRUE(waitFor([&] { return hasCurve(am); }, 3000));
}

TEST_F(GridPagesTest, IqPageShowsItsSpectrumAndValues)
{
    GridView *grid = show(IQview::createWidget(&window));
    auto *iq = dynamic_cast<PanoramaView *>(grid->getWidget(IqSpectrumGrid));
    ASSERT_NE(iq, nullptr);
    EXPECT_EQ(iq->gridWidgetTitle(), QCoreApplication::translate("PanoramaView", "IQ spectrum"));
    ParametersModel *results = iq->parametersTable()->model();
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(waitFor([&] { return hasCurve(iq); }, 3000));
    EXPECT_EQ(cell(results, 0, 0), "F");
    EXPECT_EQ(results->parameters().size(), 3u);
}

TEST_F(GridPagesTest, NetworkAnalyserPageShowsTheDefaultSParameterTrace)
{
    GridView *grid = show(VNAview::createWidget(&window));
    auto *sParameters = dynamic_cast<PanoramaView *>(grid->getWidget(SParametersGrid));
    ASSERT_NE(sParameters, nullptr);
    EXPECT_EQ(sParameters->plot()->curveCount(), 1);
    ASSERT_NE(sParameters->plot()->traceInfoWidget(), nullptr);
    EXPECT_EQ(sParameters->plot()->traceInfoWidget()->getTraceInfo(0).paramId, "S11_log");
    // The first sweep's trace takes up to six seconds with four tests to a core, as long as
    // after a page switch; the bound only ends a wait that would never end.
    EXPECT_TRUE(waitFor([&] { return hasCurve(sParameters); }, 10000));
    EXPECT_EQ(grid->availableWidgetsTypes(), QList<GridWidgetType>({SParametersGrid}));
}

} // namespace

namespace {

QHash<QString, QVariant> savedLayout(const QString &grid, const QHash<QString, QVariant> &rows)
{
    return {{"gridViewCollection",
             QHash<QString, QVariant>{{grid, QHash<QString, QVariant>{{GridView::kPlacementKey, rows}}}}}};
}

TEST_F(GridPagesTest, SavedLayoutReplacesTheDefaultGraphs)
{
    // A model that holds device settings with a layout for the spectrum page.
    InstrumentModel stored;
    ASSERT_TRUE(
        stored.deserialize(savedLayout("AdjustableGridView_SpectrumPanorama", {{"0", QVariantList{11}}})));
    std::unique_ptr<ContentWidgetBase> spectrum(
        static_cast<ContentWidgetBase *>(SpectrumView::createWidget(&window)));
    spectrum->setModel(&stored, &drive);
    auto *grid = static_cast<GridView *>(spectrum->widget());
    EXPECT_EQ(grid->count(), 1);
    EXPECT_NE(grid->getWidget(OscillogramGrid), nullptr);
    EXPECT_EQ(grid->getWidget(SpectrumPanoramaGrid), nullptr) << "no default panorama";
    EXPECT_EQ(grid->availableWidgetsTypes(), QList<GridWidgetType>({SpectrumPanoramaGrid}));
    // The page's graphs go before the model they show.
    spectrum.reset();
    GridWidgetFactory::clearWidgets();
}

// At close the pages go first and their grids hand the graphs back to the factory without
// frames; releasing them then wrote one warning per graph to the terminal.
TEST_F(GridPagesTest, GraphsReleasedAfterTheirPagesWriteNoWarnings)
{
    GridView *grid = show(ModulationView::createWidget(&window));
    ASSERT_GE(grid->count(), 2);
    page->setActive(false);
    const LogRecorder log;
    page.reset();
    GridWidgetFactory::clearWidgets();
    EXPECT_TRUE(log.warnings().isEmpty()) << log.warnings().join('|').toStdString();
}

TEST_F(GridPagesTest, PageLayoutGoesIntoTheDeviceSettingsAndComesBack)
{
    GridView *grid = show(ModulationView::createWidget(&window));
    page->setActive(false);
    const QHash<QString, QVariant> saved = model.serialize();
    const QHash<QString, QVariant> layouts = saved.value("gridViewCollection").toHash();
    const QHash<QString, QVariant> expected{{"0", QVariantList{2}}, {"1", QVariantList{1}}};
    const QHash<QString, QVariant> layout = layouts.value("AdjustableGridView_ModulationView").toHash();
    EXPECT_EQ(layout.value(GridView::kPlacementKey).toHash(), expected);
    // Beside the placement, the y range of each graph.
    EXPECT_EQ(layout.keys().size(), 2);
    EXPECT_EQ(layout.value(GridView::kYRangesKey).toHash().keys().size(), 2);

    // A forced restore (after a new configuration) replaces the graphs.
    model.deserializeGridViews(savedLayout("AdjustableGridView_ModulationView", {{"1", QVariantList{3, 7}}})
                                   .value("gridViewCollection")
                                   .toHash(),
                               true);
    EXPECT_EQ(grid->count(), 2);
    EXPECT_NE(grid->getWidget(FmDemodulationGrid), nullptr);
    EXPECT_NE(grid->getWidget(FmSignalSpectrumGrid), nullptr);
    EXPECT_EQ(grid->getWidget(AmDemodulationGrid), nullptr);
}

TEST_F(GridPagesTest, IqSpectrumReturnsToTheOfferedListWhenClosed)
{
    GridView *grid = show(IQview::createWidget(&window));
    EXPECT_EQ(grid->availableWidgetsTypes(), QList<GridWidgetType>({IqSignalGrid}));
    grid->removeGridWidget(grid->getWidget(IqSpectrumGrid));
    EXPECT_EQ(grid->availableWidgetsTypes(), QList<GridWidgetType>({IqSignalGrid, IqSpectrumGrid}));
}

TEST_F(GridPagesTest, NetworkAnalyserPageOffersSParametersUntilTheGridIsFull)
{
    GridView *grid = show(VNAview::createWidget(&window));
    for (int i = 1; i < GridPage::kMaxGraphs; ++i)
        grid->onAddGridWidgetClicked(SParametersGrid);
    EXPECT_EQ(grid->count(), GridPage::kMaxGraphs);
    EXPECT_EQ(grid->availableWidgetsTypes(), QList<GridWidgetType>({SParametersGrid}));
    grid->onAddGridWidgetClicked(SParametersGrid);
    EXPECT_EQ(grid->count(), GridPage::kMaxGraphs) << "a fifth graph is refused";
}

TEST_F(GridPagesTest, PagesCarryTheirNamesAndTitles)
{
    struct Case
    {
        IContentWidget *(*create)(QWidget *);
        ContentWidgetType type;
        QString name;
        QString title;
    };
    const std::vector<Case> cases{
        {SpectrumView::createWidget, SpectrumContent, "SpectrumView_SpectrumPanorama", "Spectrum"},
        {ModulationView::createWidget, ModulationContent, "ModulationView_ModulationView", "Modulation view"},
        {IQview::createWidget, IqContent, "IQview_IQ", "IQ signal"},
        {VNAview::createWidget, NetworkAnalyzerContent, "VNAview_Network analyzer", "Network analyzer"},
    };
    for (const Case &c : cases) {
        std::unique_ptr<ContentWidgetBase> created(static_cast<ContentWidgetBase *>(c.create(&window)));
        EXPECT_EQ(created->contentWidgetType(), c.type);
        EXPECT_EQ(created->objectName(), c.name);
        EXPECT_EQ(created->widgetTitle(), c.title);
        EXPECT_TRUE(created->useGridView());
        EXPECT_TRUE(created->showPresetButton());
        EXPECT_NE(created->settingsWidget(), nullptr);
    }
}

} // namespace

namespace {

TEST_F(GridPagesTest, GraphAddedWhileMeasuringShowsData)
{
    GridView *grid = show(SpectrumView::createWidget(&window));
    ASSERT_TRUE(waitFor([&] { return model.isStartedCycle(); }, 2000));
    grid->onAddGridWidgetClicked(OscillogramGrid);
    auto *oscillogram = dynamic_cast<DemodulationOscView *>(grid->getWidget(OscillogramGrid));
    ASSERT_NE(oscillogram, nullptr);
    EXPECT_TRUE(waitFor([&] { return hasCurve(oscillogram); }, 3000));
    EXPECT_TRUE(model.isStartedCycle()) << "the measurement goes on after the graph was added";
}

// Most of the curve's points lie inside the plot's y axis.
bool curveInsideYAxis(AnnotatedPlot *plot)
{
    double low = 0.0;
    double high = 0.0;
    plot->axisScale(QwtPlot::yLeft, low, high);
    size_t inside = 0;
    size_t total = 0;
    for (int channel : plot->curvesChannels()) {
        const IPlotData *data = plot->data(channel);
        for (size_t i = 0; data && i < data->dataSize(); ++i, ++total) {
            const double y = data->dataSample(static_cast<unsigned>(i)).y();
            if (y >= low && y <= high)
                ++inside;
        }
    }
    return total > 0 && inside > total / 2;
}

// Watts chosen on the settings page while the spectrum page measures, the page shown
// throughout or left and shown again: it goes on measuring, values, unit labels, y boxes
// and y axis in watts, the noise floor inside a linear and a logarithmic axis.
TEST_F(GridPagesTest, SpectrumPageGoesOnMeasuringInWatts)
{
    const Options stored = load_from_cache();
    GridView *grid = show(SpectrumView::createWidget(&window));
    auto *spectrum = dynamic_cast<PanoramaView *>(grid->getWidget(SpectrumPanoramaGrid));
    ASSERT_NE(spectrum, nullptr);
    AnnotatedPlot *plot = spectrum->plot();
    ParametersModel *results = spectrum->parametersTable()->model();
    ASSERT_NE(results, nullptr);
    PanelSettingsView settings;
    settings.setModel(&model, &drive);
    auto *powerUnits = settings.findChild<QComboBox *>("powerUnitsCombo");
    ASSERT_NE(powerUnits, nullptr);

    const double toneFrequency = model.info("sim_F")->state().doubleValue;
    auto toneMeasured = [&] {
        return !results->parameters().empty() &&
               std::abs(results->parameters().front().value - toneFrequency) < 0.01 * toneFrequency;
    };
    // The tone's amplitude: 0.5 V across 50 ohm is 2.5 mW.
    auto amplitudeInWatts = [&] {
        const std::vector<ParametersModel::Param> &values = results->parameters();
        return values.size() > 1 && values[1].scale.unitName() == "W" && values[1].value > 2e-3 &&
               values[1].value < 3e-3;
    };

    for (const bool leavePage : {false, true}) {
        SCOPED_TRACE(leavePage ? "page left for the settings page" : "page shown throughout");
        powerUnits->setCurrentIndex(0);
        ASSERT_TRUE(waitFor([&] { return model.isStartedCycle() && toneMeasured(); }, 5000));
        ASSERT_TRUE(waitFor([&] { return curveInsideYAxis(plot); }, 3000)) << "in dBm";

        if (leavePage)
            page->setActive(false);
        powerUnits->setCurrentIndex(2);
        if (leavePage)
            page->setActive(true);

        const bool measured = waitFor(
            [&] {
                return model.isStartedCycle() && toneMeasured() && amplitudeInWatts() &&
                       curveInsideYAxis(plot);
            },
            5000);
        EXPECT_TRUE(measured) << "F "
                              << (results->parameters().empty() ? 0.0 : results->parameters()[0].value)
                              << ", A "
                              << (results->parameters().size() > 1 ? results->parameters()[1].value : 0.0);
        EXPECT_TRUE(plot->unitLabelText().endsWith("W")) << plot->unitLabelText().toStdString();
        EXPECT_EQ(plot->yAxisMinDoubleSpinBox()->unitType(), UnitWatts);
        EXPECT_EQ(plot->yAxisMaxDoubleSpinBox()->unitType(), UnitWatts);
        for (const int linear : {0, 1}) {
            plot->onSetYaxisType(linear);
            EXPECT_TRUE(waitFor([&] { return curveInsideYAxis(plot); }, 3000)) << (linear ? "linear" : "log");
        }
    }
    powerUnits->setCurrentIndex(0);
    EXPECT_TRUE(
        waitFor([&] { return curveInsideYAxis(plot) && plot->unitLabelText().endsWith("dBm"); }, 3000))
        << plot->unitLabelText().toStdString();
    save_to_cache(stored);
    model.setOptions();
}

// The spectrum page's marker editors show the peak threshold and excursion in the power
// unit chosen on the settings page, with the engine's value and range in that unit.
TEST_F(GridPagesTest, SpectrumMarkerEditorsFollowThePowerUnit)
{
    const Options stored = load_from_cache();
    page.reset(static_cast<ContentWidgetBase *>(SpectrumView::createWidget(&window)));
    page->setModel(&model, &drive);
    // The settings panel builds its editors when the model announces the configuration.
    emit model.updateModel();
    QCoreApplication::processEvents();
    page->setActive(true);
    PanelSettingsView settings;
    settings.setModel(&model, &drive);
    auto *powerUnits = settings.findChild<QComboBox *>("powerUnitsCombo");
    ASSERT_NE(powerUnits, nullptr);
    auto editorOf = [this](const QString &key) -> DoubleSpinBoxSetting * {
        for (auto *editor : page->settingsWidget()->findChildren<DoubleSpinBoxSetting *>()) {
            if (model.getName(editor) == key)
                return editor;
        }
        return nullptr;
    };
    // The editor shows the unit, the value and the range the engine now gives its setting.
    auto followsEngine = [&](DoubleSpinBoxSetting *editor, const char *key, UnitType unit) {
        const signalAnalyzer::SettingHolder holder = model.info(key);
        const auto *setting = holder ? holder.get<signalAnalyzer::SettingDouble>() : nullptr;
        return setting && editor->unitType() == unit && editor->fixedValue() == setting->value() &&
               editor->maximum() == setting->high() && editor->minimum() == setting->low();
    };

    const struct
    {
        int powerUnit;
        UnitType unit;
    } cases[] = {{2, UnitWatts}, {1, UnitVolts}, {0, UnitDbm}};
    powerUnits->setCurrentIndex(0);
    ASSERT_TRUE(waitFor([&] { return model.isStartedCycle(); }, 5000));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.powerUnit);
        powerUnits->setCurrentIndex(c.powerUnit);
        for (const char *key : {"peak_threshold", "peak_excurse"}) {
            DoubleSpinBoxSetting *editor = editorOf(key);
            ASSERT_NE(editor, nullptr) << key;
            // The excursion is a ratio of levels: in dB in every unit.
            const UnitType unit = QString(key) == "peak_excurse" ? UnitDb : c.unit;
            EXPECT_TRUE(waitFor([&] { return followsEngine(editor, key, unit); }, 3000))
                << key << ": unit " << editor->unitType() << ", value " << editor->fixedValue();
        }
        // The reference level is a level too: the engine keeps it in dBm, the editor shows it
        // in the amplitude unit.
        DoubleSpinBoxSetting *reference = editorOf("ref_level");
        ASSERT_NE(reference, nullptr);
        const auto showsReference = [&] {
            const signalAnalyzer::SettingHolder holder = model.info("ref_level");
            const auto *setting = holder ? holder.get<signalAnalyzer::SettingDouble>() : nullptr;
            if (!setting || reference->unitType() != c.unit)
                return false;
            const double level =
                levelUnits::fromDbm(levelUnits::levelUnitOfOption(c.powerUnit), setting->value());
            return std::abs(reference->fixedValue() - level) <= 1e-6 * std::max(1e-9, std::abs(level)) &&
                   reference->text().endsWith(DoubleSpinBox::tr(c.powerUnit == 0   ? "dBm"
                                                                : c.powerUnit == 1 ? "V"
                                                                                   : "W"));
        };
        EXPECT_TRUE(waitFor(showsReference, 3000)) << "reference level: unit " << reference->unitType()
                                                   << ", shows " << reference->text().toStdString();
        EXPECT_TRUE(waitFor([&] { return model.isStartedCycle(); }, 5000)) << "measuring again";
    }
    save_to_cache(stored);
    model.setOptions();
}

// Three markers on the spectrum in dBm, the third a delta marker anchored where it stood;
// the amplitude unit switched to watts and back on the settings page. Every reading of a
// marker stays in one unit: the trace starts anew in the new unit, the delta's anchor reads
// it where it stood, and the marker on the tone reads the tone's level in that unit.
TEST_F(GridPagesTest, MarkersFollowAnAmplitudeUnitChange)
{
    const Options stored = load_from_cache();
    GridView *grid = show(SpectrumView::createWidget(&window));
    auto *spectrum = dynamic_cast<PanoramaView *>(grid->getWidget(SpectrumPanoramaGrid));
    ASSERT_NE(spectrum, nullptr);
    MarkerToolBarModel *markers = spectrum->markerModel();
    ASSERT_NE(markers, nullptr);
    ParametersModel *results = spectrum->parametersTable()->model();
    PanelSettingsView settings;
    settings.setModel(&model, &drive);
    auto *powerUnits = settings.findChild<QComboBox *>("powerUnitsCombo");
    ASSERT_NE(powerUnits, nullptr);
    powerUnits->setCurrentIndex(0);

    const double toneFrequency = model.info("sim_F")->state().doubleValue;
    ASSERT_TRUE(waitFor(
        [&] {
            return hasCurve(spectrum) && !results->parameters().empty() &&
                   std::abs(results->parameters().front().value - toneFrequency) < 0.01 * toneFrequency;
        },
        5000));
    // Peak lists reach the marker model with the ticks; the first marker goes to the tone.
    ASSERT_TRUE(waitFor(
        [&] {
            markers->onAddMarker();
            const bool onTone =
                markers->markers().front().isConnectedToPeak() &&
                std::abs(markers->markers().front().value().x() - toneFrequency) < 0.01 * toneFrequency;
            if (!onTone)
                markers->onHideMarkers();
            return onTone;
        },
        5000));
    markers->onAddMarker();
    markers->onAddMarker();
    markers->onSetActiveMarker(2);
    markers->onSetDistanceMarker(true);
    ASSERT_TRUE(markers->markers()[2].isDelta());
    ASSERT_TRUE(waitForTicks());

    const double toneDbm = markers->markers()[0].value().y();
    const QPointF anchorDbm = markers->markers()[2].currentState().refPosition;
    const double anchorWatts = 1e-3 * std::pow(10.0, anchorDbm.y() / 10.0);
    const double toneWatts = 1e-3 * std::pow(10.0, toneDbm / 10.0);

    powerUnits->setCurrentIndex(2);
    ASSERT_TRUE(waitFor(
        [&] { return model.isStartedCycle() && spectrum->plot()->unitLabelText().endsWith("W"); }, 5000));
    const auto anchor = [&] { return markers->markers()[2].currentState().refPosition; };
    EXPECT_TRUE(waitFor([&] { return std::abs(anchor().y() / anchorWatts - 1.0) < 0.1; }, 3000))
        << "anchor " << anchor().y() << " for " << anchorDbm.y() << " dBm";
    EXPECT_DOUBLE_EQ(anchor().x(), anchorDbm.x());
    const auto toneInWatts = [&] {
        const double y = markers->markers()[0].value().y();
        return std::abs(y / toneWatts - 1.0) < 0.1;
    };
    EXPECT_TRUE(waitFor(toneInWatts, 3000))
        << "marker 1 at " << markers->markers()[0].value().y() << " W, tone " << toneWatts << " W";
    EXPECT_FALSE(waitFor([&] { return !markers->markers()[0].isConnectedToPeak(); }, 1500))
        << "marker 1 lost the tone's peak";
    // Both ends of the delta are levels in watts now: their difference is below the tone's.
    EXPECT_LT(std::abs(markers->markers()[2].value().y()), 2 * toneWatts)
        << markers->markers()[2].yValueStr().toStdString();

    powerUnits->setCurrentIndex(0);
    ASSERT_TRUE(waitFor(
        [&] { return model.isStartedCycle() && spectrum->plot()->unitLabelText().endsWith("dBm"); }, 5000));
    EXPECT_TRUE(waitFor([&] { return std::abs(anchor().y() - anchorDbm.y()) < 0.5; }, 3000))
        << "anchor " << anchor().y() << " for " << anchorDbm.y() << " dBm";
    EXPECT_TRUE(waitFor([&] { return std::abs(markers->markers()[0].value().y() - toneDbm) < 1.0; }, 3000))
        << "marker 1 at " << markers->markers()[0].value().y() << " dBm, tone " << toneDbm << " dBm";
    save_to_cache(stored);
    model.setOptions();
}

} // namespace
