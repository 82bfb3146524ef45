#pragma once

// The bytes of one fuzz input, taken as a harness needs them: whole numbers in a range, any
// whole number, a double (every bit pattern, infinities and NaNs included) or a truth. An input
// that runs out gives the smallest number of a range, zero and false. The same calls as
// libFuzzer's data provider, which is not installed with the compiler the replay (replay.cpp)
// is built by.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

class FuzzInput
{
public:
    FuzzInput(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}

    std::size_t remaining_bytes() const { return m_size; }

    template <typename T> T ConsumeIntegral()
    {
        return ConsumeIntegralInRange(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    }

    template <typename T> T ConsumeIntegralInRange(T min, T max)
    {
        static_assert(std::is_integral_v<T> && sizeof(T) <= sizeof(std::uint64_t));
        if (max <= min)
            return min;
        const std::uint64_t span = static_cast<std::uint64_t>(max) - static_cast<std::uint64_t>(min);
        std::uint64_t offset = 0;
        for (int shift = 0; shift < 64 && (span >> shift) != 0 && m_size > 0; shift += 8)
            offset = (offset << 8) | takeByte();
        if (span != std::numeric_limits<std::uint64_t>::max())
            offset %= span + 1;
        // Modulo arithmetic: min plus an offset within the span is a value of T.
        return static_cast<T>(static_cast<std::uint64_t>(min) + offset);
    }

    template <typename T> T ConsumeFloatingPoint()
    {
        static_assert(std::is_same_v<T, double>, "doubles only");
        std::uint64_t bits = 0;
        for (int i = 0; i < 8 && m_size > 0; ++i)
            bits = (bits << 8) | takeByte();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    bool ConsumeBool() { return (ConsumeIntegral<std::uint8_t>() & 1) != 0; }

private:
    std::uint8_t takeByte()
    {
        --m_size;
        return *m_data++;
    }

    const std::uint8_t *m_data;
    std::size_t m_size;
};
