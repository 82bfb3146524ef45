#pragma once

// The data of one instrument's configuration: module addresses keyed by
// (module kind, channel), the trigger record, setting values and the channel
// limit. Inside the engine it also travels as a message.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "instrumentAddress.h"
#include "measurecore_export.h"
#include "settingState.h"
#include "triggerStart.h"

namespace signalAnalyzer {

class SettingGroup;

class MEASURECORE_EXPORT InstrumentConfigurationImpl
{
public:
    // Key of an address: module kind ("osc", "dconv") and channel.
    struct InstrChannel
    {
        std::string moduleClass;
        int channel;

        InstrChannel(std::string kind, int instrChannel) : moduleClass(std::move(kind)), channel(instrChannel)
        {
        }

        // Kind first (byte order), then channel.
        friend bool operator<(const InstrChannel &a, const InstrChannel &b)
        {
            if (a.moduleClass != b.moduleClass)
                return a.moduleClass < b.moduleClass;
            return a.channel < b.channel;
        }
    };

    static constexpr unsigned defaultMaxChannels = 4;

    InstrumentConfigurationImpl() = default;

    TriggerStart triggerStart() const { return m_trigger; }
    void setTriggerStart(TriggerStart trigger) { m_trigger = trigger; }
    unsigned maxChannelsCount() const { return m_maxChannels; }
    void setMaxChannelsCount(unsigned count) { m_maxChannels = count; }

    // The state under (name, channel); for a channel other than 0 without one,
    // the state under (name, 0); else the unset state.
    SettingState settingVal(const std::string &name, int channel) const;
    // Each setting name once, in the order first met in the state map.
    std::vector<std::string> settingNames() const;
    SettingStateMap settingStateMap() const { return m_states; }
    void setState(const std::string &name, SettingState state, int channel);
    void clearStates() { m_states.clear(); }
    // Adds the group's states whose keys are not stored yet; stored ones stay.
    void updateConfig(const SettingGroup &group);

    // Stores address under (its module kind, channel). A module the engine
    // does not know, or a negative channel, throws InvParameterException
    // ("unsupported instrument in configuration") and stores nothing.
    void setAddress(InstrumentAddress address, int channel);
    // The stored address, or an empty one.
    InstrumentAddress address(const std::string &moduleClass, int channel) const;
    // Stored addresses in key order.
    std::vector<InstrumentAddress> allAddresses() const;
    // The address map becomes a copy of other's; nothing else changes.
    void copyAddresses(const InstrumentConfigurationImpl &other) { m_addresses = other.m_addresses; }

    bool isSimulator() const;
    // The same addresses in the same key order (keys themselves, settings,
    // trigger and channel limit are not compared). Null other: false.
    bool isSameHardwareConnections(const InstrumentConfigurationImpl *other) const;
    bool empty() const { return m_addresses.empty(); }

private:
    std::map<InstrChannel, InstrumentAddress> m_addresses;
    TriggerStart m_trigger;
    SettingStateMap m_states;
    unsigned m_maxChannels = defaultMaxChannels;
};

} // namespace signalAnalyzer
