// The calibration and options roads through the exported handle on the
// simulator, called the way the GUI calls them: refused tables, tables kept per
// channel over a new engine object on both configuration orders, a stored file
// with a bad point, display units changed while measuring, and the first
// instrument call right after simulate().

#include "measureCore.h"

#include "e2etestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#include "calibrationTable.h"
#include "exceptions.h"
#include "options.h"

namespace signalAnalyzer {
namespace {

using namespace std::chrono_literals;
using namespace e2e;
namespace fs = std::filesystem;

// A working folder with "logs" beside it, removed afterwards.
class EngineCalibrationRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("rfc_e2e_calroad_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "work");
        fs::create_directories(root / "logs");
        options.workingDirectory = (root / "work").string() + "/";
        options.dataDirectory = (root / "data").string() + "/";
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Configured as the GUI does it: options first, or right after simulate().
    void configure(MeasureCore &core, bool optionsFirst) const
    {
        if (optionsFirst)
            core.setOptions(options);
        core.simulate();
        if (!optionsFirst)
            core.setOptions(options);
        // Channel 2's sine on the 58 MHz of the span as well.
        core.updateSetting(2, "sim_F", SettingState(5.8e7));
    }

    // Peak level of the last of a few spectra of channels 1 and 2.
    static std::vector<float> peakLevels(MeasureCore &core)
    {
        std::vector<SubscriptionOrder> orders = {core.subscribeData("spectrum", 1),
                                                 core.subscribeData("spectrum", 2)};
        core.start();
        std::vector<float> levels;
        for (const SubscriptionOrder &order : orders) {
            const std::vector<ParameterY> spectra = collectSpectra(order, 3, wait(10s));
            levels.push_back(spectra.empty() ? std::nanf("") : peakOf(spectra.back()).level);
        }
        core.stop();
        for (SubscriptionOrder &order : orders)
            core.unsubscribe(order);
        return levels;
    }

    static CalibrationTable flatTable(int channel, double db)
    {
        CalibrationTable table(channel);
        table.setPoints({{1e6, db}, {1e9, db}});
        return table;
    }

    std::string readLog() const
    {
        std::ifstream in(root / "logs" / "instruments.log");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path root;
    Options options;
};

// Each refused table throws at once, stores nothing, and the engine measures
// and starts again.
TEST_F(EngineCalibrationRoad, RefusedTablesThrowAndTheEngineKeepsMeasuring)
{
    MeasureCore core;
    configure(core, true);
    ASSERT_EQ(core.channelCount(), 4);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char *label;
        CalibrationTable table;
        const char *named; // part of the error text
    };
    const std::vector<Case> cases = {
        {"channel the configuration lacks", flatTable(5, 1.0), "channel 5"},
        {"S-parameter channel code", flatTable((1 << 16) | (2 << 8) | 0xFF, 1.0), "channel 66303"},
        {"25 dB point", flatTable(1, 25.0), "25 dB"},
        {"NaN point", flatTable(1, nan), "nan dB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        try {
            core.saveCalibrations(c.table);
            ADD_FAILURE() << "accepted";
        } catch (const InvParameterException &e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(core.getCalibrations(1).points().empty());
    EXPECT_TRUE(core.isOk());
    for (int round = 0; round < 2; ++round) {
        const std::vector<float> levels = peakLevels(core);
        EXPECT_FALSE(std::isnan(levels[0])) << "round " << round;
    }
}

// Tables of channels 1 and 2 of the one digitizer survive a new engine object,
// each with its own values and correction, whichever configuration order the
// GUI uses.
TEST_F(EngineCalibrationRoad, TablesOfTwoChannelsSurviveANewEngine)
{
    std::vector<float> plain;
    {
        MeasureCore core;
        configure(core, true);
        plain = peakLevels(core);
        ASSERT_FALSE(std::isnan(plain[0]));
        ASSERT_FALSE(std::isnan(plain[1]));
        core.saveCalibrations(flatTable(1, 6.0));
        core.saveCalibrations(flatTable(2, -3.0));
        EXPECT_DOUBLE_EQ(core.getCalibrations(2).points().front().value, -3.0);
    }
    for (const bool optionsFirst : {true, false}) {
        SCOPED_TRACE(optionsFirst ? "options before simulate" : "options after simulate");
        MeasureCore core;
        configure(core, optionsFirst);
        const CalibrationTable one = core.getCalibrations(1);
        const CalibrationTable two = core.getCalibrations(2);
        ASSERT_EQ(one.points().size(), 2u);
        ASSERT_EQ(two.points().size(), 2u);
        EXPECT_DOUBLE_EQ(one.points().front().value, 6.0);
        EXPECT_DOUBLE_EQ(two.points().front().value, -3.0);
        const std::vector<float> corrected = peakLevels(core);
        EXPECT_NEAR(corrected[0] - plain[0], 6.0, 0.3);
        EXPECT_NEAR(corrected[1] - plain[1], -3.0, 0.3);
    }
}

// A stored table file with a point out of bounds is skipped with its file and
// line in the engine log; the engine measures, uncorrected on that channel.
TEST_F(EngineCalibrationRoad, StoredFileWithABadPointIsSkipped)
{
    std::vector<float> plain;
    {
        MeasureCore core;
        configure(core, true);
        plain = peakLevels(core);
        core.saveCalibrations(flatTable(1, 6.0));
        ASSERT_EQ(core.getCalibrations(1).points().size(), 2u);
    }
    // The catalogue's pairs: the first channel's key is the bare identity.
    std::ifstream catalogue(root / "work" / "calibrations.txt");
    std::string key, file;
    ASSERT_TRUE(std::getline(catalogue, key) && std::getline(catalogue, file));
    std::ofstream((root / "work" / file).string(), std::ios::app) << "2000\t25\n";

    MeasureCore core;
    configure(core, true);
    EXPECT_TRUE(core.getCalibrations(1).points().empty());
    const std::vector<float> levels = peakLevels(core);
    EXPECT_NEAR(levels[0], plain[0], 0.3);
    EXPECT_TRUE(core.isOk());
    const std::string log = readLog();
    EXPECT_NE(log.find(file), std::string::npos) << log;
    EXPECT_NE(log.find("line 5: 2000\t25"), std::string::npos) << log;
}

// Stored tables the engine refuses or reads in part reach the caller through the
// public API, each once, naming its file and channel.
TEST_F(EngineCalibrationRoad, RefusedAndCutStoredTablesAreToldThroughTheApi)
{
    {
        MeasureCore core;
        configure(core, true);
        core.saveCalibrations(flatTable(1, 6.0));
        core.saveCalibrations(flatTable(2, 3.0));
        ASSERT_EQ(core.getCalibrations(2).points().size(), 2u);
        EXPECT_TRUE(core.calibrationProblems().empty());
    }
    std::ifstream catalogue(root / "work" / "calibrations.txt");
    std::string key1, file1, key2, file2;
    ASSERT_TRUE(std::getline(catalogue, key1) && std::getline(catalogue, file1) &&
                std::getline(catalogue, key2) && std::getline(catalogue, file2));
    const bool firstIsChannel1 = key1.find('\t') == std::string::npos;
    const std::string channel1File = (root / "work" / (firstIsChannel1 ? file1 : file2)).string();
    const std::string channel2File = (root / "work" / (firstIsChannel1 ? file2 : file1)).string();
    std::ofstream(channel1File, std::ios::app) << "2000\t25\n";
    std::ofstream(channel2File, std::ios::app) << "3000\t1.";

    MeasureCore core;
    configure(core, true);
    std::vector<CalibrationProblem> problems;
    for (int i = 0; i < 50 && problems.size() < 2; ++i) {
        const std::vector<CalibrationProblem> more = core.calibrationProblems();
        problems.insert(problems.end(), more.begin(), more.end());
        if (problems.size() < 2)
            std::this_thread::sleep_for(100ms);
    }
    ASSERT_EQ(problems.size(), 2u);
    std::sort(problems.begin(), problems.end(),
              [](const CalibrationProblem &a, const CalibrationProblem &b) { return a.channel < b.channel; });
    EXPECT_EQ(problems[0].kind, CalibrationProblem::Kind::TableBadPoint);
    EXPECT_EQ(problems[0].channel, 1);
    EXPECT_EQ(problems[0].file, channel1File);
    EXPECT_EQ(problems[1].kind, CalibrationProblem::Kind::TableCut);
    EXPECT_EQ(problems[1].channel, 2);
    EXPECT_EQ(problems[1].file, channel2File);
    EXPECT_TRUE(core.calibrationProblems().empty());
    // The cut table keeps its whole points; the cut one is not used.
    EXPECT_EQ(core.getCalibrations(2).points().size(), 2u);
    EXPECT_TRUE(core.getCalibrations(1).points().empty());
}

// Whether every bin of a spectrum is a power in watts (none negative, peak of
// a tone near 0 dBm) rather than in dBm.
bool inWatts(const ParameterY &s)
{
    float low = s.buffer()[0];
    for (unsigned i = 0; i < s.size(); ++i)
        low = std::min(low, s.buffer()[i]);
    return low >= 0.0f && peakOf(s).level < 0.1f;
}

// Display units set while measuring show in the next results and in the
// catalogue row; set right after stop() they hold at the next start.
TEST_F(EngineCalibrationRoad, PowerUnitSetWhileMeasuringShowsInTheNextResults)
{
    MeasureCore core;
    configure(core, true);
    SubscriptionOrder spectrum = core.subscribeData("spectrum", 1);
    core.start();
    ParameterY s;
    ASSERT_TRUE(receiveTrace(spectrum, s, 10s));
    ASSERT_FALSE(inWatts(s));
    const float dbm = peakOf(s).level;

    Options watts = options;
    watts.powerUnit = PowerUnit::watt;
    core.setOptions(watts);
    EXPECT_EQ(core.parameterInfo("spectrum").unitY(), "W");
    bool switched = false;
    const auto deadline = Clock::now() + wait(10s);
    while (!switched && Clock::now() < deadline)
        switched = receiveTrace(spectrum, s, 1s) && inWatts(s);
    ASSERT_TRUE(switched);
    for (const ParameterY &later : collectSpectra(spectrum, 3, wait(10s)))
        EXPECT_TRUE(inWatts(later));
    EXPECT_NEAR(peakOf(s).level, std::pow(10.0, dbm / 10.0 - 3.0), 0.1 * std::pow(10.0, dbm / 10.0 - 3.0));
    core.stop();

    // Back to dBm right after the stop: the next start measures in dBm.
    core.setOptions(options);
    core.start();
    const std::vector<ParameterY> after = collectSpectra(spectrum, 3, wait(10s));
    core.stop();
    ASSERT_FALSE(after.empty());
    EXPECT_FALSE(inWatts(after.back()));
    EXPECT_EQ(core.parameterInfo("spectrum").unitY(), "dBm");
}

// The settings the instruments give in the display units read back in the units just
// set, with the range of that unit, while measuring and while stopped.
TEST_F(EngineCalibrationRoad, SettingsInDisplayUnitsFollowAUnitChange)
{
    MeasureCore core;
    configure(core, true);
    const struct
    {
        PowerUnit power;
        PhaseUnit phase;
        const char *powerUnit, *phaseUnit;
        double thresholdHigh;
    } cases[] = {
        {PowerUnit::watt, PhaseUnit::degree, "W", "degree", 10.0},
        {PowerUnit::volt, PhaseUnit::radian, "V", "rad", 10.0},
        {PowerUnit::dBm, PhaseUnit::degree180, "dBm", "degree", 100.0},
    };
    for (const bool measuring : {true, false}) {
        if (measuring)
            core.start();
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.powerUnit) + (measuring ? ", measuring" : ", stopped"));
            Options changed = options;
            changed.powerUnit = c.power;
            changed.phaseUnit = c.phase;
            core.setOptions(changed);
            EXPECT_EQ(core.getSetting(1, "peak_threshold").get<SettingDouble>()->unit(), c.powerUnit);
            // A ratio of levels in every unit.
            EXPECT_EQ(core.getSetting(1, "peak_excurse").get<SettingDouble>()->unit(), "dB");
            EXPECT_EQ(core.getSetting(1, "peak_threshold").get<SettingDouble>()->high(), c.thresholdHigh);
            EXPECT_EQ(core.getSetting(1, "PM_ref_level").get<SettingDouble>()->unit(), c.phaseUnit);
        }
        core.stop();
    }
}

// A table over 10..100 MHz corrects the 58 MHz tone of channel 1 by its -10 dB
// whatever the span: narrow spans around the tone, and wide ones whose centre lies
// beyond the table's last point. The amplitude and power of the channel follow.
TEST_F(EngineCalibrationRoad, TableCorrectsTheToneOnEverySpan)
{
    MeasureCore core;
    configure(core, true);
    const struct
    {
        const char *label;
        double f0, f1;
    } spans[] = {
        {"1 kHz..250 MHz", 1e3, 250e6}, {"1 kHz..200 MHz", 1e3, 200e6}, {"1 kHz..120 MHz", 1e3, 120e6},
        {"8..108 MHz", 8e6, 108e6},     {"50..66 MHz", 50e6, 66e6},
    };
    struct Levels
    {
        float spectrum, amplitude, power;
    };
    const auto measure = [&core](double f0, double f1) {
        core.updateSetting(1, "F0", SettingState(f0));
        core.updateSetting(1, "F1", SettingState(f1));
        SubscriptionOrder spectrum = core.subscribeData("spectrum", 1);
        SubscriptionOrder amplitude = core.subscribeData("amplitude", 1);
        SubscriptionOrder power = core.subscribeData("power", 1);
        core.start();
        const std::vector<ParameterY> spectra = collectSpectra(spectrum, 3, wait(10s));
        Levels levels{spectra.empty() ? std::nanf("") : peakOf(spectra.back()).level,
                      settledValue(amplitude, 10s), settledValue(power, 10s)};
        core.stop();
        for (SubscriptionOrder *order : {&spectrum, &amplitude, &power})
            core.unsubscribe(*order);
        return levels;
    };
    std::vector<Levels> plain;
    for (const auto &span : spans)
        plain.push_back(measure(span.f0, span.f1));

    CalibrationTable table(1);
    for (int mhz = 10; mhz <= 100; mhz += 10)
        table.addPoint({mhz * 1e6, -10.0});
    core.saveCalibrations(table);
    for (std::size_t i = 0; i < std::size(spans); ++i) {
        SCOPED_TRACE(spans[i].label);
        const Levels corrected = measure(spans[i].f0, spans[i].f1);
        ASSERT_FALSE(std::isnan(plain[i].spectrum));
        EXPECT_NEAR(corrected.spectrum - plain[i].spectrum, -10.0, 0.3);
        EXPECT_NEAR(corrected.amplitude - plain[i].amplitude, -10.0, 0.3);
        EXPECT_NEAR(corrected.power - plain[i].power, -10.0, 0.5);
    }
}

// The first instrument request straight after simulate() waits for the
// instruments' readiness instead of failing at once.
TEST(EngineFirstCalls, RequestsRightAfterSimulateWaitForReadiness)
{
    const std::string fixture =
        std::string(RFC_TEST_SOURCE_DIR) + "/modules/instruments/touchstone/fixtures/oneport.s1p";
    const std::vector<std::pair<const char *, std::function<void(MeasureCore &)>>> calls = {
        {"reference file",
         [&](MeasureCore &core) { EXPECT_TRUE(core.setCalibrationReferenceFile(1, "open", fixture)); }},
        {"missing reference file",
         [&](MeasureCore &core) {
             EXPECT_FALSE(core.setCalibrationReferenceFile(1, "short", fixture + ".missing"));
         }},
        {"full span", [](MeasureCore &core) { core.fullSpan(); }},
        {"self-test", [](MeasureCore &core) { EXPECT_TRUE(core.selftest()); }},
    };
    for (const auto &[label, call] : calls) {
        SCOPED_TRACE(label);
        MeasureCore core;
        core.simulate();
        EXPECT_NO_THROW(call(core));
        EXPECT_TRUE(core.isOk());
    }
}

} // namespace
} // namespace signalAnalyzer
