#pragma once

// The engine's setting vocabulary: for every setting key its display name and
// description. Whoever builds a setting descriptor takes the key's row from
// here, so a key has the same names wherever it reaches the GUI.

#include <string>
#include <vector>

#include "measurecore_export.h"
#include "setting.h"

namespace signalAnalyzer {

class MEASURECORE_EXPORT SettingConstants
{
public:
    // A copy of the row whose short name equals key exactly (case-sensitive):
    // a plain Setting at the defaults, channel 0. A key that is not in the
    // catalogue throws InvParameterException naming the key.
    static Setting get(const std::string &key);

    // All rows, sorted by key in byte order. Built and sorted once, on first
    // use (thread-safe), then only read.
    static const std::vector<Setting> &constants();
};

} // namespace signalAnalyzer
