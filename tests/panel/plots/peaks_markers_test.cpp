// Peak identity across peak lists, and how markers follow peaks and data.
#include "fake_plot_model.h"

#include "plots/curve_data.h"
#include "plots/marker_data.h"
#include "plots/regularplotdata.h"

#include "measureCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using signalAnalyzer::ParameterXY;

ParameterXY peakList(const std::vector<QPointF> &points)
{
    ParameterXY list;
    for (const QPointF &p : points)
        list.addPoint(p.x(), p.y());
    return list;
}

std::vector<QPointF> values(const CurveData &curve)
{
    std::vector<QPointF> out;
    for (PeakData *peak : curve.peaks())
        out.push_back(peak->value());
    return out;
}

// x span 900 and y span 100: the box is 10 wide in x and 10 high in y; equal heights
// are within 100 / 30.
class PeakMatching : public ::testing::Test
{
protected:
    FakePlotModel model{0.0, 900.0, -100.0, 0.0};
    CurveData curve{&model, 1, nullptr};
};

TEST_F(PeakMatching, FirstListCreatesPeaksInOrder)
{
    curve.setPeaks(peakList({{100, -10}, {200, -20}, {300, -30}}));
    const QList<PeakData *> peaks = curve.peaks();
    ASSERT_EQ(peaks.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(peaks[i]->index(), i);
        EXPECT_EQ(peaks[i]->channel(), 1);
    }
    EXPECT_EQ(peaks[0]->epsilon(), QPointF(10.0, 10.0));
}

struct MoveCase
{
    const char *name;
    std::vector<QPointF> second;
    bool keepsIdentity;            // the first tracked peak object survives
    std::vector<QPointF> expected; // tracked values after the second list
};

class PeakMoves : public PeakMatching, public ::testing::WithParamInterface<MoveCase>
{
};

TEST_P(PeakMoves, SecondListMatchesOrReplaces)
{
    const MoveCase &c = GetParam();
    curve.setPeaks(peakList({{100, -10}}));
    std::weak_ptr<PeakData> first = curve.sharedPeaks().first();
    curve.setPeaks(peakList(c.second));
    EXPECT_EQ(!first.expired(), c.keepsIdentity) << c.name;
    EXPECT_EQ(values(curve), c.expected) << c.name;
    if (c.keepsIdentity && !first.expired() && !c.second.empty()) {
        EXPECT_EQ(first.lock()->previousValue(), QPointF(100, -10)) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PeakMoves,
    ::testing::Values(
        MoveCase{"same list again", {{100, -10}}, true, {{100, -10}}},
        MoveCase{"just inside the box", {{109.9, -19.9}}, true, {{109.9, -19.9}}},
        MoveCase{"exactly on the box edge", {{110, -10}}, false, {{110, -10}}},
        MoveCase{"near point only to the left", {{95, -10}}, false, {{95, -10}}},
        MoveCase{"empty list drops all", {}, false, {}},
        MoveCase{"equal heights: nearer in x wins", {{96, -10}, {103, -11}}, true, {{103, -11}, {96, -10}}},
        MoveCase{"clearly higher wins", {{96, -2}, {101, -9}}, true, {{96, -2}, {101, -9}}}),
    [](const ::testing::TestParamInfo<MoveCase> &info) { return std::to_string(info.index); });

TEST_F(PeakMatching, ZeroWidthRangeDropsEveryPeak)
{
    curve.setPeaks(peakList({{100, -10}}));
    std::weak_ptr<PeakData> first = curve.sharedPeaks().first();
    model.m_xHigh = model.m_xLow;
    curve.setPeaks(peakList({{100, -10}}));
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(values(curve), (std::vector<QPointF>{{100, -10}}));
}

TEST(PeakData, ConnectedMarkerCountNeverGoesNegative)
{
    PeakData peak(0, 1, {1, 1}, {1, 1}, nullptr);
    peak.setHasConnectedMarker(false);
    EXPECT_EQ(peak.connectedMarkers(), 0);
    EXPECT_FALSE(peak.hasConnectedMarker());
    peak.setHasConnectedMarker(true);
    peak.setHasConnectedMarker(true);
    peak.setHasConnectedMarker(false);
    EXPECT_TRUE(peak.hasConnectedMarker());
    EXPECT_TRUE(CurveData(nullptr, 2, nullptr).isEmpty() == false);
    EXPECT_TRUE(CurveData().isEmpty());
}

// A curve of 101 samples at x 0 .. 100 (step 1) with a peak shape, and its peak list.
class MarkerOnCurve : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<float> y(101);
        for (int i = 0; i < 101; ++i)
            y[static_cast<size_t>(i)] = static_cast<float>(-50 + (i == 30 ? 40 : 0) + (i == 70 ? 30 : 0));
        data.alloc(101);
        data.setX0(0.0);
        data.setData(IPlotData::PlotData(y.data(), 101, nullptr, 0.0, 1.0));
        curves.insert(1, CurveData(&model, 1, &data));
        curves[1].setPeaks(peakList({{30, -10}, {70, -20}}));
    }

    FakePlotModel model{0.0, 8500.0, -100.0, 0.0};
    RegularPlotData data;
    QHash<int, CurveData> curves;
};

