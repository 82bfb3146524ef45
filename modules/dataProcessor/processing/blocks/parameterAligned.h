#pragma once

// The working block of the processing chain: a periodic result head with a
// 64-byte aligned sample buffer, the RF frequency of the block and three flags.
// Blocks move, never copy, from stage to stage.

#include <complex>
#include <utility>

#include "dataProcessor/processing/blocks/fftwBuffer.h"
#include "parameters.h"

namespace signalAnalyzer {

template <typename T> class ParameterAligned : public ParameterBasePeriodic
{
public:
    ParameterAligned() = default;
    ParameterAligned(ParameterAligned &&other) noexcept
        : ParameterBasePeriodic(), _buffer(std::move(other._buffer)), _rf(other._rf), _last(other._last),
          _first(other._first), _direct(other._direct)
    {
        ParameterBasePeriodic::assign(other);
    }
    ParameterAligned &operator=(ParameterAligned &&other) noexcept
    {
        if (this != &other) {
            _buffer = std::move(other._buffer);
            _rf = other._rf;
            _last = other._last;
            _first = other._first;
            _direct = other._direct;
            ParameterBasePeriodic::assign(other);
        }
        return *this;
    }
    ParameterAligned(const ParameterAligned &) = delete;
    ParameterAligned &operator=(const ParameterAligned &) = delete;
    ~ParameterAligned() = default;

    // Storage for n samples (AllocException on failure); an unchanged n keeps it.
    void alloc(unsigned n) { _buffer.alloc(n); }
    void reset() { _buffer.reset(); }
    FFTWbuffer<T> &getBuffer() { return _buffer; }
    const FFTWbuffer<T> &getBuffer() const { return _buffer; }
    T *get() const { return _buffer.get(); }

    // The sample count of the buffer; the head's period count keeps whatever
    // was assigned to it.
    unsigned size() const { return _buffer.size(); }
    unsigned block() const { return _buffer.size(); }
    bool empty() const { return size() == 0; }

    double RF() const { return _rf; }
    double rightFreq() const { return _rf; }
    void setRF(double f) { _rf = f; }

    bool isLast() const { return _last; }
    bool isFirst() const { return _first; }
    bool isDirect() const { return _direct; }
    void setLast(bool last) { _last = last; }

    // Head, frequency and the first and direct flags of an acquired block (or of
    // another aligned block); last is cleared. The samples are not touched.
    template <typename Block> void assign(const Block &block)
    {
        ParameterBasePeriodic::assign(static_cast<const ParameterBasePeriodic &>(block));
        _rf = block.RF();
        _last = false;
        _first = block.isFirst();
        _direct = block.isDirect();
    }

private:
    FFTWbuffer<T> _buffer;
    // One frequency with two names: the step's RF, or the right edge of a direct block.
    union {
        double _rf = 0.0;
    };
    bool _last = false;
    bool _first = false;
    bool _direct = false;
};

} // namespace signalAnalyzer
