#include "measurecore_export.h"

namespace signalAnalyzer {

// Version of the engine library as reported to the program.
MEASURECORE_EXPORT const char *measureCoreLibraryVersion()
{
    return "1.0.0";
}

} // namespace signalAnalyzer
