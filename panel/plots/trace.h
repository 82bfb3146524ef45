#pragma once

#include "measureCore.h"

#include <QString>

#include <memory>

class IPlotData;

// One plotted engine result on one channel of one plot: its subscription, the series its
// results are written into (the plot's curve draws a view of it) and the number of
// blocks written since the last reset.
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
    bool dataReceived() const;
    bool operator==(const Trace &other) const;

    const std::shared_ptr<IPlotData> &series() const;

    // Drains the subscription without waiting; true when blocks were written.
    // Channel errors queued in the subscription are thrown from here.
    bool updateData(IPlotData *data, bool &lastScanBlock);

private:
    void takeArray(IPlotData *data, signalAnalyzer::ParameterY &result, bool &lastScanBlock);
    void takePoints(IPlotData *data, signalAnalyzer::ParameterXY &result, bool &lastScanBlock);

    signalAnalyzer::SubscriptionOrder m_order;
    std::shared_ptr<IPlotData> m_series;
    int m_receivedBlocks = 0;
    // The abscissa where the last block taken began.
    double m_previousX0 = 0.0;
};
