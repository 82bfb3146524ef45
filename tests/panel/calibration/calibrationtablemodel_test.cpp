/*
 * Checks how the calibration table shows corrections, those saved in the instrument beside those
 * of the current run. Tables are saved through the shared simulator and fill the rows once the
 * model is given that instrument; run points then arrive one at a time. The saved value for a run
 * point is looked up by frequency within a tolerance. Cells are compared as displayed text, so
 * rounding, signs and units count.
 */
#include "simulatormodel.h"

#include "calibration/calibrationtablemodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <iterator>
#include <limits>

using signalAnalyzer::CalibrationTable;
using testsupport::simulatorModel;

namespace {

// Reads the display role, the default of data(). An invalid variant turns into an empty string, so
// a cell without a value reads as empty.
QString cell(const QAbstractItemModel &model, int row, int column)
{
    return model.data(model.index(row, column)).toString();
}

class CalibrationTableModelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CalibrationTable table(1);
        table.setPoints({{1.005e9, 0.5}, {2e9, -0.25}, {3e9, 1.5}});
        ASSERT_TRUE(simulatorModel().saveCalibrations(table));
        simulatorModel().waitInstrumentReady(6);
    }
    // The simulator outlives the fixture, so an empty table is saved to keep these points out of
    // later tests.
    void TearDown() override { simulatorModel().saveCalibrations(CalibrationTable(1)); }

    CalibrationTableModel model;
    // Follows the model's signals through each test and aborts the program when the model breaks
    // the item model contract. It takes the model's address and so comes after it.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(CalibrationTableModelTest, SavedTableFillsRowsAndRunPointsShowTheSavedValue)
{
    model.setInstrumentModel(&simulatorModel());
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_EQ(cell(model, 0, 0), "1");
    EXPECT_EQ(cell(model, 2, 0), "3");
    EXPECT_TRUE(cell(model, 0, 2).contains("0.500")) << cell(model, 0, 2).toStdString();
    EXPECT_TRUE(cell(model, 1, 3).isEmpty())
        << "a stored point not measured in this run reads no current value";
    EXPECT_TRUE(cell(model, 1, 4).isEmpty());
    EXPECT_EQ(model.flags(model.index(0, 0)), Qt::ItemIsEnabled);

    // Clearing drops the rows but not the saved corrections: the run points below still find them
    // for column 2.
    model.onClearCalibrationTable();
    EXPECT_EQ(model.rowCount(), 0);
    struct Row
    {
        double frequency;
        double value;
        bool ok;
        QString saved; // part of column 2
        QString status;
    } rows[] = {
        {1.0e9, 0.1, true, "0.500", ""},               // 1.005 GHz lies within 1 %
        {1.02e9, -0.2, false, "Unavailable", "ERROR"}, // 1.005 GHz is 1.5 % away
        {3.01e9, 0.3, true, "1.500", ""},
    };
    int index = 0;
    for (const Row &row : rows)
        model.onCalibrationStepPassed({index++, row.frequency, row.value, row.ok});
    for (int r = 0; r < 3; ++r) {
        EXPECT_TRUE(cell(model, r, 2).contains(rows[r].saved)) << r << " " << cell(model, r, 2).toStdString();
        EXPECT_EQ(cell(model, r, 4), rows[r].status);
    }
    // A point without a reading shows no value.
    model.onCalibrationStepPassed({3, 4e9, std::numeric_limits<double>::quiet_NaN(), false});
    EXPECT_TRUE(cell(model, 3, 3).isEmpty());
}

