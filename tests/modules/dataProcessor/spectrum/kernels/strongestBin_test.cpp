#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataProcessor/spectrum/kernels/strongestBin.h"

using namespace signalAnalyzer;

namespace {

PastTheCarrier searched(const std::vector<float> &p, std::size_t piece)
{
    PastTheCarrier search;
    search.prev = p[0];
    for (std::size_t from = 0; from < p.size(); from += piece)
        searchPastTheCarrier(Span<const float>(p.data(), p.size()), from, std::min(p.size(), from + piece),
                             search);
    return search;
}

// The slope falling from a carrier at the slice's first bin is passed over: the strongest bin
// after the values rise again is taken, however high the slope starts; without a rise, the
// largest after bin 0; searched in pieces, the same.
TEST(StrongestBin, PassesOverTheCarriersSlope)
{
    const struct
    {
        const char *name;
        std::vector<float> p;
        int peak;
    } cases[] = {{"a line after the slope", {100, 80, 60, 40, 20, 10, 30, 5, 2}, 6},
                 {"two lines after the slope", {100, 80, 60, 10, 30, 5, 45, 2}, 6},
                 {"the slope alone", {100, 80, 60, 40}, 1},
                 {"no carrier", {1, 2, 3, 9, 4}, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::size_t piece : {std::size_t(1), std::size_t(3), c.p.size()})
            EXPECT_EQ(searched(c.p, piece).peak(), c.peak) << "pieces of " << piece;
    }
}

} // namespace
