#pragma once

// A fresh block of a long record made aside (madeAside.h): storage used only once the whole
// record is read, its pages touched by the making thread while the record's blocks come.

#include <complex>

#include "dataProcessor/processing/blocks/fftwBuffer.h"
#include "dataProcessor/processing/blocks/madeAside.h"

namespace signalAnalyzer {

template <typename T> class BlockAside
{
public:
    // Starts making a block of n elements.
    explicit BlockAside(unsigned n);

    // The block, once made. A thread whose work is called off (workPause.h) leaves the wait with
    // WorkCalledOff; a block that could not be had throws AllocException. Once only.
    FFTWbuffer<T> take();

private:
    MadeAside<FFTWbuffer<T>> _made;
};

extern template class BlockAside<std::complex<float>>;

} // namespace signalAnalyzer
