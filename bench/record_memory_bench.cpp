// Peak memory of the engine at each page's configuration and record size: the real engine on
// the simulator, driven through the exported handle the way the GUI drives it. Every case runs
// in a child process of its own, which starts the engine, subscribes what the page subscribes,
// sets the record length through "RBW" (as the operator does: 100 Hz gives a 60 ms record,
// rounded down to 2^25 samples; 10 Hz the longest record, 2^26 samples), starts and waits for
// the page's second complete result, so that the figure covers a record's acquisition while
// the previous one is still held. Counters:
//   peak_MB        growth of the peak resident memory (VmHWM) over the resident memory before
//                  the engine was made;
//   record_MB      the record's own bytes (4 per real sample, 8 per complex one);
//   record_copies  peak_MB / record_MB: how many times over the record is held at the peak;
//   resident_after_MB  in the cases "2^25-then-defaults": the resident memory's growth once the
//                  record has gone back to the defaults' (three results later): what a large
//                  record leaves behind;
//   record_samples the record's transform size, from its length "T" and sample period "dT".
// The goal: a few copies of the record, under 1 GB at 2^25 samples on every page.
#include "childProcess.h"
#include "measureCore.h"
#include "processMemory.h"

#include <benchmark/benchmark.h>

#include "benchMain.h"

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace signalAnalyzer;
using Clock = std::chrono::steady_clock;

constexpr double kMiB = 1024.0 * 1024.0;

// What a page subscribes on channel 1; the first name is the result waited for.
struct Page
{
    const char *name;
    std::vector<const char *> orders;
    bool complexRecord;
};

const Page kSpectrum{"spectrum", {"spectrum", "peaks", "frequency", "amplitude", "progress"}, false};
const Page kSpectrumOscillogram{
    "spectrum+oscillogram",
    {"spectrum", "peaks", "frequency", "amplitude", "progress", "oscillogram", "variance"},
    false};
const Page kIq{"IQ",
               {"spectrumIQ", "peaks_IQ", "IQ_frequency", "IQ_amplitude", "IQ_RMS", "signal_I", "signal_Q",
                "IQ_variance", "progress"},
               true};
// The modulation page's default graphs: the AM, FM and PM waveforms with their depths and
// spectra, demodulated from the complex record.
const Page kModulation{"modulation",
                       {"spectrumAM", "spectrumFM", "spectrumPM", "AM", "FM", "PM", "AM_index",
                        "FM_deviation", "PM_deviation", "peaks_AM", "peaks_FM", "peaks_PM", "progress"},
                       true};

// Record lengths by "RBW": the defaults (10 kHz, 2^19 samples), 100 Hz (60 ms, 2^25 samples)
// and 10 Hz (the longest record, 2^26 samples).
constexpr double kDefaultRbw = 10000.0;
constexpr double kRbw2e25 = 100.0;
constexpr double kRbw2e26 = 10.0;

// The record's transform size: the power of two at or below its samples.
double transformSize(double samples)
{
    return samples >= 1.0 ? std::exp2(std::floor(std::log2(samples) + 1e-9)) : 0.0;
}

struct Figures
{
    double peakMiB = -1.0;
    double recordSamples = 0.0;
    double residentAfterMiB = -1.0;
};

// Polls the page's orders as the GUI's tick does until the first has given wanted complete
// results; false when they did not come in time.
bool waitForResults(std::vector<SubscriptionOrder> &orders, int wanted)
{
    int complete = 0;
    // A demodulated long record takes minutes for its spectra.
    const auto deadline = Clock::now() + std::chrono::minutes(8);
    while (complete < wanted && Clock::now() < deadline) {
        ParameterY y;
        if (orders.front().receive(y, 100) && y.size() > 0)
            ++complete;
        for (std::size_t i = 1; i < orders.size(); ++i) {
            ParameterY other;
            while (orders[i].receive(other, 0)) {
            }
        }
    }
    return complete == wanted;
}

// Within the child: the engine at the page's configuration, up to the second complete result;
// with thenRbw, the record is changed to that one's afterwards and the resident memory read
// after its third result.
Figures measure(const Page &page, double rbw, double thenRbw, const std::string &folder)
{
    const double before = residentBytes("VmRSS");
    Figures figures;
    {
        MeasureCore core;
        Options options;
        options.workingDirectory = folder + "/";
        options.dataDirectory = folder + "/";
        core.setOptions(options);
        core.simulate();
        core.updateSetting(1, "RBW", SettingState(rbw));
        std::vector<SubscriptionOrder> orders;
        for (const char *name : page.orders)
            orders.push_back(core.subscribeData(name, 1));
        core.start();
        const bool measured = waitForResults(orders, 2);
        figures.recordSamples = transformSize(core.getSetting(1, "T").getValue<SettingDouble>() /
                                              core.getSetting(1, "dT").getValue<SettingDouble>());
        if (measured)
            figures.peakMiB = residentGrowthMiB("VmHWM", before);
        if (measured && thenRbw > 0.0) {
            core.updateSetting(1, "RBW", SettingState(thenRbw));
            if (waitForResults(orders, 3))
                figures.residentAfterMiB = residentGrowthMiB("VmRSS", before);
        }
        core.stop();
        for (SubscriptionOrder &order : orders)
            core.unsubscribe(order);
    }
    return figures;
}

// One case in a child process of its own.
void BM_RecordMemory(benchmark::State &state, const Page *page, double rbw, double thenRbw)
{
    Figures figures;
    for (auto _ : state) {
        const char *failed =
            measureInChild("/tmp/rfc_record_memory_XXXXXX", figures,
                           [&](const std::string &folder) { return measure(*page, rbw, thenRbw, folder); });
        if (failed || figures.peakMiB < 0.0) {
            state.SkipWithError(failed ? failed : "the engine gave no two complete results");
            return;
        }
    }
    const double recordMiB = figures.recordSamples * (page->complexRecord ? 8.0 : 4.0) / kMiB;
    state.counters["peak_MB"] = figures.peakMiB;
    state.counters["record_MB"] = recordMiB;
    state.counters["record_copies"] = recordMiB > 0.0 ? figures.peakMiB / recordMiB : 0.0;
    state.counters["record_samples"] = figures.recordSamples;
    if (thenRbw > 0.0)
        state.counters["resident_after_MB"] = figures.residentAfterMiB;
}

void registerPage(const Page &page)
{
    const struct
    {
        const char *label;
        double rbw;
        double thenRbw;
    } records[] = {{"defaults", kDefaultRbw, 0.0},
                   {"2^25", kRbw2e25, 0.0},
                   {"2^26", kRbw2e26, 0.0},
                   {"2^25-then-defaults", kRbw2e25, kDefaultRbw}};
    for (const auto &record : records) {
        const std::string name = std::string("RecordMemory/") + page.name + "/" + record.label;
        benchmark::RegisterBenchmark(name.c_str(), BM_RecordMemory, &page, record.rbw, record.thenRbw)
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();
    }
}

} // namespace

int main(int argc, char **argv)
{
    registerPage(kSpectrum);
    registerPage(kSpectrumOscillogram);
    registerPage(kIq);
    registerPage(kModulation);
    return runBenchmarks(argc, argv);
}
