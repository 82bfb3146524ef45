// What the operator reads of the simulated signal on the main window, measured by the real
// engine: the tone of records shorter than the period of its AM, and the modulation frequency
// of FM on the modulation page, each against what the signal is made of.
#include "mainwindowroad.h"
#include "qtwaits.h"

#include "base/levelunits.h"
#include "controls/comboboxsetting.h"
#include "engine/parametersmodel.h"
#include "pages/grid_view.h"
#include "pages/panorama_view.h"
#include "pages/parameters_table.h"
#include "plots/plotmodel.h"

#include <QComboBox>
#include <QSignalSpy>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int measureTimeoutMs = 120000;

// The simulator's default signal on channel 1: a carrier of 0.5 V into 50 ohm (+3.979 dBm) at
// 58 MHz, AM of 20 % at 10 kHz. A record meets the envelope 1 + m cos(phi) at the phase phi
// of its start, so the tone's power is the carrier's times (1 + m cos phi)^2 around the
// record's middle, and over phases drawn uniformly it is the carrier's times 1 + m^2 / 2.
const double carrierDbm = 10.0 * std::log10(0.5 * 0.5 / 2.0 / 50.0 / 1e-3);
constexpr double depth = 0.2;
const double meanToneDbm = carrierDbm + 10.0 * std::log10(1.0 + depth * depth / 2.0);

class SignalReadingsWindowTest : public MainWindowRoad
{
protected:
    void SetUp() override
    {
        MainWindowRoad::SetUp();
        Options options = load_from_cache();
        options.power_unit = 0; // dBm
        save_to_cache(options);
        window = std::make_unique<MainWindow>();
        ASSERT_TRUE(openedOnTheSimulator(*window));
        ASSERT_TRUE(runs(*window));
        model = window->collection().model();
    }
    void TearDown() override
    {
        if (window)
            window->close();
        window.reset();
        runDeferredDeletes();
    }

    GridView *grid(ContentWidgetType type) const
    {
        IContentWidget *page = window->collection().page(type);
        return page ? static_cast<GridView *>(page->widget()) : nullptr;
    }
    QComboBox *sideBarBox(ContentWidgetType type, const char *key) const
    {
        for (auto *combo :
             window->collection().page(type)->settingsWidget()->findChildren<ComboBoxSetting *>())
            if (model->getName(combo) == QLatin1String(key))
                return combo;
        return nullptr;
    }
    // The trace hold of the page's side bar, as the operator picks it.
    bool chooseHold(ContentWidgetType type, const char *hold) const
    {
        for (auto *combo : window->collection().page(type)->settingsWidget()->findChildren<QComboBox *>()) {
            const int index = combo->findData(QString::fromLatin1(hold));
            if (index >= 0) {
                combo->setCurrentIndex(index);
                return true;
            }
        }
        return false;
    }
    // The next readings of one row of a results line: a reading counts when its value changed.
    static std::vector<double> readings(const ParametersModel *results, const char *name, std::size_t count)
    {
        std::vector<double> got;
        double last = std::nan("");
        testsupport::processEventsUntil(
            [&] {
                for (const ParametersModel::Param &p : results->parameters()) {
                    if (p.name != name || p.text.isEmpty() || p.withdrawn || p.value == last)
                        continue;
                    last = p.value;
                    got.push_back(p.value);
                }
                return got.size() >= count;
            },
            measureTimeoutMs);
        return got;
    }

    std::unique_ptr<MainWindow> window;
    InstrumentModel *model = nullptr;
};

double meanPowerDbm(const std::vector<double> &dbm)
{
    double sum = 0.0;
    for (double level : dbm)
        sum += std::pow(10.0, level / 10.0);
    return 10.0 * std::log10(sum / static_cast<double>(dbm.size()));
}

