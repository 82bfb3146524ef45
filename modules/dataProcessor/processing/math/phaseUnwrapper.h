#pragma once

// Removes the 2 pi jumps of a sampled phase. The first samples after a reset
// pass through unchanged while the demodulation filter settles.

namespace signalAnalyzer {

template <typename T> class PhaseUnwrapper;

template <> class PhaseUnwrapper<float>
{
public:
    PhaseUnwrapper() = default;

    // At least 1.
    void setSkipCount(int n) { _skipCount = n < 1 ? 1 : n; }
    int skipCount() const { return _skipCount; }
    // Restarts the pass-through count and drops the offset; the last phase stays.
    void reset()
    {
        _counter = 0;
        _offset = 0.0f;
    }

    float unwrap(float x);
    // unwrap of each of n samples in turn, the state kept in registers; out may be in.
    void unwrap(unsigned n, float const *in, float *out);

private:
    float _last = 0.0f;
    float _offset = 0.0f;
    int _counter = 0;
    int _skipCount = 100;
};

} // namespace signalAnalyzer
