/*
 * Tests the calibration settings panel against the simulator model: cable files per channel, the
 * defaults preset, frequency limits, statistics and the file dialogs. A panel subclass answers the
 * dialogs from plain fields and records what it was asked, so a slot runs to its end without a
 * user. Fixture tests get a fresh panel each, set to the first channel. The language and the
 * cached options outlive a panel, so the tests that change them set them again at their end.
 */
#include "simulatormodel.h"

#include "base/applicationoptions.h"
#include "base/customtablewidget.h"
#include "base/translationloader.h"
#include "calibration/calibrationchannelselectioncombobox.h"
#include "calibration/calibrationchannelselectionmodel.h"
#include "calibration/calibrationpanelsettingswidget.h"
#include "controls/doublespinbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <utility>

using testsupport::simulatorModel;

namespace {

// Dialogs answered by the test.
class ScriptedPanel : public CalibrationPanelSettingsWidget
{
public:
    ScriptedPanel() : CalibrationPanelSettingsWidget(CalibrationType::Calibration) {}

    // Left empty, an answer stands for a cancelled dialog.
    QString cableAnswer;
    QString fileAnswer;
    // Mutable because the overridden dialog methods are const, yet have to record their calls.
    mutable QString lastStartPath;
    mutable QStringList opened;

protected:
    QString chooseCableFile(const QString &) const override { return cableAnswer; }
    QString chooseFile(const QString &, const QString &startPath, const QString &, bool) const override
    {
        lastStartPath = startPath;
        return fileAnswer;
    }
    void openLocalFile(const QString &path) const override { opened << path; }

public:
    // Channel ranges as scripted, once any is given; otherwise the engine's.
    std::map<int, std::pair<double, double>> ranges;

protected:
    bool channelFrequencyRange(int channel, double &low, double &high) const override
    {
        // An empty map hands over to the base class. Once the map has entries, a channel missing
        // from it counts as one of unknown range: the result is false and low and high are left
        // untouched.
        if (ranges.empty())
            return CalibrationPanelSettingsWidget::channelFrequencyRange(channel, low, high);
        const auto found = ranges.find(channel);
        if (found == ranges.end())
            return false;
        low = found->second.first;
        high = found->second.second;
        return true;
    }
};

// The order in SetUp matters: the channel list is refreshed after the model is attached and before
// an index is selected, since selecting needs the entries to be there. Index 0 is channel 1 in the
// settings and in the stored cable files.
class SettingsPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        simulatorModel().onSetActiveChannel(0);
        panel.setModel(&simulatorModel());
        panel.channelModel()->onUpdateModel();
        panel.channelSelector()->setCurrentIndex(0);
    }

    ScriptedPanel panel;
};

// The scripted answer is never set here, so the dialog returns an empty path. The signal must go
// out all the same, and the status becomes Busy rather than Error.
TEST_F(SettingsPanelTest, CancelledCableDialogStillAsksWithAnEmptyPath)
{
    QSignalSpy chosen(&panel, &CalibrationPanelSettingsWidget::cableCalibrDataFileChosen);
    panel.onSelectCableFileClicked();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_TRUE(chosen.at(0).at(0).toString().isEmpty());
    EXPECT_EQ(panel.statusOf(panel.cableStatusLabel()), CalibrationPanelSettingsWidget::Busy);
}

