#pragma once

#include "base/toolbarwidgettype.h"

class QWidget;

// A page's tool bar. Not a QObject, so a QWidget subclass can implement it.
class IToolBarWidget
{
public:
    explicit IToolBarWidget(ToolBarWidgetType type);
    virtual ~IToolBarWidget();

    // The tool bar as a widget; null by default.
    virtual QWidget *widget();

    ToolBarWidgetType toolBarWidgetType() const { return m_toolBarWidgetType; }

private:
    ToolBarWidgetType m_toolBarWidgetType;
};
