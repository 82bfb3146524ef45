#pragma once

// Scheme configurations travel as pointers in the shell's signals; until the scheme model
// is part of the build the type stays opaque.
#include <QMetaType>

#if __has_include("instrument_selection/schemeconfiguration.h")
#include "instrument_selection/schemeconfiguration.h"
#else
class SchemeConfiguration;
Q_DECLARE_OPAQUE_POINTER(const SchemeConfiguration*)
#endif
