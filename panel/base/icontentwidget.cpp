/*
 * Supplies the defaults for a page's optional parts, so that a plain page implements only its
 * type, title and widget. By default a page ignores the model and activation, has no extra widgets
 * and shows the preset button.
 */
#include "base/icontentwidget.h"

IContentWidget::~IContentWidget() = default;

void IContentWidget::setModel(InstrumentModel *, DriveWidget *) {}

QString IContentWidget::widgetShortTitle() const
{
    // The call is virtual, so the subclass's own title is used.
    return widgetTitle();
}

IToolBarWidget *IContentWidget::toolbar()
{
    return nullptr;
}

QWidget *IContentWidget::topRightWidget()
{
    return nullptr;
}

QWidget *IContentWidget::settingsWidget()
{
    return nullptr;
}

bool IContentWidget::showPresetButton()
{
    return true;
}

bool IContentWidget::holdsInstrument() const
{
    return false;
}

void IContentWidget::setActive(bool) {}

bool IContentWidget::isActive() const
{
    return false;
}

bool IContentWidget::useGridView() const
{
    return false;
}

QString IContentWidget::widgetIconPath() const
{
    return QStringLiteral(":/icons/content_panel.svg");
}
