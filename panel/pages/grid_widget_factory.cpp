#include "pages/grid_widget_factory.h"

#include "base/funchelpers.h"
#include "base/igridviewwidget.h"
#include "pages/demodulation_osc_view.h"
#include "pages/grid_view_frame.h"
#include "pages/panorama_view.h"

#include <logger.h>

#include <QWidget>

namespace {
enum class GraphClass { None, Panorama, Oscillogram };

struct GraphKind
{
    GraphClass graphClass;
    int traceType;
};

GraphKind graphKind(int gridType)
{
    switch (gridType) {
    case 1:
        return {GraphClass::Panorama, 0};
    case 2:
        return {GraphClass::Oscillogram, 1};
    case 3:
        return {GraphClass::Oscillogram, 2};
    case 4:
        return {GraphClass::Oscillogram, 3};
    case 5:
        return {GraphClass::Oscillogram, 4};
    case 6:
        return {GraphClass::Panorama, 1};
    case 7:
        return {GraphClass::Panorama, 2};
    case 8:
        return {GraphClass::Panorama, 3};
    case 9:
        return {GraphClass::Panorama, 4};
    case 11:
        return {GraphClass::Oscillogram, 0};
    case 12:
        return {GraphClass::Panorama, 5};
    default:
        return {GraphClass::None, 0};
    }
}

QString titleOf(IGridViewWidget *widget)
{
    return widget ? widget->gridWidgetTitle() : QString("nullptr");
}
} // namespace

QList<IGridViewWidget *> &GridWidgetFactory::registry()
{
    static QList<IGridViewWidget *> widgets;
    return widgets;
}

IGridViewWidget *GridWidgetFactory::create(const QHash<QString, QVariant> &params)
{
    IGridViewWidget *widget = createGridViewWidget(params);
    if (!widget) {
        Logger::instance().warning(
            QString("Not managed to create grid widget with params: %1").arg(variantHashToString(params)),
            LOGGER_LOCATION);
        return nullptr;
    }
    if (registry().contains(widget)) {
        Logger::instance().info(
            QString("Widget: %1 - wasn't created but used again").arg(widget->gridWidgetTitle()),
            LOGGER_LOCATION);
    } else {
        registry().append(widget);
    }
    return widget;
}

IGridViewWidget *GridWidgetFactory::createGridViewWidget(const QHash<QString, QVariant> &params)
{
    if (!params.contains(kGridWidgetType)) {
        Logger::instance().critical("GridWidgetType ain't set!", LOGGER_LOCATION);
        return nullptr;
    }
    const int gridType = params.value(kGridWidgetType).toInt();
    const int markerType = params.value(kMarkerToolBarType, kDefaultMarkerToolBarType).toInt();
    const int contentType = params.value(kContentWidgetType, kDefaultContentWidgetType).toInt();
    const GraphKind kind = graphKind(gridType);
    GridWidgetBase *graph = nullptr;
    const auto page = static_cast<ContentWidgetType>(contentType);
    const auto trace = static_cast<GraphTraceType>(kind.traceType);
    const auto markers = static_cast<MarkerToolBarType>(markerType);
    const auto grid = static_cast<GridWidgetType>(gridType);
    switch (kind.graphClass) {
    case GraphClass::Panorama:
        graph = new PanoramaView(page, trace, markers, grid, nullptr);
        break;
    case GraphClass::Oscillogram:
        graph = new DemodulationOscView(page, trace, markers, grid, nullptr);
        break;
    case GraphClass::None:
        Logger::instance().warning(
            QString("Can't create GridViewWidget of type: %1").arg(gridWidgetTypeDisplayName(grid)),
            LOGGER_LOCATION);
        return nullptr;
    }
    graph->initialize();
    return graph;
}

QList<IGridViewWidget *> GridWidgetFactory::getWidgets()
{
    return registry();
}

void GridWidgetFactory::clearWidget(IGridViewWidget *widget)
{
    if (!widget) {
        Logger::instance().critical("Can't clear an empty widget!", LOGGER_LOCATION);
        return;
    }
    if (registry().contains(widget)) {
        registry().removeAll(widget);
    } else {
        Logger::instance().warning(QString("Widget with name %1 - is not present in the widget collection!")
                                       .arg(widget->gridWidgetTitle()),
                                   LOGGER_LOCATION);
    }
    destroyWidget(widget);
}

void GridWidgetFactory::clearWidgets(const QList<IGridViewWidget *> &widgets)
{
    for (IGridViewWidget *widget : widgets) {
        if (widget && registry().contains(widget)) {
            registry().removeAll(widget);
        } else {
            Logger::instance().warning(
                QString("Widget %1 - not found in widget collection!").arg(titleOf(widget)), LOGGER_LOCATION);
        }
        destroyWidget(widget);
    }
}

void GridWidgetFactory::clearWidgets()
{
    const QList<IGridViewWidget *> widgets = registry();
    for (IGridViewWidget *widget : widgets)
        destroyWidget(widget);
    registry().clear();
}

bool GridWidgetFactory::destroyWidget(IGridViewWidget *widget)
{
    if (!widget)
        return false;
    QWidget *content = widget->gridWidget();
    GridViewFrame *frame = widget->gridWidgetFrame();
    // A graph whose widget still sits in a frame that has left the grid is a closed
    // graph: it is released together with its frame. Any other parent keeps it.
    const bool inClosedFrame =
        frame && !frame->parent() && content && content->parent() && frame->isAncestorOf(content);
    if (content && content->parent() && !inClosedFrame) {
        Logger::instance().info(
            QString("Won't delete grid widget: %1 - it has a parent!").arg(widget->gridWidgetTitle()),
            LOGGER_LOCATION);
        return false;
    }
    Logger::instance().info(QString("Destroying widget: %1").arg(widget->gridWidgetTitle()), LOGGER_LOCATION);
    widget->setGridWidgetActive(false);
    if (content)
        content->setParent(nullptr);
    else
        Logger::instance().warning("GridWidget is nullptr", LOGGER_LOCATION);
    // A graph whose grid went first (as at close, where the pages go before the graphs)
    // was handed its frame back by the grid: it has none, which is no fault.
    if (frame) {
        frame->setFrameWidget(nullptr);
        frame->setParent(nullptr);
        frame->deleteLater();
    }
    delete widget;
    return true;
}
