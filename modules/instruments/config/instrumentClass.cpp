/*
 * Looks up instruments in a single built-in table, translating between module name, module class,
 * alias and id. The lookups scan the table from the front and take the first match; a miss gives
 * an empty string, not an exception, so callers test for empty.
 */
#include "instrumentClass.h"

#include <set>

namespace signalAnalyzer {

const std::vector<InstrumentClass::InstrumentInfo> &InstrumentClass::types()
{
    // Built on first use, so lookups from other static initialisers are safe.
    static const std::vector<InstrumentInfo> table{InstrumentInfo("oscSim", "osc", 0)};
    return table;
}

std::string InstrumentClass::moduleClass(const std::string &moduleName)
{
    for (const InstrumentInfo &info : types())
        if (info.moduleName == moduleName)
            return info.moduleClass;
    return std::string();
}

std::string InstrumentClass::moduleName(int id)
{
    for (const InstrumentInfo &info : types())
        if (info.id == id)
            return info.moduleName;
    return std::string();
}

std::string InstrumentClass::moduleName(const std::string &alias)
{
    for (const InstrumentInfo &info : types())
        if (info.alias == alias)
            return info.moduleName;
    return std::string();
}

// The set drops repeats, so a class shared by several modules appears once, and the result is in
// alphabetical order, not table order.
std::vector<std::string> InstrumentClass::moduleClasses()
{
    std::set<std::string> kinds;
    for (const InstrumentInfo &info : types())
        kinds.insert(info.moduleClass);
    return std::vector<std::string>(kinds.begin(), kinds.end());
}

// Keeps the table's order and, unlike moduleClasses(), does not filter repeats.
std::vector<std::string> InstrumentClass::moduleNames()
{
    std::vector<std::string> names;
    for (const InstrumentInfo &info : types())
        names.push_back(info.moduleName);
    return names;
}

} // namespace signalAnalyzer
