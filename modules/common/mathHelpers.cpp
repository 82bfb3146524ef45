#include "mathHelpers.h"

#include <cctype>
#include <ctime>
#include <utility>

namespace signalAnalyzer {

std::string strToLower(std::string s)
{
    // tolower takes an int holding an unsigned char value; a plain char above
    // 127 would be negative here, which tolower does not accept.
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string currentTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // asctime_r needs at least 26 bytes: 24 characters, newline and terminator.
    char buffer[64] = {};
    if (!asctime_r(&local, buffer))
        return std::string();
    return std::string(buffer);
}

} // namespace signalAnalyzer
