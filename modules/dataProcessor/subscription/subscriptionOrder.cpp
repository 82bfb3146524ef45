/*
 * Lets copies of a subscription order share one message chain and one enable flag and hold, while
 * each copy keeps its own handlers, sample counter and cached values. A change goes two ways: into
 * the shared state under its mutex with a raised version, and into the chain as a side message.
 * Receiving takes side messages out along with results, brings the cached values up to date from
 * the shared state, and posts the side messages again for the other readers of the chain. The
 * handle class at the end owns the implementation and copes with its absence, either by a neutral
 * answer or by an exception.
 */
#include "subscriptionOrder.h"

#include <algorithm>
#include <new>

#include "dataProcessor/subscription/subscriptionOrderImpl.h"
#include "exceptions.h"

namespace signalAnalyzer {

namespace {
const char *const kObject = "SubscriptionOrder";
}

// ---- impl ----

SubscriptionOrder::impl::impl() : m_shared(std::make_shared<Shared>())
{
    init();
}

SubscriptionOrder::impl::impl(const std::string &name, int channel)
    : m_channels{channel}, m_name(name), m_shared(std::make_shared<Shared>())
{
    init();
}

// The handlers capture this, so they are bound anew here; copied ones would write into the source
// order.
SubscriptionOrder::impl::impl(const impl &other)
{
    *this = other;
    init();
}

SubscriptionOrder::impl &SubscriptionOrder::impl::operator=(const impl &other)
{
    // Handlers and received flags are never copied: they belong to this copy.
    m_channels = other.m_channels;
    m_name = other.m_name;
    m_chain = other.m_chain;
    m_mailbox = other.m_mailbox;
    m_sampleCounter = other.m_sampleCounter;
    m_enabled = other.m_enabled;
    m_savedEnabled = other.m_savedEnabled;
    m_hold = other.m_hold;
    // Sharing the state, together with the version numbers already seen, links the copies: a later
    // change through one of them shows up in the others at their next sync.
    m_shared = other.m_shared;
    m_runs = other.m_runs;
    m_stamp = other.m_stamp;
    m_seenEnableVersion = other.m_seenEnableVersion;
    m_seenHoldVersion = other.m_seenHoldVersion;
    return *this;
}

SubscriptionOrder::impl::~impl() = default;

void SubscriptionOrder::impl::init()
{
    // The error is thrown out of the receive call that meets the message, so the caller of that
    // call gets it.
    m_errorHandler = [](const MsgChannelError &e) { e.raise(); };
    // A side message says that a copy changed the flag; the latest value is in
    // the shared state (the message itself may be older than that).
    m_enableHandler = [this](bool b) {
        m_enabled = b;
        m_enableReceived = true;
        syncShared();
    };
    m_holdHandler = [this](HoldType h) {
        m_hold = h;
        m_holdReceived = true;
        syncShared();
    };
}

void SubscriptionOrder::impl::reset()
{
    m_chain.reset();
    m_name.clear();
    m_channels.clear();
    m_sampleCounter = 0;
}

// Each version is compared with the one this copy saw last, so a value set only locally survives
// until another copy changes the shared one. Enable and hold have separate versions: a new hold
// does not overwrite a local enable flag.
void SubscriptionOrder::impl::syncShared() const
{
    if (!m_shared)
        return;
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    if (m_shared->enableVersion != m_seenEnableVersion) {
        m_enabled = m_shared->enabled;
        m_seenEnableVersion = m_shared->enableVersion;
    }
    if (m_shared->holdVersion != m_seenHoldVersion) {
        m_hold = m_shared->hold;
        m_seenHoldVersion = m_shared->holdVersion;
    }
}

void SubscriptionOrder::impl::setEnabledToAll(bool b) const
{
    m_enabled = b;
    if (m_shared) {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->enabled = b;
        // Recording the new version as seen keeps the next sync from treating this copy's own
        // change as news: from version 3 both numbers become 4.
        m_seenEnableVersion = ++m_shared->enableVersion;
    }
    // Posted after the shared state is updated and its lock released, so a receiver that syncs on
    // this message finds this value or a newer one.
    if (m_chain)
        messanger::send<bool>(m_chain, b);
}

void SubscriptionOrder::impl::setHoldTypeToAll(HoldType h) const
{
    m_hold = h;
    if (m_shared) {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->hold = h;
        m_seenHoldVersion = ++m_shared->holdVersion;
    }
    if (m_chain)
        messanger::send<HoldType>(m_chain, h);
}

void SubscriptionOrder::impl::setHold(const std::string &holdName)
{
    // The permitted holds depend on the parameter, so an unknown name is refused first; both
    // checks throw before anything is changed or posted.
    const ParameterInfo *info = ParameterConstants::find(m_name);
    if (!info)
        throw InvObjectException(kObject);
    const auto holds = info->availableHolds();
    if (std::find(holds.begin(), holds.end(), holdName) == holds.end())
        throw InvParameterException(holdName);
    setHoldTypeToAll(StringConverter<HoldType>::fromString(holdName));
}

std::string SubscriptionOrder::impl::hold() const
{
    return StringConverter<HoldType>::toString(m_hold);
}

// Changes this copy alone, without a new shared version or a message. There is room for one saved
// value: a second push before the pop replaces the first.
void SubscriptionOrder::impl::pushEnable(bool b)
{
    m_savedEnabled = m_enabled;
    m_enabled = b;
}

void SubscriptionOrder::impl::popEnabled()
{
    m_enabled = m_savedEnabled;
}

void SubscriptionOrder::impl::requireChain() const
{
    if (!m_chain)
        throw InvObjectException(kObject);
}

void SubscriptionOrder::impl::resetSubscription()
{
    if (m_chain) {
        // Unlike the other receives, this one has its own handler for channel errors, so that
        // errors left from earlier are dropped and not thrown.
        auto ignore = [](const auto &) {};
        messanger::receive(
            messanger::from(m_chain).handle_all().no_wait_on_empty(),
            [&](const messanger::MutableMsg<ParameterY> &m) { ignore(m); },
            [&](const messanger::MutableMsg<ParameterXY> &m) { ignore(m); },
            [&](const messanger::MutableMsg<ParameterValFloat> &m) { ignore(m); },
            [&](const MsgChannelError &m) { ignore(m); }, [this](bool b) { m_enableHandler(b); },
            [this](HoldType h) { m_holdHandler(h); });
    }
    syncShared();
    // The handlers have marked the drained side messages as received; clearing the marks keeps
    // them from being posted again.
    resetRecvFlags();
    m_sampleCounter = 0;
}

void SubscriptionOrder::impl::checkSubscription()
{
    syncShared();
    requireChain();
    resetRecvFlags();
    // With no result handler given, only the handlers for errors, enable and hold are passed on.
    auto r = receiveWith(messanger::from(m_chain).handle_all().no_wait_on_empty());
    // Side messages may have been pushed out of the bounded chain by results, so the shared state
    // is asked even when none was met.
    syncShared();
    if (r.handled > 0)
        onReceiveSuccess();
}

// A side message taken out of the chain is gone for the other copies, hence the repost. It carries
// the value held after the sync, which may be newer than the one received, and several messages of
// one kind become a single post.
void SubscriptionOrder::impl::onReceiveSuccess() const
{
    if (m_holdReceived) {
        setHoldTypeToAll(m_hold);
        m_holdReceived = false;
    }
    if (m_enableReceived) {
        setEnabledToAll(m_enabled);
        m_enableReceived = false;
    }
}

void SubscriptionOrder::impl::resetRecvFlags() const
{
    m_holdReceived = false;
    m_enableReceived = false;
}

// Enable, hold and sample counter do not count, so two orders without chain, name and channels are
// equal even when they share no state.
bool operator==(const SubscriptionOrder::impl &a, const SubscriptionOrder::impl &b)
{
    return a.m_chain == b.m_chain && a.m_name == b.m_name && a.m_channels == b.m_channels;
}

// ---- handle ----

SubscriptionOrder::SubscriptionOrder() : m_impl(std::make_unique<impl>()) {}

SubscriptionOrder::SubscriptionOrder(impl *p) : m_impl(p) {}

SubscriptionOrder::SubscriptionOrder(const SubscriptionOrder &other)
    : m_impl(other.m_impl ? std::make_unique<impl>(*other.m_impl) : std::make_unique<impl>())
{
}

SubscriptionOrder &SubscriptionOrder::operator=(const SubscriptionOrder &other)
{
    if (this != &other) {
        // The copy is complete before the old implementation is released, so an exception while
        // copying leaves this order as it was.
        auto copy = other.m_impl ? std::make_unique<impl>(*other.m_impl) : std::make_unique<impl>();
        m_impl = std::move(copy);
    }
    return *this;
}

namespace {
// Called from the noexcept moves, where an escaping exception would end the program. A failure
// gives null instead, which is why the methods below check the pointer.
std::unique_ptr<SubscriptionOrder::impl> freshImpl() noexcept
{
    try {
        return std::make_unique<SubscriptionOrder::impl>();
    } catch (...) {
        return nullptr;
    }
}
} // namespace

SubscriptionOrder::SubscriptionOrder(SubscriptionOrder &&other) noexcept : m_impl(std::move(other.m_impl))
{
    other.m_impl = freshImpl();
}

SubscriptionOrder &SubscriptionOrder::operator=(SubscriptionOrder &&other) noexcept
{
    // Without this check a move onto itself would replace the order with an empty one.
    if (this != &other) {
        m_impl = std::move(other.m_impl);
        other.m_impl = freshImpl();
    }
    return *this;
}

SubscriptionOrder::~SubscriptionOrder() = default;

SubscriptionOrder::impl &SubscriptionOrder::checked() const
{
    if (!m_impl)
        throw InvObjectException(kObject);
    return *m_impl;
}

bool SubscriptionOrder::isOk() const
{
    return m_impl != nullptr;
}

// Differs from isOk(): a default order has an implementation but no channels, so it is both ok and
// empty.
bool SubscriptionOrder::isEmpty() const
{
    return !m_impl || !m_impl->isOk();
}

int SubscriptionOrder::channel() const
{
    return m_impl ? m_impl->channel() : 0;
}

unsigned SubscriptionOrder::generation() const
{
    return m_impl ? m_impl->runGeneration() : 0u;
}

SubscriptionOrder::impl *SubscriptionOrder::get()
{
    return &checked();
}

const SubscriptionOrder::impl *SubscriptionOrder::get() const
{
    return &checked();
}

void SubscriptionOrder::setEnabled(bool b)
{
    if (m_impl)
        m_impl->setEnabledToAll(b);
}

bool SubscriptionOrder::isEnabled() const
{
    if (!m_impl)
        return false;
    // Other copies may have changed the flag since the last receive; the cached members are
    // mutable so that this const call can update them.
    m_impl->syncShared();
    return m_impl->isEnabled();
}

void SubscriptionOrder::setHold(const std::string &holdName)
{
    if (m_impl)
        m_impl->setHold(holdName);
}

std::string SubscriptionOrder::hold() const
{
    if (!m_impl)
        return {};
    m_impl->syncShared();
    return m_impl->hold();
}

bool SubscriptionOrder::receiveAll(std::function<void(ParameterY &)> f)
{
    return checked().receiveAll<ParameterY>(f);
}

bool SubscriptionOrder::receiveAll(std::function<void(ParameterXY &)> f)
{
    return checked().receiveAll<ParameterXY>(f);
}

bool SubscriptionOrder::receiveAll(std::function<void(ParameterValFloat &)> f)
{
    return checked().receiveAll<ParameterValFloat>(f);
}

bool SubscriptionOrder::receive(ParameterY &out, long ms) const
{
    // The output is written only on delivery; after a timeout it keeps its old value.
    return checked().receiveOne<ParameterY>(ms, [&out](ParameterY &v) { out = std::move(v); });
}

bool SubscriptionOrder::receive(ParameterXY &out, long ms) const
{
    return checked().receiveOne<ParameterXY>(ms, [&out](ParameterXY &v) { out = std::move(v); });
}

bool SubscriptionOrder::receive(ParameterValFloat &out, long ms) const
{
    return checked().receiveOne<ParameterValFloat>(ms, [&out](ParameterValFloat &v) { out = std::move(v); });
}

bool SubscriptionOrder::receive(double &out, long ms) const
{
    // Cleared first, so a timeout leaves 0.0 here, unlike in the overloads above.
    out = 0.0;
    return checked().receiveOne<ParameterValFloat>(ms, [&out](ParameterValFloat &v) { out = v.value(); });
}

void SubscriptionOrder::reset()
{
    // A new implementation brings its own shared state, so this order is cut off from its former
    // copies, which go on unchanged.
    m_impl = std::make_unique<impl>();
}

std::string SubscriptionOrder::name() const
{
    return m_impl ? m_impl->name() : std::string();
}

// Identity goes by the shared state, not by name or channels: a copy refers to the same order as
// its source, while two orders built alike but separately do not.
bool SubscriptionOrder::refersToSameAs(const SubscriptionOrder &other) const
{
    if (!m_impl || !other.m_impl)
        return !m_impl && !other.m_impl;
    return m_impl->m_shared == other.m_impl->m_shared;
}

} // namespace signalAnalyzer
