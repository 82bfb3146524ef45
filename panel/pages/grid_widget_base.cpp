/*
 * Ties a plot page to the grid that shows it. The class keeps plain, non-owning pointers to its
 * frame and container, and passes model, activity and frame changes on to its base class, the plot
 * and the trace list. It also builds two names for the graph: one from its kind, which survives a
 * move, and one from its present place. Plot, slot handler and trace list may be missing, so they
 * are checked before use.
 */
#include "pages/grid_widget_base.h"

#include "base/funchelpers.h"
#include "controls/drivewidget.h"
#include "controls/settingswidget.h"
#include "pages/adjustable_grid_view.h"
#include "pages/grid_view_frame.h"
#include "pages/marker_widget_base_slot_handler.h"
#include "pages/parameters_table.h"
#include "plots/annotatedplot.h"
#include "plots/plot_trace_info_widget.h"

#include <logger.h>

GridWidgetBase::GridWidgetBase(ContentWidgetType contentType, GraphTraceType traceType,
                               MarkerToolBarType markerToolBarType, GridWidgetType gridType, QWidget *parent)
    : MarkerContentWidgetBase(contentType, traceType, markerToolBarType, parent), m_gridWidgetType(gridType)
{
    setObjectName(QString("GridWidgetBase_%1_%2_%3")
                      .arg(contentWidgetTypeToString(contentType), ModulationTypeName(traceType),
                           gridWidgetTypeName(gridType)));
}

GridWidgetBase::~GridWidgetBase()
{
    // A trace list that outlives its graph must not reach back into it.
    if (m_traceInfoWidget)
        m_traceInfoWidget->setTraceListHost(nullptr);
}

void GridWidgetBase::setInstrumentModel(InstrumentModel *model, DriveWidget *driveWidget,
                                        SettingsWidget *settingsWidget)
{
    setModel(model, driveWidget);
    // The settings panel is not stored, so the plot must exist by the time of this call for the
    // step setting to reach it. UniqueConnection keeps a repeated call with the same objects from
    // connecting the slot twice.
    if (settingsWidget && m_plot) {
        QObject::connect(settingsWidget, &SettingsWidget::setYstep, m_plot, &AnnotatedPlot::onSetYstep,
                         Qt::UniqueConnection);
    }
}

InstrumentModel *GridWidgetBase::instrumentModel() const
{
    return model();
}

GridViewFrame *GridWidgetBase::gridWidgetFrame() const
{
    return m_frame;
}

// m_frame is changed before the trace list is told, so a list that asks its graph for the frame
// already gets the new one. The frame is null when a GridViewFrame lets go of the graph.
void GridWidgetBase::setGridWidgetFrame(GridViewFrame *frame)
{
    GridViewFrame *oldFrame = m_frame;
    m_frame = frame;
    // The trace list follows its graph into the new frame (its event filter moves).
    if (m_traceInfoWidget)
        m_traceInfoWidget->gridWidgetFrameChanged(oldFrame, frame);
}

GridWidgetType GridWidgetBase::gridWidgetType() const
{
    return m_gridWidgetType;
}

void GridWidgetBase::setGridWidgetActive(bool active)
{
    // Without a parameters table the request is dropped and the active state stays as it was.
    if (funcHelpers::checkObjectNotNull(m_parametersTable, LOGGER_LOCATION))
        setActive(active);
}

void GridWidgetBase::setGridWidgetContainer(AdjustableGridView *container)
{
    m_container = container;
}

AdjustableGridView *GridWidgetBase::gridWidgetContainer() const
{
    return m_container;
}

void GridWidgetBase::setDeserializationNeeded(bool needed)
{
    m_deserializationNeeded = needed;
}

bool GridWidgetBase::deserializationNeeded() const
{
    return m_deserializationNeeded;
}

QWidget *GridWidgetBase::graphFrame() const
{
    return m_frame;
}

bool GridWidgetBase::graphActive() const
{
    return isActive();
}

QString GridWidgetBase::markersStorageName() const
{
    // The number of the graph kind goes into the name, not its place, so moving the graph keeps
    // the name, while renumbering the enum would change it.
    return QStringLiteral("%1/%2")
        .arg(contentWidgetTypeToString(m_contentWidgetType))
        .arg(static_cast<int>(m_gridWidgetType));
}

// Needs both a container and a frame the container can locate; otherwise it logs and returns an
// empty string. A graph in row 0, column 1 gets a name ending in "_@_(0,1)", so the name changes
// when the graph moves.
QString GridWidgetBase::graphPlaceName() const
{
    if (!m_container) {
        Logger::instance().critical("GridWidget container is nullptr", LOGGER_LOCATION);
        return QString();
    }
    const std::pair<int, int> place = m_container->gridWidgetPlaceCoords(m_frame);
    if (place.first < 0 || place.second < 0) {
        Logger::instance().critical("Invalid GridWidget coordinates", LOGGER_LOCATION);
        return QString();
    }
    return QString("%1_%2_@_(%3,%4)")
        .arg(contentWidgetTypeToString(contentWidgetType()), gridWidgetTypeName(m_gridWidgetType))
        .arg(place.first)
        .arg(place.second);
}

// Only stores the list. The current frame is not passed on here; the list hears of a frame at the
// next setGridWidgetFrame call.
void GridWidgetBase::setPlotTraceInfoWidget(PlotTraceInfoWidget *widget)
{
    m_traceInfoWidget = widget;
}

PlotTraceInfoWidget *GridWidgetBase::plotTraceInfoWidget() const
{
    return m_traceInfoWidget;
}

void GridWidgetBase::updateModel()
{
    if (!m_plot)
        return;
    m_plot->onUpdateModel();
    // A graph added to a stopped page shows the span it will measure, and no reading until
    // its first trace.
    m_plot->onRescale();
}

// Forwards the drive widget's start, stop and update signals to the slot handler. These are plain
// connections, so each further call with the same pair would make every signal run its slot once
// more.
void GridWidgetBase::connectDriveWidget()
{
    if (!m_driveWidget || !m_slotHandler)
        return;
    QObject::connect(m_driveWidget, &DriveWidget::start, m_slotHandler,
                     &MarkerWidgetBaseSlotHandler::onStart);
    QObject::connect(m_driveWidget, &DriveWidget::stop, m_slotHandler, &MarkerWidgetBaseSlotHandler::onStop);
    QObject::connect(m_driveWidget, &DriveWidget::updateSignal, m_slotHandler,
                     &MarkerWidgetBaseSlotHandler::onUpdate);
}
