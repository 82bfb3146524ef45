#pragma once

#include "base/igridviewwidget.h"
#include "pages/marker_content_widget_base.h"

#include <QPointer>

class PlotTraceInfoWidget;

// A plot page that lives in a frame of a grid page: it knows its frame and grid,
// is bound to the model, the drive widget and the page's settings panel, and is
// switched active and inactive with its page.
class GridWidgetBase : public MarkerContentWidgetBase, public IGridViewWidget
{
public:
    GridWidgetBase(ContentWidgetType contentType, GraphTraceType traceType, MarkerToolBarType markerToolBarType,
                   GridWidgetType gridType, QWidget* parent);
    ~GridWidgetBase() override;

    void setInstrumentModel(InstrumentModel* model, DriveWidget* driveWidget, SettingsWidget* settingsWidget) override;
    InstrumentModel* instrumentModel() const override;
    GridViewFrame* gridWidgetFrame() const override;
    void setGridWidgetFrame(GridViewFrame* frame) override;
    GridWidgetType gridWidgetType() const override;
    void setGridWidgetActive(bool active) override;
    void setGridWidgetContainer(AdjustableGridView* container) override;
    AdjustableGridView* gridWidgetContainer() const override;
    void setDeserializationNeeded(bool needed) override;
    bool deserializationNeeded() const override;
    virtual void setPlotTraceInfoWidget(PlotTraceInfoWidget* widget);
    virtual PlotTraceInfoWidget* plotTraceInfoWidget() const;
    void updateModel() override;

protected:
    void connectDriveWidget() override;

    GridWidgetType m_gridWidgetType;
    GridViewFrame* m_frame = nullptr;
    AdjustableGridView* m_container = nullptr;
    // The trace list belongs to the plot and may go first.
    QPointer<PlotTraceInfoWidget> m_traceInfoWidget;
    bool m_deserializationNeeded = false;
};
