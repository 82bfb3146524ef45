#include "calibration/icalibrationsettingsprovider.h"
#include "calibration/instrumentcalibrator.h"
#include "qtwaits.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <logger.h>

#include <random>

namespace {

QString writeFile(const QTemporaryDir &dir, const QString &text)
{
    const QString path = dir.filePath("cable.txt");
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text.toUtf8());
    return path;
}

// Starts a load and waits for its answer, which comes from the event loop.
void load(InstrumentCalibrator &calibrator, const QString &path)
{
    QSignalSpy set(&calibrator, &InstrumentCalibrator::cableCalibrDataFileSet);
    calibrator.onSetCableCalibrDataFile(path);
    ASSERT_TRUE(set.count() == 1 || set.wait(testsupport::scaledMs(30000))) << path.toStdString();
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
        {"1e6;-0.5", true, 1e6, -0.5},
        {"1e9  -0.5", false, 0, 0},
        {"", false, 0, 0},
        {"frequency;loss", false, 0, 0},
        {"1e9;", false, 0, 0},
        // A line is read whole, not a pair found somewhere in it.
        {"1 2 3", false, 0, 0},
        {"1e9;-0.5;", false, 0, 0},
        {"1e9;-0.5 dB", false, 0, 0},
        {"cable 1e9;-0.5", false, 0, 0},
        // A decimal comma, as a Russian locale writes the numbers, is read as the number it is
        // where the comma cannot be the separator, and never as another number.
        {"10000000\t-0,75", true, 1e7, -0.75},
        {"1,5E+09;-0,25", true, 1.5e9, -0.25},
        {"10000000 0,5", true, 1e7, 0.5},
        {"-0,75", false, 0, 0},
        {"1e7,-0,75", false, 0, 0},
        {"1e7\t-0,7,5", false, 0, 0},
        {"1,0e7\t-0.75", true, 1e7, -0.75},
        {"1.0,5e7\t-0.75", false, 0, 0},
        {"-1e9;0.5", false, 0, 0},
    };
    QTemporaryDir dir;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        InstrumentCalibrator calibrator(CalibrationType::Calibration);
        QSignalSpy set(&calibrator, &InstrumentCalibrator::cableCalibrDataFileSet);
        const QString path = writeFile(dir, QString(row.line) + "\r\n");
        load(calibrator, path);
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
    load(calibrator, writeFile(dir, "1e9;0.5\n\ngarbage\n1.005e9,0.7\n1e9;0.9\n"));
    ASSERT_EQ(calibrator.cableCalibrData().size(), 3);
    EXPECT_DOUBLE_EQ(calibrator.getCableCalibrCoeff(1.004e9, 0.01 * 1.004e9), 0.5);
    EXPECT_DOUBLE_EQ(calibrator.getCableCalibrCoeff(1.005e9, 0), 0.7);
    EXPECT_DOUBLE_EQ(calibrator.getCableCalibrCoeff(2e9, 1e6), 0.0);

    // An unopenable file keeps the pairs; an empty one drops them and is refused.
    QSignalSpy set(&calibrator, &InstrumentCalibrator::cableCalibrDataFileSet);
    load(calibrator, dir.filePath("missing.txt"));
    EXPECT_EQ(calibrator.cableCalibrData().size(), 3);
    load(calibrator, writeFile(dir, "nothing here\n"));
    EXPECT_TRUE(calibrator.cableCalibrData().isEmpty());
    ASSERT_EQ(set.count(), 2);
    EXPECT_FALSE(set.at(0).at(1).toBool());
    EXPECT_FALSE(set.at(1).at(1).toBool());
}

