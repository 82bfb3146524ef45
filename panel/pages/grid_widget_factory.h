#pragma once

#include "base/contentwidgettype.h"
#include "pages/marker_tool_bar_type.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class IGridViewWidget;

// Turns a small parameter hash into a graph of the grid, keeps a registry of the
// graphs it made and destroys them on request.
class GridWidgetFactory
{
public:
    static IGridViewWidget *create(const QHash<QString, QVariant> &params);
    static QList<IGridViewWidget *> getWidgets();
    static void clearWidget(IGridViewWidget *widget);
    static void clearWidgets(const QList<IGridViewWidget *> &widgets);
    static void clearWidgets();
    static bool destroyWidget(IGridViewWidget *widget);
    static IGridViewWidget *createGridViewWidget(const QHash<QString, QVariant> &params);

    // Request keys and their defaults.
    static constexpr const char *kGridWidgetType = "GridWidgetType";
    static constexpr const char *kContentWidgetType = "ContentWidgetType";
    static constexpr const char *kMarkerToolBarType = "MarkerToolBarType";
    static constexpr int kDefaultContentWidgetType = ModulationContent;
    static constexpr int kDefaultMarkerToolBarType = MarkerToolBarWithoutPeaks;

private:
    static QList<IGridViewWidget *> &registry();
};
