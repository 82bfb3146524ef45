// Markers of the spectrum page on the engine's simulator, driven through the marker tool
// bar, the markers table and the span and centre fields under the plot, as the operator
// does: new markers after a span change, deleted delta markers, peaks near the span's edge
// and the level a marker on a peak reads.
#include "grid_page_fixture.h"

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

#include <QAction>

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
        const QString wanted = QCoreApplication::translate("MarkerToolBar", text);
        for (QAction *action : spectrum->markerToolBar()->actions()) {
            if (action->text() == wanted) {
                ASSERT_TRUE(action->isEnabled()) << text;
                action->trigger();
                return;
            }
        }
        FAIL() << "no action " << text;
    }
    // Types a frequency into an editor under the plot and waits for the engine's new span.
    void type(PlotDoubleSpinBox *editor, double hertz)
    {
        const char *setting = editor == plot->spanEditor() ? "Fspan" : "Fcenter";
        editor->setValue(hertz);
        ASSERT_TRUE(waitFor(
            [&] {
                if (std::abs(model.state(setting).doubleValue - hertz) > 1.0)
                    return false;
                const double low = model.state("F0").doubleValue;
                const double high = model.state("F1").doubleValue;
                const IPlotData *data = plot->data(plot->curvesChannels().value(0, 1));
                return model.isStartedCycle() && data && data->dataSize() > 2 &&
                       std::abs(data->dataSample(0).x() - low) < 0.02 * (high - low) &&
                       std::abs(data->dataSample(unsigned(data->dataSize() - 1)).x() - high) <
                           0.02 * (high - low);
            },
            8000))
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

    PanoramaView *spectrum = nullptr;
    MarkerToolBarModel *markers = nullptr;
    SpectrumPlot *plot = nullptr;
    ParametersModel *results = nullptr;
    double tone = 0.0;
    double modulation = 0.0;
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
    // The operator sees the tone by the right edge of the new trace.
    ASSERT_TRUE(waitFor(
        [&] {
            const IPlotData *trace = plot->data(plot->curvesChannels().value(0, 1));
            return trace && trace->dataSize() > 10 &&
                   trace->dataSample(unsigned(trace->dataSize() - 1)).x() > tone - 1000.0;
        },
        5000));
    trigger("add new marker");
    EXPECT_NEAR(markers->activeMarker().value().x(), tone, 500.0)
        << markers->activeMarker().xValueStr().toStdString() << "; peaks" << listed();
    trigger("peak search");
    EXPECT_NEAR(markers->activeMarker().value().x(), tone, 500.0)
        << markers->activeMarker().xValueStr().toStdString() << "; peaks" << listed();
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
