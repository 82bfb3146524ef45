#include <gtest/gtest.h>

#include <vector>

#include "dataProcessor/spectrum/kernels/squareSum.h"

using namespace signalAnalyzer;

namespace {

// The squares are added in the weights' order, so that a sum made in pieces is the sum made at
// once, bit for bit, and both are the sum written out.
TEST(SquareSum, InPiecesIsTheSumAtOnce)
{
    std::vector<float> w(1001);
    for (std::size_t i = 0; i < w.size(); ++i)
        w[i] = 0.5f + 0.001f * static_cast<float>(i % 97);
    double whole = 0.0;
    addSquares(Span<const float>(w.data(), w.size()), whole);
    double pieces = 0.0;
    for (std::size_t from = 0; from < w.size(); from += 128)
        addSquares(Span<const float>(w.data() + from, std::min<std::size_t>(128, w.size() - from)), pieces);
    double written = 0.0;
    for (const float v : w)
        written += static_cast<double>(v) * v;
    EXPECT_EQ(pieces, whole);
    EXPECT_DOUBLE_EQ(whole, written);
}

} // namespace