TEST_F(SettingsPanelTest, CableFilePerCalibrationChannelIsLoadedOnSwitch)
{
    QSignalSpy chosen(&panel, &CalibrationPanelSettingsWidget::cableCalibrDataFileChosen);
    QSignalSpy reset(&panel, &CalibrationPanelSettingsWidget::resetCableCalibrDataFile);
    // The field shows only the file name, while the full path is stored under the current channel,
    // here 1 for selector index 0.
    panel.onCableDataFileSet("/data/cable1.txt", true);
    EXPECT_EQ(panel.cableFileField()->text(), "cable1.txt");
    EXPECT_EQ(panel.storedCableFile(1), "/data/cable1.txt");
    EXPECT_EQ(panel.statusOf(panel.cableStatusLabel()), CalibrationPanelSettingsWidget::Ok);

    // A channel without a file: error state "not set", and the calibrator forgets the old file.
    panel.channelSelector()->setCurrentIndex(1);
    EXPECT_EQ(panel.statusOf(panel.cableStatusLabel()), CalibrationPanelSettingsWidget::Error);
    EXPECT_EQ(panel.cableStatusLabel()->toolTip(), "Calibration data's not set");
    EXPECT_TRUE(panel.cableFileField()->text().isEmpty());
    EXPECT_EQ(reset.count(), 1);

    // Back on channel 1 the stored file is shown and loaded into the calibrator again.
    panel.channelSelector()->setCurrentIndex(0);
    EXPECT_EQ(panel.cableFileField()->text(), "cable1.txt");
    // The single request comes from the switch back: neither setting the file nor moving to a
    // channel without one emits this signal.
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), "/data/cable1.txt");

    // "Clear" keeps the channel's entry.
    panel.onResetCableFileClicked();
    // Cleared is a Warning, unlike the Error of a channel that never had a file, and the stored
    // path survives it.
    EXPECT_EQ(panel.statusOf(panel.cableStatusLabel()), CalibrationPanelSettingsWidget::Warning);
    EXPECT_EQ(panel.storedCableFile(1), "/data/cable1.txt");
    EXPECT_EQ(panel.getCalibrationSettings().channel, 1);
    panel.channelSelector()->setCurrentIndex(2);
    EXPECT_EQ(panel.getCalibrationSettings().channel, 3) << "the selector's channel plus 1";
}

TEST_F(SettingsPanelTest, PresetKeepsThePanelsTextsAndUncheckingUnlocksEditors)
{
    panel.onCableDataFileSet("/data/cable.txt", true);
    panel.onGeneratorChosen("SIM::RSSMB::1", true);
    // Unchecked first so that the next call is a real change: setChecked(true) on a checked box
    // emits nothing, and the preset would not be applied again.
    panel.useDefaultsBox()->setChecked(false);
    panel.useDefaultsBox()->setChecked(true);
    const CalibrationSettings s = panel.getCalibrationSettings();
    // File and instrument come from the panel and must survive the preset, whereas the span is
    // taken from it.
    EXPECT_EQ(s.cableCalibrationFile, "/data/cable.txt");
    EXPECT_EQ(s.referenceInstrument, "SIM::RSSMB::1");
    EXPECT_EQ(s.span, CalibrationSettings::calibrationSettingsSim.span);
    panel.onShowCableFileClicked();
    EXPECT_EQ(panel.opened, QStringList{"/data/cable.txt"});

    panel.onGeneratorChosen(QString(), false);
    EXPECT_TRUE(panel.referenceField()->text().isEmpty());
    EXPECT_EQ(panel.statusOf(panel.generatorStatusLabel()), CalibrationPanelSettingsWidget::Error);
}

// The simulator's digitizer tunes from about 1 kHz to 250 MHz: the preset's 10 MHz to 10 GHz
// is cut to that and the cut is shown; typed values stay inside it; the preset itself stays.
TEST_F(SettingsPanelTest, RangeIsLimitedToTheChannelAndTheLimitShown)
{
    // Copied after SetUp has selected a channel, so a limit written into the shared preset at that
    // point would show up below.
    const CalibrationSettings preset = CalibrationSettings::calibrationSettingsSim;
    CalibrationSettings s = panel.getCalibrationSettings();
    // 10 MHz lies inside the channel's range and is kept; 10 GHz does not and ends up just under
    // 250 MHz.
    EXPECT_DOUBLE_EQ(s.startFrequency, preset.startFrequency);
    EXPECT_GT(s.stopFrequency, 2.4e8);
    EXPECT_LE(s.stopFrequency, 2.5e8);
    EXPECT_DOUBLE_EQ(preset.stopFrequency, 10e9) << "the preset itself is not changed";
    // The panel is never shown, so the note's own hidden flag is tested instead of isVisible().
    ASSERT_FALSE(panel.rangeNote()->isHidden()) << "shown when the folder is open";
    EXPECT_TRUE(panel.rangeNote()->text().contains("MHz")) << panel.rangeNote()->text().toStdString();

    auto *stop = panel.findChild<DoubleSpinBox *>("stopFrequency");
    auto *start = panel.findChild<DoubleSpinBox *>("startFrequency");
    ASSERT_TRUE(stop && start);
    panel.useDefaultsBox()->setChecked(false);
    // 1 GHz is above the limit and comes back as the channel's stop; 1 Hz is raised to at least 1
    // kHz.
    EXPECT_DOUBLE_EQ(stop->valueFromText("1 GHz"), s.stopFrequency) << "typed values are held to the range";
    EXPECT_GE(start->valueFromText("1 Hz"), 1000.0);
}

