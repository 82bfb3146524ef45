// Markers of the spectrum page on the engine's simulator, driven through the marker tool
// bar, the markers table and the span and centre fields under the plot, as the operator
// does: new markers after a span change, deleted delta markers, peaks near the span's edge,
// the level a marker on a peak reads, and the readings under the plot in every hold mode.
#include "grid_page_fixture.h"
#include "marker_tool_bar_action.h"

#include "base/applicationoptions.h"
#include "controls/doublespinbox.h"
#include "engine/parametersmodel.h"
#include "pages/grid_view.h"
#include "pages/panorama_view.h"
#include "pages/parameters_table.h"
#include "pages/spectrum_view.h"
#include "plots/marker_data.h"
#include "plots/markerstable.h"
#include "plots/markertoolbar.h"
#include "plots/markertoolbarmodel.h"
#include "plots/plotdoublespinbox.h"
#include "plots/spectrumplot.h"

#include "chartpane.h"
#include "columnreducedcurve.h"

#include <QAction>
#include <QComboBox>
#include <QToolTip>
#include <qwt_scale_map.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

class SpectrumMarkersTest : public GridPageFixture
{
protected:
    void SetUp() override
    {
        GridPageFixture::SetUp();
        if (HasFatalFailure())
            return;
        GridView *grid = show(SpectrumView::createWidget(&window));
        spectrum = dynamic_cast<PanoramaView *>(grid->getWidget(SpectrumPanoramaGrid));
        ASSERT_NE(spectrum, nullptr);
        markers = spectrum->markerModel();
        ASSERT_NE(markers, nullptr);
        plot = dynamic_cast<SpectrumPlot *>(spectrum->plot());
        ASSERT_NE(plot, nullptr);
        results = spectrum->parametersTable()->model();
        ASSERT_NE(results, nullptr);
        tone = model.info("sim_F")->state().doubleValue;
        modulation = model.info("sim_Fmodulation")->state().doubleValue;
        ASSERT_TRUE(waitFor([&] { return std::abs(readout("F") - tone) < 0.001 * tone; }, 5000))
            << "F " << readout("F") << " for the tone at " << tone;
    }

