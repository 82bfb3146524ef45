// What the operator sets is what the screen shows, on the engine's simulator: peak search
// settings across amplitude units, the reference level and the level axis, a graph's y
// range across pages and saving, and the time windows of the demodulation graphs.
#include "grid_page_fixture.h"

#include "base/applicationoptions.h"
#include "base/iplotdata.h"
#include "base/translationloader.h"
#include "controls/doublespinboxsetting.h"
#include "mathHelpers.h"
#include "pages/demodulation_osc_view.h"
#include "pages/grid_view.h"
#include "pages/grid_widget_factory.h"
#include "pages/iq_view.h"
#include "pages/modulation_view.h"
#include "pages/panorama_view.h"
#include "pages/parameters_table.h"
#include "pages/spectrum_view.h"
#include "plots/annotatedplot.h"
#include "plots/marker_data.h"
#include "plots/markerstable.h"
#include "plots/markertoolbarmodel.h"
#include "plots/measurementstable.h"
#include "plots/plotdoublespinbox.h"
#include "plots/plotmodel.h"
#include "plots/spectrumplot.h"

#include <QFile>
#include <QFontMetrics>

#include <qwt_plot.h>
#include <qwt_plot_marker.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

using signalAnalyzer::UnitsConverter;

class DisplaySettingsTest : public GridPageFixture
{
protected:
    void SetUp() override
    {
        GridPageFixture::SetUp();
        m_storedOptions = load_from_cache();
    }
    void TearDown() override
    {
        GridPageFixture::TearDown();
        save_to_cache(m_storedOptions);
        model.setOptions();
    }

    // As the settings page does with its amplitude unit box.
    void setPowerUnit(int unit)
    {
        Options options = load_from_cache();
        options.power_unit = unit;
        save_to_cache(options);
        model.setOptions();
    }
    // Stop, as its button stops the measurement: the page reads nothing more until the next start.
    void stopAsTheOperatorDoes()
    {
        emit drive.stopCommand();
        QCoreApplication::processEvents();
    }
    // The engine's setting, once the edits on their way are written.
    const signalAnalyzer::SettingDouble *engineSetting(const char *name)
    {
        EXPECT_TRUE(testsupport::settingsWritten(model));
        m_holder = model.info(name);
        return m_holder ? m_holder.get<signalAnalyzer::SettingDouble>() : nullptr;
    }
    // The page's settings editor of an engine setting.
    DoubleSpinBoxSetting *editorOf(const QString &name)
    {
        for (auto *editor : page->settingsWidget()->findChildren<DoubleSpinBoxSetting *>()) {
            if (model.getName(editor) == name)
                return editor;
        }
        return nullptr;
    }
    // The plot beside the markers table keeps the width it needs; its axis editors, the
    // readings row under the page and the table's readings show whole.
    static void expectRoomBesideMarkersTable(PanoramaView *spectrum)
    {
        const auto whole = [](QWidget *widget) {
            return widget->isVisible() && widget->visibleRegion().boundingRect() == widget->rect();
        };
        auto *plot = dynamic_cast<SpectrumPlot *>(spectrum->plot());
        ASSERT_NE(plot, nullptr);
        EXPECT_GE(plot->width(), plot->minimumSizeHint().width()) << "the table takes the plot's room";
        for (QWidget *editor :
             {static_cast<QWidget *>(plot->xLowEditor()), static_cast<QWidget *>(plot->xHighEditor())})
            EXPECT_TRUE(whole(editor))
                << editor->objectName().toStdString() << " " << editor->visibleRegion().boundingRect().width()
                << " of " << editor->width();
        ParametersTable *readings = spectrum->parametersTable();
        ASSERT_NE(readings, nullptr);
        EXPECT_TRUE(whole(readings)) << readings->visibleRegion().boundingRect().width() << " of "
                                     << readings->width();
        MarkersTable *table = spectrum->markersTable();
        EXPECT_TRUE(whole(table)) << table->visibleRegion().boundingRect().width() << " of "
                                  << table->width();
        const QFontMetrics metrics(table->font());
        for (int column = 0; column < table->model()->columnCount(); ++column) {
            for (int row = 0; row < table->model()->rowCount(); ++row) {
                const QString text = table->model()->index(row, column).data().toString().trimmed();
                EXPECT_GE(table->columnWidth(column), metrics.horizontalAdvance(text)) << text.toStdString();
            }
        }
    }
    static std::pair<double, double> yAxis(const AnnotatedPlot *plot)
    {
        double low = 0.0;
        double high = 0.0;
        plot->axisScale(QwtPlot::yLeft, low, high);
        return {low, high};
    }
    // The highest point of the plot's curves, and the x range of their points.
    static double curveMaximum(const AnnotatedPlot *plot)
    {
        double top = -HUGE_VAL;
        for (int channel : plot->curvesChannels()) {
            const IPlotData *data = plot->data(channel);
            for (unsigned i = 0; data && i < data->dataSize(); ++i)
                top = std::max(top, data->dataSample(i).y());
        }
        return top;
    }
    static bool hasCurve(MarkerContentWidgetBase *graph) { return GridPageFixture::hasCurve(graph->plot()); }

