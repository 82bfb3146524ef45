#pragma once

// The resident memory of this process as the memory benchmarks read it: the figures of
// /proc/self/status, and a reset of its peak so that one part of a run can be measured alone.

#include <fstream>
#include <string>

// A figure of the process's status file in bytes (VmRSS, VmHWM); 0 when it cannot be read.
inline double residentBytes(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::stod(line.substr(field.size() + 1)) * 1024.0;
    return 0.0;
}

// How far a figure of the status file has grown over a resident size read before, in MiB.
inline double residentGrowthMiB(const std::string &field, double beforeBytes)
{
    return (residentBytes(field) - beforeBytes) / (1024.0 * 1024.0);
}

// Lets the peak resident size (VmHWM) start again from the current one; false where it cannot.
inline bool resetPeakResident()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}