    // A scalar of the results table under the plot, by its title.
    double readout(const QString &title) const
    {
        for (const ParametersModel::Param &p : results->parameters()) {
            if (p.title == title)
                return p.value;
        }
        return NAN;
    }
    void trigger(const char *text)
    {
        QAction *button = action(text);
        ASSERT_NE(button, nullptr) << "no action " << text;
        ASSERT_TRUE(button->isEnabled()) << text;
        button->trigger();
    }
    // What the engine holds once the edits on their way are written: before that the model
    // answers with the edit for the setting edited and the former span's values for the others.
    double engineValue(const char *setting)
    {
        EXPECT_TRUE(testsupport::settingsWritten(model));
        return model.info(setting)->state().doubleValue;
    }
    // Types a frequency into an editor under the plot and waits for the engine's new span and
    // the trace over it: the published spectrum runs from the bin at or below the span's start
    // to the bin at or beyond its stop, a bin more when that makes the count of bins even.
    void type(PlotDoubleSpinBox *editor, double hertz)
    {
        const char *setting = editor == plot->spanEditor() ? "Fspan" : "Fcenter";
        editor->setValue(hertz);
        // Until the engine has taken the edit, the span and the trace are the former ones.
        ASSERT_TRUE(testsupport::settingsWritten(model)) << "the edit on its way to the engine";
        ASSERT_TRUE(waitFor(
            [&] {
                if (std::abs(engineValue(setting) - hertz) > 1.0)
                    return false;
                const double low = engineValue("F0");
                const double high = engineValue("F1");
                const IPlotData *data = plot->data(plot->curvesChannels().value(0, 1));
                if (!model.isStartedCycle() || !data || data->dataSize() <= 2)
                    return false;
                const double first = data->dataSample(0).x();
                const double last = data->dataSample(unsigned(data->dataSize() - 1)).x();
                const double bin = data->dataSample(1).x() - first;
                return first <= low + 1.0 && first > low - bin && last >= high - 1.0 &&
                       last < high + 2.0 * bin;
            },
            // At a resolution of 1 kHz the first record at the new span may take several
            // seconds on a busy machine (see FrequencyReadsTheSameInEveryHoldMode).
            20000))
            << "the trace over the new span";
    }
    // Adds the first marker once the peak lists have reached the marker model, as an
    // operator waits for the trace before pressing the button.
    void addFirstMarkerOnTheTone()
    {
        ASSERT_TRUE(waitFor(
            [&] {
                trigger("add new marker");
                const MarkerData &first = markers->markers().front();
                const bool onTone =
                    first.isConnectedToPeak() && std::abs(first.value().x() - tone) < 0.1 * modulation;
                if (!onTone)
                    trigger("hide all markers");
                return onTone;
            },
            5000))
            << "no marker found the tone";
    }
    // Types into a marker's frequency cell of the markers table and presses Enter, as the
    // operator edits it.
    void typeIntoMarkerCell(int row, const QString &text)
    {
        MarkersTable *table = spectrum->markersTable();
        showWindow();
        ASSERT_TRUE(table->isVisible());
        const QModelIndex cell = table->model()->index(row, 1);
        table->setCurrentIndex(cell);
        table->edit(cell);
        auto *editor = table->findChild<DoubleSpinBox *>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    void showWindow()
    {
        if (window.isVisible())
            return;
        window.resize(1280, 800);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Three markers, the table shown by itself, the first marker (on the tone) picked in it.
    void threeMarkersTheFirstPicked()
    {
        // The model announces its settings, as after a scheme's loading: the plot names its x
        // unit to the markers and their table.
        emit model.updateModel();
        addFirstMarkerOnTheTone();
        trigger("add new marker");
        trigger("add new marker");
        ASSERT_TRUE(markers->isTableShown());
        spectrum->markersTable()->setCurrentIndex(spectrum->markersTable()->model()->index(0, 0));
        ASSERT_EQ(markers->activeMarkerIndex(), 0);
    }
    QString cell(int row, int column) const
    {
        const QAbstractItemModel *table = spectrum->markersTable()->model();
        return table->index(row, column).data().toString();
    }
    std::vector<const MarkerData *> enabledMarkers() const
    {
        std::vector<const MarkerData *> out;
        for (const MarkerData &marker : markers->markers()) {
            if (marker.isEnabled())
                out.push_back(&marker);
        }
        return out;
    }
    // The markers have followed a few new traces.
    void settle() { EXPECT_TRUE(waitForTicks()) << "the drive widget stopped ticking"; }
    // The peaks the marker model tracks, for messages.
    std::string listed() const
    {
        std::string text;
        for (const CurveData &curve : markers->curves()) {
            for (PeakData *peak : curve.peaks())
                text += " " + std::to_string(peak->value().x()) + "/" + std::to_string(peak->value().y());
        }
        return text;
    }
    // A resolution fine enough for the engine to list the side bands at a 100 kHz span.
    void resolveTheSideBands() { model.updateSetting<double>("RBW", 1000.0); }

    QAction *action(const char *text) const { return markerToolBarAction(spectrum->markerToolBar(), text); }
    // As the settings page does with its amplitude unit box; the unit stored before comes back
    // at the end of the test.
    void setPowerUnit(int unit)
    {
        Options options = load_from_cache();
        if (!m_storedOptions)
            m_storedOptions = std::make_unique<Options>(options);
        options.power_unit = unit;
        save_to_cache(options);
        model.setOptions();
    }
    void TearDown() override
    {
        GridPageFixture::TearDown();
        if (m_storedOptions) {
            save_to_cache(*m_storedOptions);
            model.setOptions();
        }
    }

    PanoramaView *spectrum = nullptr;
    MarkerToolBarModel *markers = nullptr;
    SpectrumPlot *plot = nullptr;
    ParametersModel *results = nullptr;
    double tone = 0.0;
    double modulation = 0.0;
    std::unique_ptr<Options> m_storedOptions;
};

// A marker on the tone at the wide span, then a narrow span typed: every new marker takes
// the strongest line no marker holds, the tone's side bands first, also where the engine's
// peak list leaves them out (a coarse trace of a few dozen bins).
TEST_F(SpectrumMarkersTest, NewMarkersTakeUnmarkedPeaksAfterASpanChange)
{
    type(plot->spanEditor(), 10e6);
    addFirstMarkerOnTheTone();
    type(plot->spanEditor(), 100e3);
    const IPlotData *trace = plot->data(plot->curvesChannels().value(0, 1));
    ASSERT_NE(trace, nullptr);
    const double bin = trace->dataSample(1).x() - trace->dataSample(0).x();
    // The operator sees the new trace, whole, with the first marker on the tone before adding.
    ASSERT_TRUE(waitFor(
        [&] {
            return trace->dataSize() > 2 && std::abs(markers->markers().front().value().x() - tone) < bin;
        },
        5000))
        << "the first marker at " << markers->markers().front().value().x();
    for (int i = 0; i < 3; ++i)
        trigger("add new marker");
    ASSERT_EQ(markers->markersCount(), 4);
    ASSERT_TRUE(markers->isTableShown());
    settle();
    const std::vector<const MarkerData *> shown = enabledMarkers();
    ASSERT_EQ(shown.size(), 4u);
    const auto table = [&] {
        return cell(0, 1).toStdString() + ", " + cell(1, 1).toStdString() + ", " + cell(2, 1).toStdString() +
               ", " + cell(3, 1).toStdString() + "; peaks" + listed();
    };
    for (size_t i = 0; i < shown.size(); ++i) {
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_GT(std::abs(shown[i]->value().x() - shown[j]->value().x()), bin)
                << i << ", " << j << ": " << table();
    }
    EXPECT_NEAR(shown[0]->value().x(), tone, 0.5 * bin) << table();
    std::vector<double> offsets = {shown[1]->value().x() - tone, shown[2]->value().x() - tone};
    std::sort(offsets.begin(), offsets.end());
    EXPECT_NEAR(offsets[0], -modulation, 0.5 * bin) << table();
    EXPECT_NEAR(offsets[1], modulation, 0.5 * bin) << table();
}

// A delta marker deleted with all the others leaves nothing behind: the next new marker is a
// plain marker reading an absolute level, also after the measurement is centred elsewhere.
// A delta marker reads its own level minus its reference's.
TEST_F(SpectrumMarkersTest, DeletedDeltaMarkerLeavesNoStateBehind)
{
    addFirstMarkerOnTheTone();
    const double toneLevel = markers->markers().front().value().y();
    trigger("delta marker");
    ASSERT_TRUE(markers->markers().front().isDelta());
    settle();
    // The reference stays on the tone; the marker stands beside it on lower ground.
    EXPECT_LT(markers->markers().front().value().y(), -3.0)
        << markers->markers().front().yValueStr().toStdString();
    EXPECT_TRUE(markers->markers().front().yValueStr().trimmed().startsWith('-'))
        << markers->markers().front().yValueStr().toStdString();
    trigger("delete marker");
    ASSERT_EQ(markers->markersCount(), 0);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        trigger("add new marker");
        ASSERT_EQ(markers->markersCount(), 1);
        const MarkerData &marker = markers->activeMarker();
        EXPECT_FALSE(marker.isDelta());
        EXPECT_FALSE(marker.description().contains(QChar(0x2206))) << marker.description().toStdString();
        settle();
        EXPECT_TRUE(marker.yValueStr().trimmed().endsWith("dBm")) << marker.yValueStr().toStdString();
        EXPECT_NEAR(marker.value().y(), toneLevel, 1.0) << marker.yValueStr().toStdString();
        trigger("delete marker");
        // Centred elsewhere, as after "center around marker".
        type(plot->centerEditor(), tone + 2 * modulation);
    }
}

// The tone 3 kHz inside the right edge of a 100 kHz span: a new marker and peak search find
// it, not the middle of the span.
TEST_F(SpectrumMarkersTest, PeakSearchFindsAPeakNearTheSpansEdge)
{
    type(plot->spanEditor(), 100e3);
    type(plot->centerEditor(), tone - 47e3);
    // The operator sees the tone by the right edge of the new trace (not of one measured at
    // the new span before the centre moved, which ends 50 kHz above the tone).
    ASSERT_TRUE(waitFor(
        [&] {
            const IPlotData *trace = plot->data(plot->curvesChannels().value(0, 1));
            if (!trace || trace->dataSize() <= 10)
                return false;
            const double right = trace->dataSample(unsigned(trace->dataSize() - 1)).x();
            return right > tone - 1000.0 && right < tone + 10e3;
        },
        5000));
    trigger("add new marker");
    EXPECT_NEAR(markers->activeMarker().value().x(), tone, 500.0)
        << markers->activeMarker().xValueStr().toStdString() << "; peaks" << listed();
    trigger("peak search");
    EXPECT_NEAR(markers->activeMarker().value().x(), tone, 500.0)
        << markers->activeMarker().xValueStr().toStdString() << "; peaks" << listed();
}

// The tone a few bins inside either edge of a 100 kHz span: the trace reaches both edges, the
// line by the edge is drawn to its peak, and a marker on it reads the level A reads, the total
// power not below it.
TEST_F(SpectrumMarkersTest, TraceCoversTheSpanAndAPeakByEitherEdgeReadsAsA)
{
    type(plot->spanEditor(), 100e3);
    window.resize(1280, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const double inside : {-3e3, 3e3}) {
        const bool byTheRightEdge = inside < 0.0;
        SCOPED_TRACE(byTheRightEdge ? "right edge" : "left edge");
        const double centre = tone + (byTheRightEdge ? -50e3 : 50e3) - inside;
        type(plot->centerEditor(), centre);
        const double low = centre - 50e3;
        const double high = centre + 50e3;
        const IPlotData *trace = plot->data(plot->curvesChannels().value(0, 1));
        ASSERT_NE(trace, nullptr);
        // The trace of this span, from a bin at or below its start to one at or above its stop
        // (a bin more when that makes the count of bins even).
        const auto edges = [&] {
            const double first = trace->dataSample(0).x();
            const double last = trace->dataSample(unsigned(trace->dataSize() - 1)).x();
            const double bin = trace->dataSample(1).x() - first;
            return first <= low + 1.0 && first > low - bin && last >= high - 1.0 && last < high + 2.0 * bin;
        };
        EXPECT_TRUE(waitFor(edges, 3000)) << "trace " << trace->dataSample(0).x() << " .. "
                                          << trace->dataSample(unsigned(trace->dataSize() - 1)).x()
                                          << " for the span " << low << " .. " << high;

        // What the plot draws reaches the canvas's right edge and the tone's peak.
        ColumnReducedCurve *curve = nullptr;
        for (QwtPlotItem *item : plot->plotWidget()->itemList(QwtPlotItem::Rtti_PlotCurve))
            curve = curve ? curve : dynamic_cast<ColumnReducedCurve *>(item);
        ASSERT_NE(curve, nullptr);
        plot->plotWidget()->replot();
        plot->plotWidget()->grab();
        const QwtScaleMap xMap = plot->plotWidget()->canvasMap(QwtPlot::xBottom);
        const QPolygonF &drawn = curve->drawnPoints();
        ASSERT_FALSE(drawn.isEmpty());
        EXPECT_GE(drawn.last().x(), xMap.transform(high) - 2.0)
            << "drawn to " << xMap.invTransform(drawn.last().x());
        EXPECT_LE(drawn.first().x(), xMap.transform(low) + 2.0)
            << "drawn from " << xMap.invTransform(drawn.first().x());

        addFirstMarkerOnTheTone();
        const MarkerData &marker = markers->markers().front();
        const auto agrees = [&] {
            return std::abs(marker.value().y() - readout("A")) < 0.05 &&
                   readout("Power") > readout("A") - 0.05;
        };
        EXPECT_TRUE(waitFor(agrees, 3000)) << "marker " << marker.value().y() << " at " << marker.value().x()
                                           << ", A " << readout("A") << ", Power " << readout("Power");
        trigger("hide all markers");
    }
}

// A steady tone read in every hold mode the settings panel offers: F stays on the tone as in
// Sample, at a coarse and at a fine resolution.
TEST_F(SpectrumMarkersTest, FrequencyReadsTheSameInEveryHoldMode)
{
    // The side panel builds its folders when the model announces its settings.
    emit model.updateModel();
    QComboBox *holds = nullptr;
    for (QComboBox *combo : page->settingsWidget()->findChildren<QComboBox *>())
        holds = combo->findData(QStringLiteral("MaxHold")) >= 0 ? combo : holds;
    ASSERT_NE(holds, nullptr);
    type(plot->spanEditor(), 1e6);
    QSignalSpy readings(results, &QAbstractItemModel::dataChanged);
    for (const double rbw : {10e3, 1e3}) {
        model.updateSetting<double>("RBW", rbw);
        for (int i = 0; i < holds->count(); ++i) {
            const QString hold = holds->itemData(i).toString();
            SCOPED_TRACE(hold.toStdString() + ", RBW " + std::to_string(rbw));
            holds->setCurrentIndex(i);
            // Readings taken under the new hold, then the last of them. The engine's records at
            // 1 kHz are paced to a fifth of a core: half a second each and more, several times
            // that on a machine busy with other work, the first at a new resolution longest.
            readings.clear();
            ASSERT_TRUE(waitFor([&] { return readings.count() >= 5; }, 20000));
            EXPECT_NEAR(readout("F"), tone, 30.0) << "A " << readout("A");
        }
        holds->setCurrentIndex(0);
    }
}

// A centre typed with a decimal comma under the plot is the frequency meant: the engine takes
// 58.5 MHz, not 585 MHz bounded into the band, and the span stays.
TEST_F(SpectrumMarkersTest, CentreTypedWithADecimalCommaIsTheFrequencyMeant)
{
    type(plot->spanEditor(), 1e6);
    PlotDoubleSpinBox *centre = plot->centerEditor();
    centre->setFocus();
    centre->selectAll();
    QTest::keyClicks(centre, QStringLiteral("58,5 MHz"));
    QTest::keyClick(centre, Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return std::abs(model.state("Fcenter").doubleValue - 58.5e6) < 1.0; }, 5000))
        << "centre " << model.state("Fcenter").doubleValue;
    EXPECT_NEAR(model.state("Fspan").doubleValue, 1e6, 1.0);
    EXPECT_NEAR(centre->value(), 58.5e6, 1.0);
}

