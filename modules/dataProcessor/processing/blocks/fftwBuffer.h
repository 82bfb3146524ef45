#pragma once

// Owning sample array whose first element is 64-byte aligned, as the vector
// FFT kernels want it.

#include <algorithm>
#include <complex>
#include <cstddef>
#include <functional>
#include <memory>

namespace signalAnalyzer {

// Alignment of every sample block of the processing chain, in bytes.
constexpr std::size_t blockAlignment = 64;

// 64-byte aligned storage of the given size; null when it cannot be had
// (also for 0 bytes). Release with fft_free.
void *fft_alloc(std::size_t bytes) noexcept;
// Releases storage of fft_alloc; null is ignored.
void fft_free(void *p) noexcept;

// Large blocks released are kept for the next request of their size (a record's buffers come
// and go at the same sizes). After a change of the record's size nothing asks for them again:
// this gives them back to the system.
void fft_release_kept_blocks() noexcept;
// Bytes of the released blocks kept for reuse.
std::size_t fft_kept_bytes() noexcept;

// While one lives, the fresh large blocks that its thread takes are not touched at once
// (fft_alloc touches them ahead of their first pass): for blocks that are never written, such
// as the arrays that a transform is planned on.
class UntouchedBlocks
{
public:
    UntouchedBlocks();
    ~UntouchedBlocks();
    UntouchedBlocks(const UntouchedBlocks &) = delete;
    UntouchedBlocks &operator=(const UntouchedBlocks &) = delete;
};

// Throws AllocException: kept out of line so that this header does not pull in
// the exception family.
[[noreturn]] void throwBlockAllocationFailure();

template <typename T> class FFTWbuffer
{
public:
    FFTWbuffer() : _data(nullptr, &FFTWbuffer::deleter) {}
    FFTWbuffer(FFTWbuffer &&other) noexcept : _size(other._size), _data(std::move(other._data))
    {
        other._size = 0;
        other._data = Storage(nullptr, &FFTWbuffer::deleter);
    }
    FFTWbuffer &operator=(FFTWbuffer &&other) noexcept
    {
        if (this != &other) {
            _data = std::move(other._data);
            _size = other._size;
            other._size = 0;
            other._data = Storage(nullptr, &FFTWbuffer::deleter);
        }
        return *this;
    }
    FFTWbuffer(const FFTWbuffer &) = delete;
    FFTWbuffer &operator=(const FFTWbuffer &) = delete;
    ~FFTWbuffer() = default;

    // Storage for n elements. An unchanged n keeps the storage and its contents;
    // otherwise the old storage is released first (contents are gone). Throws
    // AllocException when the storage cannot be had; the buffer is then empty.
    void alloc(unsigned n)
    {
        if (n == _size)
            return;
        reset();
        if (n == 0)
            return;
        T *p = static_cast<T *>(fft_alloc(static_cast<std::size_t>(n) * sizeof(T)));
        if (!p)
            throwBlockAllocationFailure();
        _data.reset(p);
        _size = n;
    }

    void reset()
    {
        _size = 0;
        _data.reset();
    }

    T *get() const { return _data.get(); }
    unsigned size() const { return _size; }

    // Copies min(n, size - offset) elements to position offset and returns that
    // count; 0 without storage or when offset is not below the size.
    unsigned setValues(unsigned offset, unsigned n, const T *source)
    {
        if (!_data || offset >= _size || !source)
            return 0;
        const unsigned k = std::min(n, _size - offset);
        std::copy(source, source + k, _data.get() + offset);
        return k;
    }

    static void deleter(T *p)
    {
        if (p)
            fft_free(p);
    }

private:
    // A plain function pointer: a buffer is made for every block, and a type-erased deleter
    // would cost a function object's set-up and copies each time.
    using Storage = std::unique_ptr<T, void (*)(T *)>;

    unsigned _size = 0;
    Storage _data;
};

extern template class FFTWbuffer<float>;
extern template class FFTWbuffer<std::complex<float>>;

} // namespace signalAnalyzer
