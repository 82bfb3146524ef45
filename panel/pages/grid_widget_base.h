#pragma once

#include "base/igridviewwidget.h"
#include "pages/marker_content_widget_base.h"
#include "plots/itracelisthost.h"

#include <QPointer>

// A plot page that lives in a frame of a grid page: it knows its frame and grid,
// is bound to the model, the drive widget and the page's settings panel, and is
// switched active and inactive with its page.
class GridWidgetBase : public MarkerContentWidgetBase, public IGridViewWidget, public ITraceListHost
{
public:
    GridWidgetBase(ContentWidgetType contentType, GraphTraceType traceType,
                   MarkerToolBarType markerToolBarType, GridWidgetType gridType, QWidget *parent);
    ~GridWidgetBase() override;

    void setInstrumentModel(InstrumentModel *model, DriveWidget *driveWidget,
                            SettingsWidget *settingsWidget) override;
    InstrumentModel *instrumentModel() const override;
    GridViewFrame *gridWidgetFrame() const override;
    void setGridWidgetFrame(GridViewFrame *frame) override;
    GridWidgetType gridWidgetType() const override;
    void setGridWidgetActive(bool active) override;
    void setGridWidgetContainer(AdjustableGridView *container) override;
    AdjustableGridView *gridWidgetContainer() const override;
    void setDeserializationNeeded(bool needed) override;
    bool deserializationNeeded() const override;
    QWidget *graphFrame() const override;
    bool graphActive() const override;
    // "<page>_<graph>_@_(<row>,<column>)" of the graph's place in its grid.
    QString graphPlaceName() const override;
    void setPlotTraceInfoWidget(PlotTraceInfoWidget *widget) override;
    PlotTraceInfoWidget *plotTraceInfoWidget() const override;
    void updateModel() override;
    // "<page>/<graph kind>": a grid holds one graph of a kind, wherever it stands.
    QString markersStorageName() const override;

protected:
    void connectDriveWidget() override;

    GridWidgetType m_gridWidgetType;
    GridViewFrame *m_frame = nullptr;
    AdjustableGridView *m_container = nullptr;
    // The trace list belongs to the plot and may go first.
    QPointer<PlotTraceInfoWidget> m_traceInfoWidget;
    bool m_deserializationNeeded = false;
};
