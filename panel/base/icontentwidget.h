#pragma once

#include "base/contentwidgettype.h"

#include <QString>

class DriveWidget;
class InstrumentModel;
class IToolBarWidget;
class QWidget;

// A page of the main window. Not a QObject, so a QWidget subclass can implement it.
class IContentWidget
{
public:
    virtual ~IContentWidget();

    // Binds the page to the model and the shared drive widget.
    virtual void setModel(InstrumentModel *model, DriveWidget *driveWidget);
    virtual ContentWidgetType contentWidgetType() const = 0;
    // Translated title shown on the page's button or list entry.
    virtual QString widgetTitle() const = 0;
    // Shown on the page's button where the top line has no room for the whole title;
    // the title itself unless the page has a shorter one.
    virtual QString widgetShortTitle() const;
    // What the content frame shows.
    virtual QWidget *widget() = 0;
    // The page's own tool bar; null means the standard top line.
    virtual IToolBarWidget *toolbar();
    // Shown in the side bar's top frame.
    virtual QWidget *topRightWidget();
    // Shown in the side bar's settings frame; without one the side bar is hidden.
    virtual QWidget *settingsWidget();
    virtual bool showPresetButton();
    // Work under way sets the instrument as it needs it (a calibration run): another page's
    // settings or a preset would change them under it, so neither is taken meanwhile.
    virtual bool holdsInstrument() const;
    virtual void setActive(bool active);
    virtual bool isActive() const;
    // Whether the add-graph button is enabled.
    virtual bool useGridView() const;
    virtual QString widgetIconPath() const;
};
