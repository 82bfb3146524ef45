#pragma once

// The block-size plan of an acquisition: from the samples of one digitizer
// period it derives the block the digitizer delivers per read, the block the
// data processors receive (a power-of-two multiple of 1024 samples) and the
// full block size of the period. All sizes count samples.

namespace signalAnalyzer {

class BlockSizeCalculator
{
public:
    // Computes the plan at once.
    explicit BlockSizeCalculator(unsigned requested);

    unsigned fullBlockSize() const { return m_full; }
    unsigned sendBlockSize() const { return m_send; }
    unsigned blockSize() const { return m_block; }

    // Largest digitizer block.
    static constexpr unsigned blockLimitDefault = 0x40000;
    // Largest block handed to the processors.
    static constexpr unsigned sendLimitDefault = 0x20000000;
    // Smallest block of any kind.
    static constexpr unsigned minBlockDefault = 1024;

private:
    void calculate();
    // A divisor of x not above the digitizer block limit, found by taking out
    // factors 2, 3 and 5; x itself when no such divisor is found.
    unsigned split(unsigned x) const;

    unsigned m_blockLimit = blockLimitDefault;
    unsigned m_sendLimit = sendLimitDefault;
    unsigned m_minBlock = minBlockDefault;
    unsigned m_full;
    unsigned m_send = blockLimitDefault;
    unsigned m_block = blockLimitDefault;
};

} // namespace signalAnalyzer