TEST_F(MarkerOnCurve, NewMarkerSitsAtTheMiddleSample)
{
    MarkerData marker(0, curves, 1);
    EXPECT_EQ(marker.currentState().position, QPointF(50, -50));
    MarkerData dummy(0, curves, -1);
    EXPECT_TRUE(dummy.isDummy());
    EXPECT_EQ(dummy.xRange(), 1000.0);
    EXPECT_EQ(dummy.yRange(), 100.0);
}

// A new delta marker keeps its anchor where the marker stood and steps aside by a share of
// the measured span, inside it: a step scaled by the frequency itself left a narrow span
// around a high frequency at once.
TEST_F(MarkerOnCurve, DeltaStepsAsideByAShareOfTheSpanAndStaysInside)
{
    struct Case
    {
        const char *name;
        double xLow, xHigh, anchorX, markerX;
    } cases[] = {
        {"to the right", 0, 100, 30, 35},
        {"to the left at the span's right end", 0, 100, 98, 93},
        {"a narrow span far from zero", 57.95e6, 58.05e6, 58.0e6, 58.005e6},
        {"the narrow span's right end", 57.95e6, 58.05e6, 58.049e6, 58.044e6},
    };
    for (const Case &c : cases) {
        FakePlotModel span(c.xLow, c.xHigh, -100.0, 0.0);
        MarkerData marker(0, curves, 1);
        marker.setModel(&span);
        marker.setPosition({c.anchorX, -7});
        EXPECT_TRUE(marker.setDelta(true)) << c.name;
        EXPECT_FALSE(marker.setDelta(true)) << c.name;
        EXPECT_EQ(marker.currentState().refPosition, QPointF(c.anchorX, -7)) << c.name;
        EXPECT_DOUBLE_EQ(marker.currentState().position.x(), c.markerX) << c.name;
        EXPECT_GE(marker.currentState().position.x(), c.xLow) << c.name;
        EXPECT_LE(marker.currentState().position.x(), c.xHigh) << c.name;
        EXPECT_EQ(marker.description(), QString(QChar(0x2206))) << c.name;
    }
    // Without a plot the share is of the default range.
    MarkerData alone(0, curves, 1);
    alone.setPosition({100, -7});
    ASSERT_TRUE(alone.setDelta(true));
    EXPECT_EQ(alone.value(), QPointF(50, 0));
}

// Two levels in dBm differ by a ratio in dB; a plain marker and differences of volts or
// watts keep the level unit.
TEST_F(MarkerOnCurve, DeltaLevelsReadInDecibels)
{
    struct Case
    {
        const char *unit;
        bool delta;
        const char *suffix;
    } cases[] = {
        {"dBm", true, " dB"},
        {"dBm", false, " dBm"},
        {"V", true, "V"},
        {"W", true, "W"},
    };
    for (const Case &c : cases) {
        MarkerData marker(0, curves, 1);
        marker.setModel(&model);
        marker.setUnitScaleY(UnitScale(QString(c.unit), 3));
        marker.setPosition({30, -10});
        marker.setDelta(c.delta);
        marker.setPosition({40, -25});
        const QString text = marker.yValueStr().trimmed();
        EXPECT_TRUE(text.endsWith(QLatin1String(c.suffix))) << c.unit << " " << text.toStdString();
        if (c.delta && QString(c.unit) == "dBm") {
            EXPECT_TRUE(text.startsWith("-15.000")) << text.toStdString();
        }
    }
}

