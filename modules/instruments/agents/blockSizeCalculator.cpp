/*
 * Derives three nested block sizes from one request: the constructor runs the calculation once,
 * and split cuts the send block into equal digitizer blocks.
 */
#include "instruments/agents/blockSizeCalculator.h"

#include <algorithm>

#include "dataProcessor/processing/fft/fftProcessor.h"

namespace signalAnalyzer {

BlockSizeCalculator::BlockSizeCalculator(unsigned requested) : m_full(requested)
{
    calculate();
}

void BlockSizeCalculator::calculate()
{
    const unsigned r = std::max(m_full, m_minBlock);
    const unsigned cap = std::min(r, m_sendLimit);
    if (r <= m_blockLimit) {
        m_send = FFTprocessor::adjustInputSize(r / m_minBlock) * m_minBlock;
        m_full = m_send;
        m_block = m_send;
    } else if (r <= m_sendLimit) {
        m_send = FFTprocessor::adjustInputSize(r / m_minBlock) * m_minBlock;
        m_full = m_send;
        m_block = split(m_send);
    } else {
        // The full size becomes a whole number of send blocks and the rest is dropped:
        // 1,500,000,000 samples give 2 * 536,870,912 = 1,073,741,824.
        m_full = cap * (r / cap);
        m_send = cap;
        m_block = split(m_send);
    }
    m_block = std::max(m_block, m_minBlock);
    m_send = std::max(m_send, m_block);
    m_full = std::max(m_full, m_send);
}

unsigned BlockSizeCalculator::split(unsigned x) const
{
    if (x % m_blockLimit == 0)
        return m_blockLimit;
    // Largest number of 1024-sample units in one digitizer block.
    const unsigned maxUnits = m_blockLimit / m_minBlock;
    unsigned n = x / m_minBlock;
    for (unsigned factor : {2u, 3u, 5u}) {
        while (n > 0 && n % factor == 0) {
            // Stops at the first fit: 307,200 samples are 300 units, above the 256 allowed;
            // halving gives 150, so the block is 153,600.
            n /= factor;
            if (n <= maxUnits)
                return m_minBlock * n;
        }
    }
    return x;
}

} // namespace signalAnalyzer
