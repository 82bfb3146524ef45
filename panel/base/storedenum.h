#pragma once

#include "base/storedvaluekinds.h"

#include <checkedEnum.h>

#include <QVariant>

#include <optional>

// A stored value as an enumeration: the value of Enum whose number the value reads as
// (storedValue::wholeNumber, 64 bits, so that a large stored number never wraps into one the
// enumeration holds); nothing for a value that reads as no number, or as one Enum does not hold.
template <typename Enum> std::optional<Enum> enumFromStored(const QVariant &value)
{
    const std::optional<qlonglong> number = storedValue::wholeNumber(value);
    return number ? enumFromNumber<Enum>(*number) : std::nullopt;
}

// A stored value as a scoped enumeration whose format keeps kinds this program does not know:
// the number as read (see enumKeptAsRead); nothing for a value that reads as no number, or as
// one the enumeration's underlying type does not hold.
template <typename Enum> std::optional<Enum> enumKeptAsReadFromStored(const QVariant &value)
{
    const std::optional<qlonglong> number = storedValue::wholeNumber(value);
    return number ? enumKeptAsRead<Enum>(*number) : std::nullopt;
}
