/*
 * Filters the page's resize events and flips a dynamic property on the table, restyling it only
 * when the width crosses the limit.
 */
#include "pages/markers_table_fit.h"

#include <QEvent>
#include <QResizeEvent>
#include <QStyle>
#include <QWidget>

MarkersTableFit::MarkersTableFit(QWidget *page, QWidget *table) : QObject(page), m_table(table)
{
    page->installEventFilter(this);
    fit(page->width());
}

bool MarkersTableFit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize)
        fit(static_cast<QResizeEvent *>(event)->size().width());
    return QObject::eventFilter(watched, event);
}

void MarkersTableFit::fit(int pageWidth)
{
    if (!m_table || pageWidth <= 0)
        return;
    // The comparison is strict: 1099 is compact, 1100 is not. An unset property reads as false, so
    // a table on a wide page is not restyled at the start.
    const bool compact = pageWidth < compactBelowWidth;
    if (m_table->property("compact").toBool() == compact)
        return;
    m_table->setProperty("compact", compact);
    // The sheet reads the property when the table is polished.
    m_table->style()->unpolish(m_table);
    m_table->style()->polish(m_table);
    m_table->updateGeometry();
}
