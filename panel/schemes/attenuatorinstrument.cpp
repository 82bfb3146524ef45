/*
 * Turns a module description into a non-placeholder instrument whose channel count is whatever
 * detectRole() last returned.
 */
#include "schemes/attenuatorinstrument.h"

AttenuatorInstrument::AttenuatorInstrument(const ModuleDescription &description, int id, QObject *parent)
    : PlaceholderInstrument(id, parent)
{
    m_description = description;
    m_displayName = moduleTypeToDisplayString(description.type);
    m_instrName = m_displayName;
    // During construction the call stops at this class, so an override in a subclass would not run
    // here.
    AttenuatorInstrument::detectType();
}

int AttenuatorInstrument::numChans() const
{
    return m_numChans;
}

bool AttenuatorInstrument::isPlaceholder() const
{
    return false;
}

void AttenuatorInstrument::detectType()
{
    m_numChans = detectRole({ModuleTypes::ATT}, InstrumentType::Attenuation, 2);
}
