// Reading a 10 MB two-port Touchstone file. The file is generated once into a
// temporary folder; bytes per second are the file size per read.
#include "instruments/touchstone/touchstone.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace {

constexpr std::size_t kTargetBytes = 10 * 1024 * 1024;

struct TouchstoneFixture
{
    TouchstoneFixture()
    {
        char pattern[] = "/tmp/rfc_touchstone_bench_XXXXXX";
        if (!::mkdtemp(pattern))
            std::abort();
        dir = pattern;
        file = dir + "/bench.s2p";
        std::ofstream out(file);
        out << "! generated two-port network\n# Hz S RI R 50\n";
        std::mt19937 random(1);
        std::uniform_real_distribution<double> value(-1.0, 1.0);
        char line[256];
        for (long row = 0; static_cast<std::size_t>(out.tellp()) < kTargetBytes; ++row) {
            int n = std::snprintf(line, sizeof line, "%.9e", 1e6 + 1e3 * static_cast<double>(row));
            for (int i = 0; i < 8; ++i)
                n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), " %.9e", value(random));
            out << line << '\n';
        }
        size = static_cast<std::size_t>(out.tellp());
    }
    ~TouchstoneFixture()
    {
        std::remove(file.c_str());
        ::rmdir(dir.c_str());
    }

    std::string dir;
    std::string file;
    std::size_t size = 0;
};

void BM_ReadTwoPortTouchstone(benchmark::State &state)
{
    static TouchstoneFixture fixture;
    for (auto _ : state) {
        signalAnalyzer::TouchstoneFileParser parser(fixture.file);
        if (!parser.isOk())
            state.SkipWithError("file not read");
        benchmark::DoNotOptimize(parser.npoints());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fixture.size));
}

} // namespace

BENCHMARK(BM_ReadTwoPortTouchstone)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
