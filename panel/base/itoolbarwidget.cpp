/*
 * Stores the tool bar's type, fixed at construction, and defaults to no widget.
 */
#include "base/itoolbarwidget.h"

IToolBarWidget::IToolBarWidget(ToolBarWidgetType type) : m_toolBarWidgetType(type) {}

IToolBarWidget::~IToolBarWidget() = default;

QWidget *IToolBarWidget::widget()
{
    return nullptr;
}