// "move to left/right peak" walks from where a delta marker stands, not from its offset.
TEST_F(MarkerOnCurve, DeltaMarkerMovesToTheNextPeakFromWhereItStands)
{
    MarkerData marker(0, curves, 1);
    marker.setModel(&model);
    marker.setPosition({50, -50});
    ASSERT_TRUE(marker.setDelta(true));
    // Dragged back to 60: its offset from the anchor is 10, left of every peak.
    marker.setPosition({60, -50});
    EXPECT_TRUE(marker.moveToPeak(Qt::RightToLeft, 0, 100, -1));
    EXPECT_EQ(marker.currentState().position.x(), 30);
    EXPECT_EQ(marker.currentState().refPosition.x(), 50);
    marker.disconnectFromPeak();
    EXPECT_TRUE(marker.moveToPeak(Qt::LeftToRight, 0, 100, -1));
    EXPECT_EQ(marker.currentState().position.x(), 70);
}

TEST_F(MarkerOnCurve, PeakCommandsTable)
{
    struct Case
    {
        const char *name;
        double startX;
        int command; // 0 right, 1 left, 2 highest
        bool moved;
        double endX;
    } cases[] = {
        {"right to the next peak", 50, 0, true, 70},
        {"left to the previous peak", 50, 1, true, 30},
        {"no peak to the right", 80, 0, false, 80},
        {"highest peak", 80, 2, true, 30},
    };
    for (const Case &c : cases) {
        MarkerData marker(0, curves, 1);
        marker.setModel(&model);
        marker.setPosition({c.startX, -50});
        bool moved = false;
        if (c.command == 2)
            moved = marker.toMaxPeak(-1);
        else
            moved = marker.moveToPeak(c.command == 0 ? Qt::LeftToRight : Qt::RightToLeft, 0, 100, -1);
        EXPECT_EQ(moved, c.moved) << c.name;
        EXPECT_EQ(marker.currentState().position.x(), c.endX) << c.name;
        if (moved) {
            EXPECT_TRUE(marker.isConnectedToPeak()) << c.name;
            EXPECT_EQ(marker.description(), QString(QChar(0x2191))) << c.name;
            marker.disconnectFromPeak();
        }
    }
}

TEST_F(MarkerOnCurve, AttachedMarkerFollowsItsPeakAndSeeksAfterLosingIt)
{
    MarkerData marker(0, curves, 1);
    marker.setModel(&model);
    ASSERT_TRUE(marker.toMaxPeak(-1));
    curves[1].setPeaks(peakList({{31, -11}, {70, -20}}));
    EXPECT_TRUE(marker.updateFromData(-1));
    ASSERT_NE(marker.connectedPeak(), nullptr);
    EXPECT_EQ(marker.connectedPeak()->value(), QPointF(31, -11));
    // It reads the line the trace holds there, between the trace's samples.
    EXPECT_NEAR(marker.currentState().position.x(), 30.0, 0.5);

    // The peak jumps out of its box: the marker seeks a near peak and finds the new one.
    curves[1].setPeaks(peakList({{70, -20}}));
    curves[1].setPeaks(peakList({{32, -12}, {70, -20}}));
    EXPECT_TRUE(marker.updateFromData(-1));
    ASSERT_NE(marker.connectedPeak(), nullptr);
    EXPECT_EQ(marker.connectedPeak()->value(), QPointF(32, -12));
    EXPECT_NEAR(marker.currentState().position.x(), 31.0, 1.0);
    EXPECT_TRUE(marker.isConnectedToPeak());
}

