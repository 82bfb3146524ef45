#pragma once

// The marker tool bar's buttons, found by their texts as the operator reads them.

#include "plots/markertoolbar.h"

#include <QAction>
#include <QCoreApplication>

// The action of the tool bar with that text; null when there is none.
inline QAction *markerToolBarAction(const MarkerToolBar *bar, const char *text)
{
    const QString wanted = QCoreApplication::translate("MarkerToolBar", text);
    for (QAction *candidate : bar->actions()) {
        if (candidate->text() == wanted)
            return candidate;
    }
    return nullptr;
}
