/*
 * Holds instrument configurations as a singly linked chain in which each node owns its data block
 * and the nodes after it. Calls on a node go to its data block once checkImpl() has found that
 * there is one, since a moved-from node has none. The list owns the first node, copies whole
 * chains and compares two chains pairwise. The producer's variant can take over just the
 * connections of another list, and the free functions at the end gather the addresses of a chain
 * to look for duplicates.
 */
#include "instrumentConfiguration.h"

#include <memory>

#include "exceptions.h"

namespace signalAnalyzer {

namespace {

// Destroys a chain node by node, so long chains never recurse deeply.
void destroyChain(InstrumentConfiguration *node)
{
    while (node) {
        InstrumentConfiguration *following = node->next();
        // Must come before the delete: the node's destructor destroys whatever chain still hangs
        // on it, which would free the following node a second time.
        node->setNext(nullptr);
        delete node;
        node = following;
    }
}

} // namespace

// ---- InstrumentConfiguration ----

InstrumentConfiguration::InstrumentConfiguration() : m_impl(new InstrumentConfigurationImpl()) {}

InstrumentConfiguration::InstrumentConfiguration(const InstrumentConfigurationImpl &data)
    : m_impl(new InstrumentConfigurationImpl(data))
{
}

// Copies the data block only, not the link, so copying a node never drags its followers along;
// copyFrom() relies on this and links the copies itself. Copying a moved-from node is allowed and
// gives another node without data.
InstrumentConfiguration::InstrumentConfiguration(const InstrumentConfiguration &other)
    : m_impl(other.m_impl ? new InstrumentConfigurationImpl(*other.m_impl) : nullptr)
{
}

InstrumentConfiguration &InstrumentConfiguration::operator=(const InstrumentConfiguration &other)
{
    if (other.m_impl && this != &other) {
        // Allocated before the old block is deleted, so a copy that throws leaves this node
        // unchanged. The node's place in its chain is not touched.
        auto *copy = new InstrumentConfigurationImpl(*other.m_impl);
        delete m_impl;
        m_impl = copy;
    }
    return *this;
}

// Only the data block moves; other stays linked where it was but has no data, and its forwarding
// calls then throw InvObjectException.
InstrumentConfiguration::InstrumentConfiguration(InstrumentConfiguration &&other) noexcept
    : m_impl(other.m_impl)
{
    other.m_impl = nullptr;
}

InstrumentConfiguration &InstrumentConfiguration::operator=(InstrumentConfiguration &&other) noexcept
{
    if (this != &other) {
        delete m_impl;
        m_impl = other.m_impl;
        other.m_impl = nullptr;
    }
    return *this;
}

// Deleting a node also frees every node behind it. To remove a single node from a chain, detach it
// with setNext(nullptr) first.
InstrumentConfiguration::~InstrumentConfiguration()
{
    delete m_impl;
    destroyChain(m_next);
}

void InstrumentConfiguration::checkImpl() const
{
    if (!m_impl)
        throw InvObjectException("InstrumentConfiguration");
}

// The caller owns the returned node. It carries the data but no followers, and unlike the copy
// constructor this throws for a node without data.
InstrumentConfiguration *InstrumentConfiguration::clone() const
{
    checkImpl();
    return new InstrumentConfiguration(*m_impl);
}

bool InstrumentConfiguration::isSimulator() const
{
    checkImpl();
    return m_impl->isSimulator();
}

// Both nodes are checked, so a moved-from node on either side throws instead of comparing as
// different.
bool InstrumentConfiguration::isSameHardwareConnections(const InstrumentConfiguration &other) const
{
    checkImpl();
    other.checkImpl();
    return m_impl->isSameHardwareConnections(other.m_impl);
}

InstrumentAddress InstrumentConfiguration::address(const std::string &moduleClass, int channel) const
{
    checkImpl();
    return m_impl->address(moduleClass, channel);
}

SettingState InstrumentConfiguration::settingVal(const std::string &name, int channel) const
{
    checkImpl();
    return m_impl->settingVal(name, channel);
}

std::vector<std::string> InstrumentConfiguration::settingNames() const
{
    checkImpl();
    return m_impl->settingNames();
}

// Can be const because the change lands in the block behind m_impl, while the pointer itself stays
// the same. A const reference to a node therefore does not protect its settings.
void InstrumentConfiguration::setState(const std::string &name, SettingState state, int channel) const
{
    checkImpl();
    m_impl->setState(name, state, channel);
}

void InstrumentConfiguration::setAddress(InstrumentAddress address, int channel) const
{
    checkImpl();
    m_impl->setAddress(std::move(address), channel);
}

unsigned InstrumentConfiguration::maxChannelsCount() const
{
    checkImpl();
    return m_impl->maxChannelsCount();
}

// ---- InstrumentConfigurationList ----

InstrumentConfigurationList::InstrumentConfigurationList(const InstrumentConfigurationList &other)
{
    copyFrom(other);
}

InstrumentConfigurationList &InstrumentConfigurationList::operator=(const InstrumentConfigurationList &other)
{
    copyFrom(other);
    return *this;
}

InstrumentConfigurationList::InstrumentConfigurationList(InstrumentConfigurationList &&other) noexcept
    : m_first(other.m_first)
{
    other.m_first = nullptr;
}

InstrumentConfigurationList &
InstrumentConfigurationList::operator=(InstrumentConfigurationList &&other) noexcept
{
    if (this != &other) {
        // The old chain has to go before m_first is overwritten, or nothing would own it any more.
        // The self check matters here, as clear() would otherwise destroy the chain about to be
        // taken.
        clear();
        m_first = other.m_first;
        other.m_first = nullptr;
    }
    return *this;
}

InstrumentConfigurationList::~InstrumentConfigurationList()
{
    clear();
}

void InstrumentConfigurationList::copyFrom(const InstrumentConfigurationList &other)
{
    // The new chain is complete before the old one goes, so copying a list
    // onto itself works and a failed copy leaves this list as it was.
    std::unique_ptr<InstrumentConfiguration, void (*)(InstrumentConfiguration *)> head(nullptr, destroyChain);
    // The first copy goes into head and later ones are hung on tail, so head reaches them all.
    // With three nodes, if the third copy throws, head's deleter frees the first two.
    InstrumentConfiguration *tail = nullptr;
    for (const InstrumentConfiguration *node = other.m_first; node; node = node->next()) {
        auto *copy = new InstrumentConfiguration(*node);
        if (tail)
            tail->setNext(copy);
        else
            head.reset(copy);
        tail = copy;
    }
    clear();
    m_first = head.release();
}

// Appends a copy at the end, walking the whole chain to get there. The list owns the returned
// node, so the pointer is valid only until the list is cleared, assigned to or destroyed.
InstrumentConfiguration *InstrumentConfigurationList::add(const InstrumentConfiguration &configuration)
{
    auto *copy = new InstrumentConfiguration(configuration);
    if (!m_first) {
        m_first = copy;
        return copy;
    }
    InstrumentConfiguration *last = m_first;
    while (last->next())
        last = last->next();
    last->setNext(copy);
    return copy;
}

void InstrumentConfigurationList::clear()
{
    destroyChain(m_first);
    // Resetting the pointer keeps the list usable and stops the destructor, which also calls
    // clear(), from freeing the chain twice.
    m_first = nullptr;
}

// Only the first configuration decides; an empty list is not a simulator.
bool InstrumentConfigurationList::isSimulator() const
{
    return m_first && m_first->isSimulator();
}

bool InstrumentConfigurationList::isSameHardwareConnections(const InstrumentConfigurationList &other) const
{
    const InstrumentConfiguration *a = m_first;
    const InstrumentConfiguration *b = other.m_first;
    while (a && b) {
        if (!a->isSameHardwareConnections(*b))
            return false;
        a = a->next();
        b = b->next();
    }
    // Both chains must end together. Two nodes against three leaves b on the third node and gives
    // false, while two empty lists give true.
    return a == nullptr && b == nullptr;
}

// ---- ProducerConfig ----

void ProducerConfig::copyConnections(const ProducerConfig &other)
{
    // Built aside first: other may be this list itself.
    InstrumentConfigurationList connections;
    for (const InstrumentConfiguration *node = other.top(); node; node = node->next()) {
        if (!node->impl())
            throw InvObjectException("InstrumentConfiguration");
        // Starts from a fresh block, so the node's settings are left behind. A throw in this loop
        // leaves the target list as it was.
        InstrumentConfigurationImpl data;
        data.copyAddresses(*node->impl());
        connections.add(InstrumentConfiguration(data));
    }
    InstrumentConfigurationList::operator=(std::move(connections));
}

// ---- duplicate addresses ----

std::vector<InstrumentAddress> allAddresses(const InstrumentConfigurationList &list)
{
    std::vector<InstrumentAddress> addresses;
    for (const InstrumentConfiguration *node = list.top(); node; node = node->next()) {
        if (!node->impl())
            throw InvObjectException("InstrumentConfiguration");
        // Kept in a local because allAddresses() builds its result anew, and begin() and end()
        // must come from the same vector.
        const std::vector<InstrumentAddress> own = node->impl()->allAddresses();
        addresses.insert(addresses.end(), own.begin(), own.end());
    }
    return addresses;
}

// Flattening the chain first lets an address repeated in two different configurations be found,
// not just one repeated within a node.
bool hasDuplicateAddresses(const InstrumentConfigurationList &list)
{
    return hasDuplicateAddresses(allAddresses(list));
}

} // namespace signalAnalyzer
