/*
 * Hides the list when its parent, whose events it filters, gets a mouse press; the list itself and
 * its child widgets, gathered once in the constructor, are exempt.
 */
#include "controls/dropdownlistwidget.h"

#include "logger.h"

#include <QEvent>

DropDownListWidget::DropDownListWidget(QWidget *parent) : QListWidget(parent)
{
    fillWatchWidgetList(this);
    if (!parent) {
        Logger::instance().critical("DropDownListWidget needs a parent to watch", LOGGER_LOCATION);
        return;
    }
    parent->installEventFilter(this);
}

void DropDownListWidget::fillWatchWidgetList(QObject *object)
{
    if (!object)
        return;
    if (!m_watchList.contains(object))
        m_watchList.append(object);
    // Follows widgets down the whole tree; other child objects, such as layouts, get no mouse
    // presses.
    for (QObject *child : object->children()) {
        if (child->isWidgetType())
            fillWatchWidgetList(child);
    }
}

bool DropDownListWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && !m_watchList.contains(watched) && isVisible())
        hide();
    return QAbstractItemView::eventFilter(watched, event);
}
