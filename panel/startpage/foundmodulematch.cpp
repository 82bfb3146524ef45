/*
 * Matches saved schemes to found modules by comparing module descriptions for equality. The
 * functions build on each other: configurationOf asks ofConfiguration, which asks ofInstrument
 * about the primary instrument of one scheme after another. An empty description means no match at
 * both lower levels, and the first match ends the search.
 */
#include "startpage/foundmodulematch.h"

#include "schemes/i_instrument_scheme.h"
#include "schemes/iinstrument.h"
#include "schemes/iprimaryinstrument.h"
#include "schemes/schemeconfiguration.h"

#include <logger.h>

namespace foundModuleMatch {

ModuleDescription ofInstrument(const IInstrument *instrument, const QVector<ModuleDescription> &found)
{
    if (!instrument) {
        Logger::instance().warning(QStringLiteral("Instr is nullptr!"), LOGGER_LOCATION);
        return ModuleDescription();
    }
    const ModuleDescription own = instrument->description();
    for (const ModuleDescription &description : found) {
        // The found entry is returned, not the instrument's own, so any field the comparison
        // leaves out carries the found module's value.
        if (description == own)
            return description;
    }
    return ModuleDescription();
}

ModuleDescription ofConfiguration(const SchemeConfiguration *configuration,
                                  const QVector<ModuleDescription> &found)
{
    if (!configuration) {
        Logger::instance().warning(QStringLiteral("Config is nullptr!"), LOGGER_LOCATION);
        return ModuleDescription();
    }
    for (IInstrumentScheme *scheme : configuration->instrumentSchemes()) {
        if (!scheme)
            continue;
        const ModuleDescription match = ofInstrument(scheme->primaryInstrument(), found);
        if (!match.isEmpty())
            return match;
    }
    return ModuleDescription();
}

SchemeConfiguration *configurationOf(const QList<SchemeConfiguration *> &configurations,
                                     const QVector<ModuleDescription> &found)
{
    // Nothing can match an empty list; leaving here also avoids a logged warning for each scheme
    // without a primary instrument.
    if (found.isEmpty())
        return nullptr;
    for (SchemeConfiguration *configuration : configurations)
        if (!ofConfiguration(configuration, found).isEmpty())
            return configuration;
    return nullptr;
}

} // namespace foundModuleMatch