// The peak commands move a delta marker as they move a plain one: from the flank of the tone
// (where a new delta marker stands, or where the operator typed a plain one) to the side band on
// its right, and back to the tone on the left.
TEST_F(SpectrumMarkersTest, DeltaAndPlainMarkersFollowThePeakCommandsAlike)
{
    resolveTheSideBands();
    type(plot->spanEditor(), 100e3);
    for (const bool delta : {false, true}) {
        SCOPED_TRACE(delta ? "delta marker" : "plain marker");
        threeMarkersTheFirstPicked();
        if (delta)
            trigger("delta marker");
        else
            typeIntoMarkerCell(0, QString::number(tone + 5e3, 'f', 0));
        settle();
        const MarkerData &marker = markers->activeMarker();
        ASSERT_EQ(marker.isDelta(), delta);
        ASSERT_GT(marker.currentState().position.x(), tone + 1e3);
        ASSERT_LT(marker.currentState().position.x(), tone + modulation - 1e3);
        trigger("move to right peak");
        settle();
        EXPECT_NEAR(marker.currentState().position.x(), tone + modulation, 0.1 * modulation)
            << "peaks" << listed();
        trigger("move to left peak");
        settle();
        EXPECT_NEAR(marker.currentState().position.x(), tone, 0.1 * modulation) << "peaks" << listed();
        trigger("hide all markers");
    }
}