// At a resolution of 100 kHz a record lasts some 16 us, a sixth of the AM's 100 us period. Every
// record met the modulation within 3 samples of the same crest: the tone read 4.79 dBm, 0.8 dB
// high and steady (40 readings within 0.005 dB). Each record meets it where a real signal
// would now: the readings scatter over the envelope, their mean power is the tone's, and so is
// their Avg hold.
TEST_F(SignalReadingsWindowTest, AShortRecordsToneScattersAboutItsLevelAndAveragesToIt)
{
    DoubleSpinBoxSetting *rbw = editorOf(*window, SpectrumContent, "RBW");
    ASSERT_NE(rbw, nullptr);
    typeInto(rbw, QStringLiteral("100 kHz"));
    ASSERT_TRUE(testsupport::settingsWritten(*model));
    ASSERT_DOUBLE_EQ(engineValue(*window, "RBW"), 1e5);
    auto *spectrum = dynamic_cast<PanoramaView *>(grid(SpectrumContent)->getWidget(SpectrumPanoramaGrid));
    ASSERT_NE(spectrum, nullptr);
    const ParametersModel *results = spectrum->parametersTable()->model();

    const std::vector<double> tone = readings(results, "amplitude", 100);
    ASSERT_EQ(tone.size(), 100u);
    const auto [lowest, highest] = std::minmax_element(tone.begin(), tone.end());
    // The envelope reaches 1.2 and 0.8 of the carrier (+1.6 and -1.9 dB); a record's window
    // averages it over a sixth of the period.
    EXPECT_GT(*highest - *lowest, 1.5) << "readings from " << *lowest << " to " << *highest << " dBm";
    EXPECT_GT(*highest, carrierDbm + 0.8);
    EXPECT_LT(*lowest, carrierDbm - 0.8);
    // A reading's power spreads by 0.28 of its mean: the mean of 100 readings lies within
    // 0.12 dB of the tone's mean power at one standard error, 0.6 dB at five.
    EXPECT_NEAR(meanPowerDbm(tone), meanToneDbm, 0.6);

    ASSERT_TRUE(chooseHold(SpectrumContent, "AvgHold"));
    ASSERT_TRUE(testsupport::settingsWritten(*model));
    // The hold weighs each record by a tenth: its readings wander by 0.28 dB about the tone's
    // mean power and keep a record's weight for some ten readings. After 40 readings to settle,
    // the mean of 100 lies within 0.125 dB of it at one standard error, 0.5 dB at four.
    std::vector<double> held = readings(results, "amplitude", 140);
    ASSERT_EQ(held.size(), 140u);
    held.erase(held.begin(), held.begin() + 40);
    EXPECT_NEAR(meanPowerDbm(held), meanToneDbm, 0.5) << "Avg hold";
    ASSERT_TRUE(chooseHold(SpectrumContent, "Sample"));
}

// The FM spectrum reads the modulation frequency between its bins (1907 Hz apart at the
// default resolution). The parabola through the peak bin and its neighbours took the bins'
// power to an exponent twice the one in which the Blackman lobe is a parabola: 10 kHz read
// 9.989 kHz, 0.006 bin low, with or without noise. It reads within a hertz now.
TEST_F(SignalReadingsWindowTest, TheFmSpectrumReadsTheModulationFrequencyWithinAHertz)
{
    ASSERT_TRUE(show(*window, ModulationContent) && runs(*window));
    QComboBox *shape = sideBarBox(ModulationContent, "sim_shape");
    ASSERT_NE(shape, nullptr);
    shape->setCurrentIndex(shape->findText(QStringLiteral("FM")));
    ASSERT_TRUE(testsupport::settingsWritten(*model));
    const double modulation = engineValue(*window, "sim_Fmodulation");
    ASSERT_EQ(modulation, 1e4);
    GridView *page = grid(ModulationContent);
    page->onAddGridWidgetClicked(FmSignalSpectrumGrid);
    auto *fmSpectrum = dynamic_cast<PanoramaView *>(page->getWidget(FmSignalSpectrumGrid));
    ASSERT_NE(fmSpectrum, nullptr);
    ASSERT_TRUE(runs(*window));
    const std::vector<double> read = readings(fmSpectrum->parametersTable()->model(), "FMfrequency", 2);
    ASSERT_FALSE(read.empty());
    for (double frequency : read)
        EXPECT_NEAR(frequency, modulation, 1.0);
}

} // namespace
