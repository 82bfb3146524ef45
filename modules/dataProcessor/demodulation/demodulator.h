#pragma once

// Turns one acquired block into complex baseband samples and derives the AM, FM and PM waveforms
// and the statistics behind the modulation depth values. Real IF samples are mixed down by the
// carrier and low-pass filtered on both components; complex I/Q samples are taken as they are.
// Not thread-safe: it lives on its data processor's thread.

#include <complex>
#include <cstddef>
#include <vector>

#include "dataProcessor/demodulation/butterworth.h"
#include "dataProcessor/demodulation/demodulationTypes.h"
#include "dataProcessor/processing/math/phaseUnwrapper.h"
#include "dataProcessor/processing/math/signalStats.h"

namespace signalAnalyzer {

// Phase step at p[0] from its neighbours (math::IQ2FM), 0 for a zero sample; p[-1] and p[1] must
// exist. Times 1 / (2 pi 2 dt) it is the instantaneous frequency in Hz.
float instantaneousFrequency(std::complex<float> const *p);

// Phase in radians of each of n samples: math::arg (atan2 in double, rounded to float) to within
// one unit in the last place of the float, in a loop that vectorizes. Signed zeros and the axes
// give exactly what atan2 gives.
void phasesOf(unsigned n, std::complex<float> const *z, float *out);

// Where a block's results go in place of the demodulator's own buffers: samples (when not null)
// takes its n complex baseband samples, phases (when not null) their phases as
// Demodulator::phases() gives them. Both stay in use until the block's statistics are taken (see
// Demodulator::closeBlock).
struct DemodulatorBlockStorage
{
    std::complex<float> *samples = nullptr;
    float *phases = nullptr;
};

class Demodulator
{
public:
    Demodulator();

    bool isOk() const { return _dT > 0.0; }

    void setPeriod(double dT);
    void setCarrierFrequency(double f);
    // A changed bandwidth clears buffer, offsets and statistics; the same value changes nothing.
    void setIFbandwidth(double b);
    void setPhaseUnit(PhaseUnit unit) { _phaseUnit = unit; }
    void setCalcAMindex(bool on) { _calcAMindex = on; }
    void setCalcFrequencyDeviation(bool on) { _calcFdeviation = on; }
    void setCalcPhaseDeviation(bool on) { _calcPdeviation = on; }
    // 0 stays 0 (no settling time, complex input); any other value becomes at least 10. Given
    // the record's length, it becomes at least the filter's ring-down (ringDownSamples), up to
    // half the record: the ringing of a short record's start no longer reads as modulation.
    void setFilterTuningSamples(unsigned n, unsigned recordSamples = 0);
    unsigned filterTuningSamples() const { return _filterTuningSamples; }
    // The settling samples a measurement of recordSamples real samples asks for: a twentieth.
    static unsigned recordTuningSamples(unsigned recordSamples) { return recordSamples / 20; }
    // The tuning samples that setFilterTuningSamples(n, recordSamples) gives a filter at
    // sampling period dT and IF bandwidth ifBandwidth.
    static unsigned tuningSamples(unsigned n, unsigned recordSamples, double dT, double ifBandwidth);

    double period() const { return _dT; }
    double carrierFrequency() const { return _carrier; }
    double ifBandwidth() const { return _ifBandwidth; }
    // Cut-off actually used by the filter: the IF bandwidth, at most 0.45 x the sample rate.
    double filterCutoff() const { return filterCutoff(_ifBandwidth, _dT); }
    static double filterCutoff(double ifBandwidth, double dT);
    // Samples in which the filter's response to the start of a measurement rings down to 1e-5
    // of it (its slowest poles decay at 2 pi cutoff sin(pi / 18)): some 10.6 / cutoff seconds.
    unsigned ringDownSamples() const { return ringDownSamples(filterCutoff(), _dT); }
    static unsigned ringDownSamples(double cutoff, double dT);

    using BlockStorage = DemodulatorBlockStorage;

    // One block of real IF samples; ignored while not ready or for fewer than 2 samples.
    void process(unsigned n, float const *x, BlockStorage into = {});
    // One block of complex baseband samples; same conditions.
    void setIQ(unsigned n, std::complex<float> const *z, BlockStorage into = {});

    // Waveform of the current block; false when the whole block lies within the filter's
    // settling samples. Of a block that ends the settling only the samples from
    // waveformStart() on are valid.
    template <ModulationType type> bool getResult(float *out);
    // First valid sample of the waveform the last getResult wrote.
    unsigned waveformStart() const { return _waveformStart; }
    template <ModulationType type> double getModulationDepth() const;

    // AM index in percent, from the measurement's envelope range.
    double getAMindex() const;
    // Peak frequency deviation in Hz.
    double getFrequencyDeviation() const;
    // Peak phase deviation in the phase unit.
    double getPhaseDeviation() const;