// A marker the span no longer takes in reads no level and leaves the plot; it reads again, on
// its tone, when the span takes it back.
TEST_F(SpectrumMarkersTest, MarkerOutsideTheSpanReadsNoLevel)
{
    threeMarkersTheFirstPicked();
    const QString outside = QCoreApplication::translate("MarkerData", "outside the span");
    type(plot->centerEditor(), tone - 20e6);
    EXPECT_TRUE(waitFor([&] { return cell(0, 2) == outside; }, 3000)) << cell(0, 2).toStdString();
    EXPECT_TRUE(std::isnan(markers->markers().front().value().y()));
    EXPECT_NEAR(markers->markers().front().value().x(), tone, 0.1 * modulation);
    // The side bands' markers went with it.
    EXPECT_EQ(plot->markersCount(), 0) << "their symbols are off the plot";

    type(plot->centerEditor(), tone);
    EXPECT_TRUE(waitFor([&] { return cell(0, 2).trimmed().endsWith("dBm"); }, 5000))
        << cell(0, 2).toStdString();
    EXPECT_TRUE(
        waitFor([&] { return std::abs(markers->markers().front().value().y() - readout("A")) < 0.5; }, 5000))
        << markers->markers().front().value().y() << " against A " << readout("A");
    // Every marker the span takes in is on the plot again.
    const auto inSpan = [&] {
        int count = 0;
        for (const MarkerData &marker : markers->markers())
            count += marker.isEnabled() && !std::isnan(marker.value().y()) ? 1 : 0;
        return count;
    };
    EXPECT_TRUE(waitFor([&] { return inSpan() >= 1 && plot->markersCount() == inSpan(); }, 3000))
        << plot->markersCount() << " on the plot, " << inSpan() << " in the span";
}

