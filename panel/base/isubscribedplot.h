#pragma once

class ISerializable;
class QColor;
class QObject;

// A plot the instrument model keeps engine subscriptions for. The model drops a plot's
// subscriptions when the plot's object is destroyed, repaints the plot's curve of a
// channel whose colour the operator changed, and saves the plot's trace list with the
// scheme's device settings. Plots are owned and destroyed as widgets, never through this
// interface, so the destructor is protected and not virtual.
class ISubscribedPlot
{
public:
    // The plot as an object: its destruction ends its subscriptions.
    virtual QObject *plotObject() = 0;
    // Repaints the plot's curve of the channel, if it has one.
    virtual void setChannelCurveColor(int channel, const QColor &color) = 0;
    // The trace list saved with the device settings; null for a plot without one.
    virtual const ISerializable *storedTraceList() const = 0;

protected:
    ISubscribedPlot() = default;
    ISubscribedPlot(const ISubscribedPlot &) = default;
    ISubscribedPlot &operator=(const ISubscribedPlot &) = default;
    ~ISubscribedPlot() = default;
};
