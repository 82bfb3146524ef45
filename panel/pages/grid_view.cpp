/*
 * Manages the graphs of one grid page: creates them through the factory, wraps each in a frame,
 * and saves and restores their layout and y ranges. The inner grid owns the placement, while this
 * class keeps the list of types that may still be added. Closing goes through the inner grid,
 * whose signal returns the type to the list and hands the graph back to the factory. Saved y
 * ranges wait in m_pendingYRanges until a graph of their type has a plot model, so layout and
 * model may arrive in either order.
 */
#include "pages/grid_view.h"

#include "base/countedtexts.h"
#include "engine/instrumentmodel.h"
#include "engine/restarter.h"
#include "pages/adjustable_grid_view.h"
#include "pages/grid_view_frame.h"
#include "pages/grid_widget_factory.h"
#include "pages/marker_content_widget_base.h"
#include "plots/plotmodel.h"

#include <logger.h>

#include <QVBoxLayout>

#include <algorithm>

namespace {
// Null for a widget that is no marker graph, or whose plot model is missing or of another class;
// callers then skip the y range.
PlotModel *plotModelOf(IGridViewWidget *widget)
{
    auto *graph = dynamic_cast<MarkerContentWidgetBase *>(widget);
    return graph ? dynamic_cast<PlotModel *>(graph->plotModel()) : nullptr;
}

QString unavailableText(GridWidgetType type)
{
    return QString("Can't add grid widget of type %1 - the type is unavailable")
        .arg(gridWidgetTypeDisplayName(type));
}
} // namespace

GridView::GridView(int maxNumWidgets, bool createAvailable, ContentWidgetType type,
                   const QList<GridWidgetType> &availableTypes, QWidget *parent)
    : QWidget(parent), m_maxNumWidgets(maxNumWidgets), m_availableTypes(availableTypes),
      m_contentWidgetType(type)
{
    m_grid = new AdjustableGridView(kRows, contentWidgetTypeToString(type), this);
    connect(m_grid, &AdjustableGridView::gridWidgetClosed, this, &GridView::onGridWidgetClosed);
    // Queued, so a graph is activated from the event loop and not from inside the code that emits
    // the signal.
    connect(this, &GridView::activateContent, this, &GridView::setGridViewActive, Qt::QueuedConnection);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    if (createAvailable) {
        // Walks the caller's list, not m_availableTypes, because adding a graph can remove its
        // type from the member during the loop.
        for (GridWidgetType available : availableTypes)
            onAddGridWidgetClicked(available);
    }
}

GridView::~GridView()
{
    // The graphs belong to the factory and may outlive the grid: they keep their
    // widgets and forget the frames that go with the grid.
    for (GridViewFrame *frame : m_grid->getFrameWidgets()) {
        // This has to happen in the destructor body, while the frames still exist. The QWidget
        // destructor deletes the remaining children afterwards, and a content widget still
        // parented there would go with them while its graph kept the pointer.
        IGridViewWidget *graph = frame->setFrameWidget(nullptr);
        if (graph && graph->gridWidget())
            graph->gridWidget()->setParent(nullptr);
        if (graph)
            graph->setGridWidgetContainer(nullptr);
    }
}

int GridView::markerToolBarTypeFor(GridWidgetType type)
{
    // The spectrum kinds get the peak functions.
    const int value = static_cast<int>(type);
    // Chosen by enum number: 1 and 6 to 9 give 0, the rest give 1, so type 5 gives 1 and type 6
    // gives 0. Renumbering GridWidgetType means changing this test too.
    return value == 1 || (value >= 6 && value <= 9) ? 0 : 1;
}

