#pragma once

// One acquired block of one channel, as a digitizer delivers it: samples with
// the RF frequency of the scan step that produced them, the flags that place it
// within a digitizer period and a scan, and the kind of its samples.

#include "measurecore_export.h"
#include "parameters.h"

namespace signalAnalyzer {

class MEASURECORE_EXPORT MeasResult : public ParameterY
{
public:
    enum DataType : int {
        Real = 0,    // one float per sample
        Complex = 1, // I and Q floats interleaved
    };

    MeasResult() = default;

    // A block starts the digitizer period when its abscissa is (about) zero.
    bool isFirstOscBlock() const { return x0() < firstBlockX0; }
    bool isLastOscBlock() const { return m_lastBlock; }
    void setLastOscBlock() { m_lastBlock = true; }
    void setFirst() { m_firstBlock = true; }
    bool isFirst() const { return m_firstBlock; }

    bool isDirect() const { return m_directBlock; }
    // Measured on the direct input: no RF, and it begins its own block series.
    void setDirect()
    {
        m_rfValue = 0.0;
        m_directBlock = true;
        m_firstBlock = true;
    }

    double RF() const { return m_rfValue; }
    double rightFreq() const { return m_rfValue; }
    void setRF(double f) { m_rfValue = f; }
    void setFirstScanStep(double f)
    {
        m_directBlock = true;
        m_firstBlock = true;
        m_rfValue = f;
    }

    // The first block after the processors were interrupted, with the count of interruptions
    // (MsgConfigMbox::interruptions) when it was sent.
    bool restarted() const { return m_restartedBlock; }
    unsigned interruptionsBefore() const { return m_interruptionsBefore; }
    void setRestarted(unsigned interruptionsBefore = 0)
    {
        m_restartedBlock = true;
        m_interruptionsBefore = interruptionsBefore;
    }

    DataType dataType() const { return m_type; }
    void setDataType(DataType t) { m_type = t; }
    bool isScalar() const { return m_type == Real; }
    // Points of a network analyser's sweep, one per frequency of the instrument's range
    // (x0 and dx count points): no record in time.
    bool isSweep() const { return m_sweep; }
    void setSweep() { m_sweep = true; }

    // Sizes count samples: a complex sample takes two floats of the buffer.
    void alloc(unsigned n) { ParameterY::alloc(floatsFor(n)); }
    void setSize(unsigned n) { ParameterY::setSize(floatsFor(n)); }
    unsigned size() const { return m_type == Real ? ParameterY::size() : ParameterY::size() / 2; }

private:
    static constexpr double firstBlockX0 = 1e-18;

    unsigned floatsFor(unsigned n) const { return m_type == Real ? n : 2 * n; }

    union {
        double m_rfValue = 0.0; // Hz; 0.0 for the direct input
    };
    bool m_lastBlock = false;
    bool m_firstBlock = false;
    bool m_directBlock = false;
    bool m_restartedBlock = false;
    unsigned m_interruptionsBefore = 0;
    bool m_sweep = false;
    DataType m_type = Real;
};

} // namespace signalAnalyzer
