/*
 * Checks how the channel list turns rows into channel numbers and how the combo box follows it. On
 * a plain scheme the rows are the engine's channels; for a network analyser they are a fixed set
 * of objects that depends on the calibration type. A row count changes on onUpdateModel() or on a
 * real change of type, and the model then asks for a row through setCurrentIndex, which the combo
 * reports as a channel through channelChanged. The tests share one simulator model, so an active
 * channel set on it has to be put back.
 */
#include "simulatormodel.h"

#include "calibration/calibrationchannelselectioncombobox.h"
#include "calibration/calibrationchannelselectionmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSortFilterProxyModel>

#include <gtest/gtest.h>

using testsupport::simulatorModel;

namespace {

// Answers as a network analyser would, on top of the simulator's model.
class NetworkAnalyserChannels : public CalibrationChannelSelectionModel
{
public:
    // Public so that a test can switch the kind of instrument halfway; the rows follow at the next
    // onUpdateModel().
    bool networkAnalyser = true;

protected:
    bool isNetworkAnalyser() const override { return networkAnalyser; }
};

QStringList rowTexts(const QAbstractItemModel &model)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.data(model.index(row, 0)).toString();
    return texts;
}

TEST(CalibrationChannelSelectionModelTest, PlainSchemeListsEngineChannels)
{
    InstrumentModel &instrument = simulatorModel();
    instrument.onSetActiveChannel(1);
    CalibrationChannelSelectionModel channels;
    // In Fatal mode the tester aborts the run as soon as the model's signals and its contents
    // disagree.
    QAbstractItemModelTester tester(&channels, QAbstractItemModelTester::FailureReportingMode::Fatal);
    channels.setModel(&instrument);
    EXPECT_EQ(channels.rowCount(), 0) << "setModel does not recount";
    // The spy is attached before the first recount, so that the single row request made by
    // onUpdateModel() is caught.
    QSignalSpy select(&channels, &CalibrationChannelSelectionModel::setCurrentIndex);

    channels.onUpdateModel();
    EXPECT_EQ(rowTexts(channels), (QStringList{"channel 1", "channel 2", "channel 3", "channel 4"}));
    EXPECT_EQ(channels.dataEnglish(1), "channel 2");
    // -1 means that the list has no separator.
    EXPECT_EQ(channels.separatorIndex(), -1);
    for (int row = 0; row < channels.rowCount(); ++row)
        EXPECT_EQ(channels.index2channel(row), row);
    ASSERT_EQ(select.count(), 1);
    EXPECT_EQ(select.at(0).at(0).toInt(), 1) << "active channel 2 selects row 1";
    // Four channels take rows 0 to 3 in the one column, so row 4 and column 1 are the first
    // positions outside.
    EXPECT_FALSE(channels.index(4, 0).isValid());
    EXPECT_FALSE(channels.index(0, 1).isValid());
    // The simulator model is shared, so later tests would otherwise start on channel 2.
    instrument.onSetActiveChannel(0);
}

// One expected layout of the network analyser list; channelsByRow holds the index2channel() answer
// for each row in order, so its length equals rows.
struct ObjectCase
{
    CalibrationType type;
    int rows;
    int separator;
    QList<int> channelsByRow;
    QString firstRow;
};

class NetworkAnalyserRows : public ::testing::TestWithParam<ObjectCase>
{
};

TEST_P(NetworkAnalyserRows, RowsAndChannelNumbers)
{
    NetworkAnalyserChannels channels;
    QAbstractItemModelTester tester(&channels, QAbstractItemModelTester::FailureReportingMode::Fatal);
    channels.setModel(&simulatorModel());
    // For Verification this call changes nothing, since that is the type a new model starts with;
    // the rows then come from onUpdateModel() alone.
    channels.changeCalibrationType(GetParam().type);
    channels.onUpdateModel();
    EXPECT_EQ(channels.rowCount(), GetParam().rows);
    EXPECT_EQ(channels.separatorIndex(), GetParam().separator);
    QList<int> mapped;
    for (int row = 0; row < channels.rowCount(); ++row)
        mapped << channels.index2channel(row);
    EXPECT_EQ(mapped, GetParam().channelsByRow);
    EXPECT_EQ(channels.data(channels.index(0, 0)).toString(), GetParam().firstRow);
    EXPECT_EQ(channels.dataEnglish(0), GetParam().firstRow);
}

