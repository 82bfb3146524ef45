#pragma once

// Self-describing setting descriptors: key, names, flags and, by kind, value,
// default, range, step, unit, labels or decimals. Instrument agents own them;
// the GUI gets copies inside SettingHolder and builds its editors from them.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "exceptions.h"
#include "mathHelpers.h"
#include "measurecore_export.h"
#include "settingState.h"

namespace signalAnalyzer {

class MEASURECORE_EXPORT Setting
{
public:
    Setting();
    Setting(std::string shortName, std::string longName, std::string description);
    Setting(const Setting &) = default;
    Setting(Setting &&) = default;
    Setting &operator=(const Setting &) = default;
    Setting &operator=(Setting &&) = default;
    virtual ~Setting();

    // A new heap copy of the dynamic type, owned by the caller. A bare Setting
    // (or bare numeric template) is not a usable setting: it throws
    // InvParameterException with the short name.
    virtual Setting *clone() const;
    // The value as a SettingState; throws like clone() for a bare Setting.
    virtual SettingState state() const;
    // Applies a value; true when it changed. A bare Setting takes nothing.
    virtual bool setState(SettingState state);
    virtual bool isValidValue(SettingState state) const;

    std::string shortName() const { return m_shortName; }
    std::string longName() const { return m_longName; }
    std::string description() const { return m_description; }
    bool isEditable() const { return m_editable; }
    bool isMutable() const { return m_mutable; }
    bool isAdditional() const { return m_additional; }
    int channel() const { return m_channel; }
    bool isUnset() const { return m_unset; }

    void setShortName(std::string name) { m_shortName = std::move(name); }
    void setLongName(std::string name) { m_longName = std::move(name); }
    void setDescription(std::string text) { m_description = std::move(text); }
    void setEditable(bool editable) { m_editable = editable; }
    void setMutable(bool isMutable) { m_mutable = isMutable; }
    void setAdditional(bool additional) { m_additional = additional; }
    void setUnset(bool unset) { m_unset = unset; }
    void setChannel(int channel) { m_channel = channel; }

    bool isBool() const;
    bool isEnum() const;
    bool isLong() const;
    bool isDouble() const;

private:
    std::string m_shortName;
    std::string m_longName;
    std::string m_description;
    bool m_editable = true; // the GUI passes editor changes on only when set
    bool m_mutable = true;  // the GUI enables an editor only when editable and mutable
    bool m_additional = false;
    bool m_unset = true; // no value assigned yet
    int m_channel = 0;   // 1-based; 0: applies to all channels
};

// Byte-wise order of the short names (the catalogue is sorted by it).
MEASURECORE_EXPORT bool operator<(const Setting &a, const Setting &b);
MEASURECORE_EXPORT bool operator<(const Setting &a, const std::string &key);

class MEASURECORE_EXPORT SettingBool : public Setting
{
public:
    using ValueType = bool;

    SettingBool();
    SettingBool(const Setting &setting);
    SettingBool(const SettingBool &) = default;
    SettingBool &operator=(const SettingBool &) = default;
    ~SettingBool() override;

    SettingBool *clone() const override;
    SettingState state() const override;
    bool setState(SettingState state) override;
    bool isValidValue(SettingState state) const override;

    bool value() const { return m_value; }
    bool defaultValue() const { return m_defaultValue; }
    // Stores the value; the unset flag is left alone.
    void setValue(bool value) { m_value = value; }
    // Stores the value as default and as current value.
    void setDefaultValue(bool value);

private:
    bool m_value = false;
    bool m_defaultValue = false;
};

class MEASURECORE_EXPORT SettingEnum : public Setting
{
public:
    using ValueType = long;

    SettingEnum();
    SettingEnum(const Setting &setting);
    SettingEnum(const SettingEnum &) = default;
    SettingEnum &operator=(const SettingEnum &) = default;
    ~SettingEnum() override;

    SettingEnum *clone() const override;
    SettingState state() const override;
    bool setState(SettingState state) override;
    bool isValidValue(SettingState state) const override;

    long value() const { return m_value; }
    long defaultValue() const { return m_defaultValue; }
    std::vector<std::string> labels() const { return m_labels; }

