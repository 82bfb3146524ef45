/*
 * Moves the measurement blocks delivered by a subscription order into plot data and keeps track of
 * where a picture begins. An update hands each received block to one of two take methods, chosen
 * by the kind of plot data, and these drop blocks from an earlier run. The count of accepted
 * blocks links the methods: zero means that a new measurement is about to start, and a rise during
 * an update means that there is something new to draw.
 */
#include "plots/trace.h"

#include "base/iplotdata.h"
#include "logger.h"

#include <QDebug>

Trace::Trace(signalAnalyzer::SubscriptionOrder order, std::shared_ptr<IPlotData> series)
    : m_order(std::move(order)), m_series(std::move(series))
{
}

const std::shared_ptr<IPlotData> &Trace::series() const
{
    return m_series;
}

void Trace::setSubscription(signalAnalyzer::SubscriptionOrder order)
{
    m_order = std::move(order);
}

signalAnalyzer::SubscriptionOrder Trace::subscription() const
{
    return m_order;
}

void Trace::setEnabled(bool enabled)
{
    m_order.setEnabled(enabled);
}

bool Trace::enabled() const
{
    return m_order.isEnabled();
}

bool Trace::isEmpty() const
{
    return m_order.isEmpty();
}

void Trace::setHoldType(const QString &hold)
{
    m_order.setHold(hold.toStdString());
}

// Points already drawn stay for now; the take methods see the zero count and treat the next
// accepted block as the first.
void Trace::resetData()
{
    m_receivedBlocks = 0;
}

// Clears the series at once instead of waiting for the first block.
void Trace::startPicture()
{
    resetData();
    if (m_series)
        m_series->reset();
}

// Returns true once for each change of the order's generation. Until it is called, blocks of the
// previous run still pass the check in the take methods; after a move from 5 to 6, those of 5 are
// dropped.
bool Trace::followRun()
{
    const unsigned run = m_order.generation();
    if (run == m_run)
        return false;
    m_run = run;
    m_runAnswered = false;
    return true;
}

bool Trace::dataReceived() const
{
    return m_receivedBlocks > 0;
}

// Only the orders are compared; two traces drawing into different series can be equal.
bool Trace::operator==(const Trace &other) const
{
    return m_order == other.m_order;
}

bool Trace::updateData(IPlotData *data)
{
    if (!data) {
        Logger::instance().critical("PlotData is empty", LOGGER_LOCATION);
        return false;
    }
    if (m_order.isEmpty()) {
        Logger::instance().warning("Order is empty", LOGGER_LOCATION);
        return false;
    }
    // The count shows whether a block was really taken, since the take methods may drop what the
    // order hands over.
    const int before = m_receivedBlocks;
    bool handled = false;
    if (data->dataType() == 0) {
        handled = m_order.receiveAll(std::function<void(signalAnalyzer::ParameterY &)>(
            [&](signalAnalyzer::ParameterY &r) { takeArray(data, r); }));
    } else {
        handled = m_order.receiveAll(std::function<void(signalAnalyzer::ParameterXY &)>(
            [&](signalAnalyzer::ParameterXY &r) { takePoints(data, r); }));
    }
    return handled && m_receivedBlocks > before;
}

void Trace::takeArray(IPlotData *data, signalAnalyzer::ParameterY &r)
{
    // Measured with settings no longer in force (another span, another record), though
    // delivered after the change.
    if (r.generation() < m_run)
        return;
    // The channel is compared only when the block carries channel information.
    const bool otherChannel = !r.channelVector().empty() && r.channel() != m_order.channel();
    if (otherChannel)
        qDebug() << "m_order.channel() != msg.channel()";
    // Leaving here keeps the count and the previous start untouched, so a dropped block never
    // passes for the first of a measurement.
    if (otherChannel || r.size() == 0) {
        if (r.sample() == 0)
            qDebug() << "Skip first sample!!!";
        return;
    }
    if (r.sample() == 0 || data->dataSize() == 0) {
        data->setX0(r.x0());
        qDebug() << "x0 : " << r.x0() << ", dx : " << r.dx() << " size " << r.size() << " recv packets "
                 << m_receivedBlocks;
    } else if (m_receivedBlocks == 0) {
        // First block of a new measurement: the old picture goes.
        data->reset();
        data->setX0(r.x0());
    } else if (r.x0() <= m_previousX0) {
        // A block that does not lie beyond the previous one begins the next pass over the
        // picture, which starts where this block starts: no points of an earlier pass that
        // began sooner stay in front of it.
        data->setX0(r.x0());
    }
    data->setData(IPlotData::PlotData(r.buffer(), r.size(), nullptr, r.x0(), r.dx()));
    // Stored only after the comparison above, which needs the start of the block before. After
    // blocks at 100 and 200, one at 300 continues the pass, while one at 100 or again at 200
    // begins the next.
    m_previousX0 = r.x0();
    ++m_receivedBlocks;
    m_runAnswered = true;
}

void Trace::takePoints(IPlotData *data, signalAnalyzer::ParameterXY &r)
{
    if (r.generation() < m_run)
        return;
    // Sample 0 clears the points even in the middle of a run; other samples do so only while
    // nothing has been counted.
    if (r.sample() == 0 || m_receivedBlocks == 0)
        data->reset();
    // A refused block is not counted, so it does not make the update report new data.
    if (!data->setData(IPlotData::PlotData(nullptr, r.size(), r.buffer(), 0.0, 0.0)))
        return;
    ++m_receivedBlocks;
    m_runAnswered = true;
}
