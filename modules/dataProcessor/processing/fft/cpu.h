#pragma once

// Processor-feature probe. The engine refuses a configuration when the
// processor lacks the SSE vector instructions.

#include <cstdint>

namespace signalAnalyzer {
namespace details {

// Bits of get_cpu_flags().
enum CpuFlag : unsigned {
    CpuAvx = 1, // AVX instructions usable: reported and register state enabled by the system
    CpuSse3 = 2,
    CpuSse = 4,
};

// CPUID with EAX = leaf and ECX = 0; regs = EAX, EBX, ECX, EDX.
// Outside x86 every register reads 0 (no leaf reported).
void x86_cpuid(unsigned leaf, int regs[4]);
// XGETBV with ECX = index, EDX:EAX as one value; 0 outside x86. Faults when the
// processor does not report OSXSAVE, so only call it after checking that bit.
std::uint64_t xgetbv_x86(unsigned index);

// The two instructions the probe reads, replaceable so that tests can play
// processors other than the one they run on.
struct CpuProbe
{
    void (*cpuid)(unsigned leaf, int regs[4]);
    std::uint64_t (*xgetbv)(unsigned index);
};
// The instructions of the running processor.
CpuProbe nativeCpuProbe();
// Installs a probe and returns the one it replaces. Not for concurrent use:
// tests swap it while nothing else probes.
CpuProbe setCpuProbe(CpuProbe probe);

// CpuFlag bits from CPUID leaf 1; 0 when the highest leaf is 0.
unsigned get_cpu_flags();
// True when the processor reports SSE.
bool cpuSIMDsupport();

} // namespace details
} // namespace signalAnalyzer
