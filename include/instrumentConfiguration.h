#pragma once

// Configuration types the GUI hands to the engine and gets back: the handle of
// one instrument's configuration (a node of a singly linked list), the list of
// instrument configurations and its public face ProducerConfig.

#include <string>
#include <vector>

#include "instrumentAddress.h"
#include "instrumentClass.h"
#include "instrumentConfigurationImpl.h"
#include "measurecore_export.h"
#include "settingState.h"
#include "triggerStart.h"

namespace signalAnalyzer {

// Handle over one instrument's configuration data. A handle whose data was
// moved away throws InvObjectException("InstrumentConfiguration") from every
// guarded member. The handle owns its data and the whole chain behind next().
class MEASURECORE_EXPORT InstrumentConfiguration
{
public:
    InstrumentConfiguration();
    InstrumentConfiguration(const InstrumentConfigurationImpl &data);
    // Copies are never linked: next() of a copy is null.
    InstrumentConfiguration(const InstrumentConfiguration &other);
    // A source without data changes nothing; next() stays as it was.
    InstrumentConfiguration &operator=(const InstrumentConfiguration &other);
    InstrumentConfiguration(InstrumentConfiguration &&other) noexcept;
    InstrumentConfiguration &operator=(InstrumentConfiguration &&other) noexcept;
    // Destroys the data, then the chain behind next().
    ~InstrumentConfiguration();

    // A new heap handle (owned by the caller) with a copy of the data. Guarded.
    InstrumentConfiguration *clone() const;
    bool isOk() const { return m_impl != nullptr; }

    // Guarded members.
    bool isSimulator() const;
    // Both sides are guarded.
    bool isSameHardwareConnections(const InstrumentConfiguration &other) const;
    InstrumentAddress address(const std::string &moduleClass, int channel) const;
    SettingState settingVal(const std::string &name, int channel) const;
    std::vector<std::string> settingNames() const;
    // Change the data behind the handle, which constness does not protect.
    void setState(const std::string &name, SettingState state, int channel) const;
    void setAddress(InstrumentAddress address, int channel) const;
    unsigned maxChannelsCount() const;

    InstrumentConfigurationImpl *impl() const { return m_impl; }
    InstrumentConfiguration *next() const { return m_next; }
    // Links a successor without destroying an earlier one.
    void setNext(InstrumentConfiguration *next) { m_next = next; }

    static std::string moduleName(int id) { return InstrumentClass::moduleName(id); }
    static std::string moduleName(const std::string &alias) { return InstrumentClass::moduleName(alias); }
    static std::string moduleClass(const std::string &moduleName)
    {
        return InstrumentClass::moduleClass(moduleName);
    }
    static std::vector<std::string> moduleClasses() { return InstrumentClass::moduleClasses(); }
    static std::vector<std::string> moduleNames() { return InstrumentClass::moduleNames(); }

private:
    void checkImpl() const;

    InstrumentConfigurationImpl *m_impl = nullptr; // owned
    InstrumentConfiguration *m_next = nullptr;     // owned
};

// The instrument configurations of one engine configuration, in order.
class MEASURECORE_EXPORT InstrumentConfigurationList
{
public:
    InstrumentConfigurationList() = default;
    InstrumentConfigurationList(const InstrumentConfigurationList &other);
    InstrumentConfigurationList &operator=(const InstrumentConfigurationList &other);
    InstrumentConfigurationList(InstrumentConfigurationList &&other) noexcept;
    InstrumentConfigurationList &operator=(InstrumentConfigurationList &&other) noexcept;
    ~InstrumentConfigurationList();

    // Replaces the own chain by deep copies of other's (also onto itself).
    void copyFrom(const InstrumentConfigurationList &other);
    // Appends a deep copy of configuration and returns the new node.
    InstrumentConfiguration *add(const InstrumentConfiguration &configuration);
    InstrumentConfiguration *top() const { return m_first; }
    static InstrumentConfiguration *next(const InstrumentConfiguration *configuration)
    {
        return configuration ? configuration->next() : nullptr;
    }
    void clear();
    bool empty() const { return m_first == nullptr; }
    bool isSimulator() const;
    // Pairwise sameness of the configurations, and the same length.
    bool isSameHardwareConnections(const InstrumentConfigurationList &other) const;

private:
    InstrumentConfiguration *m_first = nullptr; // owned, with the chain behind it
};

class MEASURECORE_EXPORT ProducerConfig : public InstrumentConfigurationList
{
public:
    ProducerConfig() = default;
    ProducerConfig(const ProducerConfig &) = default;
    ProducerConfig(ProducerConfig &&) noexcept = default;
    ProducerConfig &operator=(const ProducerConfig &) = default;
    ProducerConfig &operator=(ProducerConfig &&) noexcept = default;
    ~ProducerConfig() = default;

    // Replaces this list by one configuration per configuration of other, in
    // order, holding only a copy of its addresses (no settings, the default
    // trigger and channel limit).
    void copyConnections(const ProducerConfig &other);
};

// All addresses of all configurations of the list, in list order.
MEASURECORE_EXPORT std::vector<InstrumentAddress> allAddresses(const InstrumentConfigurationList &list);
// True when two addresses anywhere in the list are equal by operator==.
MEASURECORE_EXPORT bool hasDuplicateAddresses(const InstrumentConfigurationList &list);

} // namespace signalAnalyzer
