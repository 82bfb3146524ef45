/*
 * Gives instrument settings their run-time behaviour: a plain Setting carries just its names and
 * description, while the boolean and enumerated kinds add a current and a default value. Requests
 * arrive as a SettingState through setState, which stores an accepted value and answers whether it
 * did; state() hands the value back out. SettingHolder makes one setting usable as a value by
 * cloning it, so copying a filled holder copies its setting. Comparison goes by short name, for
 * holders by channel first.
 */
#include "setting.h"

#include <cstring>

namespace signalAnalyzer {

// ---- Setting ----

Setting::Setting() = default;

Setting::Setting(std::string shortName, std::string longName, std::string description)
    : m_shortName(std::move(shortName)), m_longName(std::move(longName)),
      m_description(std::move(description))
{
}

Setting::~Setting() = default;

// The base has no value to copy, so cloning a plain Setting throws with its short name; wrapping a
// catalogue entry directly in a SettingHolder therefore fails.
Setting *Setting::clone() const
{
    throw InvParameterException(m_shortName);
}

SettingState Setting::state() const
{
    throw InvParameterException(m_shortName);
}

bool Setting::setState(SettingState)
{
    return false;
}

bool Setting::isValidValue(SettingState) const
{
    return false;
}

bool Setting::isBool() const
{
    return dynamic_cast<const SettingBool *>(this) != nullptr;
}

bool Setting::isEnum() const
{
    return dynamic_cast<const SettingEnum *>(this) != nullptr;
}

bool Setting::isLong() const
{
    return dynamic_cast<const SettingLong *>(this) != nullptr;
}

bool Setting::isDouble() const
{
    return dynamic_cast<const SettingDouble *>(this) != nullptr;
}

bool operator<(const Setting &a, const Setting &b)
{
    return a.shortName() < b.shortName();
}

// Lets a binary search compare an entry with a bare key. It must order names exactly as the
// two-Setting form does, or SettingConstants::get would miss entries.
bool operator<(const Setting &a, const std::string &key)
{
    return a.shortName() < key;
}

// ---- SettingBool ----

SettingBool::SettingBool() = default;

// Takes over the names and description of a plain Setting, such as a copy from the catalogue.
SettingBool::SettingBool(const Setting &setting) : Setting(setting) {}

SettingBool::~SettingBool() = default;

SettingBool *SettingBool::clone() const
{
    return new SettingBool(*this);
}

SettingState SettingBool::state() const
{
    return SettingState(m_value);
}

bool SettingBool::setState(SettingState state)
{
    // Reads the bool byte whatever the state's type says; any non-zero byte
    // is true (a long state's low byte is never loaded as an invalid bool).
    unsigned char byte = 0;
    std::memcpy(&byte, &state.boolValue, 1);
    const bool value = byte != 0;
    // While the setting is marked unset, an equal value still counts as a change, so the first
    // request is reported even if it matches the default.
    if (value == m_value && !isUnset())
        return false;
    m_value = value;
    setUnset(false);
    return true;
}

bool SettingBool::isValidValue(SettingState) const
{
    return true;
}

void SettingBool::setDefaultValue(bool value)
{
    m_defaultValue = value;
    m_value = value;
}

// ---- SettingEnum ----

SettingEnum::SettingEnum() = default;

SettingEnum::SettingEnum(const Setting &setting) : Setting(setting) {}

SettingEnum::~SettingEnum() = default;

SettingEnum *SettingEnum::clone() const
{
    return new SettingEnum(*this);
}

SettingState SettingEnum::state() const
{
    return SettingState(m_value);
}

bool SettingEnum::setState(SettingState state)
{
    return setValue(state.longValue);
}

bool SettingEnum::isValidValue(SettingState state) const
{
    return state.longValue >= 0 && static_cast<std::size_t>(state.longValue) < m_labels.size();
}

bool SettingEnum::setValue(long index)
{
    // False covers both a refused index and an unchanged one; isValidValue tells them apart. With
    // 3 labels, 0 to 2 are in range; with no labels, nothing is.
    if (index == m_value || index < 0 || static_cast<std::size_t>(index) >= m_labels.size())
        return false;
    m_value = index;
    return true;
}

void SettingEnum::setDefaultValue(long index)
{
    m_defaultValue = index;
    m_value = index;
}

// ---- SettingHolder ----

SettingHolder::SettingHolder(const Setting *setting) : m_setting(setting ? setting->clone() : nullptr) {}

SettingHolder::SettingHolder(const SettingHolder &other)
    : m_setting(other.m_setting ? other.m_setting->clone() : nullptr)
{
}

SettingHolder &SettingHolder::operator=(const SettingHolder &other)
{
    if (other.m_setting) {
        // Clone before releasing: assigning a holder to itself stays valid.
        std::unique_ptr<Setting> copy(other.m_setting->clone());
        m_setting = std::move(copy);
    }
    return *this;
}

SettingHolder &SettingHolder::operator=(SettingHolder &&other) noexcept
{
    if (this != &other)
        m_setting = std::move(other.m_setting);
    return *this;
}

SettingHolder::~SettingHolder() = default;

const Setting *SettingHolder::operator->() const
{
    if (!m_setting)
        throw InvObjectException("Invalid SettingHolder");
    return m_setting.get();
}

Setting *SettingHolder::operator->()
{
    // Dereferencing an empty holder would crash the caller; report it the
    // same way as the const access does.
    if (!m_setting)
        throw InvObjectException("Invalid SettingHolder");
    return m_setting.get();
}

bool operator<(const SettingHolder &a, const SettingHolder &b)
{
    // Empty holders sort before filled ones. Testing b first makes two empty holders compare false
    // both ways, as a strict weak ordering requires.
    if (!b)
        return false;
    if (!a)
        return true;
    if (a->channel() != b->channel())
        return a->channel() < b->channel();
    return a->shortName() < b->shortName();
}

} // namespace signalAnalyzer
