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
    // 0 stays 0 (no settling time, complex input); any other value becomes at least 10.
    void setFilterTuningSamples(unsigned n);
    unsigned filterTuningSamples() const { return _filterTuningSamples; }

    double period() const { return _dT; }
    double carrierFrequency() const { return _carrier; }
    double ifBandwidth() const { return _ifBandwidth; }
    // Cut-off actually used by the filter: the IF bandwidth, at most 0.45 x the sample rate.
    double filterCutoff() const;

    // One block of real IF samples; ignored while not ready or for fewer than 2 samples.
    void process(unsigned n, float const *x);
    // One block of complex baseband samples; same conditions.
    void setIQ(unsigned n, std::complex<float> const *z);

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
    std::vector<std::complex<float>> const &resultIQ() const { return _iq; }
    // Phase in radians (math::arg) of each of the current block's samples, computed once per
    // block and shared by the PM waveform, its statistics and the caller.
    float const *phases();
    unsigned sampleCount() const { return _count; }
    unsigned size() const { return static_cast<unsigned>(_iq.size()); }
    // Bytes of the block buffers held.
    std::size_t storageBytes() const
    {
        return _iq.capacity() * sizeof(std::complex<float>) +
               (_phases.capacity() + _unwrapped.capacity()) * sizeof(float);
    }
    bool hasData() const;

    // Takes the statistics of the block in the buffer for the depth computations that are on,
    // unless its waveforms already did; the block is not counted twice.
    void takePendingStatistics() { preprocess(); }
    // Ends a measurement: filter, carrier phase, unwrapper and statistics restart.
    void finishMeasure();
    // finishMeasure, plus the buffer emptied and both waveform offsets dropped.
    void clear();
    // Subtracts the mean of the current block's values from each of them.
    void zeroShift(float *data) const;

private:
    void config();
    void setFilter();
    void setChanged() { _changed = true; }
    void setSize(unsigned n);
    void preprocess();
    void postprocess();
    // Takes a block of n samples into the buffer by fill(), between preprocess and postprocess;
    // a failure clears the demodulator.
    template <class Fill> void load(unsigned n, Fill fill);
    // Mixes real IF samples down by the carrier and low-pass filters them into the buffer.
    void mixAndFilter(float const *x);

    bool getAM(float *out);
    void calcAM();
    bool getFM(float *out);
    void calcFM();
    bool getPM(float *out);
    void calcPM();
    // The phases unwrapped in turn by the measurement's unwrapper; once per block.
    float const *unwrappedPhases();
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
    std::vector<std::complex<float>> _iq;
    // math::arg of the current block's samples, valid while _phasesValid.
    std::vector<float> _phases;
    bool _phasesValid = false;
    // The unwrapped phases of the current block, for the PM waveform and statistics.
    std::vector<float> _unwrapped;
    unsigned _filterTuningSamples = 1024;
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