// The limit, the type and the row are checked before the factory is called, so a refused request
// creates nothing. Null tells the caller that no graph was added.
IGridViewWidget *GridView::addGridWidget(GridWidgetType type, int row, bool setModel,
                                         bool deserializationNeeded)
{
    if (checkGridViewFull())
        return nullptr;
    if (!m_availableTypes.contains(type)) {
        Logger::instance().warning(unavailableText(type), LOGGER_LOCATION);
        return nullptr;
    }
    if (!rowExists(row))
        return nullptr;
    QHash<QString, QVariant> params;
    params.insert(GridWidgetFactory::kGridWidgetType, static_cast<int>(type));
    params.insert(GridWidgetFactory::kContentWidgetType, static_cast<int>(m_contentWidgetType));
    params.insert(GridWidgetFactory::kMarkerToolBarType, markerToolBarTypeFor(type));
    IGridViewWidget *widget = GridWidgetFactory::create(params);
    if (!widget) {
        Logger::instance().critical(
            QString("Not managed to create GridViewWidget of type: %1").arg(gridWidgetTypeDisplayName(type)),
            LOGGER_LOCATION);
        return nullptr;
    }
    // For a graph such as DemodulationOscView, this gridWidget call is what builds the content
    // view, before any frame asks for it.
    if (QWidget *content = widget->gridWidget())
        content->setParent(parentWidget());
    return addGridWidget(widget, row, setModel, deserializationNeeded);
}

// The limit and row are checked again because this overload can be called directly with a finished
// graph. On refusal the graph is neither placed nor deleted.
IGridViewWidget *GridView::addGridWidget(IGridViewWidget *widget, int row, bool setModel,
                                         bool deserializationNeeded)
{
    if (!widget) {
        Logger::instance().info("Widget is nullptr", LOGGER_LOCATION);
        return nullptr;
    }
    if (checkGridViewFull() || !rowExists(row))
        return nullptr;
    takeAvailableType(widget->gridWidgetType());
    // Set before the model is bound below, so the graph already knows during binding whether
    // stored state is expected.
    widget->setDeserializationNeeded(deserializationNeeded);
    auto *frame = new GridViewFrame(widget, nullptr);
    m_grid->addWidget(frame, row);
    {
        // The inner block ends the restarter's life once the graph is bound and announced, before
        // the offered list goes out. It gets a model only when the graph is bound to one.
        Restarter restarter;
        if (setModel && m_model) {
            restarter.setModel(m_model);
            widget->setInstrumentModel(m_model, m_driveWidget, m_settingsWidget);
        }
        emit widgetCreated(widget->gridWidgetType());
    }
    // Sent after the frame is in the grid, so the count includes it: the graph that reaches the
    // limit makes this list empty.
    emit offeredWidgetTypesUpdated(offeredWidgetTypes());
    return widget;
}

// Only the upper bound is tested. With two rows, 0 and 1 pass, 2 is refused, and the -1 used for
// graphs without a chosen row passes as well.
bool GridView::rowExists(int row) const
{
    // Refused before anything is made, so a bad row leaves no graph behind.
    if (row < m_grid->rowCount())
        return true;
    Logger::instance().critical(
        QString("Can't add GridViewFrame to row: %1 - max row count exceeded").arg(row), LOGGER_LOCATION);
    return false;
}

// Takes the same path as a close request from the frame, so the type and the graph are given back
// in onGridWidgetClosed and nowhere else.
void GridView::removeGridWidget(IGridViewWidget *widget)
{
    if (!widget) {
        Logger::instance().critical("Widget is nullptr", LOGGER_LOCATION);
        return;
    }
    m_grid->onGridWidgetCloseRequested(widget->gridWidgetFrame());
}

// Where types may repeat, this returns the first match in frame order.
IGridViewWidget *GridView::getWidget(GridWidgetType type) const
{
    for (GridViewFrame *frame : m_grid->getFrameWidgets()) {
        if (frame->frameWidget() && frame->frameWidget()->gridWidgetType() == type)
            return frame->frameWidget();
    }
    return nullptr;
}

// The loop runs over a list returned by value, so closing frames does not disturb it. Resetting
// m_deserialized lets a stored layout be applied again; pending y ranges are left alone.
void GridView::clearWidgets()
{
    for (GridViewFrame *frame : m_grid->getFrameWidgets())
        m_grid->onGridWidgetCloseRequested(frame);
    m_deserialized = false;
}

int GridView::count() const
{
    return m_grid->count();
}

// Graphs already shown stay even if the new limit is lower; the limit counts when the next one is
// added.
void GridView::setMaxNumWidgets(int maximum)
{
    m_maxNumWidgets = maximum;
}

int GridView::maxNumWidgets() const
{
    return m_maxNumWidgets;
}

// With fixed set, adding and closing graphs leave the list untouched, so one type can be shown
// several times.
void GridView::setAvailableWidgetsTypes(const QList<GridWidgetType> &types, bool fixed)
{
    m_availableTypes = types;
    m_fixedList = fixed;
    emit availableWidgetTypesUpdated(m_availableTypes);
    emit offeredWidgetTypesUpdated(offeredWidgetTypes());
}