    // Takes an index of a label that differs from the current one; anything
    // else is refused with false. The unset flag plays no part.
    bool setValue(long index);
    // Default and value, without a range test.
    void setDefaultValue(long index);
    // The value is not re-tested against the new labels.
    void setLabels(std::vector<std::string> labels) { m_labels = std::move(labels); }

private:
    long m_value = 0;
    long m_defaultValue = 0;
    std::vector<std::string> m_labels;
};

namespace details {

// A numeric value counts as unchanged within one part in 10^12 of the old one.
constexpr double settingChangeLow = 0.999999999999;
constexpr double settingChangeHigh = 1.000000000001;

inline bool isSameSettingValue(double oldValue, double newValue)
{
    if (oldValue > 0.0)
        return newValue >= oldValue * settingChangeLow && newValue <= oldValue * settingChangeHigh;
    if (oldValue < 0.0)
        return newValue >= oldValue * settingChangeHigh && newValue <= oldValue * settingChangeLow;
    return newValue == 0.0;
}

} // namespace details

// Numeric setting over double or long. The template itself is not a usable
// setting (clone, state taking and validation are left to SettingDouble and
// SettingLong). The second parameter is unused and always void.
template <typename T, typename = void> class MEASURECORE_EXPORT SettingNumeric : public Setting
{
    static_assert(std::is_same<T, double>::value || std::is_same<T, long>::value,
                  "numeric settings hold double or long");

public:
    using ValueType = T;

    // The largest value of the type; the long form keeps to the 32-bit range.
    static constexpr T maxValue()
    {
        if constexpr (std::is_same<T, long>::value)
            return static_cast<long>(INT32_MAX);
        else
            return std::numeric_limits<T>::max();
    }

    SettingNumeric(const Setting &setting) : Setting(setting) {}
    SettingNumeric(const SettingNumeric &) = default;
    SettingNumeric &operator=(const SettingNumeric &) = default;
    ~SettingNumeric() override = default;

    T value() const { return m_value; }
    T defaultValue() const { return m_defaultValue; }
    T low() const { return m_low; }
    T high() const { return m_high; }
    T increment() const { return m_increment; }
    std::string unit() const { return m_unit; }
    SettingState state() const override { return SettingState(m_value); }
    bool rangeEmpty() const { return m_low >= m_high; }

    // Stored as given; value and default are not re-clamped.
    void setRange(T low, T high)
    {
        m_low = low;
        m_high = high;
    }
    void setIncrement(T increment) { m_increment = increment; }
    void setUnit(std::string unit) { m_unit = std::move(unit); }

    // The default is clamped into the range (unless the range is empty); the
    // current value is not touched.
    void setDefaultValue(T value) { m_defaultValue = rangeEmpty() ? value : coerce<T>(value, m_low, m_high); }

    // Clamps into the range (unless it is empty) and stores the value when it
    // differs by more than one part in 10^12 or the setting is still unset.
    // True when the value changed.
    bool setValue(T value)
    {
        if (!rangeEmpty())
            value = coerce<T>(value, m_low, m_high);
        if (!isUnset() &&
            details::isSameSettingValue(static_cast<double>(m_value), static_cast<double>(value)))
            return false;
        m_value = value;
        setUnset(false);
        return true;
    }

private:
    T m_value = 0;
    T m_defaultValue = 0;
    T m_low = 0;
    T m_high = maxValue();
    T m_increment = 0;
    std::string m_unit = "unit";
};

class MEASURECORE_EXPORT SettingDouble : public SettingNumeric<double>
{
public:
    SettingDouble(const Setting &setting) : SettingNumeric<double>(setting) {}
    SettingDouble(const SettingDouble &) = default;
    SettingDouble &operator=(const SettingDouble &) = default;
    ~SettingDouble() override = default;

    SettingDouble *clone() const override { return new SettingDouble(*this); }
    // Reads the double member whatever the state's type says.
    bool setState(SettingState state) override { return setValue(state.doubleValue); }
    bool isValidValue(SettingState state) const override
    {
        return low() <= state.doubleValue && state.doubleValue <= high();
    }

    int decimals() const { return m_decimals; }
    void setDecimals(int decimals) { m_decimals = decimals; }

private:
    int m_decimals = 3; // decimals the GUI shows
};

class MEASURECORE_EXPORT SettingLong : public SettingNumeric<long>
{
public:
    SettingLong(const Setting &setting) : SettingNumeric<long>(setting) {}
    SettingLong(const SettingLong &) = default;
    SettingLong &operator=(const SettingLong &) = default;
    ~SettingLong() override = default;

    SettingLong *clone() const override { return new SettingLong(*this); }
    // Reads the long member whatever the state's type says.
    bool setState(SettingState state) override { return setValue(state.longValue); }
    bool isValidValue(SettingState state) const override
    {
        return low() <= state.longValue && state.longValue <= high();
    }
};

// Owning, deep-copying handle of one descriptor: gives settings value
// semantics in messages, caches and across the library boundary.
class MEASURECORE_EXPORT SettingHolder
{
public:
    SettingHolder() = default;
    // Holds a clone of *setting; empty for null.
    SettingHolder(const Setting *setting);
    SettingHolder(const SettingHolder &other);
    SettingHolder(SettingHolder &&other) noexcept = default;
    // An empty source leaves this holder as it was.
    SettingHolder &operator=(const SettingHolder &other);
    SettingHolder &operator=(SettingHolder &&other) noexcept;
    ~SettingHolder();

    void reset() { m_setting.reset(); }
    explicit operator bool() const { return m_setting != nullptr; }

    // Both throw InvObjectException("Invalid SettingHolder") when empty.
    const Setting *operator->() const;
    Setting *operator->();

    // The held setting as T by dynamic type; null when empty or another kind.
    template <typename T> const T *get() const { return dynamic_cast<const T *>(m_setting.get()); }

    // The held setting's value; InvObjectException naming the setting (or
    // "setting" for an empty holder) when it is not a T.
    template <typename T> typename T::ValueType getValue() const
    {
        const T *setting = get<T>();
        if (!setting)
            throw InvObjectException(m_setting ? m_setting->shortName() : std::string("setting"));
        return setting->value();
    }

private:
    std::unique_ptr<Setting> m_setting;
};

// Empty holders first; then by channel, then by short name.
MEASURECORE_EXPORT bool operator<(const SettingHolder &a, const SettingHolder &b);

} // namespace signalAnalyzer
