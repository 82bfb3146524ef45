#pragma once

// Skeleton shared by the S-parameter scales: acceptance of a block, its place on the frequency
// grid, and building and posting the points. Each scale supplies the value of one point.

#include <algorithm>
#include <complex>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dataProcessor/sparams/calcProcessorInterface.h"
#include "parameters.h"
#include "workPause.h"

namespace signalAnalyzer {

class CalcProcessorBase : public CalcProcessorInterface
{
public:
    // Quantities in the order of their block channel numbers 1 .. 12.
    static const std::vector<std::string> &receiverNames();

    // InvParameterException (the parameter name) when the catalogue has no such row.
    CalcProcessorBase(const SubscriptionOrder::impl &order, Logger &logger);

    void setFrequencyRange(const MsgFrequencyRange &range) override;
    std::vector<float> frequencyVector() const override { return _frequencies; }
    void reset() override;
    // Channel errors are not passed to scale subscriptions.
    void sendError(const MsgChannelError &) override {}

    bool isSparameter() const { return _receiver <= 4; }
    int receiver() const { return _receiver; }

    template <typename... Args> void writeLog(const Args &...args) const { _logger.log(args...); }

protected:
    enum class TestOrder { AcceptanceFirst, FitFirst };

    // Index of the block's first point on the frequency grid: x0 + 0.5, truncated.
    static long startIndex(const MeasResult &block);
    bool accepts(const MeasResult &block) const;
    bool fits(long start, unsigned n) const;
    // Runs the two tests in the scale's order; logs sizeRecord when a block does not fit.
    bool check(const MeasResult &block, TestOrder order, const char *sizeRecord) const;
    // The result head: x0 and sample of the block, no channels, the last-scan mark, room for
    // its n points.
    static ParameterXY makeResult(const MeasResult &block);
    static const std::complex<float> *values(const MeasResult &block)
    {
        return reinterpret_cast<const std::complex<float> *>(block.buffer());
    }
    // Points made between two looks at a call-off of the work (workPause.h): a stop leaves a
    // block (up to 2^18 points, a second's work in a sanitizer's build) within one piece. The
    // result's storage is set out piece by piece as well: its first touch costs more than the
    // points' values.
    static constexpr unsigned pointsPerPiece = 1u << 14;

    // Fills point i with (frequency of grid point start + i, y(i)), in order of i, and posts the
    // result. Work called off meanwhile leaves the block between two pieces, unposted
    // (WorkCalledOff).
    template <typename ValueOf> bool post(const MeasResult &block, ValueOf y)
    {
        const long start = startIndex(block);
        const unsigned n = block.size();
        ParameterXY result = makeResult(block);
        for (unsigned from = 0; from < n; from += pointsPerPiece) {
            leaveIfCalledOff();
            const unsigned to = std::min(n, from + pointsPerPiece);
            result.alloc(to);
            Point *points = result.buffer();
            for (unsigned i = from; i < to; ++i)
                points[i] = Point(gridPoint(static_cast<std::size_t>(start) + i), y(i));
        }
        _order->sendMutable(std::move(result));
        return true;
    }

    // Frequency of grid point i, Hz. Single precision rounds a frequency of tens of MHz by
    // several Hz, a sizeable part of a fine step: an even grid's points are made exactly from its
    // ends.
    double gridPoint(std::size_t i) const;
    // The grid lies on a straight line within the rounding of its single-precision points.
    bool gridIsEven() const { return _gridEven; }
    // Spacing of an even grid, Hz (0 for fewer than two points).
    double gridStep() const { return _gridStep; }

    std::unique_ptr<SubscriptionOrder::impl> _order;
    int _receiver = 1;
    Logger &_logger;
    std::vector<float> _frequencies;
    bool _gridEven = true;
    double _gridStep = 0.0;
    // The ends of an even grid in double.
    double _gridFirst = 0.0;
    double _gridLast = 0.0;
};

} // namespace signalAnalyzer
