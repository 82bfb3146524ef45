#pragma once

// Setting values as they travel through the engine and out to the GUI:
// a small typed value (double, long, bool or unset), the (name, channel) key
// and the map of a whole instrument's settings.

#include <map>
#include <string>
#include <utility>

#include "exceptions.h"
#include "measurecore_export.h"

namespace signalAnalyzer {

struct MEASURECORE_EXPORT SettingState
{
    // Codes of `type`.
    enum Type : int { Double = 0, Long = 1, Bool = 2, Unset = 3 };

    // Which member is meaningful is told by `type` alone.
    union {
        double doubleValue;
        long longValue;
        bool boolValue;
    };
    int type;

    SettingState() : doubleValue(0.0), type(Unset) {}
    SettingState(double value) : doubleValue(value), type(Double) {}
    SettingState(long value) : longValue(value), type(Long) {}
    SettingState(int value) : longValue(value), type(Long) {}
    // The value field is cleared first so that a bool state never carries
    // stray bytes into copies or comparisons.
    SettingState(bool value) : doubleValue(0.0), type(Bool) { boolValue = value; }

    // Tagged form ("d: 2.500000", "l: -3", "b: 1") is what gets persisted;
    // the untagged form is for display only and does not parse back.
    std::string toString(bool withType) const;
    // Never fails: an unknown tag gives the unset state, an unreadable number
    // gives the typed zero.
    static SettingState fromString(const std::string &text);

    // Same type and equal values (doubles within the absolute 1e-15 tolerance).
    bool isEqual(const SettingState &other) const;
    bool isValid() const { return type != Unset; }
};

// Equality of the tagged texts: doubles count as equal when they print the
// same with six decimals; states of different types are never equal.
inline bool operator==(const SettingState &a, const SettingState &b)
{
    return a.toString(true) == b.toString(true);
}

inline bool operator!=(const SettingState &a, const SettingState &b)
{
    return !(a == b);
}

// Key of a setting value: the setting's short name and its 1-based channel;
// channel 0 means the value applies to all channels.
struct ChannelSetting
{
    std::string name;
    int channel;

    ChannelSetting(std::string settingName, int settingChannel)
        : name(std::move(settingName)), channel(settingChannel)
    {
    }
};

// Channel first, then name: a map iterates channel 0 (all channels) first.
inline bool operator<(const ChannelSetting &a, const ChannelSetting &b)
{
    if (a.channel != b.channel)
        return a.channel < b.channel;
    return a.name < b.name;
}

class SettingStateMap : public std::map<ChannelSetting, SettingState>
{
public:
    using std::map<ChannelSetting, SettingState>::map;

    // The state stored under exactly (name, channel), without falling back to
    // channel 0; the unset state when there is none.
    SettingState get(const std::string &name, int channel) const
    {
        const auto it = find(ChannelSetting(name, channel));
        return it == end() ? SettingState() : it->second;
    }
};

// The channel-independent value (channel 0) of a setting; throws
// InvParameterException naming the setting when the map has none.
inline SettingState settingVal(const SettingStateMap &map, const std::string &name)
{
    const auto it = map.find(ChannelSetting(name, 0));
    if (it == map.end())
        throw InvParameterException(name);
    return it->second;
}

} // namespace signalAnalyzer
