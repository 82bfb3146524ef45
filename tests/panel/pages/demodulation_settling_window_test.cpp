// A waveform window set on the main window's modulation page before the record grows, so that
// the window lies within the time in which the demodulation filter settles at the start of
// each record: the real engine measures the depth of the simulated AM but gives no waveform.
#include "modulationpageroad.h"
#include "plot_points.h"
#include "qtwaits.h"

#include "plots/oscplot.h"
#include "plots/plotdoublespinbox.h"

#include <QTest>

#include <cmath>

namespace {

constexpr int settlingRecordTimeoutMs = testsupport::scaledMs(60000);

class DemodulationSettlingWindowTest : public ModulationPageRoad
{
protected:
    void SetUp() override
    {
        ModulationPageRoad::SetUp();
        if (HasFatalFailure())
            return;
        plot = dynamic_cast<OscPlot *>(am->plot());
        ASSERT_NE(plot, nullptr);
    }

    bool drawsPoints() const { return ::drawsPoints(*plot); }

    OscPlot *plot = nullptr;
};

// AM t1 = 300 us set at a resolution of 10 kHz (a record of 0.6 ms), then RBW 100 Hz typed: the
// record takes 60 ms, demodulated as 2^25 samples of 1 ns whose first twentieth, 1.678 ms, the
// filter settles in. The graph stayed empty without a word and the page blanked the AM index
// the engine gave (20.23 %). The index stays, and the graph says why it is empty until the
// operator moves the window past the settling.
TEST_F(DemodulationSettlingWindowTest, AWindowWithinTheSettlingKeepsTheDepthAndSaysWhyTheGraphIsEmpty)
{
    const double depth = engineValue(*window, "sim_AM_depth");
    ASSERT_GT(depth, 1.0);
    typeInto(plot->t1Editor(), QStringLiteral("300 us"));
    ASSERT_TRUE(testsupport::settingsWritten(*model));
    typeInto(editorOf(*window, ModulationContent, "RBW"), QStringLiteral("100 Hz"));
    ASSERT_TRUE(testsupport::settingsWritten(*model));
    ASSERT_DOUBLE_EQ(engineValue(*window, "AM_t1"), 3e-4);
    ASSERT_DOUBLE_EQ(engineValue(*window, "dT"), 1e-9);
    ASSERT_NEAR(engineValue(*window, "T"), 0.06, 1e-9);

    const auto depthShown = [&] {
        const ParametersModel::Param &index = results->parameters().front();
        return !index.withdrawn && !index.text.isEmpty() && std::abs(index.value - depth) < 1.0;
    };
    EXPECT_TRUE(testsupport::processEventsUntil(depthShown, settlingRecordTimeoutMs))
        << "the AM index shown: '" << results->data(results->index(0, 1)).toString().toStdString() << "'";
    // Some more records, each measured whole: the index stays, the graph stays empty.
    int blanked = 0;
    for (int tick = 0; tick < 10; ++tick) {
        QTest::qWait(200);
        blanked += depthShown() ? 0 : 1;
    }
    EXPECT_EQ(blanked, 0) << "ticks without the AM index";
    EXPECT_FALSE(drawsPoints());
    const QString notice = plot->canvasNotice();
    EXPECT_TRUE(notice.contains(QStringLiteral("settling"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("1.678") + QChar(QChar::Nbsp) + QStringLiteral("ms")))
        << notice.toStdString();
    auto *shown = plot->findChild<QWidget *>(QStringLiteral("CanvasNotice"));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());

    // The window moved past the settling: the waveform comes, the notice goes.
    typeInto(plot->t1Editor(), QStringLiteral("4 ms"));
    typeInto(plot->t0Editor(), QStringLiteral("2 ms"));
    ASSERT_TRUE(testsupport::settingsWritten(*model));
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return drawsPoints(); }, settlingRecordTimeoutMs));
    EXPECT_TRUE(plot->canvasNotice().isEmpty()) << plot->canvasNotice().toStdString();
    EXPECT_FALSE(shown->isVisible());
    EXPECT_TRUE(testsupport::processEventsUntil(depthShown, settlingRecordTimeoutMs));
}

} // namespace
