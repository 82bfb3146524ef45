#pragma once

#include "base/moduledescription.h"

#include <QList>
#include <QVector>

class IInstrument;
class SchemeConfiguration;

// Which found module a saved scheme stands on: its primary instrument's module, found at the
// same address. An empty description: none.
namespace foundModuleMatch {

ModuleDescription ofInstrument(const IInstrument *instrument, const QVector<ModuleDescription> &found);
// The first scheme of configuration whose primary instrument matches.
ModuleDescription ofConfiguration(const SchemeConfiguration *configuration,
                                  const QVector<ModuleDescription> &found);
// The first of configurations a found module matches; null when none does.
SchemeConfiguration *configurationOf(const QList<SchemeConfiguration *> &configurations,
                                     const QVector<ModuleDescription> &found);

} // namespace foundModuleMatch