// A position typed into the markers table that cannot be taken (beyond the span, or no number)
// leaves the marker where it is, and the operator is told why by the cell.
TEST_F(SpectrumMarkersTest, RefusedMarkerPositionIsSaid)
{
    threeMarkersTheFirstPicked();
    const struct
    {
        const char *typed;
        const char *told;
    } cases[] = {{"300 MHz", "outside the span"}, {"abc", "is not a number"}, {"58 MHz", nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const double before = markers->markers().front().currentState().position.x();
        QToolTip::hideText();
        typeIntoMarkerCell(0, QString::fromUtf8(c.typed));
        settle();
        const QString told = QToolTip::isVisible() ? QToolTip::text() : QString();
        if (c.told) {
            EXPECT_TRUE(told.contains(QString::fromUtf8(c.told))) << told.toStdString();
            EXPECT_NEAR(markers->markers().front().currentState().position.x(), before, 0.1 * modulation);
            EXPECT_TRUE(cell(0, 2).trimmed().endsWith("dBm")) << cell(0, 2).toStdString();
        } else {
            EXPECT_TRUE(told.isEmpty()) << told.toStdString();
            EXPECT_NEAR(markers->markers().front().currentState().position.x(), 58e6, 0.01 * modulation);
        }
    }
}

// A change of the amplitude unit keeps the markers table shown, its button lit, and the marker
// on the tone tracking it, reading in the new unit.
TEST_F(SpectrumMarkersTest, AmplitudeUnitChangeKeepsTheTableAndPeakTracking)
{
    addFirstMarkerOnTheTone();
    trigger("add new marker");
    trigger("add new marker");
    ASSERT_TRUE(markers->isTableShown());
    ASSERT_TRUE(spectrum->markersTable()->isVisibleTo(spectrum->markersTable()->parentWidget()));
    markers->onSetActiveMarker(0);
    ASSERT_TRUE(action("peak tracking")->isChecked());
    const double toneLevel = readout("A");

    // On the settings page, as the operator sets it there.
    page->setActive(false);
    setPowerUnit(2);
    page->setActive(true);
    const MarkerData &first = markers->markers().front();
    const double watts = std::pow(10.0, toneLevel / 10.0) / 1000.0;
    EXPECT_TRUE(waitFor([&] { return std::abs(first.value().y() - watts) < 0.05 * watts; }, 5000))
        << first.value().y() << " W against " << watts;
    settle();
    EXPECT_TRUE(markers->isTableShown());
    EXPECT_TRUE(spectrum->markersTable()->isVisibleTo(spectrum->markersTable()->parentWidget()));
    EXPECT_TRUE(action("hide marker's table")->isChecked());
    EXPECT_TRUE(action("peak tracking")->isChecked());
    // The peaks listed before the change went with the trace's former curve: the marker finds
    // its tone again in the first list of the measurement in watts, and keeps it.
    EXPECT_TRUE(waitFor([&] { return first.isConnectedToPeak(); }, 5000)) << "the marker found no peak";
    EXPECT_FALSE(waitFor([&] { return !first.isConnectedToPeak(); }, 2000))
        << "the marker let go of the tone";
    EXPECT_NEAR(first.value().x(), tone, 0.1 * modulation);
}

// Markers on peaks read the peak's level as the A readout does, whatever bin the peak
// falls in: the tone within 0.05 dB of A, the two equal side bands alike.
TEST_F(SpectrumMarkersTest, PeakMarkersReadTheCorrectedLevel)
{
    resolveTheSideBands();
    type(plot->spanEditor(), 100e3);
    addFirstMarkerOnTheTone();
    trigger("add new marker");
    trigger("add new marker");
    settle();
    const MarkerData &first = markers->markers()[0];
    const double depth = model.info("sim_AM_depth")->state().doubleValue / 100.0;
    const double sideBandBelowTone = 20.0 * std::log10(depth / 2.0);
    const auto agrees = [&] {
        const double a = readout("A");
        return std::abs(first.value().y() - a) < 0.05 && std::abs(first.value().x() - tone) < 50.0 &&
               std::abs(markers->markers()[1].value().y() - markers->markers()[2].value().y()) < 0.1 &&
               std::abs(markers->markers()[1].value().y() - a - sideBandBelowTone) < 0.2;
    };
    EXPECT_TRUE(waitFor(agrees, 3000))
        << "A " << readout("A") << ", markers " << first.value().y() << " at " << first.value().x() << ", "
        << markers->markers()[1].value().y() << ", " << markers->markers()[2].value().y();
}

} // namespace
