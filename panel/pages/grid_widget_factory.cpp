/*
 * Creates graphs from a parameter hash, remembers them in one shared registry and takes them apart
 * again. create() builds through createGridViewWidget() and registers the result; calling
 * createGridViewWidget() directly registers nothing. The clear functions remove graphs from the
 * registry and pass them to destroyWidget(), which refuses a graph still in use and does not touch
 * the registry itself.
 */
#include "pages/grid_widget_factory.h"

#include "base/funchelpers.h"
#include "base/graphtracetype.h"
#include "base/gridwidgettype.h"
#include "base/igridviewwidget.h"
#include "base/storedenum.h"
#include "pages/demodulation_osc_view.h"
#include "pages/grid_view_frame.h"
#include "pages/panorama_view.h"

#include <logger.h>

#include <QWidget>

namespace {
// Selects the view class to construct; None marks grid types that have no graph here.
enum class GraphClass { None, Panorama, Oscillogram };

struct GraphKind
{
    GraphClass graphClass;
    GraphTraceType traceType;
};

// Maps a grid type to its view class and trace. The same trace can serve both classes: AmTrace
// gives an oscillogram for AmDemodulationGrid and a panorama for AmSignalSpectrumGrid. For None
// the trace is only a filler, so graphClass has to be looked at first.
GraphKind graphKind(GridWidgetType gridType)
{
    switch (gridType) {
    case SpectrumPanoramaGrid:
        return {GraphClass::Panorama, OscillogramTrace};
    case AmDemodulationGrid:
        return {GraphClass::Oscillogram, AmTrace};
    case FmDemodulationGrid:
        return {GraphClass::Oscillogram, FmTrace};
    case PmDemodulationGrid:
        return {GraphClass::Oscillogram, PmTrace};
    case IqSignalGrid:
        return {GraphClass::Oscillogram, IqTrace};
    case AmSignalSpectrumGrid:
        return {GraphClass::Panorama, AmTrace};
    case FmSignalSpectrumGrid:
        return {GraphClass::Panorama, FmTrace};
    case PmSignalSpectrumGrid:
        return {GraphClass::Panorama, PmTrace};
    case IqSpectrumGrid:
        return {GraphClass::Panorama, IqTrace};
    case OscillogramGrid:
        return {GraphClass::Oscillogram, OscillogramTrace};
    case SParametersGrid:
        return {GraphClass::Panorama, SParametersTrace};
    case NoViewGrid:
    case DemodulationParametersGrid:
        break;
    }
    return {GraphClass::None, OscillogramTrace};
}

QString titleOf(IGridViewWidget *widget)
{
    return widget ? widget->gridWidgetTitle() : QString("nullptr");
}
} // namespace

// The list is created on first use, so it does not depend on the order in which statics are
// initialised. It holds plain pointers, and callers change it through the reference.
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

// Only the grid type is required. A missing page or marker key falls back to its default, but a
// key that is present with an unusable value makes the whole request fail. The graph is returned
// without a parent, so it belongs to the caller until a frame's scroll area adopts it.
IGridViewWidget *GridWidgetFactory::createGridViewWidget(const QHash<QString, QVariant> &params)
{
    if (!params.contains(kGridWidgetType)) {
        Logger::instance().critical("GridWidgetType ain't set!", LOGGER_LOCATION);
        return nullptr;
    }
    const QVariant gridType = params.value(kGridWidgetType);
    const auto grid = enumFromStored<GridWidgetType>(gridType);
    if (!grid) {
        Logger::instance().warning(
            QString("Can't create GridViewWidget of type: %1").arg(gridType.toString()), LOGGER_LOCATION);
        return nullptr;
    }
    const auto markers =
        enumFromStored<MarkerToolBarType>(params.value(kMarkerToolBarType, kDefaultMarkerToolBarType));
    const auto page =
        enumFromStored<ContentWidgetType>(params.value(kContentWidgetType, kDefaultContentWidgetType));
    if (!markers || !page) {
        Logger::instance().warning(
            QString("Can't create GridViewWidget for: %1").arg(variantHashToString(params)), LOGGER_LOCATION);
        return nullptr;
    }
    const GraphKind kind = graphKind(*grid);
    GridWidgetBase *graph = nullptr;
    switch (kind.graphClass) {
    case GraphClass::Panorama:
        graph = new PanoramaView(*page, kind.traceType, *markers, *grid, nullptr);
        break;
    case GraphClass::Oscillogram:
        graph = new DemodulationOscView(*page, kind.traceType, *markers, *grid, nullptr);
        break;
    case GraphClass::None:
        Logger::instance().warning(
            QString("Can't create GridViewWidget of type: %1").arg(gridWidgetTypeDisplayName(*grid)),
            LOGGER_LOCATION);
        return nullptr;
    }
    // Runs once the derived constructor has finished, and before the caller gets the graph.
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
        // The entry goes before destroyWidget() decides. If that refuses because the graph still
        // has a parent, the graph lives on unregistered.
        registry().removeAll(widget);
    } else {
        Logger::instance().warning(QString("Widget with name %1 - is not present in the widget collection!")
                                       .arg(widget->gridWidgetTitle()),
                                   LOGGER_LOCATION);
    }
    destroyWidget(widget);
}

// Graphs outside the registry are reported but still handed to destroyWidget(), and null entries
// are skipped there. Each graph may appear only once in the list, since its pointer is invalid
// after the first pass.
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
    // Works on a copy, so a change to the registry while a graph is being destroyed cannot upset
    // the loop.
    const QList<IGridViewWidget *> widgets = registry();
    for (IGridViewWidget *widget : widgets)
        destroyWidget(widget);
    registry().clear();
}

// Returns true only if the graph was deleted, after which the caller's pointer is invalid. A graph
// never shown has neither parent nor frame and is deleted. One on a page has a frame with a parent
// and is kept. One in a frame taken off the grid still has a parent, the scroll area's viewport,
// but counts as closed and is deleted.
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
    // Takes the content out of the frame, so that deleting the frame does not delete the content a
    // second time.
    if (content)
        content->setParent(nullptr);
    else
        Logger::instance().warning("GridWidget is nullptr", LOGGER_LOCATION);
    // A graph whose grid went first (as at close, where the pages go before the graphs)
    // was handed its frame back by the grid: it has none, which is no fault.
    if (frame) {
        // This calls back into the graph to clear its frame pointer, so it has to come before the
        // delete below. The frame itself goes through deleteLater because the request may come
        // from its own close button, whose click is then still being handled.
        frame->setFrameWidget(nullptr);
        frame->setParent(nullptr);
        frame->deleteLater();
    }
    delete widget;
    return true;
}
