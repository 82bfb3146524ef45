// The time from an operator's change to the first result that reflects it, against what the
// machine allows, and the measuring work's share of a core once that result is there: the
// real engine on the simulator, driven through the exported handle the way the pages drive it.
//
// FirstResult/<page>/<record>[/loaded]: in a child process of its own, the engine starts at the
// page's settings with its subscriptions and a record of another size, shows that record's
// first result and goes on measuring for a while (a repeat is in flight); then "RBW" is typed
// (as the operator types it) for the record of the case, and the time until the page's first
// result of the new run is measured. Its floor is the larger of the simulator's pause per block
// (20 ms) times the blocks of the record and the process's CPU time from the change to that
// result divided by the cores the process may use. "loaded": two busy loops run beside the
// engine on the same cores all the while. Counters:
//   first_s        seconds from the change to the first result of the new run;
//   whole_s        seconds from the change until its record is done (the progress at 100);
//   last_s         seconds from the change until every result the page subscribes has come
//                  for the new run (the last of them: on the modulation page a depth value,
//                  the FM and PM spectra come after the AM one), those that came by the
//                  progress at 100 and within a second after it;
//   missing        the page's results that had not come by then: 0, and last_s at most
//                  whole_s, when the progress ends with the record's last result;
//   floor_s        its floor;
//   ratio          first_s / floor_s;
//   goal_ratio     first_s / (1.5 * floor_s + 0.5 s): at most 1 meets the goal;
//   record_samples the record's samples (a network analyser's sweep: its points);
//   cpu_s          the process's CPU seconds from the change to the first result.
//
// Abandon/<page>[/loaded]: the engine measures records of 2^26 samples (2^20 points on the
// network analyser) and, once the next record is read and being processed (its progress at
// 90 %; a sweep half read), the record is typed back to the defaults' (2^19). Counters:
//   first_s        seconds from the change to the first result of the defaults;
//   resident_MB    the resident memory's growth over the engine before the change, one second
//                  after that result: what the abandoned record left held.
//
// SteadyShare/<page>/<record>[/loaded]: once the record of the first result is done, the CPU time of
// the engine's measuring threads ("acquisition", "data processing", "fft helper" for the
// transforms' parallel parts and their plans, "actor timer") over the next 20 s, as a share of
// one core: the goal is under 0.2. Also the share of the thread "subscriptions" (the results'
// hand-over to the client, not counted in the goal).
#include "childProcess.h"
#include "measureCore.h"
#include "processMemory.h"

#include <benchmark/benchmark.h>

#include "benchMain.h"
#include "machineContext.h"

#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace signalAnalyzer;
using Clock = std::chrono::steady_clock;

// The simulator's pause after each block it reads, and its largest block.
constexpr double kPausePerBlock = 0.020;
constexpr double kLargestBlock = 262144.0;
// A network analyser's sweep is this many blocks of points.
constexpr double kSweepBlocks = 4.0;

// What a page sets and subscribes on channel 1; the first order is the result waited for.
struct Page
{
    const char *name;
    long measType; // "meas_type": 0 scalar, 1 IQ, 2 S parameter
    long window;   // "window"; -1: the engine's default
    std::vector<const char *> orders;
};

const Page kSpectrum{"spectrum", 0, -1, {"spectrum", "peaks", "frequency", "amplitude", "progress"}};
const Page kPhaseNoise{"phase_noise", 0, 9, {"phase_noise", "jitter_percent", "jitter_time", "progress"}};
const Page kModulation{"modulation",
                       1,
                       -1,
                       {"spectrumAM", "spectrumFM", "spectrumPM", "AM", "FM", "PM", "AM_index",
                        "FM_deviation", "PM_deviation", "progress"}};
const Page kIq{"IQ",
               1,
               -1,
               {"spectrumIQ", "peaks_IQ", "IQ_frequency", "IQ_amplitude", "IQ_RMS", "signal_I", "signal_Q",
                "IQ_variance", "progress"}};
const Page kNetworkAnalyser{"network_analyser", 2, -1, {"S21_log", "S11_log", "progress"}};

