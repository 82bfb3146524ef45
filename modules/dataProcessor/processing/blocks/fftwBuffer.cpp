#include "dataProcessor/processing/blocks/fftwBuffer.h"

#include <cstdlib>

#include "exceptions.h"

namespace signalAnalyzer {

void* fft_alloc(std::size_t bytes) noexcept
{
    if (bytes == 0)
        return nullptr;
    void* p = nullptr;
    if (posix_memalign(&p, blockAlignment, bytes) != 0)
        return nullptr;
    return p;
}

void fft_free(void* p) noexcept
{
    std::free(p);
}

void throwBlockAllocationFailure()
{
    throw AllocException();
}

template class FFTWbuffer<float>;
template class FFTWbuffer<std::complex<float>>;

} // namespace signalAnalyzer
