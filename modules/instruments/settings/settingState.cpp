#include "settingState.h"

#include <cstdlib>
#include <cstring>

#include "mathHelpers.h"

namespace signalAnalyzer {

namespace {

// Length of a tag such as "d: "; the number is read from after it.
constexpr std::size_t tagLength = 3;

// The number part of a tagged text. A text shorter than its tag has no number
// part and reads as an empty text (so the typed zero), never past its end.
const char *numberPart(const std::string &text)
{
    return text.size() >= tagLength ? text.c_str() + tagLength : "";
}

} // namespace

std::string SettingState::toString(bool withType) const
{
    switch (type) {
    case Double:
        return (withType ? "d: " : "") + std::to_string(doubleValue);
    case Long:
        return (withType ? "l: " : "") + std::to_string(longValue);
    case Bool: {
        unsigned char byte = 0;
        std::memcpy(&byte, &boolValue, 1);
        return std::string(withType ? "b: " : "") + (byte != 0 ? "1" : "0");
    }
    default:
        return std::string();
    }
}

SettingState SettingState::fromString(const std::string &text)
{
    if (text.empty())
        return SettingState();
    // strtod/strtol read like atof/atol (leading blanks skipped, 0 without a
    // number) but saturate instead of overflowing on huge numbers.
    switch (text[0]) {
    case 'd':
        return SettingState(std::strtod(numberPart(text), nullptr));
    case 'l':
        return SettingState(std::strtol(numberPart(text), nullptr, 10));
    case 'b':
        return SettingState(std::strtol(numberPart(text), nullptr, 10) != 0);
    default:
        return SettingState();
    }
}

bool SettingState::isEqual(const SettingState &other) const
{
    if (type != other.type)
        return false;
    switch (type) {
    case Double:
        return isEqualFloating<double>(doubleValue, other.doubleValue);
    case Long:
        return longValue == other.longValue;
    default: {
        // bool, unset or an unknown code: the first byte of the value field.
        unsigned char a = 0;
        unsigned char b = 0;
        std::memcpy(&a, &boolValue, 1);
        std::memcpy(&b, &other.boolValue, 1);
        return a == b;
    }
    }
}

} // namespace signalAnalyzer
