/*
 * Checks the text that verification::LogWriter puts into a file, and what it does when the file
 * can't be written. Most tests set a header and a gauge, add measurements, write to a temporary
 * folder and compare the content with lines built by pad(). The gauge is set before the
 * measurements that are compared with it. Groups and the norm arithmetic are checked directly on
 * the objects, and the failure tests look at the reason carried by LogNotWritten.
 */
#include "calibration/verificationlog.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds one expected table line: "F" becomes F and nine spaces. leftJustified() doesn't cut
// longer text, so a cell over ten characters would shift the ones after it.
QString pad(const QStringList &items)
{
    QString line;
    for (const QString &item : items)
        line += item.leftJustified(10);
    return line + "\n";
}

QString writeAndRead(const verification::LogWriter &log)
{
    // The folder is deleted when this function returns, so the whole text is read into the
    // returned string first.
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    log.write(path);
    QFile file(path);
    file.open(QIODevice::ReadOnly | QIODevice::Text);
    return QString::fromUtf8(file.readAll());
}

verification::LogWriter receiverLog()
{
    verification::LogWriter log;
    log.setPointDescLabel("F");
    log.setHeader({"Receiver verification. Channel N 1", {}, {}});
    log.setGauge(-20);
    return log;
}

TEST(VerificationLogTest, GoldenReceiverLog)
{
    verification::LogWriter log = receiverLog();
    // Runs of spaces in the description are collapsed and its ends trimmed. The percentage is
    // taken without sign: -20.05 against -20 gives a delta of -0.05 and 0.05 / 20 = 0.25 %.
    log.addMeasurement("  10    MHz ", -20.05);
    log.addMeasurement("1 GHz", -19.5);
    const QString expected = "Receiver verification. Channel N 1\n" +
                             pad({"F", "gauge", "measured", "delta", "delta %", "norm %"}) +
                             pad({"10 MHz", "-20", "-20.05", "-0.05", "0.25", " "}) +
                             pad({"1 GHz", "-20", "-19.5", "0.5", "2.5", " "});
    EXPECT_EQ(writeAndRead(log), expected);
}

TEST(VerificationLogTest, HeaderWithoutPointsWritesTitlesOnly)
{
    verification::LogWriter log = receiverLog();
    EXPECT_EQ(writeAndRead(log), "Receiver verification. Channel N 1\n" +
                                     pad({"F", "gauge", "measured", "delta", "delta %", "norm %"}));
}

TEST(VerificationLogTest, NormMarksDeviationsAndZeroGaugeNever)
{
    struct Row
    {
        double gauge, measured;
        QStringList line;
    } rows[] = {
        {10, 10.1, {"10", "10.1", "0.1", "1", "5"}},
        {10, 11, {"10", "11", "1", "10", "5", "DEVIATE"}},
        {0, 3, {"0", "3", "3", " ", " "}},
    };
    for (const Row &row : rows) {
        verification::LogWriter log;
        log.setHeader({"", "", {0.5, -1, -1}});
        log.setGauge(row.gauge);
        log.addMeasurement(row.measured);
        EXPECT_EQ(writeAndRead(log), pad({"gauge", "measured", "delta", "delta %", "norm %"}) + pad(row.line))
            << row.measured;
    }
}

TEST(VerificationLogTest, GroupsAndNorms)
{
    verification::LogWriter log;
    log.setHeader({"Main", "S1", {}});
    // A group without measurements is reused for the next header. Once it holds a measurement,
    // addGroup() starts another one.
    log.addGroup({"First", {}, {}});
    ASSERT_EQ(log.groups().size(), 1) << "the empty group's header is replaced";
    log.addMeasurement(1);
    log.addGroup({"Second", {}, {}});
    EXPECT_EQ(log.groups().size(), 2);
    EXPECT_EQ(log.groups()[0].header.title, "First");

    // A negative first value leaves out the absolute part, so only 0.1 * 20 = 2 % remains,
    // whatever the gauge. With 0.5 at gauge 10 the parts add up: 5 % + 2 % = 7 %.
    verification::Norm range{-1, 0.1, 20};
    EXPECT_DOUBLE_EQ(range.percentNorm(5), 2.0);
    verification::Norm both{0.5, 0.1, 20};
    EXPECT_DOUBLE_EQ(both.percentNorm(10), 7.0);
    EXPECT_FALSE(verification::Norm().ok());
    EXPECT_EQ(verification::Header({"T", "42", {}}).write(), "T\t Serial: 42\n");
    EXPECT_TRUE(verification::Header().write().isEmpty());
}

TEST(VerificationLogTest, UnwritableFileThrowsAndResetKeepsHeader)
{
    verification::LogWriter log = receiverLog();
    log.addMeasurement("x", 1);
    QTemporaryDir dir;
    const QString missing = dir.filePath("no such folder/log.txt");
    try {
        log.write(missing);
        ADD_FAILURE() << "no error for a file that cannot be created";
    } catch (const verification::LogNotWritten &error) {
        // The record for the program's log, and the reason for the operator.
        EXPECT_EQ(QString::fromUtf8(error.what()), "Error opening file " + missing);
        EXPECT_EQ(error.reason(), verification::LogNotWritten::Reason::FolderMissing);
        EXPECT_EQ(error.text(),
                  "Verification log " + missing + " could not be saved: the folder does not exist.");
    }
    // A reset drops the measured groups but not the point description, so the writer can be filled
    // again.
    log.reset();
    EXPECT_TRUE(log.groups().isEmpty());
    EXPECT_TRUE(log.pointDescDefined());
}

// A log saved to a link onto a FIFO (read by someone, so that an open would not wait) is
// refused: nothing goes into the FIFO, and the link and the FIFO stay.
TEST(VerificationLogTest, SaveThroughALinkOntoAFifoIsRefused)
{
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath("fifo"));
    const QByteArray link = QFile::encodeName(dir.filePath("log.txt"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    ASSERT_EQ(::symlink(fifo.constData(), link.constData()), 0);
    // O_NONBLOCK lets this open return at once although nobody has the FIFO open for writing.
    const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    verification::LogWriter log = receiverLog();
    log.addMeasurement("x", 1);
    try {
        log.write(QFile::decodeName(link));
        ADD_FAILURE() << "no error for a link onto a FIFO";
    } catch (const verification::LogNotWritten &error) {
        EXPECT_EQ(error.reason(), verification::LogNotWritten::Reason::NotRegularFile);
    }
    char byte = 0;
    // With no data, read() gives 0 if there is no writer and -1 if one still has the FIFO open. A
    // positive count would mean that log text arrived.
    EXPECT_LE(::read(reader, &byte, 1), 0) << "the log went into the FIFO";
    ::close(reader);
    struct stat info
    {
    };
    // lstat() looks at the link itself. stat() would follow it and couldn't show whether the link
    // had been replaced.
    ASSERT_EQ(::lstat(link.constData(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(::lstat(fifo.constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

} // namespace
