#pragma once

// The machine a bench ran on, printed with the context of its report, so that a ratio can be
// told apart from one taken elsewhere: the processor's name with its family and model (virtual
// machines of two generations of one maker's processor report the same name) and its cache
// sizes (unknown where the system does not tell them).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <fstream>
#include <string>

namespace machineContext {

// The value of the first line of /proc/cpuinfo that starts with key, or an empty string.
inline std::string cpuInfo(const std::string &key)
{
    std::ifstream info("/proc/cpuinfo");
    for (std::string line; std::getline(info, line);) {
        if (line.rfind(key, 0) != 0)
            continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || line.find_first_not_of(" \t", key.size()) != colon)
            continue;
        return colon + 2 <= line.size() ? line.substr(colon + 2) : std::string();
    }
    return {};
}

inline std::string processorName()
{
    const std::string name = cpuInfo("model name");
    const std::string family = cpuInfo("cpu family");
    const std::string model = cpuInfo("model");
    std::string text = name.empty() ? "unknown" : name;
    if (!family.empty() && !model.empty())
        text += " (family " + family + ", model " + model + ")";
    return text;
}

inline std::string kibibytes(int name)
{
    const long bytes = sysconf(name);
    return bytes > 0 ? std::to_string(bytes / 1024) + " KiB" : "unknown";
}

} // namespace machineContext

inline void addMachineContext()
{
    benchmark::AddCustomContext("processor", machineContext::processorName());
    benchmark::AddCustomContext("L1d", machineContext::kibibytes(_SC_LEVEL1_DCACHE_SIZE));
    benchmark::AddCustomContext("L2", machineContext::kibibytes(_SC_LEVEL2_CACHE_SIZE));
    benchmark::AddCustomContext("L3", machineContext::kibibytes(_SC_LEVEL3_CACHE_SIZE));
}
