// Setting-state texts: any text gives a state whose text reads back the same state.
#include "settingState.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const auto state = signalAnalyzer::SettingState::fromString(text);
    const auto again = signalAnalyzer::SettingState::fromString(state.toString(true));
    if (!(again.toString(true) == state.toString(true)))
        std::abort();
    return 0;
}
