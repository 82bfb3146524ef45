#include "parameters.h"

#include "dataProcessor/processing/blocks/fftwBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace signalAnalyzer {

// ---- ParameterBase ----

ParameterBase::ParameterBase(ParameterBase &&other) noexcept
    : m_x0(other.m_x0), m_sample(other.m_sample), m_generation(other.m_generation),
      m_channels(std::move(other.m_channels))
{
    other.m_channels.clear();
}

ParameterBase &ParameterBase::operator=(ParameterBase &&other) noexcept
{
    if (this != &other) {
        m_x0 = other.m_x0;
        m_sample = other.m_sample;
        m_generation = other.m_generation;
        m_channels = std::move(other.m_channels);
        other.m_channels.clear();
    }
    return *this;
}

void ParameterBase::assign(const ParameterBase &other)
{
    *this = other;
}

// ---- ParameterBasePeriodic ----

void ParameterBasePeriodic::assign(const ParameterBasePeriodic &other)
{
    ParameterBase::assign(other);
    m_dx = other.m_dx;
    m_size = other.m_size;
}

// ---- ParameterY ----

ParameterY::ParameterY(const ParameterBasePeriodic &head) : ParameterBasePeriodic(head) {}

ParameterY::ParameterY(const ParameterY &other)
    : ParameterBasePeriodic(other), m_lastScanBlock(other.m_lastScanBlock)
{
    alloc();
    copySamplesFrom(other);
}

ParameterY &ParameterY::operator=(const ParameterY &other)
{
    if (this == &other)
        return *this;
    ParameterBasePeriodic::assign(other);
    alloc(other.m_size);
    m_lastScanBlock = other.m_lastScanBlock;
    copySamplesFrom(other);
    return *this;
}

// The header is copied, not moved: the source keeps x0, dx, sample and channels.
// Copying the channel list can only fail on an exhausted heap, which ends the
// program here instead of making the move throwing.
ParameterY::ParameterY(ParameterY &&other) noexcept
    : ParameterBasePeriodic(static_cast<const ParameterBasePeriodic &>(other)), m_buffer(other.m_buffer),
      m_capacity(other.m_capacity), m_lastScanBlock(other.m_lastScanBlock)
{
    other.m_buffer = nullptr;
    other.m_capacity = 0;
    other.m_size = 0;
}

ParameterY &ParameterY::operator=(ParameterY &&other) noexcept
{
    if (this == &other)
        return *this;
    ParameterBasePeriodic::assign(other);
    freeBuffer();
    m_buffer = other.m_buffer;
    m_capacity = other.m_capacity;
    m_size = other.m_size;
    m_lastScanBlock = other.m_lastScanBlock;
    other.m_buffer = nullptr;
    other.m_capacity = 0;
    other.m_size = 0;
    return *this;
}

ParameterY::~ParameterY()
{
    freeBuffer();
}

void ParameterY::freeBuffer() noexcept
{
    fft_free(m_buffer);
    m_buffer = nullptr;
    m_capacity = 0;
}

void ParameterY::reset()
{
    freeBuffer();
    m_size = 0;
}

void ParameterY::alloc()
{
    freeBuffer();
    if (m_size == 0)
        return;
    if (m_size > maxCapacity) {
        // The byte count of such a buffer does not fit the allocator's range
        // on the platforms this type was laid out for; refuse it everywhere.
        m_size = 0;
        throw std::bad_array_new_length();
    }
    // The sample blocks' storage: a spectrum of a long record comes back at its size every
    // sweep, and a released one is taken again without faulting its pages in afresh.
    m_buffer = static_cast<float *>(fft_alloc(static_cast<std::size_t>(m_size) * sizeof(float)));
    if (!m_buffer) {
        m_size = 0;
        throw std::bad_alloc();
    }
    m_capacity = m_size;
}

void ParameterY::alloc(unsigned n)
{
    if (m_buffer && n == m_capacity) {
        m_size = n;
        return;
    }
    reset();
    m_size = n;
    alloc();
}

void ParameterY::setSize(unsigned n)
{
    if (n <= m_capacity)
        m_size = n;
}

void ParameterY::copySamplesFrom(const ParameterY &other)
{
    // A header-only source (size set, nothing allocated yet) has no samples
    // to copy; never read beyond what the source owns.
    const unsigned count = std::min({m_size, other.m_size, other.m_capacity, m_capacity});
    if (count > 0 && other.m_buffer)
        std::memcpy(m_buffer, other.m_buffer, count * sizeof(float));
}

} // namespace signalAnalyzer
