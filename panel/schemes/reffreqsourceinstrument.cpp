/*
 * Builds an instrument from a found module and takes its channel count from detectRole at
 * construction.
 */
#include "schemes/reffreqsourceinstrument.h"

RefFreqSourceInstrument::RefFreqSourceInstrument(const ModuleDescription &description, int id,
                                                 QObject *parent)
    : PlaceholderInstrument(id, parent)
{
    // The base constructor receives only the id, so description and names are set here, before
    // detectType runs.
    m_description = description;
    m_displayName = moduleTypeToDisplayString(description.type);
    m_instrName = m_displayName;
    RefFreqSourceInstrument::detectType();
}

int RefFreqSourceInstrument::numChans() const
{
    return m_numChans;
}

bool RefFreqSourceInstrument::isPlaceholder() const
{
    return false;
}

void RefFreqSourceInstrument::detectType()
{
    m_numChans = detectRole({ModuleTypes::VFS6}, InstrumentType::ReferenceFrequencySource, 2);
}
