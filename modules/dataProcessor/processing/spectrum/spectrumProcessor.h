#pragma once

// Decides which bins of a block's FFT belong to the current scan step. In scan
// mode the down-converter moves each step's band (RF +- half a step) to the
// digitizer's intermediate frequency; direct blocks show absolute frequencies.

namespace signalAnalyzer {

class SpectrumProcessor
{
public:
    SpectrumProcessor() = default;

    // Range and step count of the scan: the message's fstart, fstop and steps.
    template <typename FrequencyRange> void setFrequencyRange(const FrequencyRange &range)
    {
        setFrequencyRange(range.fstart, range.fstop, range.steps);
    }
    void setFrequencyRange(double fMin, double fMax, int scanSteps);

    void setIF(double f) { _IF = f; }
    // Width of one scan step.
    void setIFspan(double width) { _stepHalfSpan = width * 0.5; }
    void setFFTsize(unsigned int n) { _fftSize = n; }
    void setCurrentBlockParams(double dF, double fmaxFFT)
    {
        _dF = dF;
        _fmaxFFT = fmaxFFT;
    }
    // Places the current block by its step RF.
    void setRF(double rf)
    {
        _RF = rf;
        _rightFreqMode = false;
    }
    // Places the current (direct) block by its right frequency.
    void setRightFreq(double f)
    {
        _rightFreq = f;
        _rightFreqMode = true;
    }

    bool isScanMode() const { return _scanSteps > 1; }
    double intermidiateFrequency() const { return _IF; }
    double stepHalfSpan() const { return _stepHalfSpan; }
    double fMin() const { return _fMin; }
    double fMax() const { return _fMax; }
    int scanSteps() const { return _scanSteps; }
    unsigned int fftSize() const { return _fftSize; }

    // The current step's band in the frequencies of the block's FFT; false when
    // it is empty.
    bool curStepFrequencyWindow(double &lo, double &hi) const;
    // First and end bin [i0, i1) of the slice to publish; (0, 0) for an empty band. Where the
    // band ends at the range's start or stop, the slice takes the bin at or beyond it, so that
    // the published spectrum covers the whole range; between two steps the band's edges are
    // rounded to the nearest bin, so that the steps meet without overlapping.
    void getBlockWindowIndexes(int &i0, int &i1) const;

private:
    // As curStepFrequencyWindow, with whether each edge is the range's own.
    bool stepWindow(double &lo, double &hi, bool &loIsRangeEdge, bool &hiIsRangeEdge) const;

    int _scanSteps = 1;
    double _fMin = 0.0;
    double _fMax = 1e21;
    double _IF = 2e8;
    double _stepHalfSpan = 2.5e7;
    double _RF = 0.0;
    double _rightFreq = 0.0;
    double _fmaxFFT = 0.0;
    double _dF = 1.0;
    bool _rightFreqMode = false;
    unsigned int _fftSize = 0;
};

} // namespace signalAnalyzer