// Record sizes by "RBW" at the simulator's sample period (the engine's rules round the record
// down to a power of two): 2^16, 2^19 (the defaults), 2^20, 2^22, 2^25 and 2^26 samples.
struct Record
{
    const char *label;
    double rbw;
};
const Record kRecords[] = {{"2^16", 80000.0}, {"2^19", 10000.0}, {"2^20", 5000.0},
                           {"2^22", 1250.0},  {"2^25", 100.0},   {"2^26", 10.0}};
// The record measured before the change: the defaults, or 2^22 when the case is the defaults.
constexpr double kDefaultRbw = 10000.0;
constexpr double kOtherRbw = 1250.0;
constexpr double kLongestRbw = 10.0;

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

unsigned usableCores()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<unsigned>(CPU_COUNT(&allowed));
    return std::max(1u, std::thread::hardware_concurrency());
}

// CPU seconds of this process's threads by name (utime + stime of /proc/self/task/*/stat).
std::map<std::string, double> threadCpuByName()
{
    std::map<std::string, double> byName;
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream statFile(task.path() / "stat");
        const std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
        std::ifstream commFile(task.path() / "comm");
        std::string name;
        std::getline(commFile, name);
        const auto close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        double ticks = 0.0;
        for (int i = 0; i < 13 && fields >> field; ++i)
            if (i == 11 || i == 12)
                ticks += std::stod(field);
        byName[name] += ticks / tick;
    }
    return byName;
}

double measuringThreadsCpu(const std::map<std::string, double> &byName)
{
    double total = 0.0;
    for (const char *name : {"acquisition", "data processing", "fft helper", "actor timer"}) {
        const auto it = byName.find(name);
        if (it != byName.end())
            total += it->second;
    }
    return total;
}

// The engine at a page's settings with its subscriptions, measuring.
class PageRun
{
public:
    PageRun(const Page &page, double rbw, const std::string &folder) : _page(page)
    {
        Options options;
        options.workingDirectory = folder + "/";
        options.dataDirectory = folder + "/";
        _core.setOptions(options);
        _core.simulate();
        _core.updateSetting(1, "meas_type", SettingState(page.measType));
        if (page.window >= 0)
            _core.updateSetting(1, "window", SettingState(page.window));
        _core.updateSetting(1, "RBW", SettingState(rbw));
        for (const char *name : page.orders) {
            _orders.push_back(_core.subscribeData(name, 1));
            _types.push_back(_core.parameterInfo(name).type());
        }
        _pointList = _core.parameterInfo(page.orders.front()).type() == ParameterInfo::PointList;
        _core.start();
    }
    ~PageRun()
    {
        _core.stop();
        for (SubscriptionOrder &order : _orders)
            _core.unsubscribe(order);
    }

    // Waits for the first result of the run now measured, polling as the pages' tick does;
    // false when it did not come in time.
    bool firstResult()
    {
        _run = _orders.front().generation();
        _recordDone = false;
        _cameAt.assign(_orders.size(), std::nullopt);
        const auto deadline = Clock::now() + std::chrono::minutes(5);
        while (Clock::now() < deadline) {
            unsigned generation = 0;
            const bool came = receiveWaited(generation);
            if (came)
                noteResult(0, generation);
            drainOthers();
            if (came && generation >= _run)
                return true;
        }
        return false;
    }

