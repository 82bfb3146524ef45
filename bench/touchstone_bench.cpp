// Reading a 10 MB two-port Touchstone file beside a bare scan of the same bytes: the file read
// into memory and every number converted, with nothing checked, by the fastest parser at hand
// (fast_float) and by std::from_chars. The file is generated once into a temporary folder;
// bytes per second are the file size per read. BM_ReaderOverBareScan times the reader and the
// fast bare scan alternately and reports their ratio ("ratio", goal <= 1.2).
#include "instruments/touchstone/touchstone.h"

#include <benchmark/benchmark.h>

#include <fast_float/fast_float.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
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
                n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), " %.9e",
                                   value(random));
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

TouchstoneFixture &fixture()
{
    static TouchstoneFixture f;
    return f;
}

std::string readAll(const std::string &file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info
    {
    };
    ::fstat(fd, &info);
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t filled = 0;
    while (filled < text.size()) {
        const ssize_t n = ::read(fd, &text[filled], text.size() - filled);
        if (n <= 0)
            break;
        filled += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return text;
}

// Every number of the file's data rows into a new array of floats, as a reader makes one:
// comment and option lines skipped, blanks and line ends passed over, nothing else checked.
template <class Parse> std::size_t bareScan(const std::string &file, Parse parse)
{
    const std::string text = readAll(file);
    std::vector<float> values;
    values.reserve(text.size() / 8);
    const char *p = text.data();
    const char *const end = p + text.size();
    while (p != end) {
        if (*p == '!' || *p == '#') {
            while (p != end && *p != '\n')
                ++p;
            continue;
        }
        if (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t') {
            ++p;
            continue;
        }
        double v = 0.0;
        const char *next = parse(p, end, v);
        if (next == p)
            ++next;
        values.push_back(static_cast<float>(v));
        p = next;
    }
    return values.size();
}

const char *fastFloat(const char *p, const char *end, double &v)
{
    return fast_float::from_chars(p, end, v).ptr;
}
const char *standard(const char *p, const char *end, double &v)
{
    return std::from_chars(p, end, v).ptr;
}

void BM_ReadTwoPortTouchstone(benchmark::State &state)
{
    TouchstoneFixture &f = fixture();
    for (auto _ : state) {
        signalAnalyzer::TouchstoneFileParser parser(f.file);
        if (!parser.isOk())
            state.SkipWithError("file not read");
        benchmark::DoNotOptimize(parser.npoints());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.size));
}

void BM_BareScanFastFloat(benchmark::State &state)
{
    TouchstoneFixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(bareScan(f.file, fastFloat));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.size));
}

void BM_BareScanFromChars(benchmark::State &state)
{
    TouchstoneFixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(bareScan(f.file, standard));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.size));
}

// The reader and the fast bare scan in turn, so that both see the same machine load.
void BM_ReaderOverBareScan(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    TouchstoneFixture &f = fixture();
    Clock::duration reader{};
    Clock::duration scan{};
    for (auto _ : state) {
        // Each side releases its memory before the other runs, as a reader made and dropped.
        const auto t0 = Clock::now();
        {
            signalAnalyzer::TouchstoneFileParser parser(f.file);
            benchmark::DoNotOptimize(parser.npoints());
        }
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(bareScan(f.file, fastFloat));
        const auto t2 = Clock::now();
        reader += t1 - t0;
        scan += t2 - t1;
    }
    state.counters["ratio"] =
        std::chrono::duration<double>(reader).count() / std::chrono::duration<double>(scan).count();
    state.counters["reader_GBps"] = static_cast<double>(state.iterations()) * static_cast<double>(f.size) /
                                    std::chrono::duration<double>(reader).count() / 1e9;
}

} // namespace

BENCHMARK(BM_ReadTwoPortTouchstone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareScanFastFloat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareScanFromChars)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReaderOverBareScan)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
