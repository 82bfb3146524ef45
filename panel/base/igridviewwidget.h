/*
 * Sets the contract between a graph and the grid that holds it: the graph reports its kind, title
 * and widget, and accepts the model, frame and container it works with. Only hasHeader and the
 * destructor have default implementations, so a concrete graph must supply everything else.
 */
#pragma once

#include "base/gridwidgettype.h"

#include <QString>

class AdjustableGridView;
class DriveWidget;
class GridViewFrame;
class InstrumentModel;
class QWidget;
class SettingsWidget;

// A graph placed in a user-arranged grid view. Not a QObject.
class IGridViewWidget
{
public:
    // Virtual, so a graph can be deleted through this interface.
    virtual ~IGridViewWidget();

    virtual GridWidgetType gridWidgetType() const = 0;
    virtual QString gridWidgetTitle() const = 0;
    virtual QWidget *gridWidget() = 0;
    virtual void setInstrumentModel(InstrumentModel *model, DriveWidget *driveWidget,
                                    SettingsWidget *settingsWidget) = 0;
    virtual InstrumentModel *instrumentModel() const = 0;
    virtual bool hasHeader() const;
    // Counterpart of setGridWidgetFrame, as gridWidgetContainer is of setGridWidgetContainer.
    virtual GridViewFrame *gridWidgetFrame() const = 0;
    virtual void setGridWidgetFrame(GridViewFrame *frame) = 0;
    virtual void setGridWidgetActive(bool active) = 0;
    virtual void setGridWidgetContainer(AdjustableGridView *container) = 0;
    virtual AdjustableGridView *gridWidgetContainer() const = 0;
    virtual void setDeserializationNeeded(bool needed) = 0;
    virtual bool deserializationNeeded() const = 0;
    virtual void updateModel() = 0;
};
