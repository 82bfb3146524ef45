// Preset pressed on the main window's phase-noise page: the engine takes its own settings, and
// the page goes on measuring phase noise with a window it offers (its window box shows it) at the
// resolution its offsets need.
#include "mainwindowroad.h"
#include "qtwaits.h"

#include "app/screencollection.h"
#include "base/icontentwidget.h"
#include "controls/comboboxsetting.h"
#include "controls/phase_noise_settings.h"
#include "engine/instrumentmodel.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Opens the main window on its phase-noise page, measuring, and finds the window box and the
// Preset button for the test.
class PhaseNoisePresetWindowTest : public MainWindowRoad
{
protected:
    void SetUp() override
    {
        MainWindowRoad::SetUp();
        window = std::make_unique<MainWindow>();
        ASSERT_TRUE(openedOnTheSimulator(*window));
        ASSERT_TRUE(show(*window, PhaseNoiseContent));
        ASSERT_TRUE(runs(*window));
        model = window->collection().model();
        // The box is found by the parameter name the model has for it, not by its place or its
        // translated label.
        for (auto *combo : window->collection()
                               .page(PhaseNoiseContent)
                               ->settingsWidget()
                               ->findChildren<ComboBoxSetting *>())
            if (model->getName(combo) == QLatin1String("window"))
                windowBox = combo;
        ASSERT_NE(windowBox, nullptr);
        preset = presetButton(*window);
        ASSERT_NE(preset, nullptr);
    }
    // GoogleTest calls this even when an ASSERT in SetUp failed, so the window may be only partly
    // prepared.
    void TearDown() override { closeWindow(window); }

    // Asks the engine and not an editor, so a box showing a stale value cannot hide a lost
    // setting.
    double engineValue(const char *name) const { return model->info(name)->state().doubleValue; }

    std::unique_ptr<MainWindow> window;
    // These three pointers belong to the window and are good only until closeWindow.
    InstrumentModel *model = nullptr;
    ComboBoxSetting *windowBox = nullptr;
    QPushButton *preset = nullptr;
};

TEST_F(PhaseNoisePresetWindowTest, PresetKeepsThePagesWindowAndResolution)
{
    // Read before the click, as the value that the preset has to leave in force.
    const double rbw = engineValue("RBW");
    ASSERT_EQ(windowBox->currentText(), QStringLiteral("Blackman-Nuttall"));

    QTest::mouseClick(preset, Qt::LeftButton);
    ASSERT_TRUE(testsupport::settingsWritten(*model));
    // Read anew at each poll, because the engine's window may still change while the test waits.
    const auto engineWindow = [&] { return model->info("window")->state().longValue; };
    const auto shown = [&] {
        // Without a selection currentData() is invalid and converts to 0, which could pass for a
        // window numbered 0; hence the index check first.
        return windowBox->currentIndex() >= 0 && windowBox->currentData().toLongLong() == engineWindow();
    };
    EXPECT_TRUE(testsupport::processEventsUntil(shown, testsupport::scaledMs(5000)))
        << "the window box shows '" << windowBox->currentText().toStdString() << "' for the engine's window "
        << engineWindow();
    EXPECT_TRUE(PhaseNoiseSettings::offersWindow(engineWindow()));
    EXPECT_DOUBLE_EQ(engineValue("RBW"), rbw);
}

} // namespace
