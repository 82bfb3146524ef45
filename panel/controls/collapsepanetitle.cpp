/*
 * Accepts a click at any position, not just on the indicator and label.
 */
#include "controls/collapsepanetitle.h"

CollapsePaneTitle::CollapsePaneTitle(const QString &text, QWidget *parent) : QCheckBox(text, parent)
{
    setObjectName("CollapsePaneTitle");
}

bool CollapsePaneTitle::hitButton(const QPoint &) const
{
    return true;
}
