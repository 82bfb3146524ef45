/*
 * Builds the network-analyser primary from a module description: names first, then the role, with
 * both channel steps left empty.
 */
#include "schemes/vna_instrument.h"

VNAinstrument::VNAinstrument(const ModuleDescription &description, int id, QObject *parent)
    : PrimaryPlaceholderInstrument(id, parent)
{
    m_description = description;
    m_displayName = moduleTypeToDisplayString(description.type);
    m_instrName = m_displayName;
    // Virtual calls in a constructor do not reach a further subclass; the qualified names show
    // that.
    VNAinstrument::detectType();
    VNAinstrument::createChannels();
}

bool VNAinstrument::isPlaceholder() const
{
    return false;
}

void VNAinstrument::detectType()
{
    detectPrimaryRole({ModuleTypes::VNX8});
}

void VNAinstrument::createChannels() {}

void VNAinstrument::initChannels() {}
