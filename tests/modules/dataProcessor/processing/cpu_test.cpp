/*
 * Checks how processor feature flags are worked out by putting a scripted processor behind CPUID
 * and XGETBV. The fixture installs that fake as the probe before its tests and gives the previous
 * probe back afterwards; in between, a test sets register values and asks for the flags. The last
 * test stands outside the fixture and asks the real processor.
 */
#include <gtest/gtest.h>

#include "dataProcessor/processing/fft/cpu.h"
#include "dataProcessor/processing/fft/fftProcessor.h"

using namespace signalAnalyzer;
using namespace signalAnalyzer::details;

namespace {

// A processor played by the test: leaf 0 and leaf 1 registers and XCR0.
struct FakeCpu
{
    // The probe is built from the addresses of static functions, which carry no object, so the
    // registers they report are static too.
    static int highestLeaf;
    static unsigned ecx;
    static unsigned edx;
    static std::uint64_t xcr0;
    static int xgetbvCalls;

    static void cpuid(unsigned leaf, int regs[4])
    {
        regs[0] = regs[1] = regs[2] = regs[3] = 0;
        if (leaf == 0) {
            regs[0] = highestLeaf;
        } else if (leaf == 1 && highestLeaf >= 1) {
            // With highestLeaf at 0, leaf 1 reads as zeros whatever ecx and edx hold.
            regs[2] = static_cast<int>(ecx);
            regs[3] = static_cast<int>(edx);
        }
    }
    static std::uint64_t xgetbv(unsigned index)
    {
        ++xgetbvCalls;
        return index == 0 ? xcr0 : 0;
    }
};
int FakeCpu::highestLeaf = 0;
unsigned FakeCpu::ecx = 0;
unsigned FakeCpu::edx = 0;
std::uint64_t FakeCpu::xcr0 = 0;
int FakeCpu::xgetbvCalls = 0;

// This one is a bit of EDX; the three below belong to ECX.
constexpr unsigned sse = 1u << 25;
constexpr unsigned sse3 = 1u << 0;
constexpr unsigned osxsave = 1u << 27;
constexpr unsigned avx = 1u << 28;

class CpuProbeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeCpu::highestLeaf = 1;
        FakeCpu::ecx = 0;
        FakeCpu::edx = 0;
        FakeCpu::xcr0 = 0;
        FakeCpu::xgetbvCalls = 0;
        _previous = setCpuProbe(CpuProbe{&FakeCpu::cpuid, &FakeCpu::xgetbv});
    }
    void TearDown() override { setCpuProbe(_previous); }

private:
    CpuProbe _previous{};
};

} // namespace

TEST_F(CpuProbeTest, NoLeafOneMeansNoFeatures)
{
    FakeCpu::highestLeaf = 0;
    FakeCpu::ecx = sse3 | osxsave | avx;
    FakeCpu::edx = sse;
    EXPECT_EQ(get_cpu_flags(), 0u);
    EXPECT_FALSE(cpuSIMDsupport());
}

TEST_F(CpuProbeTest, FlagsFromLeafOne)
{
    FakeCpu::edx = sse;
    EXPECT_EQ(get_cpu_flags(), unsigned(CpuSse));
    EXPECT_TRUE(cpuSIMDsupport());
    // No new probe is set between these steps, so the flags have to follow the registers at each
    // call.
    FakeCpu::ecx = sse3;
    EXPECT_EQ(get_cpu_flags(), unsigned(CpuSse | CpuSse3));
    FakeCpu::edx = 0;
    EXPECT_EQ(get_cpu_flags(), unsigned(CpuSse3));
    EXPECT_FALSE(cpuSIMDsupport());
}

TEST_F(CpuProbeTest, AvxNeedsTheSystemToSaveBothRegisterStates)
{
    FakeCpu::edx = sse;
    FakeCpu::ecx = osxsave | avx;
    const struct
    {
        // Bit 1 is the SSE state and bit 2 the AVX state: 0x6 has both, 0x2 and 0x4 lack one.
        std::uint64_t xcr0;
        bool avxUsable;
    } cases[] = {
        {0x7, true}, {0x6, true}, {0x2, false}, {0x4, false}, {0x1, false},
    };
    for (const auto &c : cases) {
        FakeCpu::xcr0 = c.xcr0;
        EXPECT_EQ((get_cpu_flags() & CpuAvx) != 0, c.avxUsable) << c.xcr0;
    }
    // AVX without OSXSAVE: XGETBV must not even run (it would fault).
    FakeCpu::ecx = avx;
    FakeCpu::xcr0 = 0x7;
    // The loop above ran with OSXSAVE set, so its XGETBV calls must not be counted here.
    FakeCpu::xgetbvCalls = 0;
    EXPECT_EQ(get_cpu_flags() & CpuAvx, 0u);
    EXPECT_EQ(FakeCpu::xgetbvCalls, 0);
    // OSXSAVE without AVX.
    FakeCpu::ecx = osxsave;
    EXPECT_EQ(get_cpu_flags() & CpuAvx, 0u);
}

TEST(CpuProbe, TheRunningProcessor)
{
#if defined(__x86_64__)
    // Every x86-64 processor has SSE.
    EXPECT_TRUE(cpuSIMDsupport());
    EXPECT_TRUE(FFTprocessor::cpuSIMDsupport());
    int regs[4];
    x86_cpuid(0, regs);
    EXPECT_GE(regs[0], 1);
#else
    EXPECT_FALSE(cpuSIMDsupport());
#endif
}
