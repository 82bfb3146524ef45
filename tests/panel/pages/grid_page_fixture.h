#pragma once

// A grid page on the engine's simulator, driven by the real drive widget.

#include "simulator_fixture.h"

#include "base/iplotdata.h"
#include "controls/drivewidget.h"
#include "pages/content_widget_base.h"
#include "pages/grid_view.h"
#include "pages/grid_widget_factory.h"
#include "plots/annotatedplot.h"

#include <QSignalSpy>
#include <QWidget>

#include <functional>
#include <memory>

class GridPageFixture : public SimulatorFixture
{
protected:
    void SetUp() override
    {
        SimulatorFixture::SetUp();
        drive.setModel(&model);
        model.onCycle(true);
    }
    void TearDown() override
    {
        if (page && page->isActive())
            page->setActive(false);
        page.reset();
        GridWidgetFactory::clearWidgets();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Shows the page made by a page factory and gives back its grid.
    GridView *show(IContentWidget *created)
    {
        page.reset(static_cast<ContentWidgetBase *>(created));
        page->setModel(&model, &drive);
        page->setActive(true);
        return static_cast<GridView *>(page->widget());
    }
    // Runs the event loop until the drive widget has ticked count more times: the shown
    // page has read the engine's data and moved its markers that often since.
    bool waitForTicks(int count = 2, int milliseconds = 10000)
    {
        QSignalSpy ticks(&drive, &DriveWidget::updateSignal);
        return waitFor([&] { return ticks.count() >= count; }, milliseconds);
    }

    QWidget window;
    DriveWidget drive;
    std::unique_ptr<ContentWidgetBase> page;
};