    Options m_storedOptions;
    signalAnalyzer::SettingHolder m_holder;
};

double levelIn(int powerUnit, double dbm)
{
    if (powerUnit == 1)
        return UnitsConverter::dbm2volt(dbm);
    if (powerUnit == 2)
        return UnitsConverter::dbm2watt(dbm);
    return dbm;
}

// The operator's peak threshold goes through a trip to volts or watts and back on the
// road through the pages (each page keeps and restores its own engine settings) and
// through a save read back in another unit: it reads the same level in every unit. The
// excursion, a ratio of levels, reads in dB in every unit and keeps the operator's value;
// an excursion saved by an earlier version in volts (a difference of volts, no ratio)
// becomes the default. Peak search finds the tone afterwards.
TEST_F(DisplaySettingsTest, PeakSearchLevelsSurviveAnAmplitudeUnitTrip)
{
    GridView *grid = show(SpectrumView::createWidget(&window));
    auto *spectrum = dynamic_cast<PanoramaView *>(grid->getWidget(SpectrumPanoramaGrid));
    ASSERT_NE(spectrum, nullptr);
    MarkerToolBarModel *markers = spectrum->markerModel();
    ASSERT_NE(markers, nullptr);
    // The settings panel builds its editors when the model announces the configuration.
    emit model.updateModel();
    QCoreApplication::processEvents();
    const double operatorThreshold = -80.0;
    const double operatorExcursion = 10.0;
    model.updateSetting<double>("peak_threshold", operatorThreshold);
    model.updateSetting<double>("peak_excurse", operatorExcursion);
    ASSERT_DOUBLE_EQ(engineSetting("peak_threshold")->value(), operatorThreshold);

    const auto expectLevels = [&](int unit, const char *unitText, double excursionDb) {
        const auto *threshold = engineSetting("peak_threshold");
        ASSERT_NE(threshold, nullptr);
        EXPECT_EQ(threshold->unit(), unitText);
        EXPECT_NEAR(threshold->value() / levelIn(unit, operatorThreshold), 1.0, 1e-9)
            << unitText << ": " << threshold->value();
        const auto *excursion = engineSetting("peak_excurse");
        ASSERT_NE(excursion, nullptr);
        EXPECT_EQ(excursion->unit(), "dB") << unitText;
        EXPECT_DOUBLE_EQ(excursion->value(), excursionDb) << unitText;
        // The side bar's editor says so too.
        DoubleSpinBoxSetting *editor = editorOf("peak_excurse");
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(
            waitFor([&] { return editor->unitType() == UnitDb && editor->text().endsWith(" dB"); }, 3000))
            << unitText << ": " << editor->text().toStdString();
        EXPECT_DOUBLE_EQ(editor->value(), excursionDb) << unitText;
    };
    const double toneFrequency = model.info("sim_F")->state().doubleValue;
    const auto findsTheTone = [&] {
        return waitFor(
            [&] {
                markers->onAddMarker();
                const MarkerData &first = markers->markers().front();
                const bool onTone = first.isConnectedToPeak() &&
                                    std::abs(first.value().x() - toneFrequency) < 0.01 * toneFrequency;
                if (!onTone)
                    markers->onHideMarkers();
                return onTone;
            },
            5000);
    };

    const struct
    {
        int unit;
        const char *text;
    } trips[] = {{1, "V"}, {2, "W"}};
    for (const auto &trip : trips) {
        SCOPED_TRACE(trip.text);
        page->setActive(false);
        setPowerUnit(trip.unit);
        page->setActive(true);
        expectLevels(trip.unit, trip.text, operatorExcursion);
        EXPECT_TRUE(findsTheTone()) << "peak search in " << trip.text;
        markers->onHideMarkers();

        page->setActive(false);
        setPowerUnit(0);
        page->setActive(true);
        expectLevels(0, "dBm", operatorExcursion);
        EXPECT_TRUE(findsTheTone()) << "peak search after the trip";
        markers->onHideMarkers();
    }

    // Saved in volts, read back when the program starts in dBm: the excursion in dB stays.
    page->setActive(false);
    setPowerUnit(1);
    page->setActive(true);
    page->setActive(false);
    VariantHash saved = model.serialize();
    setPowerUnit(0);
    model.updateSetting<double>("peak_threshold", -30.0);
    ASSERT_TRUE(model.deserialize(saved));
    page->setActive(true);
    expectLevels(0, "dBm", operatorExcursion);

    // The same save as an earlier version wrote it, its excursion a difference of volts.
    page->setActive(false);
    ASSERT_TRUE(saved.contains("peakExcursionUnit"));
    saved.remove("peakExcursionUnit");
    model.updateSetting<double>("peak_threshold", -30.0);
    ASSERT_TRUE(model.deserialize(saved));
    page->setActive(true);
    expectLevels(0, "dBm", engineSetting("peak_excurse")->defaultValue());
}

