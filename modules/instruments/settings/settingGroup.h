#pragma once

// The container in which an instrument keeps its setting descriptors: it owns
// them in insertion order, finds them by key and channel (a channel-0 setting
// serves every channel) and records which part of the instrument answers for
// each key.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "measurecore_export.h"
#include "setting.h"
#include "settingState.h"

namespace signalAnalyzer {

// The part of an instrument that answers for a setting key; the instrument
// agent routes change requests by it. The group only stores it.
enum SettingOwner : int {
    OwnerNone = 0,              // nothing registered: passed on to the digitizer
    OwnerRules = 1,             // handled by the analyser's setting rules only
    OwnerFixed = 2,             // not changeable by request, sent to the data processors
    OwnerProcessing = 3,        // a processing setting
    OwnerProcessingRestart = 4, // a processing setting whose change restarts the scan
    OwnerRulesProcessing = 5,   // handled by the rules and sent to the data processors
};

class MEASURECORE_EXPORT SettingGroup
{
public:
    SettingGroup();
    SettingGroup(const SettingGroup &) = delete;
    SettingGroup &operator=(const SettingGroup &) = delete;
    SettingGroup(SettingGroup &&) noexcept;
    SettingGroup &operator=(SettingGroup &&) noexcept;
    ~SettingGroup();

    // Registers owner for the setting's key (replacing an earlier owner of the
    // key) and appends the setting.
    template <typename T> void add(SettingOwner owner, std::unique_ptr<T> setting)
    {
        static_assert(std::is_base_of<Setting, T>::value, "only settings can be added");
        m_owners[setting->shortName()] = owner;
        m_settings.emplace_back(std::move(setting));
    }

    // Appends deep copies of other's settings; other's owners are not taken.
    void append(const SettingGroup &other);
    // Deep copies of the settings in the same order; the copy has no owners.
    std::unique_ptr<SettingGroup> clone() const;

    // Short names in insertion order, one per descriptor.
    std::vector<std::string> settingNames() const;
    // One holder (a clone) per descriptor, in insertion order.
    std::vector<SettingHolder> settings() const;

    // A setting matches (name, channel) when its short name is name and its
    // channel is channel or 0; the first match in insertion order wins. So a
    // request for channel 0 finds channel-0 settings only.
    // The pointer stays owned by the group.
    Setting *setting(const std::string &name, int channel) const;
    bool hasSetting(const std::string &name, int channel) const;
    // The first match's state, or the unset state.
    SettingState getValue(const std::string &name, int channel) const;

    // One entry per descriptor under (short name, its own channel); for
    // duplicate keys the earliest descriptor decides.
    SettingStateMap get() const;
    SettingStateMap get(const std::function<bool(const Setting *)> &filter) const;

    // OwnerNone for a key without entry.
    SettingOwner getOwner(const std::string &name) const;

    // setValue of the first matching SettingDouble (clamped, change rule);
    // false when there is none or it is of another kind.
    bool updateDoubleSetting(const std::string &name, double value, int channel) const;

    // setState of the first matching T; on a change the setting's new state is
    // written back into state (the caller sees the clamped value) and true is
    // returned. False, with state untouched, when there is no matching T or
    // the value did not change.
    template <typename T> bool updateSetting(const std::string &name, SettingState &state, int channel) const
    {
        T *typed = dynamic_cast<T *>(setting(name, channel));
        if (!typed || !typed->setState(state))
            return false;
        state = typed->state();
        return true;
    }

    // Marks every setting unset; values stay.
    void reset();

private:
    std::vector<std::unique_ptr<Setting>> m_settings;
    std::map<std::string, SettingOwner> m_owners;
};

} // namespace signalAnalyzer
