#pragma once

// A fresh block made on a thread of its own while its owner goes on: for storage of a long record
// that is used only once the whole record is read. Made at once, the first touch of its pages
// (hundreds of megabytes, seconds of CPU time) would hold up the processing of the record's first
// blocks, and the acquisition behind them; made aside, it is done while the blocks come. The
// thread counts as measuring work. Its owner takes the block where it first needs it and waits
// there for it if need be.

#include <memory>

#include "dataProcessor/processing/blocks/fftwBuffer.h"

namespace signalAnalyzer {

template <typename T> class BlockAside
{
public:
    // Starts making a block of n elements; without a thread for it, makes it here.
    explicit BlockAside(unsigned n);
    // A block not taken is given up: its making ends at its next stretch, and it goes.
    ~BlockAside();
    BlockAside(const BlockAside &) = delete;
    BlockAside &operator=(const BlockAside &) = delete;

    // The block, once made. A thread whose work is called off (workPause.h) leaves the wait with
    // WorkCalledOff; a block that could not be had throws AllocException. Once only.
    FFTWbuffer<T> take();

private:
    struct State;
    std::shared_ptr<State> _state;
};

extern template class BlockAside<std::complex<float>>;

} // namespace signalAnalyzer
