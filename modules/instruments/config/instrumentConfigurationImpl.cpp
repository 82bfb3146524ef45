/*
 * Stores the data of one configuration: setting states keyed by name and channel, and instrument
 * addresses keyed by module class and channel. Addresses enter through setAddress(), which derives
 * the class from the module name, and the simulator and same-hardware questions are answered from
 * them alone. Settings fall back from a channel to channel 0 when read.
 */
#include "instrumentConfigurationImpl.h"

#include <set>

#include "exceptions.h"
#include "instrumentClass.h"
#include "instruments/settings/settingGroup.h"

namespace signalAnalyzer {

// Channel 0 holds the common value. Asking for channel 3 tries (name, 3), then (name, 0), and
// gives a default SettingState when neither is stored.
SettingState InstrumentConfigurationImpl::settingVal(const std::string &name, int channel) const
{
    auto it = m_states.find(ChannelSetting(name, channel));
    if (it == m_states.end() && channel != 0)
        it = m_states.find(ChannelSetting(name, 0));
    return it == m_states.end() ? SettingState() : it->second;
}

std::vector<std::string> InstrumentConfigurationImpl::settingNames() const
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const auto &entry : m_states) {
        // A setting is stored once per channel, so its name can come up repeatedly; insert()
        // reports true only the first time.
        if (seen.insert(entry.first.name).second)
            names.push_back(entry.first.name);
    }
    return names;
}

void InstrumentConfigurationImpl::setState(const std::string &name, SettingState state, int channel)
{
    m_states[ChannelSetting(name, channel)] = state;
}

void InstrumentConfigurationImpl::updateConfig(const SettingGroup &group)
{
    const SettingStateMap states = group.get();
    for (const auto &entry : states)
        m_states.insert(entry); // keeps the values already stored
}

void InstrumentConfigurationImpl::setAddress(InstrumentAddress address, int channel)
{
    // Has to be read before address is moved into the map below. An empty class means that the
    // instrument table does not know the module, and the address is refused.
    std::string moduleClass = InstrumentClass::moduleClass(address.name);
    if (moduleClass.empty() || channel < 0)
        throw InvParameterException("unsupported instrument in configuration");
    m_addresses[InstrChannel(std::move(moduleClass), channel)] = std::move(address);
}

InstrumentAddress InstrumentConfigurationImpl::address(const std::string &moduleClass, int channel) const
{
    const auto it = m_addresses.find(InstrChannel(moduleClass, channel));
    return it == m_addresses.end() ? InstrumentAddress() : it->second;
}

std::vector<InstrumentAddress> InstrumentConfigurationImpl::allAddresses() const
{
    std::vector<InstrumentAddress> addresses;
    addresses.reserve(m_addresses.size());
    for (const auto &entry : m_addresses)
        addresses.push_back(entry.second);
    return addresses;
}

bool InstrumentConfigurationImpl::isSimulator() const
{
    return address("osc", 0).isSim();
}

// Settings play no part. The addresses are compared by position in stored order, so both sides
// need the same number and the first mismatch ends the comparison.
bool InstrumentConfigurationImpl::isSameHardwareConnections(const InstrumentConfigurationImpl *other) const
{
    if (!other)
        return false;
    const std::vector<InstrumentAddress> own = allAddresses();
    const std::vector<InstrumentAddress> theirs = other->allAddresses();
    if (own.size() != theirs.size())
        return false;
    for (std::size_t i = 0; i < own.size(); ++i)
        if (own[i] != theirs[i])
            return false;
    return true;
}

} // namespace signalAnalyzer