// A delta marker whose peak left the list seeks it again where it stands, as a plain marker
// does, not where its offset from the reference would put it.
TEST_F(MarkerOnCurve, DeltaMarkerSeeksItsLostPeakWhereItStands)
{
    for (const bool delta : {false, true}) {
        SCOPED_TRACE(delta ? "delta marker" : "plain marker");
        MarkerData marker(0, curves, 1);
        marker.setModel(&model);
        marker.setPosition({50, -50});
        if (delta) {
            ASSERT_TRUE(marker.setDelta(true));
        }
        marker.setPosition({65, -50});
        ASSERT_TRUE(marker.moveToPeak(Qt::LeftToRight, 0, 100, -1));
        ASSERT_EQ(marker.connectedPeak()->value().x(), 70);

        curves[1].setPeaks(peakList({{30, -10}}));
        EXPECT_FALSE(marker.isConnectedToPeak());
        curves[1].setPeaks(peakList({{30, -10}, {71, -20}}));
        marker.updateFromData(-1);
        ASSERT_TRUE(marker.isConnectedToPeak());
        EXPECT_EQ(marker.connectedPeak()->value().x(), 71);
        curves[1].setPeaks(peakList({{30, -10}, {70, -20}}));
    }
}

// A free marker reads the trace's point it stands on: its own place, and the trace's level
// there as the curve is drawn between the samples; never a maximum beside it, however near, and
// at every tick at the place it was put. A disabled or dragged marker reads nothing.
TEST_F(MarkerOnCurve, FreeMarkerReadsTheTracePointItStandsOn)
{
    std::vector<float> y(101, -50.0f);
    y[31] = -40.0f;
    y[35] = -30.0f;
    data.setData(IPlotData::PlotData(y.data(), 101, nullptr, 0.0, 1.0));
    const struct
    {
        double place;
        double level;
    } cases[] = {{27, -50}, {30.5, -45}, {31, -40}, {34.75, -35}, {36, -50}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.place);
        MarkerData marker(0, curves, 1);
        marker.setModel(&model);
        marker.setPosition({c.place, 0});
        for (int tick = 0; tick < 2; ++tick) {
            EXPECT_TRUE(marker.updateFromData(-1));
            EXPECT_EQ(marker.currentState().position.x(), c.place);
            EXPECT_DOUBLE_EQ(marker.currentState().position.y(), c.level);
            EXPECT_EQ(marker.placeX(), c.place);
        }
    }

    MarkerData marker(0, curves, 1);
    marker.setModel(&model);
    marker.setEnabled(false);
    marker.setPosition({27, 0});
    EXPECT_FALSE(marker.updateFromData(-1));
    marker.setEnabled(true);
    marker.setBeeingMoved(true);
    EXPECT_FALSE(marker.updateFromData(-1));
    EXPECT_EQ(marker.currentState().position, QPointF(27, 0));
}