    // Component k (0: I, 1: Q) of the current block's samples.
    void getIQ(int k, float *out) const;
    // The demodulator's own sample buffer: the current block's samples unless they went to
    // storage of the caller.
    std::vector<std::complex<float>> const &resultIQ() const { return _iq; }
    // The current block's samples, wherever they are.
    std::complex<float> const *samples() const { return _samples; }
    // Phase in radians (math::arg) of each of the current block's samples, computed once per
    // block and shared by the PM waveform, its statistics and the caller. Without the caller's
    // storage for them, the PM waveform and statistics take the phases piecewise, and only a
    // call of this keeps them for the whole block.
    float const *phases();
    unsigned sampleCount() const { return _count; }
    unsigned size() const { return _size; }
    // Bytes of the block buffers held.
    std::size_t storageBytes() const
    {
        return _iq.capacity() * sizeof(std::complex<float>) +
               (_phases.capacity() + _piece.capacity()) * sizeof(float);
    }
    bool hasData() const;

    // Takes the statistics of the block in the buffer for the depth computations that are on,
    // unless its waveforms already did; the block is not counted twice.
    void takePendingStatistics() { preprocess(); }
    // takePendingStatistics, after which the block's samples are no longer read (a depth
    // computation switched on before the next block arrives starts with the next block): the
    // caller may then reuse the storage the block went to.
    void closeBlock();
    // Frees the block buffers (after closeBlock); filter, offsets and statistics stay.
    void releaseStorage();
    // Ends a measurement: filter, carrier phase, unwrapper and statistics restart.
    void finishMeasure();
    // finishMeasure, plus the buffer emptied and both waveform offsets dropped.
    void clear();
    // Subtracts the mean of the current block's values from each of them.
    void zeroShift(float *data) const;

private:
    void config();
    void updateTuningSamples();
    void setFilter();
    void setChanged() { _changed = true; }
    void setSize(unsigned n);
    void preprocess();
    void postprocess();
    // Takes a block of n samples into the buffer (or the caller's storage) by fill(), between
    // preprocess and postprocess; a failure clears the demodulator.
    template <class Fill> void load(unsigned n, BlockStorage into, Fill fill);
    // The own sample buffer, for n samples at least.
    std::complex<float> *ownSamples(unsigned n);
    // Mixes real IF samples down by the carrier and low-pass filters them into the buffer.
    void mixAndFilter(float const *x);

    bool getAM(float *out);
    void calcAM();
    bool getFM(float *out);
    void calcFM();
    bool getPM(float *out);
    void calcPM();
    // Unwraps the block's phases in turn by the measurement's unwrapper into out; once per
    // block.
    void unwrapPhasesInto(float *out);
    // The phases of the whole block are at hand (kept, or asked for in the caller's storage).
    bool wholePhases() const { return _phasesValid || _phaseTarget != nullptr; }
    double convertPhaseUnits(double v) const;
    double fmScale() const;

    ButterworthLPF<TwoChannels, 9> _filter;
    double _carrier = 1.0;
    double _phaseStep = 1.0;
    double _dT = -1.0;
    double _ifBandwidth = 1.0;
    unsigned _count = 0;
    unsigned _waveformStart = 0;
    bool _calcAMindex = false;
    bool _calcFdeviation = false;
    bool _calcPdeviation = false;
    bool _changed = true;
    // The size of the blocks taken since the last clear: a larger block clears the demodulator.
    unsigned _size = 0;
    std::vector<std::complex<float>> _iq;
    // The current block's samples: in _iq or in the caller's storage.
    std::complex<float> *_samples = nullptr;
    // math::arg of the current block's samples, valid while _phasesValid: in _phases or, when
    // not null, in the caller's storage.
    std::vector<float> _phases;
    float *_phaseTarget = nullptr;
    bool _phasesValid = false;
    // One piece of phases at a time, for the PM statistics without a waveform.
    std::vector<float> _piece;
    unsigned _filterTuningSamples = 1024;
    // What setFilterTuningSamples was given; the tuning samples follow the filter from them.
    unsigned _tuningAsked = 1024;
    unsigned _recordSamples = 0;
    double _phase = 0.0;
    PhaseUnwrapper<float> _unwrapper;
    double _amOffset = 0.0;
    bool _amOffsetSet = false;
    double _pmOffset = 0.0;
    bool _pmOffsetSet = false;
    SignalStats _amStats;
    SignalStats _fmStats;
    SignalStats _pmStats;
    bool _amDone = false;
    bool _fmDone = false;
    bool _pmDone = false;
    PhaseUnit _phaseUnit = PhaseUnit(0);
};

template <> inline bool Demodulator::getResult<ModulationType::AM>(float *out)
{
    return getAM(out);
}
template <> inline bool Demodulator::getResult<ModulationType::FM>(float *out)
{
    return getFM(out);
}
template <> inline bool Demodulator::getResult<ModulationType::PM>(float *out)
{
    return getPM(out);
}
template <> inline double Demodulator::getModulationDepth<ModulationType::AM>() const
{
    return getAMindex();
}
template <> inline double Demodulator::getModulationDepth<ModulationType::FM>() const
{
    return getFrequencyDeviation();
}
template <> inline double Demodulator::getModulationDepth<ModulationType::PM>() const
{
    return getPhaseDeviation();
}

} // namespace signalAnalyzer
