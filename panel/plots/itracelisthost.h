#pragma once

#include <QString>

class PlotTraceInfoWidget;
class QWidget;

// The graph a trace list belongs to, as the list sees it: the frame whose size the list
// follows, whether the graph's page is active, the name of the graph's place (which names
// the list's saved form), and where the graph keeps its list. The grid pages' graphs
// implement it, so the list needs nothing of the pages. Not a QObject.
class ITraceListHost
{
public:
    virtual ~ITraceListHost();

    // Null when the graph stands in no frame.
    virtual QWidget *graphFrame() const = 0;
    virtual bool graphActive() const = 0;
    // Empty when the graph has no place in a grid.
    virtual QString graphPlaceName() const = 0;
    virtual void setPlotTraceInfoWidget(PlotTraceInfoWidget *widget) = 0;
    virtual PlotTraceInfoWidget *plotTraceInfoWidget() const = 0;
};
