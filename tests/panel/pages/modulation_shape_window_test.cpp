// The simulator's shape chosen on the main window's modulation page, AM, FM and AM again, while
// the real engine measures: the AM graph's modulation index follows each signal.
#include "mainwindowroad.h"
#include "qtwaits.h"

#include "controls/comboboxsetting.h"
#include "engine/parametersmodel.h"
#include "pages/demodulation_osc_view.h"
#include "pages/grid_view.h"
#include "pages/parameters_table.h"

#include <QTest>

#include <cmath>
#include <memory>

namespace {

constexpr int measureTimeoutMs = testsupport::scaledMs(30000);

class ModulationShapeWindowTest : public MainWindowRoad
{
protected:
    void SetUp() override
    {
        MainWindowRoad::SetUp();
        window = std::make_unique<MainWindow>();
        ASSERT_TRUE(openedOnTheSimulator(*window));
        ASSERT_TRUE(show(*window, ModulationContent));
        ASSERT_TRUE(runs(*window));
        model = window->collection().model();
        IContentWidget *page = window->collection().page(ModulationContent);
        ASSERT_NE(page, nullptr);
        auto *am = dynamic_cast<DemodulationOscView *>(
            static_cast<GridView *>(page->widget())->getWidget(AmDemodulationGrid));
        ASSERT_NE(am, nullptr);
        results = am->parametersTable()->model();
        ASSERT_NE(results, nullptr);
        for (auto *combo : page->settingsWidget()->findChildren<ComboBoxSetting *>())
            if (model->getName(combo) == QLatin1String("sim_shape"))
                shape = combo;
        ASSERT_NE(shape, nullptr);
    }
    void TearDown() override
    {
        if (window)
            window->close();
        window.reset();
        runDeferredDeletes();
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

    std::unique_ptr<MainWindow> window;
    InstrumentModel *model = nullptr;
    ParametersModel *results = nullptr;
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
