#pragma once

// The one door through which a number from outside the program (a stored file, an option, an
// engine reply, a plug-in, typed text) becomes an enumeration. Casting a number an enumeration
// does not hold is undefined behaviour where the enumeration has no fixed underlying type (the
// optimiser may then drop the very check that should refuse it), and where it has one, the
// value is one that no switch expects. So the number stays a number until the enumeration is
// known to hold it; the caller refuses and names it, or keeps it as it was read.
//
// Where a stored format keeps kinds this program does not know (their name tables show them as
// other kinds), a scoped enumeration, whose underlying type is fixed, keeps the number as read:
// enumKeptAsRead says so at the door, and takes only numbers that type holds.
//
// Each enumeration that enumFromNumber converts into lists its values once, beside its declaration:
//
//     template <> struct EnumValues<Colour>
//     {
//         static constexpr Colour all[] = {Red, Green, Blue};
//     };
//
// An enumeration without such a list does not compile at the door.

#include <limits>
#include <optional>
#include <type_traits>

template <typename Enum> struct EnumValues;

namespace checkedEnumDetail {

// a == b for integers of any signedness, without the usual conversions turning -1 into a
// large unsigned number.
template <typename A, typename B> constexpr bool sameNumber(A a, B b)
{
    if constexpr (std::is_signed_v<A> == std::is_signed_v<B>)
        return a == b;
    else if constexpr (std::is_signed_v<A>)
        return a >= 0 && static_cast<std::make_unsigned_t<A>>(a) == b;
    else
        return b >= 0 && a == static_cast<std::make_unsigned_t<B>>(b);
}

// Whether the integer type To holds n.
template <typename To, typename From> constexpr bool holds(From n)
{
    using Limits = std::numeric_limits<To>;
    if constexpr (std::is_signed_v<From> == std::is_signed_v<To>)
        return n >= Limits::min() && n <= Limits::max();
    else if constexpr (std::is_signed_v<From>)
        return n >= 0 && static_cast<std::make_unsigned_t<From>>(n) <= Limits::max();
    else
        return n <= static_cast<std::make_unsigned_t<To>>(Limits::max());
}

} // namespace checkedEnumDetail

// The value of Enum whose number is number; nothing when Enum holds no such value.
template <typename Enum, typename Number> constexpr std::optional<Enum> enumFromNumber(Number number)
{
    static_assert(std::is_enum_v<Enum>, "enumFromNumber converts into an enumeration");
    static_assert(std::is_integral_v<Number> && !std::is_same_v<Number, bool>,
                  "enumFromNumber takes an integer; read a text or a double into one first");
    for (const Enum value : EnumValues<Enum>::all) {
        if (checkedEnumDetail::sameNumber(static_cast<std::underlying_type_t<Enum>>(value), number))
            return value;
    }
    return std::nullopt;
}

// The value of the scoped enumeration Enum with the number as read, listed or not; nothing for a
// number its underlying type does not hold (which a narrower reading would wrap onto another).
template <typename Enum, typename Number> constexpr std::optional<Enum> enumKeptAsRead(Number number)
{
    static_assert(
        std::is_enum_v<Enum> && !std::is_convertible_v<Enum, std::underlying_type_t<Enum>>,
        "only a scoped enumeration, whose underlying type is fixed, holds numbers it does not list");
    static_assert(std::is_integral_v<Number> && !std::is_same_v<Number, bool>,
                  "enumKeptAsRead takes an integer");
    using Underlying = std::underlying_type_t<Enum>;
    if (!checkedEnumDetail::holds<Underlying>(number))
        return std::nullopt;
    return static_cast<Enum>(static_cast<Underlying>(number));
}