    // Then waits until the progress (the last order) tells that the record of that result is
    // done: every result of it made (on the modulation page the FM and PM spectra come after
    // the AM one).
    bool recordDone()
    {
        const auto deadline = Clock::now() + std::chrono::minutes(5);
        while (Clock::now() < deadline) {
            drainAll();
            if (_recordDone)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // After recordDone: takes the results for a second more, so that one that comes late is
    // seen late rather than missed.
    void lateResults() { runFor(std::chrono::seconds(1)); }

    // When the last result of the run came (of those that came), and how many never came; the
    // progress itself is not counted.
    Clock::time_point lastResultAt() const
    {
        Clock::time_point last{};
        for (std::size_t i = 0; i + 1 < _cameAt.size(); ++i)
            if (_cameAt[i])
                last = std::max(last, *_cameAt[i]);
        return last;
    }
    // Also names them on the standard error stream.
    int missingResults() const
    {
        int missing = 0;
        for (std::size_t i = 0; i + 1 < _cameAt.size(); ++i) {
            if (_cameAt[i])
                continue;
            std::fprintf(stderr, "%s: no \"%s\" of the run\n", _page.name, _page.orders[i]);
            ++missing;
        }
        return missing;
    }

    // Lets the measurement run on, its results taken as they come.
    void runFor(Clock::duration span)
    {
        const auto end = Clock::now() + span;
        while (Clock::now() < end) {
            drainAll();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    // Polls the orders until the progress (the last order) shows the next record read to at
    // least percent: it goes below that first, and then reaches it.
    bool nextRecordAt(float percent)
    {
        bool started = false;
        const auto deadline = Clock::now() + std::chrono::minutes(5);
        while (Clock::now() < deadline) {
            for (std::size_t i = 0; i + 1 < _orders.size(); ++i)
                drain(i);
            ParameterValFloat progress;
            if (!_orders.back().receive(progress, 5))
                continue;
            started = started || progress.value() < percent;
            if (started && progress.value() >= percent)
                return true;
        }
        return false;
    }

    void setRbw(double rbw) { _core.updateSetting(1, "RBW", SettingState(rbw)); }

    // The record's samples, or a sweep's points.
    double recordSamples()
    {
        const double samples = _core.getSetting(1, "T").getValue<SettingDouble>() /
                               _core.getSetting(1, "dT").getValue<SettingDouble>();
        const double record = samples >= 1.0 ? std::exp2(std::floor(std::log2(samples) + 1e-9)) : 0.0;
        if (_page.measType == 2)
            return kSweepBlocks * std::min(record, kLargestBlock);
        return record;
    }

    // The simulator's pauses over the record's blocks.
    double readFloor()
    {
        if (_page.measType == 2)
            return kSweepBlocks * kPausePerBlock;
        return std::max(1.0, recordSamples() / kLargestBlock) * kPausePerBlock;
    }

private:
    // A whole result of the waited order within ms (a trace, or a sweep's last block), and its
    // run.
    bool receiveWaited(unsigned &generation, long ms = 5)
    {
        if (_pointList) {
            ParameterXY xy;
            if (!_orders.front().receive(xy, ms) || xy.empty())
                return false;
            // A sweep's blocks come one by one: the last one completes it.
            if (!xy.isLastScanBlock())
                return false;
            generation = xy.generation();
            return true;
        }
        ParameterY y;
        if (!_orders.front().receive(y, ms) || y.size() == 0)
            return false;
        generation = y.generation();
        return true;
    }

    // The first result of the run on order i is noted with the time it was taken.
    void noteResult(std::size_t i, unsigned generation)
    {
        if (generation >= _run && i < _cameAt.size() && !_cameAt[i])
            _cameAt[i] = Clock::now();
    }

    // Takes the results waiting on order i (a drain of one type drops those of the others).
    void drain(std::size_t i)
    {
        if (_types[i] == ParameterInfo::Array)
            _orders[i].receiveAll([this, i](ParameterY &y) {
                if (y.size() > 0)
                    noteResult(i, y.generation());
            });
        else if (_types[i] == ParameterInfo::PointList)
            _orders[i].receiveAll([this, i](ParameterXY &xy) {
                // A sweep's blocks come one by one: the last one completes it. A list of peaks
                // comes whole, and may be empty.
                if (!_pointList || (!xy.empty() && xy.isLastScanBlock()))
                    noteResult(i, xy.generation());
            });
        else if (i + 1 < _orders.size())
            _orders[i].receiveAll([this, i](ParameterValFloat &value) { noteResult(i, value.generation()); });
        else
            _orders[i].receiveAll([this](ParameterValFloat &progress) {
                // The next record may begin before the poll after the end of this one.
                if (progress.generation() >= _run && progress.value() >= 100.f)
                    _recordDone = true;
            });
    }

    void drainOthers()
    {
        for (std::size_t i = 1; i < _orders.size(); ++i)
            drain(i);
    }

    void drainAll()
    {
        drain(0);
        drainOthers();
    }

    const Page &_page;
    MeasureCore _core;
    std::vector<SubscriptionOrder> _orders;
    std::vector<ParameterInfo::ParamType> _types;
    bool _pointList = false;
    // The run of the last first result, and whether a record of that run is done.
    unsigned _run = 0;
    bool _recordDone = false;
    // By order: when its first result of the run was taken.
    std::vector<std::optional<Clock::time_point>> _cameAt;
};

struct Figures
{
    bool ok = false;
    double firstSeconds = 0.0;
    double wholeSeconds = 0.0;
    double lastSeconds = 0.0;
    double missingResults = 0.0;
    double floorSeconds = 0.0;
    double cpuSeconds = 0.0;
    double recordSamples = 0.0;
    double residentMiB = 0.0;
    double measuringShare = 0.0;
    double subscriptionsShare = 0.0;
};

// Within the child: the change to rbw and its first result.
Figures measureFirstResult(const Page &page, double rbw, const std::string &folder)
{
    Figures f;
    PageRun run(page, rbw == kDefaultRbw ? kOtherRbw : kDefaultRbw, folder);
    if (!run.firstResult())
        return f;
    // Into the repeats: one is read or processed when the change comes.
    run.runFor(std::chrono::milliseconds(1500));
    const double cpuBefore = processCpuSeconds();
    const auto changed = Clock::now();
    run.setRbw(rbw);
    f.ok = run.firstResult();
    f.firstSeconds = seconds(Clock::now() - changed);
    f.cpuSeconds = processCpuSeconds() - cpuBefore;
    f.ok = f.ok && run.recordDone();
    f.wholeSeconds = seconds(Clock::now() - changed);
    run.lateResults();
    f.lastSeconds = seconds(run.lastResultAt() - changed);
    f.missingResults = run.missingResults();
    f.recordSamples = run.recordSamples();
    f.floorSeconds = std::max(run.readFloor(), f.cpuSeconds / usableCores());
    return f;
}

// Within the child: the longest record given up for the defaults.
Figures measureAbandon(const Page &page, const std::string &folder)
{
    Figures f;
    const double before = residentBytes("VmRSS");
    PageRun run(page, kLongestRbw, folder);
    if (!run.firstResult() || !run.nextRecordAt(page.measType == 2 ? 50.f : 90.f))
        return f;
    const auto changed = Clock::now();
    run.setRbw(kDefaultRbw);
    f.ok = run.firstResult();
    f.firstSeconds = seconds(Clock::now() - changed);
    f.recordSamples = run.recordSamples();
    run.runFor(std::chrono::seconds(1));
    f.residentMiB = residentGrowthMiB("VmRSS", before);
    return f;
}

// Within the child: the measuring threads' share over the 20 s after the first result.
Figures measureSteadyShare(const Page &page, double rbw, const std::string &folder)
{
    Figures f;
    PageRun run(page, rbw, folder);
    if (!run.firstResult() || !run.recordDone())
        return f;
    constexpr double window = 20.0;
    const auto before = threadCpuByName();
    const auto from = Clock::now();
    run.runFor(std::chrono::seconds(static_cast<int>(window)));
    const auto after = threadCpuByName();
    const double wall = seconds(Clock::now() - from);
    f.ok = true;
    f.recordSamples = run.recordSamples();
    f.measuringShare = (measuringThreadsCpu(after) - measuringThreadsCpu(before)) / wall;
    const auto subscriptions = [](const std::map<std::string, double> &m) {
        const auto it = m.find("subscriptions");
        return it == m.end() ? 0.0 : it->second;
    };
    f.subscriptionsShare = (subscriptions(after) - subscriptions(before)) / wall;
    return f;
}

// Two threads that keep the process's cores busy while the child runs.
class BusyLoops
{
public:
    explicit BusyLoops(int count)
    {
        for (int i = 0; i < count; ++i)
            _threads.emplace_back([this] {
                volatile unsigned long spin = 0;
                while (!_stop.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
    }
    ~BusyLoops()
    {
        _stop = true;
        for (std::thread &t : _threads)
            t.join();
    }

private:
    std::atomic<bool> _stop{false};
    std::vector<std::thread> _threads;
};

enum class Kind { FirstResult, Abandon, SteadyShare };

// One case in a child process of its own.
Figures runInChild(Kind kind, const Page &page, double rbw, bool loaded)
{
    const BusyLoops busy(loaded ? 2 : 0);
    Figures figures;
    const char *failed =
        measureInChild("/tmp/rfc_first_result_XXXXXX", figures, [&](const std::string &folder) {
            if (kind == Kind::FirstResult)
                return measureFirstResult(page, rbw, folder);
            if (kind == Kind::Abandon)
                return measureAbandon(page, folder);
            return measureSteadyShare(page, rbw, folder);
        });
    if (failed)
        figures.ok = false;
    return figures;
}

// Runs the case once per iteration into f; false, the case skipped with the failure, when it
// gave no figures.
bool measuredCase(benchmark::State &state, Figures &f, Kind kind, const Page &page, double rbw, bool loaded,
                  const char *failure)
{
    for (auto _ : state)
        f = runInChild(kind, page, rbw, loaded);
    if (!f.ok)
        state.SkipWithError(failure);
    return f.ok;
}

void BM_FirstResult(benchmark::State &state, const Page *page, double rbw, bool loaded)
{
    Figures f;
    if (!measuredCase(state, f, Kind::FirstResult, *page, rbw, loaded, "no first result of the change"))
        return;
    state.counters["first_s"] = f.firstSeconds;
    state.counters["whole_s"] = f.wholeSeconds;
    state.counters["last_s"] = f.lastSeconds;
    state.counters["missing"] = f.missingResults;
    state.counters["floor_s"] = f.floorSeconds;
    state.counters["ratio"] = f.firstSeconds / f.floorSeconds;
    state.counters["goal_ratio"] = f.firstSeconds / (1.5 * f.floorSeconds + 0.5);
    state.counters["cpu_s"] = f.cpuSeconds;
    state.counters["record_samples"] = f.recordSamples;
}

void BM_Abandon(benchmark::State &state, const Page *page, bool loaded)
{
    Figures f;
    if (!measuredCase(state, f, Kind::Abandon, *page, 0.0, loaded, "no result after the change"))
        return;
    state.counters["first_s"] = f.firstSeconds;
    state.counters["resident_MB"] = f.residentMiB;
    state.counters["record_samples"] = f.recordSamples;
}

void BM_SteadyShare(benchmark::State &state, const Page *page, double rbw, bool loaded)
{
    Figures f;
    if (!measuredCase(state, f, Kind::SteadyShare, *page, rbw, loaded, "no first result"))
        return;
    state.counters["measuring_share"] = f.measuringShare;
    state.counters["subscriptions_share"] = f.subscriptionsShare;
    state.counters["record_samples"] = f.recordSamples;
}

template <class... Args> void registerCase(const std::string &name, Args &&...args)
{
    benchmark::RegisterBenchmark(name.c_str(), std::forward<Args>(args)...)
        ->Iterations(1)
        ->Unit(benchmark::kSecond)
        ->UseRealTime();
}

void registerPage(const Page &page)
{
    for (const bool loaded : {false, true}) {
        const std::string load = loaded ? "/loaded" : "";
        for (const Record &record : kRecords)
            registerCase(std::string("FirstResult/") + page.name + "/" + record.label + load, BM_FirstResult,
                         &page, record.rbw, loaded);
        registerCase(std::string("Abandon/") + page.name + load, BM_Abandon, &page, loaded);
        for (const Record &record : kRecords)
            registerCase(std::string("SteadyShare/") + page.name + "/" + record.label + load, BM_SteadyShare,
                         &page, record.rbw, loaded);
    }
}

} // namespace

int main(int argc, char **argv)
{
    for (const Page *page : {&kSpectrum, &kPhaseNoise, &kModulation, &kIq, &kNetworkAnalyser})
        registerPage(*page);
    addMachineContext();
    return runBenchmarks(argc, argv);
}
