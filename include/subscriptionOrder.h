#pragma once

// The client's handle of one subscription: results of one parameter on one
// channel, pulled out on the client's thread.

#include <functional>
#include <memory>
#include <string>

#include "measurecore_export.h"
#include "parameters.h"

namespace signalAnalyzer {

class MEASURECORE_EXPORT SubscriptionOrder
{
public:
    class impl;

    // A default order: no channel, no chain (isEmpty() true).
    SubscriptionOrder();
    // Adopts p.
    explicit SubscriptionOrder(impl *p);
    // A copy refers to the same subscription (shares its chain).
    SubscriptionOrder(const SubscriptionOrder &other);
    SubscriptionOrder &operator=(const SubscriptionOrder &other);
    // The source is left with a fresh default order.
    SubscriptionOrder(SubscriptionOrder &&other) noexcept;
    SubscriptionOrder &operator=(SubscriptionOrder &&other) noexcept;
    ~SubscriptionOrder();

    // A default handle has an implementation too, so isOk() is true for it:
    // "subscribed" means !isEmpty().
    bool isOk() const;
    // No implementation, or no parameter name (no subscription behind it).
    bool isEmpty() const;
    // 1-based channel; 0 without one.
    int channel() const;
    // The measurement run the instrument behind the subscription is in: its count of
    // starts and of restarts for a setting (a span, a centre, a resolution bandwidth).
    // Results whose own generation() is smaller were measured before the latest of them
    // and may still be queued; 0 for an order without an instrument. Lock-free.
    unsigned generation() const;
    // Throw InvObjectException "SubscriptionOrder" without an order.
    impl *get();
    const impl *get() const;

    void setEnabled(bool b);
    bool isEnabled() const;
    // "Sample", "MinHold", "MaxHold" or "AvgHold"; InvParameterException for a hold
    // the parameter does not offer, InvObjectException for an unknown parameter.
    void setHold(const std::string &holdName);
    std::string hold() const;

    // Drain every pending message without waiting; f gets each result of its
    // type in place. True when any message was handled. A channel error met on
    // the way is thrown; later messages stay.
    bool receiveAll(std::function<void(ParameterY &)> f);
    bool receiveAll(std::function<void(ParameterXY &)> f);
    bool receiveAll(std::function<void(ParameterValFloat &)> f);

    // Wait up to ms milliseconds for one result and move it into out. True only
    // when a result was delivered.
    bool receive(ParameterY &out, long ms) const;
    bool receive(ParameterXY &out, long ms) const;
    bool receive(ParameterValFloat &out, long ms) const;
    // Sets out to 0.0 first; a scalar result's value is stored into it.
    bool receive(double &out, long ms) const;

    // Drops the order for a fresh default one.
    void reset();
    std::string name() const;

    // Whether both handles refer to the same subscription (copies of one order).
    bool refersToSameAs(const SubscriptionOrder &other) const;

private:
    impl &checked() const;

    std::unique_ptr<impl> m_impl;
};

// True when both handles refer to the same engine-side subscription, whatever
// their contents: copies of one order compare equal, two subscriptions never do.
inline bool operator==(const SubscriptionOrder &a, const SubscriptionOrder &b)
{
    return a.refersToSameAs(b);
}
inline bool operator!=(const SubscriptionOrder &a, const SubscriptionOrder &b)
{
    return !(a == b);
}

} // namespace signalAnalyzer
