#pragma once

// The parameter record of one frequency-domain processor. The processor owns
// it by value; its FFT calculation and its measured-parameter calculators hold a
// pointer to it. Every per-block and per-scan quantity of the spectrum path
// lives here.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "dataProcessor/processing/window/scaledWindow.h"
#include "mathHelpers.h"
#include "parameters.h"

namespace signalAnalyzer {

struct SpectrumParams
{
    std::vector<int> channel;  // processor channels from 1; front() names errors, attenuation, calibration
    double dT = 0.0;           // sampling period, s (setting "dT")
    unsigned size = 0;         // FFT size N
    double x0 = 0.0;           // x0 of the current block
    double f0 = 0.0;           // frequency of the first bin of the slice: freqShift + i0 * dF
    double dF = 1.0;           // bin spacing 1 / (N dt)
    double fMin = 0.0;         // start of the whole range, Hz
    double fMax = 1e21;        // end of the whole range, Hz
    double freqShift = 0.0;    // frequency of FFT bin 0 of the current block
    int spectrumSize = 0;      // bins in the current slice
    bool lastScanStep = false; // the current block is the last step of the scan
    int scanSteps = 1;         // blocks per sweep
    int scanStep = 0;          // index of the current step
    int scanCycles = -1;       // completed scans; 0 after every reset of the FFT calculation
    int decimation = 1;        // display decimation factor of the spectrum
    double coherentPowerGainDb = 0.0;   // 20 log10 of the window's mean weight
    double enbwDb = 0.0;                // 10 log10 of the window's noise bandwidth in bins
    double referenceDbm = 0.0;          // level offset of the spectrum, dB
    double peakThreshold = -70.0;       // setting "peak_threshold" (display units)
    double peakExcursion = 6.0;         // setting "peak_excurse" (dB in every unit)
    int peakIndex = -1;                 // slice index of the strongest bin of the block
    double blockPower = 0.0;            // sum of the slice's bin powers
    double blockMeanSquare = 0.0;       // mean square of the block's samples that carry signal
    double distortionPower = 0.0;       // calculators' accumulator: harmonics in the FFT output
    double distortionPowerInSpan = 0.0; // the part of distortionPower inside the slice
    int harmonicsMeasured = 0;          // harmonics summed into distortionPower
    double totalPower = 0.0;            // calculators' accumulator
    bool snrDone = false;               // the calculators' once-per-block step is done
    double maxBinPower = 0.0;           // largest peak bin power of the scan so far
    bool newMaximum = true;             // the current block raised maxBinPower
    double peakPower = 0.0;             // largest seven-bin peak power of the scan
    double calculatedFrequency = 0.0;   // estimated peak frequency
    bool useCalibration = true;         // setting "use_calibration"
    double fCenter = 0.0;               // setting "Fcenter", Hz
    // Linear power correction of the calibration table for each bin of the FFT output, taken
    // at the bin's own frequency freqShift + index * dF; empty when no correction applies.
    std::vector<float> binCalibration;
    unsigned displayBlockSize = 2048; // setting "display_block_size"
    VectorTable<Point> peaks;         // one row per scan step
    bool phaseNoiseOn = false;        // a phase-noise or jitter calculator exists
    double phaseNoiseF0 = 1000.0;     // low offset of the phase-noise range, Hz
    double phaseNoiseF1 = 1.0e6;      // high offset of the phase-noise range, Hz
    std::vector<float> phaseNoise;    // phase-noise curve, dBc/Hz
    int phaseNoiseSkipped =
        0;                 // offsets past the first bin where the carrier's leakage stands above the noise
    double rmsPhase = 0.0; // integrated rms phase deviation, rad
    int excursionBins = 5; // half width in bins of the excursion test around a peak
    double fftScale = 1.0; // numerator of the FFT power scale
    int window = NoWindow; // ScaledWindow in use
    int powerUnit = 0;     // PowerUnit of the results: 0 dBm, 1 V, 2 W
    int phaseUnit = 0;     // phase unit of the options
    bool updateAtScanFinish = false; // setting "update_at_scan_finish"
    bool skipCarrier = false;        // the strongest-bin search skips the carrier's slope
    bool holdActive = false;         // the spectrum hold is not Sample

    // Bins of the whole range at the current spacing, truncated toward zero.
    // Saturates where the count leaves the 64-bit range (the default range of
    // 1e21 Hz at 1 Hz spacing does).
    std::int64_t totalPoints() const
    {
        const double points = (fMax - fMin) / dF;
        if (points >= 9.2e18)
            return std::numeric_limits<std::int64_t>::max();
        if (points <= -9.2e18)
            return std::numeric_limits<std::int64_t>::min();
        return points != points ? 0 : static_cast<std::int64_t>(points);
    }
    double range() const { return fMax - fMin; }
    // First bin offset from the carrier bin that the phase-noise curve and the
    // rms phase take in: the bin of the low offset, but never one inside the
    // carrier's main lobe. The carrier line lies within half a bin of its bin,
    // and its lobe reaches half the window's main-lobe width either side of it.
    int phaseNoiseFirstBin() const
    {
        const int requested = truncClamped<int>(phaseNoiseF0 / dF - 0.5);
        const auto chosen = enumFromNumber<ScaledWindow>(window);
        const ScaledWindow w = chosen && *chosen != NoWindow ? *chosen : Rectangle;
        // Never destroyed: an engine kept in a static object of the program still
        // measures while the static objects are destroyed at exit.
        static const ScaledWindowInfo<float> &windows = *new ScaledWindowInfo<float>();
        const int outsideLobe = static_cast<int>(std::ceil(windows.mainLobeWidth(w) / 2.0 + 0.5));
        return std::max(requested, outsideLobe);
    }
    // Correction of the FFT output bin index (1 outside the corrected bins).
    double calibrationOfBin(long index) const
    {
        return index >= 0 && index < static_cast<long>(binCalibration.size())
                   ? static_cast<double>(binCalibration[static_cast<std::size_t>(index)])
                   : 1.0;
    }
    // fftScale / N / N.
    double fftGain() const
    {
        const double n = static_cast<double>(size);
        return fftScale / n / n;
    }
};

} // namespace signalAnalyzer
