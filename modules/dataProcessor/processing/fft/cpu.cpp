/*
 * Tells which of SSE, SSE3 and AVX can be used, as a set of flag bits. The CPUID and XGETBV reads
 * go through a pair of function pointers in one shared probe, which starts as the native pair and
 * can be swapped. No flags are cached: get_cpu_flags asks the current probe on every call, so a
 * swap shows in the next answer, cpuSIMDsupport's included.
 */
#include "dataProcessor/processing/fft/cpu.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#define RFC_HAVE_X86_PROBE 1
#endif

namespace signalAnalyzer {
namespace details {

namespace {

// Leaf 1 register bits.
constexpr unsigned edxSse = 1u << 25;
constexpr unsigned ecxSse3 = 1u << 0;
constexpr unsigned ecxOsxsave = 1u << 27;
constexpr unsigned ecxAvx = 1u << 28;
// XCR0 bits: SSE and AVX register state saved by the system.
constexpr std::uint64_t xcr0SseAvx = 0x6;

CpuProbe &currentProbe()
{
    static CpuProbe probe = nativeCpuProbe();
    return probe;
}

} // namespace

void x86_cpuid(unsigned leaf, int regs[4])
{
#ifdef RFC_HAVE_X86_PROBE
    unsigned a = 0, b = 0, c = 0, d = 0;
    __cpuid_count(leaf, 0, a, b, c, d);
    regs[0] = static_cast<int>(a);
    regs[1] = static_cast<int>(b);
    regs[2] = static_cast<int>(c);
    regs[3] = static_cast<int>(d);
#else
    (void)leaf;
    regs[0] = regs[1] = regs[2] = regs[3] = 0;
#endif
}

std::uint64_t xgetbv_x86(unsigned index)
{
#ifdef RFC_HAVE_X86_PROBE
    unsigned eax = 0, edx = 0;
    // Encoded directly: the intrinsic needs the XSAVE target option.
    __asm__ volatile(".byte 0x0f, 0x01, 0xd0" : "=a"(eax), "=d"(edx) : "c"(index));
    return (static_cast<std::uint64_t>(edx) << 32) | eax;
#else
    (void)index;
    return 0;
#endif
}

CpuProbe nativeCpuProbe()
{
    return CpuProbe{&x86_cpuid, &xgetbv_x86};
}

CpuProbe setCpuProbe(CpuProbe probe)
{
    CpuProbe previous = currentProbe();
    currentProbe() = probe;
    return previous;
}

unsigned get_cpu_flags()
{
    const CpuProbe &probe = currentProbe();
    int regs[4] = {0, 0, 0, 0};
    probe.cpuid(0, regs);
    // Leaf 0 returns the highest basic leaf in EAX; zero means leaf 1 cannot be asked. The zeroed
    // registers of a non-x86 build end here too.
    if (regs[0] == 0)
        return 0;
    probe.cpuid(1, regs);
    const unsigned ecx = static_cast<unsigned>(regs[2]);
    const unsigned edx = static_cast<unsigned>(regs[3]);

    unsigned flags = 0;
    if (edx & edxSse)
        flags |= CpuSse;
    if (ecx & ecxSse3)
        flags |= CpuSse3;
    // XGETBV exists only when OSXSAVE is reported, so test that bit first.
    if ((ecx & ecxOsxsave) && (ecx & ecxAvx)) {
        // Both bits must be set, hence the comparison with the mask: 0x7 passes, while 0x3 leaves
        // 0x2 and AVX stays off.
        if ((probe.xgetbv(0) & xcr0SseAvx) == xcr0SseAvx)
            flags |= CpuAvx;
    }
    return flags;
}

bool cpuSIMDsupport()
{
    return (get_cpu_flags() & CpuSse) != 0;
}

} // namespace details
} // namespace signalAnalyzer