TEST_F(SettingsPanelTest, ChannelSwitchTakesEachChannelsRange)
{
    // Keys are channel numbers, one more than the selector index used in the steps: index 0 gets 1
    // kHz to 100 MHz, index 1 gets 5 MHz to 20 GHz, and index 2 has no entry. On index 1 the
    // preset fits uncut, yet the note is still expected, because the range is known.
    panel.ranges = {{1, {1e3, 100e6}}, {2, {5e6, 20e9}}};
    struct Step
    {
        int index;
        bool defaults;
        double start, stop;
        bool noteShown;
    } steps[] = {
        {1, true, 10e6, 10e9, true},
        {0, true, 10e6, 100e6, true},
        // A wider channel gets the preset's stop back.
        {1, true, 10e6, 10e9, true},
        // Without the defaults the typed values are only held to the range.
        {0, false, 10e6, 100e6, true},
        // A channel of unknown range leaves everything open.
        {2, false, 10e6, 100e6, false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.index);
        // The box is set before the switch, so the switch itself runs in that mode. In the fourth
        // step the stop is still 10 GHz when the defaults go off, and moving to index 0 then cuts
        // it to 100 MHz.
        panel.useDefaultsBox()->setChecked(step.defaults);
        panel.channelSelector()->setCurrentIndex(step.index);
        const CalibrationSettings s = panel.getCalibrationSettings();
        EXPECT_DOUBLE_EQ(s.startFrequency, step.start);
        EXPECT_DOUBLE_EQ(s.stopFrequency, step.stop);
        EXPECT_EQ(!panel.rangeNote()->isHidden(), step.noteShown);
    }
    auto *stop = panel.findChild<DoubleSpinBox *>("stopFrequency");
    // The last step left the panel on index 2, so neither the 100 MHz nor the 20 GHz limit may
    // linger.
    EXPECT_DOUBLE_EQ(stop->valueFromText("50 GHz"), 50e9) << "no limit on a channel of unknown range";
}

TEST_F(SettingsPanelTest, StatisticsAndExactNavigation)
{
    struct Row
    {
        double frequency;
        double value;
    } rows[] = {{9e3, 0.5}, {2995.009e6, 1.25}, {5e6, -0.75}, {10e6, 1.25}};
    // A run has to be started before its steps are passed in. The average is (0.5 + 1.25 - 0.75 +
    // 1.25) / 4 = 0.5625, shown as 0.563.
    panel.onCalibrationStarted();
    for (const Row &row : rows)
        panel.onCalibrationStepPassed({0, row.frequency, row.value, true});
    EXPECT_DOUBLE_EQ(panel.statisticsMaximum(), 1.25);
    EXPECT_DOUBLE_EQ(panel.statisticsMinimum(), -0.75);
    EXPECT_DOUBLE_EQ(panel.statisticsAverage(), 0.5625);
    // Read as the results table reads: MHz and dB with three decimals, never raw numbers.
    QStringList cells;
    for (int row = 0; row < 3; ++row)
        for (int column = 1; column < 3; ++column)
            cells << panel.statisticsTable()->getCellData(row, column);
    // Rows are maximum, minimum and average, each as frequency and value. The average belongs to
    // no frequency, hence the empty cell between the two bars.
    EXPECT_EQ(cells.join('|').toStdString(), "2995.009|1.250|5.000|-0.750||0.563");

    QSignalSpy navigate(&panel, &CalibrationPanelSettingsWidget::navigateFrequency);
    // The average row is selected between the other two, so a signal from it would raise the count
    // to three.
    panel.statisticsTable()->selectRow(0);
    panel.statisticsTable()->selectRow(2);
    panel.statisticsTable()->selectRow(1);
    ASSERT_EQ(navigate.count(), 2) << "the average does not navigate";
    EXPECT_DOUBLE_EQ(navigate.at(0).at(0).toDouble(), 2995.009e6) << "the first of equal maxima, exactly";
    EXPECT_DOUBLE_EQ(navigate.at(1).at(0).toDouble(), 5e6);
}

