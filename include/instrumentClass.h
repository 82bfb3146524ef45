#pragma once

// The static table of module kinds the engine accepts in a configuration.
// In this system it holds the built-in simulated digitizer "oscSim" only.

#include <string>
#include <utility>
#include <vector>

#include "measurecore_export.h"

namespace signalAnalyzer {

class MEASURECORE_EXPORT InstrumentClass
{
public:
    struct InstrumentInfo
    {
        std::string moduleClass; // "osc" (digitizer) or "dconv" (down-converter)
        std::string moduleName;
        int id;
        std::string alias;

        InstrumentInfo(std::string name, std::string kind, int infoId)
            : moduleClass(std::move(kind)), moduleName(std::move(name)), id(infoId)
        {
        }
    };

    // The module kind of the first row with that name, or empty.
    static std::string moduleClass(const std::string &moduleName);
    // The module name of the first row with that id, or empty.
    static std::string moduleName(int id);
    // The module name of the first row with that alias, or empty.
    static std::string moduleName(const std::string &alias);
    // The distinct module kinds in byte order.
    static std::vector<std::string> moduleClasses();
    // All module names in table order.
    static std::vector<std::string> moduleNames();

    static const std::vector<InstrumentInfo> &types();
};

} // namespace signalAnalyzer