// A trace started anew (another span or centre) leaves the markers no level of the former one,
// a delta anchor's included: until the new trace holds samples they show none, and "outside the
// span" only where the new span does not take them in. They keep their places, and read the new
// trace there.
TEST_F(MarkerOnCurve, DroppedReadingShowsNoLevelUntilTheNewTrace)
{
    const struct
    {
        const char *name;
        bool delta;
        double newHigh; // the new span's end; the marker stands at 40, its anchor at 30
        const char *waiting;
    } cases[] = {
        {"plain marker", false, 8500.0, ""},
        {"delta marker", true, 8500.0, ""},
        {"beyond the new span", false, 35.0, "outside the span"},
        {"delta marker beyond, its anchor within", true, 35.0, "outside the span"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MarkerData marker(0, curves, 1);
        marker.setModel(&model);
        marker.setPosition({c.delta ? 30.0 : 40.0, -10});
        if (c.delta) {
            ASSERT_TRUE(marker.setDelta(true));
            marker.setPosition({40, -50});
        }
        ASSERT_TRUE(marker.updateFromData(-1));
        ASSERT_FALSE(marker.yValueStr().isEmpty());

        data.reset();
        model.m_xHigh = c.newHigh;
        marker.dropReading();
        marker.updateFromData(-1);
        EXPECT_EQ(marker.yValueStr().trimmed(), QString(c.waiting));
        EXPECT_TRUE(std::isnan(marker.value().y()));
        EXPECT_EQ(marker.placeX(), 40.0);

        // The new trace, flat at -70.
        std::vector<float> lower(101, -70.0f);
        data.setX0(0.0);
        data.setData(IPlotData::PlotData(lower.data(), 101, nullptr, 0.0, 1.0));
        model.m_xHigh = 8500.0;
        EXPECT_TRUE(marker.updateFromData(-1));
        EXPECT_EQ(marker.value(), c.delta ? QPointF(10, 0) : QPointF(40, -70));
        EXPECT_EQ(marker.placeX(), 40.0);
    }
}

// A marker on a line whose reading was dropped for a new trace finds its own line again, by the
// level the new trace has where it stands: a far stronger line listed first within reach is not
// taken for it. A delta marker set up before the new trace is read takes its anchor's level from
// the trace.
TEST_F(MarkerOnCurve, DroppedReadingSeeksItsOwnLineAgain)
{
    MarkerData marker(0, curves, 1);
    marker.setModel(&model);
    ASSERT_TRUE(marker.moveToPeak(Qt::LeftToRight, 50, 100, -1));
    ASSERT_EQ(marker.connectedPeak()->value().x(), 70);

    curves[1].reset();
    marker.dropReading();
    // Only the stronger line is listed yet; every listed peak lies within reach in x.
    curves[1].setPeaks(peakList({{30, -5}}));
    marker.updateFromData(-1);
    EXPECT_FALSE(marker.isConnectedToPeak()) << "took the line at 30";
    EXPECT_EQ(marker.value(), QPointF(70, -20));
    curves[1].setPeaks(peakList({{30, -5}, {70, -20}}));
    EXPECT_TRUE(marker.updateFromData(-1));
    ASSERT_TRUE(marker.isConnectedToPeak());
    EXPECT_EQ(marker.connectedPeak()->value().x(), 70);

    FakePlotModel trace(0.0, 100.0, -100.0, 0.0);
    MarkerData delta(1, curves, 1);
    delta.setModel(&trace);
    delta.setPosition({50, -50});
    delta.dropReading();
    ASSERT_TRUE(delta.setDelta(true));
    EXPECT_TRUE(delta.updateFromData(-1));
    EXPECT_EQ(delta.currentState().refPosition, QPointF(50, -50));
    EXPECT_FALSE(std::isnan(delta.value().y())) << delta.yValueStr().toStdString();
}

// A finer resolution narrows the line a marker followed: where the former trace placed it, the
// new trace holds noise. Still a peak follower meanwhile ("↑"), the marker finds its line in the
// new list by the level it read on it, not by the noise where it stands, nor the stronger line.
TEST_F(MarkerOnCurve, DroppedReadingFindsItsLineByTheLevelItReadThere)
{
    MarkerData marker(0, curves, 1);
    marker.setModel(&model);
    ASSERT_TRUE(marker.moveToPeak(Qt::LeftToRight, 50, 100, -1));
    ASSERT_EQ(marker.connectedPeak()->value().x(), 70);

    curves[1].reset();
    data.reset();
    marker.dropReading();
    EXPECT_EQ(marker.description(), QString(QChar(0x2191)));
    std::vector<float> finer(101, -80.0f);
    finer[30] = -10.0f;
    finer[80] = -20.0f;
    data.setX0(0.0);
    data.setData(IPlotData::PlotData(finer.data(), 101, nullptr, 0.0, 1.0));
    curves[1].setPeaks(peakList({{30, -10}, {80, -20}}));
    EXPECT_TRUE(marker.updateFromData(-1));
    ASSERT_TRUE(marker.isConnectedToPeak()) << "reads " << marker.value().y() << " at " << marker.value().x();
    EXPECT_EQ(marker.connectedPeak()->value(), QPointF(80, -20));
    EXPECT_EQ(marker.description(), QString(QChar(0x2191)));
}

TEST_F(MarkerOnCurve, AttachingCountsConnectedMarkersOnce)
{
    MarkerData marker(0, curves, 1);
    CurveData &curve = curves[1];
    ASSERT_TRUE(curve.setMarkerToPeak(&marker, 0));
    ASSERT_TRUE(curve.setMarkerToPeak(&marker, 0));
    EXPECT_EQ(curve.peaks()[0]->connectedMarkers(), 1);
    EXPECT_FALSE(curve.setMarkerToPeak(&marker, 5));
    EXPECT_FALSE(curve.setMarkerToPeak(nullptr, 0));
    marker.disconnectFromPeak();
    EXPECT_FALSE(curve.peaks()[0]->hasConnectedMarker());
}

} // namespace