// In volts and watts the reference level of the side bar reads and takes the amplitude
// unit, like the box above the level axis; the engine keeps it in dBm, and the arrows move
// it by the engine's step in dB.
TEST_F(DisplaySettingsTest, SideBarReferenceLevelIsInTheAmplitudeUnit)
{
    GridView *grid = show(SpectrumView::createWidget(&window));
    auto *spectrum = dynamic_cast<PanoramaView *>(grid->getWidget(SpectrumPanoramaGrid));
    ASSERT_NE(spectrum, nullptr);
    AnnotatedPlot *plot = spectrum->plot();
    emit model.updateModel();
    QCoreApplication::processEvents();
    model.updateSetting<double>("ref_level", 10.0);
    ASSERT_TRUE(waitFor([&] { return model.isStartedCycle() && hasCurve(spectrum); }, 5000));
    DoubleSpinBoxSetting *reference = editorOf("ref_level");
    ASSERT_NE(reference, nullptr);

    const struct
    {
        int unit;
        UnitType type;
        const char *typed; // an entry with its unit, as the operator types it
        double typedDbm;   // the level it stands for
    } units[] = {{1, UnitVolts, "500 mV", 10.0 * std::log10(0.25 / UnitsConverter::inputResistance()) + 30.0},
                 {2, UnitWatts, "2 mW", 10.0 * std::log10(2.0)},
                 {0, UnitDbm, "-3", -3.0}};
    for (const auto &u : units) {
        SCOPED_TRACE(u.typed);
        setPowerUnit(u.unit);
        const double shown = levelIn(u.unit, engineSetting("ref_level")->value());
        EXPECT_TRUE(waitFor(
            [&] {
                return reference->unitType() == u.type && std::abs(reference->value() / shown - 1.0) < 1e-3;
            },
            5000))
            << "unit " << reference->unitType() << ", shows " << reference->text().toStdString()
            << ", wanted " << shown;

        reference->setFocus();
        reference->selectAll();
        QTest::keyClicks(reference, u.typed);
        QTest::keyClick(reference, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_NEAR(engineSetting("ref_level")->value(), u.typedDbm, 1e-3);
        EXPECT_NEAR(yAxis(plot).second / levelIn(u.unit, u.typedDbm), 1.0, 1e-3)
            << "axis top " << yAxis(plot).second;
        EXPECT_NEAR(plot->yAxisMaxDoubleSpinBox()->value() / reference->value(), 1.0, 1e-3);

        const double step = engineSetting("ref_level")->increment();
        const double before = engineSetting("ref_level")->value();
        reference->stepBy(-1);
        QCoreApplication::processEvents();
        EXPECT_NEAR(engineSetting("ref_level")->value(), before - step, 1e-3);
    }
    model.updateSetting<double>("ref_level", 0.0);
}

// The reference level and the top of the level axis are one value: either control moves
// the axis once the engine has the level (the axis box at once) and the other control
// follows, measuring or stopped.
TEST_F(DisplaySettingsTest, ReferenceLevelAndAxisTopAreOneValue)
{
    GridView *grid = show(SpectrumView::createWidget(&window));
    auto *spectrum = dynamic_cast<PanoramaView *>(grid->getWidget(SpectrumPanoramaGrid));
    ASSERT_NE(spectrum, nullptr);
    AnnotatedPlot *plot = spectrum->plot();
    emit model.updateModel();
    QCoreApplication::processEvents();
    DoubleSpinBoxSetting *reference = editorOf("ref_level");
    ASSERT_NE(reference, nullptr);
    ASSERT_TRUE(waitFor([&] { return model.isStartedCycle() && hasCurve(spectrum); }, 5000));

    const struct
    {
        bool measuring;
        bool fromAxisBox;
        double level;
    } cases[] = {{true, false, 10.0},
                 {true, false, -20.0},
                 {true, true, 5.0},
                 {false, false, -10.0},
                 {false, true, 15.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(
            QString("%1 %2 %3")
                .arg(c.measuring ? "measuring" : "stopped", c.fromAxisBox ? "axis box" : "reference editor")
                .arg(c.level)
                .toStdString());
        if (!c.measuring && model.isStarted())
            stopAsTheOperatorDoes();
        if (c.fromAxisBox)
            plot->yAxisMaxDoubleSpinBox()->setValue(c.level);
        else
            reference->setValue(c.level);
        ASSERT_TRUE(testsupport::settingsWritten(model));
        EXPECT_DOUBLE_EQ(yAxis(plot).second, c.level);
        EXPECT_DOUBLE_EQ(plot->yAxisMaxDoubleSpinBox()->value(), c.level);
        EXPECT_DOUBLE_EQ(reference->value(), c.level);
        EXPECT_DOUBLE_EQ(engineSetting("ref_level")->value(), c.level);
        EXPECT_LT(yAxis(plot).first, c.level);
    }
}

// A change of amplitude unit restarts the trace, also with the measurement stopped: nothing of
// the former trace is drawn or read, so the markers show no level and no symbol. The next trace
// stands each at its own level in the new unit, its symbol on the new axis and its reading in
// the plot's corner.
TEST_F(DisplaySettingsTest, StoppedMarkersReadNothingOfTheFormerTraceInANewUnitAndStandOnTheNext)
{
    GridView *grid = show(SpectrumView::createWidget(&window));
    auto *spectrum = dynamic_cast<PanoramaView *>(grid->getWidget(SpectrumPanoramaGrid));
    ASSERT_NE(spectrum, nullptr);
    AnnotatedPlot *plot = spectrum->plot();
    MarkerToolBarModel *markers = spectrum->markerModel();
    ASSERT_TRUE(waitFor([&] { return model.isStartedCycle() && hasCurve(spectrum); }, 5000));
    markers->onAddMarker();
    markers->onSetMarkerToPeak();
    markers->onAddMarker();
    ASSERT_TRUE(waitForTicks());
    ASSERT_EQ(markers->markersCount(), 2);
    stopAsTheOperatorDoes();

    const struct
    {
        int unit;
        const char *text;
    } units[] = {{1, "V"}, {0, "dBm"}, {2, "W"}};
    for (const auto &u : units) {
        SCOPED_TRACE(u.text);
        setPowerUnit(u.unit);
        ASSERT_TRUE(testsupport::settingsWritten(model));
        QCoreApplication::processEvents();
        ASSERT_FALSE(model.isStarted());
        ASSERT_TRUE(plot->unitLabelText().endsWith(u.text)) << plot->unitLabelText().toStdString();
        EXPECT_FALSE(hasCurve(spectrum)) << "the former trace is drawn on the new axis";
        for (size_t slot = 0; slot < 2; ++slot) {
            EXPECT_TRUE(std::isnan(markers->markers().at(slot).value().y())) << "marker " << slot + 1;
            const QwtPlotMarker *symbol = plot->markerPair(static_cast<int>(slot)).main;
            EXPECT_TRUE(symbol == nullptr || !symbol->isVisible()) << "marker " << slot + 1;
        }
    }

    emit drive.startCommand();
    const auto levelsRead = [&] {
        for (size_t slot = 0; slot < 2; ++slot) {
            if (std::isnan(markers->markers().at(slot).value().y()))
                return false;
        }
        return true;
    };
    const auto state = [&] {
        std::ostringstream text;
        text << "cycle " << model.isStartedCycle() << ", curve " << hasCurve(spectrum);
        for (const MarkerData &marker : markers->markers())
            text << "; marker at " << marker.value().x() << " reads " << marker.value().y() << ", behaviour "
                 << marker.behaviour() << ", on a peak " << marker.isConnectedToPeak() << ", awaits a trace "
                 << marker.awaitsTrace() << ", enabled " << marker.isEnabled();
        return text.str();
    };
    ASSERT_TRUE(waitFor([&] { return model.isStartedCycle() && hasCurve(spectrum) && levelsRead(); }, 10000))
        << state();
    ASSERT_TRUE(waitForTicks());
    const QString corner = plot->measurementsTable()->text().text();
    for (size_t slot = 0; slot < 2; ++slot) {
        const double level = markers->markers().at(slot).value().y();
        const QwtPlotMarker *symbol = plot->markerPair(static_cast<int>(slot)).main;
        ASSERT_NE(symbol, nullptr);
        EXPECT_TRUE(symbol->isVisible()) << "marker " << slot + 1;
        EXPECT_NEAR(symbol->value().y(), level, std::abs(level) * 1e-9) << "marker " << slot + 1;
        const QString reading = markers->markers().at(slot).yValueStr().trimmed();
        EXPECT_TRUE(corner.contains(reading)) << reading.toStdString() << " in\n" << corner.toStdString();
    }
}

// In volts and watts the level axis runs up to the reference level in that unit, and the
// tone stands inside it, well above the bottom.
TEST_F(DisplaySettingsTest, LevelAxisFollowsTheReferenceLevelInVoltsAndWatts)
{
    GridView *grid = show(SpectrumView::createWidget(&window));
    auto *spectrum = dynamic_cast<PanoramaView *>(grid->getWidget(SpectrumPanoramaGrid));
    ASSERT_NE(spectrum, nullptr);
    AnnotatedPlot *plot = spectrum->plot();
    const double level = 10.0;
    model.updateSetting<double>("ref_level", level);
    ASSERT_TRUE(waitFor([&] { return model.isStartedCycle() && hasCurve(spectrum); }, 5000));

    const struct
    {
        int unit;
        const char *text;
    } units[] = {{1, "V"}, {2, "W"}, {0, "dBm"}};
    for (const auto &u : units) {
        SCOPED_TRACE(u.text);
        setPowerUnit(u.unit);
        const double top = levelIn(u.unit, level);
        const auto toneShown = [&] {
            const auto axis = yAxis(plot);
            const double tone = curveMaximum(plot);
            return std::abs(axis.second / top - 1.0) < 0.01 && tone <= axis.second &&
                   tone > axis.first + 0.1 * (axis.second - axis.first);
        };
        EXPECT_TRUE(waitFor([&] { return plot->unitLabelText().endsWith(u.text) && toneShown(); }, 5000))
            << "axis " << yAxis(plot).first << " .. " << yAxis(plot).second << ", top wanted " << top
            << ", tone " << curveMaximum(plot) << ", unit " << plot->unitLabelText().toStdString();
    }
    model.updateSetting<double>("ref_level", 0.0);
}

// Each entry typed into the box above the level axis applies at once in every amplitude
// unit: the axis top is the typed value and the reference level its level in dBm. In watts
// the values are small against the box's two shown decimals; no entry may lag behind.
TEST_F(DisplaySettingsTest, TypedAxisTopAppliesAtOnceInEveryUnit)
{
    GridView *grid = show(SpectrumView::createWidget(&window));
    auto *spectrum = dynamic_cast<PanoramaView *>(grid->getWidget(SpectrumPanoramaGrid));
    ASSERT_NE(spectrum, nullptr);
    AnnotatedPlot *plot = spectrum->plot();
    model.updateSetting<double>("ref_level", 5.0);
    ASSERT_TRUE(waitFor([&] { return model.isStartedCycle() && hasCurve(spectrum); }, 5000));

    const struct
    {
        int unit;
        const char *text;
        double entries[3]; // in the unit without prefix
    } units[] = {{2, "W", {1e-3, 2e-3, 3e-3}}, {1, "V", {0.5, 0.2, 0.3}}, {0, "dBm", {1, 2, -3}}};
    for (const auto &u : units) {
        setPowerUnit(u.unit);
        ASSERT_TRUE(waitFor([&] { return plot->unitLabelText().endsWith(u.text); }, 5000)) << u.text;
        DoubleSpinBoxSetting *box = plot->yAxisMaxDoubleSpinBox();
        for (double entry : u.entries) {
            // A number without a unit, read in the unit without a prefix whatever the box shows.
            const QString typed = QString::number(entry);
            SCOPED_TRACE(std::string(u.text) + " " + typed.toStdString());
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, typed);
            QTest::keyClick(box, Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_NEAR(yAxis(plot).second / entry, 1.0, 1e-6) << "axis top " << yAxis(plot).second;
            EXPECT_NEAR(box->value() / entry, 1.0, 1e-6);
            const double watts = u.unit == 2 ? entry : entry * entry / UnitsConverter::inputResistance();
            const double dbm = u.unit == 0 ? entry : 10.0 * std::log10(watts) + 30.0;
            EXPECT_NEAR(engineSetting("ref_level")->value(), dbm, 1e-6);
        }
    }
    model.updateSetting<double>("ref_level", 0.0);
}

// On a 1280 x 800 screen the spectrum page (beside the side bar) is some 930 pixels wide.
// With four markers and their table open, in either theme and language, the table leaves
// the plot room: the plot keeps the width it needs, the axis editors under it and the
// readings row under the page stay whole, and so do the table's own readings. Also once a
// narrowed span leaves markers outside it, whose reading is the table's longest.
TEST_F(DisplaySettingsTest, MarkersTableLeavesAxisAndReadingsWholeOnA1280Screen)
{
    const double span = engineSetting("Fspan")->value();
    for (const char *sheet : {":/stylesheets/light_large.theme", ":/stylesheets/dark_large.theme"}) {
        for (const char *language : {"en", "ru"}) {
            SCOPED_TRACE(std::string(sheet) + ", " + language);
            TranslationLoader::instance()->load(QString::fromLatin1(language));
            QFile file(sheet);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
            window.setStyleSheet(QString::fromUtf8(file.readAll()));
            GridView *grid = show(SpectrumView::createWidget(&window));
            // The page's own span, narrowed below in the run before.
            model.updateSetting<double>("Fspan", span);
            auto *spectrum = dynamic_cast<PanoramaView *>(grid->getWidget(SpectrumPanoramaGrid));
            ASSERT_NE(spectrum, nullptr);
            grid->setParent(&window);
            grid->setGeometry(0, 0, 930, 690);
            grid->show();
            window.resize(930, 690);
            window.show();
            ASSERT_TRUE(waitFor([&] { return hasCurve(spectrum); }, 5000));
            MarkerToolBarModel *markers = spectrum->markerModel();
            for (int i = 0; i < 4; ++i)
                markers->onAddMarker();
            QCoreApplication::processEvents();
            if (!spectrum->markersTable()->isVisible())
                markers->onShowMarkersTable(); // as the tool bar's table button
            ASSERT_TRUE(waitFor([&] { return spectrum->markersTable()->isVisible(); }, 2000));
            ASSERT_TRUE(waitForTicks()); // a few ticks of readings
            expectRoomBesideMarkersTable(spectrum);

            // The last marker typed to a place of its own, then a span narrowed around the
            // tone: that marker stands outside it.
            MarkersTable *table = spectrum->markersTable();
            QAbstractItemModel *rows = table->model();
            ASSERT_TRUE(rows->setData(rows->index(rows->rowCount() - 1, 1), 57.5e6, Qt::EditRole));
            model.updateSetting<double>("Fspan", 5e3);
            const QString outside = QCoreApplication::translate("MarkerData", "outside the span");
            const auto readsOutside = [&] {
                for (int row = 0; row < rows->rowCount(); ++row)
                    if (rows->index(row, 2).data().toString().trimmed() == outside)
                        return true;
                return false;
            };
            EXPECT_TRUE(waitFor(readsOutside, 8000));
            ASSERT_TRUE(waitForTicks());
            expectRoomBesideMarkersTable(spectrum);

            page->setActive(false);
            page.reset();
            GridWidgetFactory::clearWidgets();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    TranslationLoader::instance()->load(QStringLiteral("en"));
    model.updateSetting<double>("Fspan", span);
}

// The FM graph's y range set by the operator stays when its page is left and shown again,
// and comes back from the saved settings with the graph.
TEST_F(DisplaySettingsTest, GraphYRangeKeptAcrossPagesAndSaving)
{
    GridView *grid = show(ModulationView::createWidget(&window));
    grid->onAddGridWidgetClicked(FmDemodulationGrid);
    auto *fm = dynamic_cast<DemodulationOscView *>(grid->getWidget(FmDemodulationGrid));
    ASSERT_NE(fm, nullptr);
    ASSERT_TRUE(waitFor([&] { return hasCurve(fm); }, 5000));
    fm->plot()->setYaxisScale(-1e5, 1e5);

    const auto rangeKept = [](MarkerContentWidgetBase *graph) {
        const auto axis = yAxis(graph->plot());
        const PlotModelInterface *plotModel = graph->plotModel();
        return axis.first == -1e5 && axis.second == 1e5 && plotModel->yLow() == -1e5 &&
               plotModel->yHigh() == 1e5;
    };
    page->setActive(false);
    page->setActive(true);
    EXPECT_TRUE(waitFor([&] { return hasCurve(fm); }, 5000));
    EXPECT_TRUE(rangeKept(fm)) << yAxis(fm->plot()).first << " .. " << yAxis(fm->plot()).second;

    const VariantHash saved = model.serialize();
    page->setActive(false);
    page.reset();
    GridWidgetFactory::clearWidgets();
    ASSERT_TRUE(model.deserialize(saved));
    GridView *again = show(ModulationView::createWidget(&window));
    auto *restored = dynamic_cast<DemodulationOscView *>(again->getWidget(FmDemodulationGrid));
    ASSERT_NE(restored, nullptr) << "the FM graph is in the saved layout";
    EXPECT_TRUE(waitFor([&] { return hasCurve(restored); }, 5000));
    EXPECT_TRUE(rangeKept(restored)) << yAxis(restored->plot()).first << " .. "
                                     << yAxis(restored->plot()).second;
}

// The time graphs open on windows with the signal in them, also when the demodulation
// filter settles for longer than the shortest record the windows were first fitted to.
TEST_F(DisplaySettingsTest, TimeGraphsOpenOnWindowsWithTheSignal)
{
    const struct
    {
        const char *page;
        IContentWidget *(*create)(QWidget *);
        QList<GridWidgetType> graphs;
    } pages[] = {
        {"modulation",
         &ModulationView::createWidget,
         {AmDemodulationGrid, FmDemodulationGrid, PmDemodulationGrid}},
        {"IQ", &IQview::createWidget, {IqSignalGrid}},
    };
    for (const auto &p : pages) {
        SCOPED_TRACE(p.page);
        GridView *grid = show(p.create(&window));
        // A record of 3 ms: the demodulation filter settles over its first 5 %, longer than
        // the record of 60 us the windows were first fitted to.
        model.updateSetting<double>("RBW", 2e3);
        for (GridWidgetType type : p.graphs) {
            if (!grid->getWidget(type))
                grid->onAddGridWidgetClicked(type);
            auto *graph = dynamic_cast<DemodulationOscView *>(grid->getWidget(type));
            ASSERT_NE(graph, nullptr) << type;
            EXPECT_TRUE(waitFor([&] { return hasCurve(graph); }, 8000))
                << gridWidgetTypeName(type).toStdString() << ": window " << graph->plotModel()->xLow()
                << " .. " << graph->plotModel()->xHigh() << " s";
        }
        page->setActive(false);
        page.reset();
        GridWidgetFactory::clearWidgets();
    }
}

// Preset brings the engine's defaults back, time windows included: the demodulation graphs
// show the signal again, the AM graph as well.
TEST_F(DisplaySettingsTest, TimeGraphsShowTheSignalAfterPreset)
{
    GridView *grid = show(ModulationView::createWidget(&window));
    model.updateSetting<double>("RBW", 2e3);
    const QList<GridWidgetType> graphs{AmDemodulationGrid, FmDemodulationGrid, PmDemodulationGrid};
    for (GridWidgetType type : graphs) {
        if (!grid->getWidget(type))
            grid->onAddGridWidgetClicked(type);
        auto *graph = dynamic_cast<DemodulationOscView *>(grid->getWidget(type));
        ASSERT_NE(graph, nullptr) << type;
        ASSERT_TRUE(waitFor([&] { return hasCurve(graph); }, 8000)) << gridWidgetTypeName(type).toStdString();
    }
    model.onPreset();
    QCoreApplication::processEvents();
    for (GridWidgetType type : graphs) {
        auto *graph = dynamic_cast<DemodulationOscView *>(grid->getWidget(type));
        graph->plot()->resetData();
    }
    for (GridWidgetType type : graphs) {
        auto *graph = dynamic_cast<DemodulationOscView *>(grid->getWidget(type));
        EXPECT_TRUE(waitFor([&] { return hasCurve(graph); }, 8000))
            << gridWidgetTypeName(type).toStdString() << " after Preset: window "
            << graph->plotModel()->xLow() << " .. " << graph->plotModel()->xHigh() << " s";
    }
}

} // namespace
