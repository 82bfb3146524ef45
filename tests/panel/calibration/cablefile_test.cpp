#include "calibration/icalibrationsettingsprovider.h"
#include "calibration/instrumentcalibrator.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

QString writeFile(const QTemporaryDir &dir, const QString &text)
{
    const QString path = dir.filePath("cable.txt");
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text.toUtf8());
    return path;
}

TEST(CableFileTest, LinesAcceptedAndRefused)
{
    struct Row
    {
        const char *line;
        bool accepted;
        double frequency, coefficient;
    } rows[] = {
        {"1e9;-0.5", true, 1e9, -0.5},
        {"2e9,-0.7", true, 2e9, -0.7},
        {"3e9\t0.25", true, 3e9, 0.25},
        {"  4.5E+9 1.5  ", true, 4.5e9, 1.5},
        {"1e9  -0.5", false, 0, 0},
        {"", false, 0, 0},
        {"frequency;loss", false, 0, 0},
        {"1e9;", false, 0, 0},
    };
    QTemporaryDir dir;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        InstrumentCalibrator calibrator(CalibrationType::Calibration);
        QSignalSpy set(&calibrator, &InstrumentCalibrator::cableCalibrDataFileSet);
        const QString path = writeFile(dir, QString(row.line) + "\r\n");
        calibrator.onSetCableCalibrDataFile(path);
        ASSERT_EQ(set.count(), 1);
        EXPECT_EQ(set.at(0).at(1).toBool(), row.accepted);
        EXPECT_EQ(set.at(0).at(0).toString(), row.accepted ? path : QString());
        if (row.accepted) {
            ASSERT_EQ(calibrator.cableCalibrData().size(), 1);
            EXPECT_DOUBLE_EQ(calibrator.cableCalibrData()[0].first, row.frequency);
            EXPECT_DOUBLE_EQ(calibrator.cableCalibrData()[0].second, row.coefficient);
        }
    }
}

TEST(CableFileTest, BadLinesAreSkippedAndLookupTakesTheFirstWithinTolerance)
{
    QTemporaryDir dir;
    InstrumentCalibrator calibrator(CalibrationType::Calibration);
    calibrator.onSetCableCalibrDataFile(writeFile(dir, "1e9;0.5\n\ngarbage\n1.005e9,0.7\n1e9;0.9\n"));
    ASSERT_EQ(calibrator.cableCalibrData().size(), 3);
    EXPECT_DOUBLE_EQ(calibrator.getCableCalibrCoeff(1.004e9, 0.01 * 1.004e9), 0.5);
    EXPECT_DOUBLE_EQ(calibrator.getCableCalibrCoeff(1.005e9, 0), 0.7);
    EXPECT_DOUBLE_EQ(calibrator.getCableCalibrCoeff(2e9, 1e6), 0.0);

    // An unopenable file keeps the pairs; an empty one drops them and is refused.
    QSignalSpy set(&calibrator, &InstrumentCalibrator::cableCalibrDataFileSet);
    calibrator.onSetCableCalibrDataFile(dir.filePath("missing.txt"));
    EXPECT_EQ(calibrator.cableCalibrData().size(), 3);
    calibrator.onSetCableCalibrDataFile(writeFile(dir, "nothing here\n"));
    EXPECT_TRUE(calibrator.cableCalibrData().isEmpty());
    ASSERT_EQ(set.count(), 2);
    EXPECT_FALSE(set.at(0).at(1).toBool());
    EXPECT_FALSE(set.at(1).at(1).toBool());
}

} // namespace
