#pragma once

#include "base/iplotdata.h"
#include "plots/annotatedplot.h"

// Whether any curve of the plot holds a point: the graph draws a result.
inline bool drawsPoints(const AnnotatedPlot &plot)
{
    for (int channel : plot.curvesChannels()) {
        const IPlotData *data = plot.data(channel);
        if (data && data->dataSize() > 0)
            return true;
    }
    return false;
}
