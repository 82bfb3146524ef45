// The engine on the simulator through the exported handle: how long a setting
// request takes while the instrument acquires, and whether every scan's
// spectrum reaches the subscriber and how busy the data processor's thread is.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "measureCore.h"

using namespace signalAnalyzer;
using Clock = std::chrono::steady_clock;

namespace {

// CPU time in clock ticks of every thread of this process, by thread id.
std::map<int, long> threadTicks()
{
    std::map<int, long> ticks;
    DIR *dir = opendir("/proc/self/task");
    if (!dir)
        return ticks;
    while (dirent *e = readdir(dir)) {
        const int tid = std::atoi(e->d_name);
        if (tid <= 0)
            continue;
        std::ifstream stat("/proc/self/task/" + std::string(e->d_name) + "/stat");
        std::string line;
        std::getline(stat, line);
        // Fields after the parenthesised name: state is field 3, utime 14, stime 15.
        const auto close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 2));
        std::string field;
        long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14)
                utime = std::atol(field.c_str());
            if (i == 15)
                stime = std::atol(field.c_str());
        }
        ticks[tid] = utime + stime;
    }
    closedir(dir);
    return ticks;
}

// Setting requests alternate between two spans while spectra are measured; the
// percentiles of the round trip are reported as counters (milliseconds).
void BM_SettingLatencyDuringAcquisition(benchmark::State &state)
{
    MeasureCore core;
    core.simulate();
    core.settingCollection(1);
    SubscriptionOrder spectrum = core.subscribeData("spectrum", 1);
    core.start();
    std::vector<double> ms;
    bool flip = false;
    for (auto _ : state) {
        const auto begin = Clock::now();
        core.updateSetting(1, "Fspan", SettingState(flip ? 2e6 : 5e6));
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        flip = !flip;
        // Let the acquisition run between requests, as an operator's edits do.
        spectrum.receiveAll([](ParameterY &) {});
        state.PauseTiming();
        ParameterY y;
        spectrum.receive(y, 20);
        state.ResumeTiming();
    }
    core.stop();
    std::sort(ms.begin(), ms.end());
    auto pct = [&ms](double p) {
        return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, std::size_t(p * ms.size()))];
    };
    state.counters["p50_ms"] = pct(0.50);
    state.counters["p99_ms"] = pct(0.99);
    state.counters["max_ms"] = ms.empty() ? 0.0 : ms.back();
}
BENCHMARK(BM_SettingLatencyDuringAcquisition)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

// Default simulator settings, measured for a fixed wall time: spectra received
// per second, gaps in their sample numbers (lost scans), the process's CPU time
// per wall second, and the load of its busiest thread (an upper bound of the
// data processor's thread, which runs on a thread of its own).
void BM_SpectrumThroughput(benchmark::State &state)
{
    MeasureCore core;
    core.simulate();
    core.settingCollection(1);
    SubscriptionOrder spectrum = core.subscribeData("spectrum", 1);
    core.start();
    long received = 0, gaps = 0;
    int lastSample = -1;
    double wall = 0.0, cpu = 0.0, busiest = 0.0;
    for (auto _ : state) {
        const auto begin = Clock::now();
        const std::clock_t cpuBegin = std::clock();
        const std::map<int, long> ticksBegin = threadTicks();
        while (Clock::now() - begin < std::chrono::seconds(2)) {
            spectrum.receiveAll([&](ParameterY &y) {
                ++received;
                if (lastSample >= 0 && y.sample() != lastSample + 1)
                    ++gaps;
                lastSample = y.sample();
            });
            ParameterY y;
            if (spectrum.receive(y, 200)) {
                ++received;
                if (lastSample >= 0 && y.sample() != lastSample + 1)
                    ++gaps;
                lastSample = y.sample();
            }
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        for (const auto &[tid, t] : threadTicks()) {
            auto before = ticksBegin.find(tid);
            const long used = t - (before == ticksBegin.end() ? 0 : before->second);
            busiest = std::max(busiest, double(used) / sysconf(_SC_CLK_TCK) / seconds);
        }
        cpu += double(std::clock() - cpuBegin) / CLOCKS_PER_SEC;
        wall += seconds;
    }
    core.stop();
    state.counters["spectra_per_s"] = received / wall;
    state.counters["lost_spectra"] = double(gaps);
    state.counters["cpu_load"] = cpu / wall;
    state.counters["busiest_thread_load"] = busiest;
}
BENCHMARK(BM_SpectrumThroughput)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
