#pragma once

// Address of one hardware module: resource string, slot, crate, mezzanine
// number and module name. Simulated modules have resources beginning with
// "simulator".

#include <string>
#include <vector>

#include "measurecore_export.h"

namespace signalAnalyzer {

struct MEASURECORE_EXPORT InstrumentAddress
{
    std::string resource; // e.g. a VISA resource string
    int slot = 0;         // carried along; nothing in the engine reads it
    int crate = 0;        // non-zero: the module sits in a crate
    int mez = 0;          // mezzanine position on a carrier; 1 or more: a mezzanine
    std::string name;     // module name (its type), e.g. "oscSim"

    InstrumentAddress() = default;
    InstrumentAddress(std::string moduleName, std::string resourceString, int mezzanine);
    InstrumentAddress(std::string moduleName, int slotNumber, int crateNumber, int mezzanine);

    // The resource, followed by ", N " and the number for a mezzanine.
    std::string idMessage() const;
    bool isValid() const { return inCrate() || !resource.empty(); }
    bool inCrate() const { return crate != 0; }
    bool isMez() const { return mez >= 1; }
    bool isSim() const;
    // Turns the address into a simulator address; nothing else changes.
    void setSim();
    // Any two simulators are the same module; otherwise operator==.
    bool isSame(const InstrumentAddress &other) const;
};

// Order by resource, then (for a mezzanine) by mezzanine number; slot, crate
// and name take no part. An address without a mezzanine number is equivalent
// to every address of its resource, so this is not a strict weak order when
// both kinds are mixed: do not rely on ordered containers to find duplicates
// (use hasDuplicateAddresses).
MEASURECORE_EXPORT bool operator<(const InstrumentAddress &a, const InstrumentAddress &b);
// Neither a < b nor b < a.
MEASURECORE_EXPORT bool operator==(const InstrumentAddress &a, const InstrumentAddress &b);
MEASURECORE_EXPORT bool operator!=(const InstrumentAddress &a, const InstrumentAddress &b);

// True when any two of the addresses are equal by operator== (pairwise, so
// the answer does not depend on their order).
MEASURECORE_EXPORT bool hasDuplicateAddresses(const std::vector<InstrumentAddress> &addresses);

} // namespace signalAnalyzer