// The side bar is narrow at 1280 x 800: a translated title longer than its column's share
// of the statistics table keeps its width, section padding included, in both themes.
TEST(SettingsPanelLook, StatisticsTitlesStayWholeInANarrowSideBar)
{
    // Loaded before the panels are built, so that their titles are created in the long
    // translation.
    TranslationLoader::instance()->load(QStringLiteral("ru"));
    for (const char *sheet : {":/stylesheets/light_large.theme", ":/stylesheets/dark_large.theme"}) {
        SCOPED_TRACE(sheet);
        QFile file(QString::fromLatin1(sheet));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ScriptedPanel panel;
        panel.setStyleSheet(QString::fromUtf8(file.readAll()));
        panel.resize(250, 800);
        // Column widths are only meaningful after layout, so the panel is really shown and the
        // pending events are processed before measuring.
        panel.show();
        panel.onCalibrationStarted(); // opens the statistics
        panel.onCalibrationStepPassed({0, 1e7, -0.00792503, true});
        QApplication::processEvents();
        const QHeaderView *header = panel.statisticsTable()->horizontalHeader();
        const int padding = 8; // 4 px on either side in both sheets
        int used = 0;
        for (int section = 0; section < header->count(); ++section) {
            const QString title = header->model()->headerData(section, Qt::Horizontal).toString();
            // Two conditions pull against each other: each column must hold its title plus
            // padding, and the sum of the columns must still fit the header.
            EXPECT_GE(header->sectionSize(section), header->fontMetrics().horizontalAdvance(title) + padding)
                << title.toStdString();
            used += header->sectionSize(section);
        }
        EXPECT_LE(used, header->width()) << "the columns stay within the table";
    }
    // The translation is global, and other tests here compare English texts.
    TranslationLoader::instance()->load(QStringLiteral("en"));
}

TEST_F(SettingsPanelTest, FileDialogsRememberTheirFolder)
{
    QTemporaryDir dir;
    // Read up front so that the folder found here can be written back at the end.
    Options options = load_from_cache();
    const QString before = options.data_directory;
    QSignalSpy exported(&panel, &CalibrationPanelSettingsWidget::exportCalibrationClicked);
    // Cancelled export: no signal and no change of the remembered folder, though the dialog was
    // still offered a name made from the channel number.
    panel.fileAnswer.clear();
    panel.onExportCalibrationClicked();
    EXPECT_EQ(exported.count(), 0);
    EXPECT_EQ(load_from_cache().data_directory, before);
    EXPECT_TRUE(panel.lastStartPath.endsWith("/channel 1.calibr")) << panel.lastStartPath.toStdString();

    panel.fileAnswer = dir.filePath("ch1.calibr");
    panel.onExportCalibrationClicked();
    ASSERT_EQ(exported.count(), 1);
    EXPECT_EQ(panel.calibrationFileField()->text(), dir.filePath("ch1.calibr"));
    // The folder of the chosen file is remembered, not the file's own path.
    EXPECT_EQ(load_from_cache().data_directory, QDir(dir.path()).absolutePath());
    // The cache outlives the test, and the temporary folder is deleted with dir.
    options.data_directory = before;
    save_to_cache(options);
}

} // namespace

namespace {

// The level window is a difference of levels (dB); the level itself is against 1 mW.
TEST_F(SettingsPanelTest, LevelWindowIsADifferenceAndTheLevelALevel)
{
    auto *window = panel.findChild<DoubleSpinBox *>("levelWindow");
    auto *level = panel.findChild<DoubleSpinBox *>("level");
    ASSERT_TRUE(window && level);
    EXPECT_EQ(window->unitType(), UnitDb);
    // The leading space and the missing m matter: a text ending in "dBm" would fail here.
    EXPECT_TRUE(window->text().endsWith(" dB")) << window->text().toStdString();
    EXPECT_EQ(level->unitType(), UnitDbm);
}

} // namespace
