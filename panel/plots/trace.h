#pragma once

#include "measureCore.h"

#include <QString>

#include <memory>

class IPlotData;

// One plotted engine result on one channel of one plot: its subscription, the series its
// results are written into (the plot's curve draws a view of it), the number of blocks
// written since the last reset and the measurement run it takes results of.
class Trace
{
public:
    Trace() = default;
    explicit Trace(signalAnalyzer::SubscriptionOrder order, std::shared_ptr<IPlotData> series = nullptr);

    void setSubscription(signalAnalyzer::SubscriptionOrder order);
    signalAnalyzer::SubscriptionOrder subscription() const;
    void setEnabled(bool enabled);
    bool enabled() const;
    bool isEmpty() const;
    void setHoldType(const QString &hold);
    void resetData();
    // Empties the series as well: its samples belong to another x range.
    void startPicture();
    bool dataReceived() const;
    // Takes up the measurement run the instrument is in now; true when it is a new one.
    // Results of an earlier run are dropped from then on, also those still queued.
    bool followRun();
    // A result of the run it follows has been taken (a trace made before any run counts its
    // first results).
    bool runAnswered() const { return m_runAnswered; }
    bool operator==(const Trace &other) const;

    const std::shared_ptr<IPlotData> &series() const;

    // Drains the subscription without waiting; true when blocks were written.
    // Channel errors queued in the subscription are thrown from here.
    bool updateData(IPlotData *data);

private:
    void takeArray(IPlotData *data, signalAnalyzer::ParameterY &result);
    void takePoints(IPlotData *data, signalAnalyzer::ParameterXY &result);

    signalAnalyzer::SubscriptionOrder m_order;
    std::shared_ptr<IPlotData> m_series;
    int m_receivedBlocks = 0;
    // The abscissa where the last block taken began.
    double m_previousX0 = 0.0;
    unsigned m_run = 0;
    bool m_runAnswered = false;
};
