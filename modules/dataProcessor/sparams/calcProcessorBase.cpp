#include "dataProcessor/sparams/calcProcessorBase.h"

#include <algorithm>

#include "parameterInfo.h"
#include "exceptions.h"

namespace signalAnalyzer {

const std::vector<std::string> &CalcProcessorBase::receiverNames()
{
    static const std::vector<std::string> names = {"S11",    "S12",    "S21", "S22",  "A(1)",   "B(1)",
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

void CalcProcessorBase::setFrequencyRange(const MsgFrequencyRange &range)
{
    _frequencies = range.range;
}

void CalcProcessorBase::reset()
{
    _order->resetSubscription();
}

long CalcProcessorBase::startIndex(const MeasResult &block)
{
    return static_cast<long>(block.x0() + 0.5);
}

bool CalcProcessorBase::accepts(const MeasResult &block) const
{
    return block.channel() == _receiver && block.size() > 0 && !block.isScalar();
}

bool CalcProcessorBase::fits(long start, unsigned n) const
{
    return start >= 0 && static_cast<long>(_frequencies.size()) >= start + static_cast<long>(n);
}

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
    result.alloc(block.size());
    return result;
}

} // namespace signalAnalyzer
