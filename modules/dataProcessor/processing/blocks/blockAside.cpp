/*
 * Makes a zeroed block through MadeAside and hands it over when asked. Zeroing it writes to its
 * pages ahead of their use.
 */
#include "dataProcessor/processing/blocks/blockAside.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <utility>

#include "exceptions.h"
#include "workPause.h"

namespace signalAnalyzer {

namespace {

// Bytes of the block touched between two looks at whether it is still wanted.
constexpr std::size_t touchStretch = std::size_t(2) << 20;

// Looks for a call-off before each 2 MiB stretch, so a stop waits for one stretch at most; 5 MiB
// takes stretches of 2, 2 and 1.
template <typename T> FFTWbuffer<T> touchedBlock(unsigned n)
{
    FFTWbuffer<T> block;
    block.alloc(n);
    auto *const first = reinterpret_cast<char *>(block.get());
    const std::size_t bytes = std::size_t(n) * sizeof(T);
    for (std::size_t from = 0; from < bytes; from += touchStretch) {
        leaveIfCalledOff();
        std::memset(first + from, 0, std::min(touchStretch, bytes - from));
    }
    return block;
}

} // namespace

template <typename T> BlockAside<T>::BlockAside(unsigned n) : _made([n] { return touchedBlock<T>(n); }) {}

template <typename T> FFTWbuffer<T> BlockAside<T>::take()
{
    std::optional<FFTWbuffer<T>> block = _made.take();
    if (!block)
        throw AllocException();
    // Without the move, the block inside the optional would be an lvalue to copy.
    return std::move(*block);
}

template class BlockAside<std::complex<float>>;

} // namespace signalAnalyzer
