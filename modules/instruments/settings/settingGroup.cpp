/*
 * Implements lookup, copying and bulk reads over a list of owned settings. Lookups by name and
 * channel go through setting(), so its first-match rule also decides hasSetting, getValue and
 * updateDoubleSetting. A pointer from it reaches the group's own object, while clone() and
 * settings() hand out independent copies. The group has no lock, so callers sharing one between
 * threads must synchronise.
 */
#include "instruments/settings/settingGroup.h"

namespace signalAnalyzer {

SettingGroup::SettingGroup() = default;
SettingGroup::SettingGroup(SettingGroup &&) noexcept = default;
SettingGroup &SettingGroup::operator=(SettingGroup &&) noexcept = default;
SettingGroup::~SettingGroup() = default;

void SettingGroup::append(const SettingGroup &other)
{
    // Copies are made first, so appending a group to itself doubles it once.
    std::vector<std::unique_ptr<Setting>> copies;
    copies.reserve(other.m_settings.size());
    // A clone that throws, as a plain Setting's does, leaves the group unchanged, because nothing
    // has been appended yet.
    for (const auto &s : other.m_settings)
        copies.emplace_back(s->clone());
    for (auto &copy : copies)
        m_settings.emplace_back(std::move(copy));
}

std::unique_ptr<SettingGroup> SettingGroup::clone() const
{
    auto copy = std::make_unique<SettingGroup>();
    copy->append(*this);
    return copy;
}

std::vector<std::string> SettingGroup::settingNames() const
{
    std::vector<std::string> names;
    names.reserve(m_settings.size());
    for (const auto &s : m_settings)
        names.push_back(s->shortName());
    return names;
}

std::vector<SettingHolder> SettingGroup::settings() const
{
    std::vector<SettingHolder> holders;
    holders.reserve(m_settings.size());
    for (const auto &s : m_settings)
        holders.emplace_back(s.get());
    return holders;
}

Setting *SettingGroup::setting(const std::string &name, int channel) const
{
    // Insertion order beats an exact channel: if a channel-0 setting was added before a channel-2
    // one of the same name, a request for channel 2 gets the channel-0 one.
    for (const auto &s : m_settings) {
        if (s->shortName() != name)
            continue;
        const int own = s->channel();
        if (own == channel || own == 0)
            return s.get();
    }
    return nullptr;
}

bool SettingGroup::hasSetting(const std::string &name, int channel) const
{
    return setting(name, channel) != nullptr;
}

SettingState SettingGroup::getValue(const std::string &name, int channel) const
{
    const Setting *s = setting(name, channel);
    return s ? s->state() : SettingState();
}

SettingStateMap SettingGroup::get() const
{
    return get([](const Setting *) { return true; });
}

SettingStateMap SettingGroup::get(const std::function<bool(const Setting *)> &filter) const
{
    SettingStateMap map;
    for (const auto &s : m_settings) {
        // The filter runs first, so state(), which throws for a plain Setting, is not called on a
        // rejected one.
        if (filter(s.get()))
            map.emplace(ChannelSetting(s->shortName(), s->channel()), s->state()); // never overwrites
    }
    return map;
}

SettingOwner SettingGroup::getOwner(const std::string &name) const
{
    const auto it = m_owners.find(name);
    return it == m_owners.end() ? OwnerNone : it->second;
}

bool SettingGroup::updateDoubleSetting(const std::string &name, double value, int channel) const
{
    // The cast gives null both for a missing setting and for one of another kind; later matches
    // are not tried.
    auto *typed = dynamic_cast<SettingDouble *>(setting(name, channel));
    return typed ? typed->setValue(value) : false;
}

void SettingGroup::reset()
{
    // A SettingBool marked this way reports its next setState as a change even when the value is
    // the same.
    for (auto &s : m_settings)
        s->setUnset(true);
}

} // namespace signalAnalyzer
