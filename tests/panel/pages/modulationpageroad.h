#pragma once

// The main window on the simulator, its modulation page shown and measuring, with the AM graph
// the page starts with and the results line under it.

#include "mainwindowroad.h"

#include "engine/parametersmodel.h"
#include "pages/demodulation_osc_view.h"
#include "pages/grid_view.h"
#include "pages/parameters_table.h"

#include <memory>

class ModulationPageRoad : public MainWindowRoad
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
        page = window->collection().page(ModulationContent);
        ASSERT_NE(page, nullptr);
        am = dynamic_cast<DemodulationOscView *>(
            static_cast<GridView *>(page->widget())->getWidget(AmDemodulationGrid));
        ASSERT_NE(am, nullptr);
        results = am->parametersTable()->model();
        ASSERT_NE(results, nullptr);
    }
    void TearDown() override { closeWindow(window); }

    std::unique_ptr<MainWindow> window;
    InstrumentModel *model = nullptr;
    IContentWidget *page = nullptr;
    DemodulationOscView *am = nullptr;
    ParametersModel *results = nullptr;
};