QList<GridWidgetType> GridView::availableWidgetsTypes() const
{
    return m_availableTypes;
}

// Empty once the grid is full, whatever types are left, so a menu fed by it offers nothing that
// would be refused.
QList<GridWidgetType> GridView::offeredWidgetTypes() const
{
    return m_grid->count() < m_maxNumWidgets ? m_availableTypes : QList<GridWidgetType>();
}

void GridView::setInstrumentModel(InstrumentModel *model, DriveWidget *driveWidget,
                                  SettingsWidget *settingsWidget)
{
    m_model = model;
    m_driveWidget = driveWidget;
    m_settingsWidget = settingsWidget;
    for (GridViewFrame *frame : m_grid->getFrameWidgets()) {
        if (frame->frameWidget())
            frame->frameWidget()->setInstrumentModel(model, driveWidget, settingsWidget);
    }
    // Comes after the loop because binding may give a graph the plot model that its saved range is
    // waiting for.
    restorePendingYRanges();
}

bool GridView::checkGridViewFull() const
{
    if (m_grid->count() < m_maxNumWidgets)
        return false;
    Logger::instance().info("GridView is full", LOGGER_LOCATION);
    return true;
}

QObject *GridView::gridObject()
{
    return this;
}

bool GridView::isDeserialized() const
{
    return m_deserialized;
}

void GridView::setDeserialized(bool deserialized)
{
    m_deserialized = deserialized;
}

void GridView::showDefaultLayout()
{
    // New graphs: a graph kept would keep the ranges and markers it was given meanwhile.
    clearWidgets();
    // Ranges read for an earlier layout would otherwise be applied to the new default graphs.
    m_pendingYRanges.clear();
    for (GridWidgetType type : qAsConst(m_defaultTypes))
        addGridWidget(type, -1, true, false);
}

void GridView::takeAvailableType(GridWidgetType type)
{
    if (m_fixedList)
        return;
    if (!m_availableTypes.contains(type)) {
        Logger::instance().warning(unavailableText(type), LOGGER_LOCATION);
        return;
    }
    m_availableTypes.removeAll(type);
    emit availableWidgetTypesUpdated(m_availableTypes);
}

// A returned type goes to the end: taking A from A, B, C and closing it again leaves B, C, A. The
// check keeps a type from being listed twice.
void GridView::returnAvailableType(GridWidgetType type)
{
    if (m_fixedList)
        return;
    if (m_availableTypes.contains(type)) {
        Logger::instance().warning(QString("GridWidget's type %1 appears in m_availableWidgetTypes in error")
                                       .arg(gridWidgetTypeDisplayName(type)),
                                   LOGGER_LOCATION);
        return;
    }
    m_availableTypes.append(type);
    emit availableWidgetTypesUpdated(m_availableTypes);
}

void GridView::onAddGridWidgetClicked(GridWidgetType type)
{
    IGridViewWidget *widget = addGridWidget(type, -1, true, false);
    if (!widget)
        return;
    // Unlike a graph added with a layout, one added by hand joins a page that may already be
    // running. It is updated and activated here, and the subscriptions are refreshed last so that
    // they can include it.
    widget->updateModel();
    widget->setGridWidgetActive(true);
    if (m_model)
        m_model->updateSubscriptions();
}

void GridView::onGridWidgetClosed(GridViewFrame *frame)
{
    if (!frame) {
        Logger::instance().critical("GridViewFrame is nullptr", LOGGER_LOCATION);
        return;
    }
    IGridViewWidget *widget = frame->frameWidget();
    if (!widget) {
        Logger::instance().critical("GridViewFrame has no frameWidget", LOGGER_LOCATION);
        return;
    }
    // The type is read before clearWidget, after which the graph must not be used.
    returnAvailableType(widget->gridWidgetType());
    GridWidgetFactory::clearWidget(widget);
    emit offeredWidgetTypesUpdated(offeredWidgetTypes());
}

void GridView::setGridViewActive(bool active)
{
    for (GridViewFrame *frame : m_grid->getFrameWidgets()) {
        if (frame->frameWidget())
            frame->frameWidget()->setGridWidgetActive(active);
    }
}

