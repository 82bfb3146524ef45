/*
 * Finds which block channel a subscription wants and keeps the frequency grid its points are
 * placed on. The constructor turns the parameter name into a channel number, and setFrequencyRange
 * stores the grid and tests whether it is even. A scale's process then calls check and, for a
 * block that passes, post, which places the points with startIndex, makeResult and gridPoint.
 * setFrequencyRange has to come before the blocks: with an empty grid, fits refuses every block
 * that has points.
 */
#include "dataProcessor/sparams/calcProcessorBase.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "exceptions.h"
#include "parameterInfo.h"

namespace signalAnalyzer {

// Position plus 1 is the channel number: "S11" is 1, "A(1)" 5, "RX2(2)" 12. The four S-parameters
// must stay first, as isSparameter tests for numbers up to 4.
const std::vector<std::string> &CalcProcessorBase::receiverNames()
{
    static const std::vector<std::string> names = {"S11",    "S12",    "S21",  "S22",  "A(1)",   "B(1)",
                                                   "RX1(1)", "RX2(1)", "A(2)", "B(2)", "RX1(2)", "RX2(2)"};
    return names;
}

CalcProcessorBase::CalcProcessorBase(const SubscriptionOrder::impl &order, Logger &logger)
    : CalcProcessorInterface(order, logger), _order(std::make_unique<SubscriptionOrder::impl>(order)),
      _logger(logger)
{
    const ParameterInfo *info = ParameterConstants::find(order.name());
    if (info == nullptr)
        throw InvParameterException(order.name());
    const auto &names = receiverNames();
    const auto it = std::find(names.begin(), names.end(), info->name());
    if (it == names.end())
        writeLog("UNKNOWN parameter for ", "CalcProcessorBase", order.name());
    else
        _receiver = static_cast<int>(it - names.begin()) + 1;
}

namespace {

// Part of a spacing a point may lie off the straight line and still count as even.
constexpr double evenGridTolerance = 0.0005;

// Distance from x to the next float above it.
double floatSpacingAt(float x)
{
    // Near 1e9 neighbouring floats lie 64 apart.
    const float a = std::fabs(x);
    return double(std::nextafter(a, std::numeric_limits<float>::infinity())) - double(a);
}

} // namespace

// The step stays 0 until the whole grid has proved even. An uneven grid, or one of fewer than two
// points, thus makes gridPoint return the stored floats.
void CalcProcessorBase::setFrequencyRange(const MsgFrequencyRange &range)
{
    _frequencies = range.range;
    const std::vector<float> &f = _frequencies;
    const std::size_t n = f.size();
    _gridEven = true;
    _gridStep = 0.0;
    if (n < 2)
        return;
    // The message's own ends in double, when they are what the points were rounded from.
    const bool exactEnds = static_cast<float>(range.fstart) == f.front() &&
                           static_cast<float>(range.fstop) == f.back() && range.fstop != range.fstart;
    const double first = exactEnds ? range.fstart : double(f.front());
    const double last = exactEnds ? range.fstop : double(f.back());
    const double step = (last - first) / double(n - 1);
    // Every point may be off by the rounding of itself and of the two ends.
    const double slack = 2.0 * std::max(floatSpacingAt(f.front()), floatSpacingAt(f.back())) +
                         evenGridTolerance * std::fabs(step);
    // For 1001 points from 1 to 2 GHz the ends have float spacings of 64 and 128 Hz and the step
    // is 1 MHz, so a point may be off by 2 * 128 + 500 = 756 Hz.
    for (std::size_t i = 0; i < n; ++i) {
        // Written as a negated <= so that a NaN point makes the grid uneven; a > would let it
        // pass.
        if (!(std::fabs(double(f[i]) - (first + step * double(i))) <= slack) || step == 0.0) {
            _gridEven = false;
            return;
        }
    }
    _gridStep = step;
    _gridFirst = first;
    _gridLast = last;
}

double CalcProcessorBase::gridPoint(std::size_t i) const
{
    // Only an even grid of two points or more has a step, never 0.
    if (_gridStep == 0.0)
        return double(_frequencies[i]);
    // The last point is returned as stored, since first + step * (n - 1) may round to a slightly
    // different value.
    return i + 1 == _frequencies.size() ? _gridLast : _gridFirst + _gridStep * double(i);
}

void CalcProcessorBase::reset()
{
    _order->resetSubscription();
}

long CalcProcessorBase::startIndex(const MeasResult &block)
{
    // An x0 of 199.9999 gives 200, where plain truncation would give 199.
    return static_cast<long>(block.x0() + 0.5);
}

bool CalcProcessorBase::accepts(const MeasResult &block) const
{
    return block.channel() == _receiver && block.size() > 0 && !block.isScalar();
}

// On a grid of 201 points a block starting at 100 may hold 101 points, not 102. gridPoint does no
// check of its own and relies on this.
bool CalcProcessorBase::fits(long start, unsigned n) const
{
    return start >= 0 && static_cast<long>(_frequencies.size()) >= start + static_cast<long>(n);
}

// The order changes what is logged, not what is accepted: with FitFirst a misfit block of another
// channel is logged too, with AcceptanceFirst it is dropped silently.
bool CalcProcessorBase::check(const MeasResult &block, TestOrder order, const char *sizeRecord) const
{
    const long start = startIndex(block);
    if (order == TestOrder::AcceptanceFirst) {
        if (!accepts(block))
            return false;
        if (!fits(start, block.size())) {
            writeLog(sizeRecord);
            return false;
        }
        return true;
    }
    if (!fits(start, block.size())) {
        writeLog(sizeRecord);
        return false;
    }
    return accepts(block);
}

ParameterXY CalcProcessorBase::makeResult(const MeasResult &block)
{
    ParameterXY result;
    result.assign(block);
    if (block.isLastOscBlock())
        result.setLastScanBlock();
    result.setChannel({});
    result.reserve(block.size());
    return result;
}

} // namespace signalAnalyzer