// Found while fuzzing the reader with long inputs: the line expression tried every start of a
// line in turn and scanned on from each, so one long line of digits froze the window for hours.
TEST(CableFileTest, LongLinesAreReadInOneScan)
{
    const QString digits(1 << 19, QLatin1Char('7'));
    const QString blanks(1 << 19, QLatin1Char(' '));
    const QString text = digits + "\n"                          // no separator at all
                         + digits + "x1e9;0.25\n"               // a pair after a letter: not the whole line
                         + blanks + "3e9\t0.75" + blanks + "\n" // a pair between blanks
                         + digits + "e;" + digits + "\n"        // a number cut by a letter
                         + "2e9;-0.5\n";
    QTemporaryDir dir;
    InstrumentCalibrator calibrator(CalibrationType::Calibration);
    load(calibrator, writeFile(dir, text));
    const QList<QPair<double, double>> expected{{3e9, 0.75}, {2e9, -0.5}};
    EXPECT_EQ(calibrator.cableCalibrData(), expected);
}

// Random lines of the characters that matter: the pairs are those of the lines that two
// anchored expressions take whole, one for a comma between the numbers (points only), one for
// a tab, semicolon or space (decimal point or comma), and whose frequency has no minus sign.
TEST(CableFileTest, LinesReadAsTheAnchoredExpressionsTakeThem)
{
    const QString withPoint = QStringLiteral("[\\+\\-]?[0-9]*(?:\\.[0-9]*)?(?:[eE][\\+\\-]?[0-9]+)?");
    const QString withPointOrComma = QStringLiteral("[\\+\\-]?[0-9]*(?:[.,][0-9]*)?(?:[eE][\\+\\-]?[0-9]+)?");
    const QRegularExpression commaBetween(QStringLiteral("^(%1),(%1)$").arg(withPoint));
    const QRegularExpression otherBetween(QStringLiteral("^(%1)[\\t; ](%1)$").arg(withPointOrComma));
    const QString alphabet = QStringLiteral("0123456789+-.eE \t,;x\u00a0\f");
    std::mt19937 random(7);
    QString text;
    QList<QPair<double, double>> expected;
    for (int i = 0; i < 20000; ++i) {
        QString line;
        const int length = static_cast<int>(random() % 14);
        for (int k = 0; k < length; ++k)
            line += alphabet.at(static_cast<int>(random() % static_cast<unsigned>(alphabet.size())));
        text += line + "\n";
        QRegularExpressionMatch match = commaBetween.match(line.trimmed());
        if (!match.hasMatch())
            match = otherBetween.match(line.trimmed());
        if (!match.hasMatch() || match.captured(1).startsWith(QLatin1Char('-')))
            continue;
        bool frequencyOk = false;
        bool coefficientOk = false;
        const double frequency = match.captured(1).replace(',', '.').toDouble(&frequencyOk);
        const double coefficient = match.captured(2).replace(',', '.').toDouble(&coefficientOk);
        if (frequencyOk && coefficientOk)
            expected.append({frequency, coefficient});
    }
    ASSERT_GT(expected.size(), 500);
    QTemporaryDir dir;
    InstrumentCalibrator calibrator(CalibrationType::Calibration);
    load(calibrator, writeFile(dir, text));
    EXPECT_EQ(calibrator.cableCalibrData(), expected);
}

// A file written with decimal commas and a comma between the numbers can be read no way at
// all: it is refused as a whole, and the record names its lines.
TEST(CableFileTest, FileOfOnlyBadLinesIsRefusedAndItsLinesReported)
{
    QTemporaryDir dir;
    InstrumentCalibrator calibrator(CalibrationType::Calibration);
    load(calibrator, writeFile(dir, "1e9;0.5\n"));
    QSignalSpy set(&calibrator, &InstrumentCalibrator::cableCalibrDataFileSet);
    QSignalSpy records(&Logger::instance(), &Logger::logged);
    load(calibrator, writeFile(dir, "10000000,-0,75\n20000000,-0,8\n-0,75\n\n1 2 3\n"));
    ASSERT_EQ(set.count(), 1);
    EXPECT_FALSE(set.at(0).at(1).toBool());
    EXPECT_TRUE(calibrator.cableCalibrData().isEmpty());
    QStringList texts;
    for (const QList<QVariant> &record : qAsConst(records))
        texts << record.at(0).toString();
    const QStringList reports = texts.filter(QStringLiteral("Not managed to read"));
    ASSERT_EQ(reports.size(), 1) << texts.join('|').toStdString();
    EXPECT_TRUE(reports.first().contains(QStringLiteral("5 line(s)"))) << reports.first().toStdString();
    EXPECT_TRUE(reports.first().contains(QStringLiteral("\"10000000,-0,75\"")))
        << reports.first().toStdString();
    EXPECT_EQ(texts.filter(QStringLiteral("empty or has an invalid format")).size(), 1);
}

