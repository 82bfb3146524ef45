/*
 * Reads the environment anew per call; unset or non-numeric text counts as off.
 */
#include "base/verbosity.h"

#include <QtGlobal>

bool isVerbose()
{
    return qEnvironmentVariableIntValue(verboseVariable) != 0;
}