QHash<QString, QVariant> GridView::serialize() const
{
    QHash<QString, QVariant> data;
    data.insert(kPlacementKey, m_grid->widgetPlacementData());
    QHash<QString, QVariant> ranges;
    for (GridViewFrame *frame : m_grid->getFrameWidgets()) {
        IGridViewWidget *widget = frame->frameWidget();
        if (!widget)
            continue;
        // Keyed by type and not by position, so a range follows its graph to another row.
        const QString key = QString::number(static_cast<int>(widget->gridWidgetType()));
        const PlotModel *model = plotModelOf(widget);
        double low = 0.0;
        double high = 0.0;
        QString unit;
        // A graph of a page not shown in this run has no trace: what was read for it is
        // saved again, not dropped.
        if (model && model->savedYRange(low, high, unit))
            ranges.insert(key, QHash<QString, QVariant>{{"low", low}, {"high", high}, {"unit", unit}});
        else if (m_pendingYRanges.contains(key))
            ranges.insert(key, m_pendingYRanges.value(key));
    }
    data.insert(kYRangesKey, ranges);
    return data;
}

// A graph takes its saved range once it has its plot model; until then it waits here.
void GridView::restorePendingYRanges()
{
    for (GridViewFrame *frame : m_grid->getFrameWidgets()) {
        IGridViewWidget *widget = frame->frameWidget();
        PlotModel *model = widget ? plotModelOf(widget) : nullptr;
        if (!model)
            continue;
        const QString key = QString::number(static_cast<int>(widget->gridWidgetType()));
        if (!m_pendingYRanges.contains(key))
            continue;
        // Taking the entry out makes it apply once, so a later call does not overwrite a range
        // changed since. An entry with a missing or unreadable bound is dropped without effect.
        const QHash<QString, QVariant> range = m_pendingYRanges.take(key).toHash();
        bool lowOk = false;
        bool highOk = false;
        const double low = range.value("low").toDouble(&lowOk);
        const double high = range.value("high").toDouble(&highOk);
        if (lowOk && highOk)
            model->keepYRange(low, high, range.value("unit").toString());
    }
}

GridPlacementRules GridView::placementRules() const
{
    GridPlacementRules rules;
    rules.rows = m_grid->rowCount();
    rules.graphLimit = m_maxNumWidgets;
    rules.repeatable = m_fixedList;
    // The graphs shown now go back to the offered list when the layout replaces them.
    rules.offered = m_availableTypes;
    // With B and C still available and A on screen, the rules offer B, C, A; without this, a
    // stored layout containing A would lose it.
    for (GridViewFrame *frame : m_grid->getFrameWidgets())
        if (frame->frameWidget() && !rules.offered.contains(frame->frameWidget()->gridWidgetType()))
            rules.offered.append(frame->frameWidget()->gridWidgetType());
    return rules;
}

// A layout is applied once; further calls do nothing until clearWidgets resets the flag. The
// result is true even when no graph could be placed.
bool GridView::deserializeValue(const QString &, const QVariant &value)
{
    if (m_deserialized)
        return true;
    const QHash<QString, QVariant> rows = value.toHash().value(kPlacementKey).toHash();
    const StoredLayoutPlacement placement =
        placeStoredLayout(rows, placementRules(), serializableObjectName());
    // The loader named these to the operator and kept the file as read: the log gets them
    // once, however often a layout repeats them.
    if (!placement.leftOut.isEmpty())
        Logger::instance().info(
            QString("Stored layout of %1: left out %2")
                .arg(serializableObjectName(), CountedTexts::shortList(placement.leftOut)),
            LOGGER_LOCATION);
    // If nothing can be placed, the graphs on screen stay and the flag remains clear. Otherwise
    // the flag is set last, because clearWidgets resets it.
    if (!placement.placed.isEmpty()) {
        clearWidgets();
        for (const StoredGraph &graph : placement.placed)
            addGridWidget(graph.type, graph.row, true, true);
        m_deserialized = true;
    }
    // Follows the new graphs, so that those already bound to a model take their ranges at once and
    // the others in setInstrumentModel.
    m_pendingYRanges = value.toHash().value(kYRangesKey).toHash();
    restorePendingYRanges();
    return true;
}

QString GridView::serializableObjectName() const
{
    return m_grid->objectName();
}

QString GridView::serializableClassName() const
{
    return "GridView";
}
