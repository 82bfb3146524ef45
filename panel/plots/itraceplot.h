#pragma once

#include "base/isubscribedplot.h"

#include <QColor>

#include <memory>

class IPlotData;

namespace signalAnalyzer {
class ParameterInfo;
class SubscriptionOrder;
} // namespace signalAnalyzer

// What a plot model asks of the plot it feeds (AnnotatedPlot): a curve per trace index
// drawing a series the model's trace owns, and the entries of the plot's trace list.
// Plots are owned and destroyed as widgets, never through this interface.
class ITracePlot : public ISubscribedPlot
{
public:
    // A curve drawing the series, which stays owned by the trace that fills it.
    virtual void addData(std::shared_ptr<IPlotData> data, int index, const QColor &color, bool active) = 0;
    virtual bool removeData(int index) = 0;
    // Repaints the curve of the trace index; false when there is none.
    virtual bool updateData(int index, const QColor &color) = 0;
    virtual void addTraceInfo(int index, const signalAnalyzer::ParameterInfo &info, const QColor &color,
                              const signalAnalyzer::SubscriptionOrder &order) = 0;
    virtual bool updateTraceInfo(int index, const signalAnalyzer::ParameterInfo &info, const QColor &color,
                                 const signalAnalyzer::SubscriptionOrder &order) = 0;
    virtual int curveCount() const = 0;
    // A palette colour no trace of the plot's list uses; invalid without a list.
    virtual QColor spareCurveColor() const = 0;

protected:
    ITracePlot() = default;
    ITracePlot(const ITracePlot &) = default;
    ITracePlot &operator=(const ITracePlot &) = default;
    ~ITracePlot() = default;
};
