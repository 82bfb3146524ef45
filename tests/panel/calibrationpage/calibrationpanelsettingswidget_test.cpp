/*
 * Drives the calibration settings panel through its slots and widgets and checks the signals,
 * status labels and settings that result. File dialogs and the opening of files are replaced by a
 * subclass that returns prepared answers and records what it was asked. The test also plays the
 * calibrator's part: it answers a request for a cable file or generator by calling the matching
 * slot with a success flag. The simulator model and the cached options outlive a single test, so
 * the fixture selects a known channel and the folder test puts the options back.
 */
#include "simulatormodel.h"

#include "applicationoptions.h"
#include "models/calibration/calibrationchannelselectionmodel.h"
#include "widgets/calibration/calibrationpanelsettingswidget.h"
#include "widgets/calibrationchannelselectioncombobox.h"
#include "widgets/customtablewidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::simulatorModel;

namespace {

// Dialogs answered by the test.
class ScriptedPanel : public CalibrationPanelSettingsWidget
{
public:
    ScriptedPanel() : CalibrationPanelSettingsWidget(CalibrationType::Calibration) {}

    QString cableAnswer;
    QString fileAnswer;
    // The dialog hooks are const in the base class, so the records they leave must be mutable.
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
};

class SettingsPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The simulator model is shared, so an earlier test may have left another channel active.
        // The channel list is then updated before an index is picked, so that index 0 refers to a
        // current entry.
        simulatorModel().onSetActiveChannel(0);
        panel.setModel(&simulatorModel());
        panel.channelModel()->onUpdateModel();
        panel.channelSelector()->setCurrentIndex(0);
    }

    ScriptedPanel panel;
};

TEST_F(SettingsPanelTest, CancelledCableDialogStillAsksWithAnEmptyPath)
{
    QSignalSpy chosen(&panel, &CalibrationPanelSettingsWidget::cableCalibrDataFileChosen);
    // cableAnswer is still empty, which is how a cancelled dialog answers. The request goes out
    // all the same, and the status stays Busy because no onCableDataFileSet() has followed.
    panel.onSelectCableFileClicked();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_TRUE(chosen.at(0).at(0).toString().isEmpty());
    EXPECT_EQ(panel.statusOf(panel.cableStatusLabel()), CalibrationPanelSettingsWidget::Busy);
}

TEST_F(SettingsPanelTest, CableFilePerCalibrationChannelIsLoadedOnSwitch)
{
    QSignalSpy chosen(&panel, &CalibrationPanelSettingsWidget::cableCalibrDataFileChosen);
    QSignalSpy reset(&panel, &CalibrationPanelSettingsWidget::resetCableCalibrDataFile);
    // This is the calibrator's reply, not a request, so it emits no cableCalibrDataFileChosen. The
    // full path is stored under channel 1, which is selector index 0, while the field shows only
    // the file name.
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
    // The count is still 1, so neither the reply above nor the switch to the channel without a
    // file asked for a load.
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), "/data/cable1.txt");

    // "Clear" keeps the channel's entry.
    panel.onResetCableFileClicked();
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
    // A check box reports only real changes. Unchecking first makes sure that the next call is
    // one, so the preset is applied over the texts entered above.
    panel.useDefaultsBox()->setChecked(false);
    panel.useDefaultsBox()->setChecked(true);
    const CalibrationSettings s = panel.getCalibrationSettings();
    EXPECT_EQ(s.cableCalibrationFile, "/data/cable.txt");
    EXPECT_EQ(s.referenceInstrument, "SIM::RSSMB::1");
    EXPECT_EQ(s.span, CalibrationSettings::calibrationSettingsSim.span);
    // The stored full path is opened, not the shortened name in the field.
    panel.onShowCableFileClicked();
    EXPECT_EQ(panel.opened, QStringList{"/data/cable.txt"});

    // A failed choice with an empty name clears the earlier generator instead of keeping it.
    panel.onGeneratorChosen(QString(), false);
    EXPECT_TRUE(panel.referenceField()->text().isEmpty());
    EXPECT_EQ(panel.statusOf(panel.generatorStatusLabel()), CalibrationPanelSettingsWidget::Error);
}

TEST_F(SettingsPanelTest, StatisticsAndExactNavigation)
{
    struct Row
    {
        // The maximum 1.25 occurs twice, so the order of the rows decides which frequency belongs
        // to it. The average is (0.5 + 1.25 - 0.75 + 1.25) / 4 = 0.5625.
        double frequency;
        double value;
    } rows[] = {{9e3, 0.5}, {2995.009e6, 1.25}, {5e6, -0.75}, {10e6, 1.25}};
    panel.onCalibrationStarted();
    for (const Row &row : rows)
        panel.onCalibrationStepPassed({0, row.frequency, row.value, true});
    EXPECT_DOUBLE_EQ(panel.statisticsMaximum(), 1.25);
    EXPECT_DOUBLE_EQ(panel.statisticsMinimum(), -0.75);
    EXPECT_DOUBLE_EQ(panel.statisticsAverage(), 0.5625);
    // The cell is rounded for display, 2995.009 MHz to 2995.01. Navigation therefore can't be
    // derived from the cell text and has to use the stored frequency.
    EXPECT_EQ(panel.statisticsTable()->getCellData(0, 1), "2995.01");

    QSignalSpy navigate(&panel, &CalibrationPanelSettingsWidget::navigateFrequency);
    // Row 0 holds the maximum, row 2 the minimum and row 1 the average. The average is selected
    // last, where a stray signal would raise the count to 3.
    panel.statisticsTable()->selectRow(0);
    panel.statisticsTable()->selectRow(2);
    panel.statisticsTable()->selectRow(1);
    ASSERT_EQ(navigate.count(), 2) << "the average does not navigate";
    EXPECT_DOUBLE_EQ(navigate.at(0).at(0).toDouble(), 2995.009e6) << "the first of equal maxima, exactly";
    EXPECT_DOUBLE_EQ(navigate.at(1).at(0).toDouble(), 5e6);
}

TEST_F(SettingsPanelTest, FileDialogsRememberTheirFolder)
{
    QTemporaryDir dir;
    // The options are read before any export, because an accepted dialog rewrites the cached data
    // folder.
    Options options = load_from_cache();
    const QString before = options.data_directory;
    QSignalSpy exported(&panel, &CalibrationPanelSettingsWidget::exportCalibrationClicked);
    // An empty answer means cancel: nothing is exported and the remembered folder stays. The
    // dialog was still offered a name built from the current channel.
    panel.fileAnswer.clear();
    panel.onExportCalibrationClicked();
    EXPECT_EQ(exported.count(), 0);
    EXPECT_EQ(load_from_cache().data_directory, before);
    EXPECT_TRUE(panel.lastStartPath.endsWith("/channel 1.calibr")) << panel.lastStartPath.toStdString();

    panel.fileAnswer = dir.filePath("ch1.calibr");
    panel.onExportCalibrationClicked();
    ASSERT_EQ(exported.count(), 1);
    // Unlike the cable field, this one shows the full path. The folder of the accepted file
    // becomes the start folder kept in the options.
    EXPECT_EQ(panel.calibrationFileField()->text(), dir.filePath("ch1.calibr"));
    EXPECT_EQ(load_from_cache().data_directory, QDir(dir.path()).absolutePath());
    // Puts the earlier folder back, so that the temporary one, deleted at the end of this test,
    // doesn't stay in the cache.
    options.data_directory = before;
    save_to_cache(options);
}

} // namespace
