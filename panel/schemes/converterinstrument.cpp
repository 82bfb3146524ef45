/*
 * Makes a converter module a real instrument in the scheme: the constructor copies the
 * description, names the instrument after its type and then settles the channel count.
 */
#include "schemes/converterinstrument.h"

ConverterInstrument::ConverterInstrument(const ModuleDescription &description, int id, QObject *parent)
    : PlaceholderInstrument(id, parent)
{
    m_description = description;
    m_displayName = moduleTypeToDisplayString(description.type);
    m_instrName = m_displayName;
    ConverterInstrument::detectType();
}

int ConverterInstrument::numChans() const
{
    return m_numChans;
}

bool ConverterInstrument::isPlaceholder() const
{
    return false;
}

void ConverterInstrument::detectType()
{
    // Both converter types share one role.
    m_numChans = detectRole({ModuleTypes::VXD12, ModuleTypes::VXD4}, InstrumentType::FrequencyTransfer, 1);
}