// A 4 MB file of bad lines held the window for seconds and wrote one record per line, each
// kept by the calibration log pane. The file is read on the pool; the skipped lines are one
// record with their number and the first few.
TEST(CableFileTest, LargeFileIsReadOffTheGuiThreadAndBadLinesAreCounted)
{
    QString text;
    const int badLines = 200000;
    for (int i = 0; i < badLines; ++i)
        text += QStringLiteral("bad line %1\n").arg(i);
    text += QStringLiteral("1e9;0.5\n");
    QTemporaryDir dir;
    const QString path = writeFile(dir, text);

    InstrumentCalibrator calibrator(CalibrationType::Calibration);
    QSignalSpy set(&calibrator, &InstrumentCalibrator::cableCalibrDataFileSet);
    QSignalSpy records(&Logger::instance(), &Logger::logged);
    calibrator.onSetCableCalibrDataFile(path);
    EXPECT_EQ(set.count(), 0) << "the file was read on the GUI thread";
    ASSERT_TRUE(set.wait(testsupport::scaledMs(30000)));
    ASSERT_EQ(set.count(), 1);
    EXPECT_TRUE(set.at(0).at(1).toBool());
    EXPECT_EQ(calibrator.cableCalibrData(), (QList<QPair<double, double>>{{1e9, 0.5}}));

    QStringList reports;
    for (const QList<QVariant> &record : records) {
        if (record.at(0).toString().contains(QStringLiteral("bad line")))
            reports.append(record.at(0).toString());
    }
    ASSERT_EQ(reports.size(), 1) << "one record for all skipped lines";
    EXPECT_TRUE(reports.first().contains(QString::number(badLines))) << reports.first().toStdString();
    EXPECT_TRUE(reports.first().contains(QStringLiteral("\"bad line 0\"")));
    EXPECT_FALSE(reports.first().contains(QStringLiteral("bad line 5\""))) << "only the first few are quoted";
}

// A load started earlier that ends after a later one (or after a reset) is dropped.
TEST(CableFileTest, OnlyTheLatestLoadIsApplied)
{
    QTemporaryDir dir;
    QString slow;
    for (int i = 0; i < 50000; ++i)
        slow += QStringLiteral("%1;0.1\n").arg(1e6 + i);
    const QString first = dir.filePath("first.txt");
    {
        QFile file(first);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(slow.toUtf8());
    }
    InstrumentCalibrator calibrator(CalibrationType::Calibration);
    QSignalSpy set(&calibrator, &InstrumentCalibrator::cableCalibrDataFileSet);
    calibrator.onSetCableCalibrDataFile(first);
    calibrator.onSetCableCalibrDataFile(writeFile(dir, "2e9;0.7\n"));
    ASSERT_TRUE(set.wait(testsupport::scaledMs(30000)));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(set.count(), 1);
    EXPECT_EQ(calibrator.cableCalibrData(), (QList<QPair<double, double>>{{2e9, 0.7}}));

    calibrator.onSetCableCalibrDataFile(first);
    calibrator.onResetCableCalibrDataFile();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(calibrator.cableCalibrData().isEmpty());
}

} // namespace
