#pragma once

// A view of n consecutive elements that it does not own: what the signal-processing kernels take
// and give instead of a pointer and a count apart.

#include <cstddef>
#include <type_traits>

namespace signalAnalyzer {

template <typename T> class Span
{
public:
    constexpr Span() = default;
    constexpr Span(T *data, std::size_t size) : _data(data), _size(size) {}
    // A view of mutable elements is also one of constant elements.
    template <typename U, typename = std::enable_if_t<std::is_convertible<U (*)[], T (*)[]>::value>>
    constexpr Span(const Span<U> &other) : _data(other.data()), _size(other.size())
    {
    }

    constexpr T *data() const { return _data; }
    constexpr std::size_t size() const { return _size; }
    constexpr bool empty() const { return _size == 0; }
    constexpr T &operator[](std::size_t i) const { return _data[i]; }
    constexpr T *begin() const { return _data; }
    constexpr T *end() const { return _data + _size; }
    // Elements [from, to).
    constexpr Span sub(std::size_t from, std::size_t to) const { return Span(_data + from, to - from); }

private:
    T *_data = nullptr;
    std::size_t _size = 0;
};

} // namespace signalAnalyzer
