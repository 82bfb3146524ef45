/*
 * Looks the kind up in a table built on the first call and kept afterwards; the names are fixed
 * literals that pass through no translation.
 */
#include "base/graphtracetype.h"

#include <map>

QString ModulationTypeName(GraphTraceType type)
{
    static const std::map<GraphTraceType, QString> names{
        {OscillogramTrace, QStringLiteral("Oscillogram")},
        {AmTrace, QStringLiteral("AM")},
        {FmTrace, QStringLiteral("FM")},
        {PmTrace, QStringLiteral("PM")},
        {IqTrace, QStringLiteral("IQ")},
        {SParametersTrace, QStringLiteral("S parameters")},
    };
    const auto it = names.find(type);
    return it == names.end() ? QString() : it->second;
}
