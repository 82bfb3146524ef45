/*
 * Logs each destruction and gives graphs a header unless they override it.
 */
#include "base/igridviewwidget.h"

#include <QDebug>

IGridViewWidget::~IGridViewWidget()
{
    qDebug() << "~IGridViewWidget()";
}

bool IGridViewWidget::hasHeader() const
{
    return true;
}
