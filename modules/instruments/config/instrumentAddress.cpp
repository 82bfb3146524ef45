/*
 * Identifies an instrument by resource string and mezzanine number, and compares such addresses.
 * Equality is derived from operator<, and both isSame and the duplicate search build on it.
 */
#include "instrumentAddress.h"

#include <utility>

namespace signalAnalyzer {

namespace {
const std::string simulatorPrefix = "simulator";
}

InstrumentAddress::InstrumentAddress(std::string moduleName, std::string resourceString, int mezzanine)
    : resource(std::move(resourceString)), mez(mezzanine), name(std::move(moduleName))
{
}

InstrumentAddress::InstrumentAddress(std::string moduleName, int slotNumber, int crateNumber, int mezzanine)
    : slot(slotNumber), crate(crateNumber), mez(mezzanine), name(std::move(moduleName))
{
}

std::string InstrumentAddress::idMessage() const
{
    if (mez < 1)
        return resource;
    return resource + ", N " + std::to_string(mez);
}

// Only the start of the resource counts, so "simulator2" is a simulator too.
bool InstrumentAddress::isSim() const
{
    return resource.size() >= simulatorPrefix.size() &&
           resource.compare(0, simulatorPrefix.size(), simulatorPrefix) == 0;
}

void InstrumentAddress::setSim()
{
    resource = simulatorPrefix;
}

// Two simulators match whatever follows the prefix and whatever their mezzanines.
bool InstrumentAddress::isSame(const InstrumentAddress &other) const
{
    if (other.isSim())
        return isSim();
    return other == *this;
}

// A mezzanine below 1 is never less than another on the same resource. So 0 and 2 are neither less
// nor greater and compare equal, while 1 and 2 differ.
bool operator<(const InstrumentAddress &a, const InstrumentAddress &b)
{
    if (a.resource != b.resource)
        return a.resource < b.resource;
    return a.mez >= 1 && a.mez < b.mez;
}

bool operator==(const InstrumentAddress &a, const InstrumentAddress &b)
{
    return !(a < b) && !(b < a);
}

bool operator!=(const InstrumentAddress &a, const InstrumentAddress &b)
{
    return !(a == b);
}

bool hasDuplicateAddresses(const std::vector<InstrumentAddress> &addresses)
{
    for (std::size_t i = 0; i < addresses.size(); ++i)
        for (std::size_t j = i + 1; j < addresses.size(); ++j)
            if (addresses[i] == addresses[j])
                return true;
    return false;
}

} // namespace signalAnalyzer