// Corrections that round to zero read 0.000 dB, whatever their sign, saved or current.
TEST_F(CalibrationTableModelTest, CorrectionsRoundingToZeroHaveNoSign)
{
    // With three decimals, -0.0004 rounds to zero and loses its sign, while -0.0006 becomes -0.001
    // and keeps it.
    const struct
    {
        double value;
        const char *shown;
    } cases[] = {{-0.0004, "0.000 dB"},  {-0.0, "0.000 dB"},  {0.0004, "0.000 dB"},
                 {-0.0006, "-0.001 dB"}, {-1.5, "-1.500 dB"}, {0.25, "0.250 dB"}};
    CalibrationTable table(1);
    CalibrationTable::Points points;
    // The points lie 1 GHz apart, far beyond the 1 % range, so a row can match no saved value but
    // its own.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        points.push_back({1e9 * (i + 1), cases[i].value});
    table.setPoints(points);
    ASSERT_TRUE(simulatorModel().saveCalibrations(table));
    simulatorModel().waitInstrumentReady(6);
    model.setInstrumentModel(&simulatorModel());
    model.onClearCalibrationTable();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        model.onCalibrationStepPassed({static_cast<int>(i), 1e9 * (i + 1), cases[i].value, true});
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].value);
        EXPECT_EQ(cell(model, static_cast<int>(i), 2).toStdString(), cases[i].shown) << "saved";
        EXPECT_EQ(cell(model, static_cast<int>(i), 3).toStdString(), cases[i].shown) << "current";
    }
}

// Saved points 1 MHz apart around 190 MHz lie within 1 % of each other: every row shows
// its own point's correction, not the lowest neighbour's in range.
TEST_F(CalibrationTableModelTest, DenseSavedPointsShowTheirOwnValue)
{
    // One percent of 190 MHz is 1.9 MHz, so 189 and 191 MHz are in range too; the nearest must
    // win, and row 2 reads -3.000.
    CalibrationTable dense(1);
    dense.setPoints({{188e6, -1.0}, {189e6, -2.0}, {190e6, -3.0}, {191e6, -4.0}});
    ASSERT_TRUE(simulatorModel().saveCalibrations(dense));
    simulatorModel().waitInstrumentReady(6);
    model.setInstrumentModel(&simulatorModel());
    ASSERT_EQ(model.rowCount(), 4);
    for (int row = 0; row < 4; ++row)
        EXPECT_TRUE(cell(model, row, 2).startsWith(QString::number(-1.0 - row, 'f', 3)))
            << row << " " << cell(model, row, 2).toStdString();
}

// The title of column 3 follows both ways of setting the type: directly, and through the start of
// a run.
TEST_F(CalibrationTableModelTest, HeaderFollowsTheRunType)
{
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), "Correction (current)");
    model.setDisplayedType(CalibrationType::Verification);
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), "Error (current)");
    model.setInstrumentModel(&simulatorModel());
    model.onCalibrationStarted(CalibrationType::Calibration);
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), "Correction (current)");
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
}

TEST_F(CalibrationTableModelTest, NavigationWithinOneHertz)
{
    // These points lie 2 Hz and 0.5 Hz below 1 GHz, so just row 1 is close enough. For 5 GHz there
    // is no match, and no signal is sent.
    model.onCalibrationStepPassed({0, 999999998.0, 0, true});
    model.onCalibrationStepPassed({1, 999999999.5, 0, true});
    QSignalSpy select(&model, &CalibrationTableModel::selectRow);
    model.onNavigateFrequency(1e9);
    ASSERT_EQ(select.count(), 1);
    EXPECT_EQ(select.at(0).at(0).toInt(), 1);
    model.onNavigateFrequency(5e9);
    EXPECT_EQ(select.count(), 1);
}

TEST_F(CalibrationTableModelTest, ChannelsKeepTheirOwnRows)
{
    for (int i = 0; i < 5; ++i)
        model.onCalibrationStepPassed({i, 1e8 * (i + 1), 0, true});
    model.onActiveChannelChanged(1);
    for (int i = 0; i < 2; ++i)
        model.onCalibrationStepPassed({i, 1e8 * (i + 1), 0, true});
    EXPECT_EQ(model.rowCount(), 2);
    model.onActiveChannelChanged(0);
    EXPECT_EQ(model.rowCount(), 5);
    // The active channel is passed as an index from 0, while channel() and getCalibrData() count
    // from 1: index 0 is channel 1, whose five rows stay in place while the second channel is
    // shown.
    EXPECT_EQ(model.channel(), 1);
    model.onActiveChannelChanged(1);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.getCalibrData(1).size(), 5);
}

} // namespace
