// The simulator's shape chosen on the main window's modulation page, AM, FM and AM again, while
// the real engine measures: the AM graph's modulation index follows each signal.
#include "modulationpageroad.h"
#include "qtwaits.h"

#include "controls/comboboxsetting.h"

#include <QTest>

#include <cmath>

namespace {

constexpr int measureTimeoutMs = testsupport::scaledMs(30000);

class ModulationShapeWindowTest : public ModulationPageRoad
{
protected:
    void SetUp() override
    {
        ModulationPageRoad::SetUp();
        if (HasFatalFailure())
            return;
        for (auto *combo : page->settingsWidget()->findChildren<ComboBoxSetting *>())
            if (model->getName(combo) == QLatin1String("sim_shape"))
                shape = combo;
        ASSERT_NE(shape, nullptr);
    }

    // The operator's choice in the simulator's folder.
    void choose(const QString &entry)
    {
        const int index = shape->findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        shape->setCurrentIndex(index);
    }
    double modulationIndex() const
    {
        return results->parameters().empty() ? -1.0 : results->parameters().front().value;
    }
    bool indexNear(double percent)
    {
        return testsupport::processEventsUntil([&] { return std::abs(modulationIndex() - percent) < 1.0; },
                                               measureTimeoutMs);
    }

    ComboBoxSetting *shape = nullptr;
};

// The controls are refreshed while another edit is on its way (the window of a graph typed
// after FM was chosen): the shape shown stays FM, so that AM chosen again reaches the engine.
TEST_F(ModulationShapeWindowTest, AmChosenBackAfterFmBringsTheAmDepthBack)
{
    const double depth = engineValue(*window, "sim_AM_depth");
    ASSERT_GT(depth, 1.0);
    ASSERT_EQ(shape->currentText(), QStringLiteral("AM"));
    ASSERT_TRUE(indexNear(depth)) << "the AM depth first, shown " << modulationIndex();

    ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("FM")));
    ASSERT_TRUE(testsupport::settingsWritten(*model));
    ASSERT_TRUE(indexNear(0.0)) << "no AM in the FM signal, shown " << modulationIndex();

    model->queueSetting<double>(QStringLiteral("FM_t1"), 5e-4);
    model->updateAllControls();
    EXPECT_EQ(shape->currentText(), QStringLiteral("FM")) << "while the window is written";
    ASSERT_TRUE(testsupport::settingsWritten(*model));

    ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("AM")));
    EXPECT_TRUE(indexNear(depth)) << "the AM depth back, shown " << modulationIndex();
}

} // namespace