// Calibration puts four port objects, numbered from 100, before the six receivers, numbered from
// 0. The separator index 4 is where the second group starts, so row 7 gives receiver 7 - 4 = 3.
// Verification has the receivers alone and needs no separator.
INSTANTIATE_TEST_SUITE_P(
    Modes, NetworkAnalyserRows,
    ::testing::Values(
        ObjectCase{CalibrationType::Calibration, 10, 4, {100, 101, 102, 103, 0, 1, 2, 3, 4, 5}, "one port"},
        ObjectCase{CalibrationType::Verification, 6, -1, {0, 1, 2, 3, 4, 5}, "receiver A"}));

TEST(CalibrationChannelSelectionModelTest, ComboFollowsEveryResetWithoutStaleRows)
{
    NetworkAnalyserChannels channels;
    QAbstractItemModelTester tester(&channels, QAbstractItemModelTester::FailureReportingMode::Fatal);
    channels.setModel(&simulatorModel());
    CalibrationChannelSelectionComboBox combo;
    combo.setModel(&channels);
    // A view that keeps its own rows, as the combo's popup does: it sees only what the
    // model announces.
    QSortFilterProxyModel popupRows;
    popupRows.setSourceModel(&channels);
    QSignalSpy chosen(&combo, &CalibrationChannelSelectionComboBox::channelChanged);

    channels.onUpdateModel(); // verification: 6 objects
    EXPECT_EQ(popupRows.rowCount(), 6);
    EXPECT_EQ(combo.count(), 6);
    EXPECT_EQ(combo.currentIndex(), 0);
    ASSERT_GE(chosen.count(), 1);
    EXPECT_EQ(chosen.last().at(0).toInt(), 0);

    // A change of type recounts by itself, without onUpdateModel(): 6 rows become 10 and row 0 now
    // stands for channel 100 instead of 0.
    channels.changeCalibrationType(CalibrationType::Calibration);
    EXPECT_EQ(popupRows.rowCount(), 10);
    EXPECT_EQ(combo.count(), 10);
    EXPECT_EQ(combo.currentChannelIndex(), 100);
    // Row 9 is the last receiver, and the signal carries its channel number 5, not the row.
    combo.setCurrentIndex(9);
    EXPECT_EQ(chosen.last().at(0).toInt(), 5);

    channels.networkAnalyser = false;
    // The flag alone announces nothing; this call shrinks the list from 10 rows to 4, where a view
    // that missed the reset would keep stale rows.
    channels.onUpdateModel();
    EXPECT_EQ(popupRows.rowCount(), 4);
    EXPECT_EQ(popupRows.data(popupRows.index(3, 0)).toString(), "channel 4");
    EXPECT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.itemText(3), "channel 4");
}

TEST(CalibrationChannelSelectionModelTest, SameTypeChangesNothing)
{
    NetworkAnalyserChannels channels;
    channels.setModel(&simulatorModel());
    QSignalSpy select(&channels, &CalibrationChannelSelectionModel::setCurrentIndex);
    // Verification is already the type, so there is no row request and the list, never counted so
    // far, stays empty.
    channels.changeCalibrationType(CalibrationType::Verification);
    EXPECT_EQ(select.count(), 0);
    EXPECT_EQ(channels.rowCount(), 0);
    channels.changeCalibrationType(CalibrationType::Calibration);
    EXPECT_EQ(select.count(), 1);
    EXPECT_TRUE(channels.isCalibration());
    EXPECT_EQ(CalibrationChannelSelectionModel::ncalibrationObjects(), 10);
    EXPECT_EQ(CalibrationChannelSelectionModel::nverificationObjects(), 6);
}

TEST(CalibrationChannelSelectionComboBoxTest, RequestForTheSelectedRowStillAnnouncesItOnce)
{
    NetworkAnalyserChannels channels;
    channels.networkAnalyser = false;
    channels.setModel(&simulatorModel());
    channels.onUpdateModel();
    CalibrationChannelSelectionComboBox combo;
    combo.setModel(&channels);
    // Row 2 is selected before the spy exists, so the spy counts only the request that follows.
    // QComboBox emits no index change for a row that is already current, so onSetCurrentIndex()
    // has to announce the channel itself.
    combo.setCurrentIndex(2);
    QSignalSpy chosen(&combo, &CalibrationChannelSelectionComboBox::channelChanged);
    combo.onSetCurrentIndex(2);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 2);

    // No row selected on a plain scheme: the combo falls back to row 0.
    combo.onIndexChanged(-1);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(chosen.last().at(0).toInt(), 0);
}

} // namespace
