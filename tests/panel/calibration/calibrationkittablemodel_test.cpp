/*
 * Checks the editing, saving and reading back of calibration kits. The model keeps a list of kits
 * that ends with a "new kit" row, and a working copy of the current one; name and file edits go to
 * the copy, onSave() puts it into the list and writes the JSON file, and onCancel() goes back. The
 * model itself shows the standards of the current kit, while listModel() shows the kits. The
 * folder has to be set before activate() reads the file or onSave() writes it.
 */
#include "calibration/calibrationkittablemodel.h"

#include "logger.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ScriptedKits : public CalibrationKitTableModel
{
public:
    // Returned in place of a file dialog's result; set it before calling onSelectFile().
    QString answer;

protected:
    QString chooseKitFile() override { return answer; }
};

// A missing or malformed file gives an empty object, so a comparison fails instead of crashing.
QJsonObject readJson(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

void writeJson(const QString &path, const QByteArray &json)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(json);
}

TEST(CalibrationKitTest, FreshModelOffersOnlyTheNewKitRow)
{
    CalibrationKitTableModel kits;
    QAbstractItemModelTester tester(&kits, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester listTester(kits.listModel(),
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(kits.kits().size(), 1u);
    EXPECT_EQ(kits.kits()[0].name, "new kit");
    EXPECT_FALSE(kits.selectButtonVisible());
    EXPECT_FALSE(kits.saveButtonVisible());
    // One row for each standard: open, short, match and through. Column 0 is the name, column 1
    // the file and column 2 the select cell.
    EXPECT_EQ(kits.rowCount(), 4);
    EXPECT_EQ(kits.data(kits.index(3, 0)).toString(), "through");
    EXPECT_EQ(kits.data(kits.index(0, 2)).toString(), "select");
    EXPECT_EQ(kits.headerData(2, Qt::Horizontal).toString(), " ");
    EXPECT_EQ(kits.listModel()->headerData(1, Qt::Horizontal).toString(), "X");
    // Without flags the cell in column 1 is disabled for the "new kit" row, which cannot be
    // removed.
    EXPECT_EQ(kits.listModel()->flags(kits.listModel()->index(0, 1)), Qt::NoItemFlags);
}

TEST(CalibrationKitTest, GoldenFileOfASavedKitAndItsReadingBack)
{
    QTemporaryDir dir;
    ScriptedKits kits;
    kits.setCalibrationKitPath(dir.path());
    kits.onKitNameChanged("kit A");
    EXPECT_TRUE(kits.saveButtonVisible());
    kits.answer = dir.filePath("open.s1p");
    kits.onSelectFile(kits.index(0, 2));
    // The cell shows the bare file name, while the full path is what gets stored and written.
    EXPECT_EQ(kits.data(kits.index(0, 1)).toString(), "open.s1p");
    kits.onSave();
    // Saving from the "new kit" row adds the kit before it, so the list grows from 1 to 2 and the
    // blank row stays last.
    ASSERT_EQ(kits.kits().size(), 2u);
    EXPECT_EQ(kits.kits()[0].name, "kit A");
    EXPECT_EQ(kits.kits()[1].name, "new kit");

    // Kits and connections are numbered from 1, and standards without a file are written with an
    // empty string. Comparing QJsonObject values ignores the order of the keys.
    const QJsonObject expected = QJsonDocument::fromJson(QStringLiteral(R"({"CalibrationKits": {"Kit 1": {
        "kit": "kit A", "conn 1": {"open": "%1"}, "conn 2": {"short": ""},
        "conn 3": {"match": ""}, "conn 4": {"through": ""}}}})")
                                                             .arg(dir.filePath("open.s1p"))
                                                             .toUtf8())
                                     .object();
    EXPECT_EQ(readJson(kits.configurationFile()), expected);

    CalibrationKitTableModel reread;
    reread.setCalibrationKitPath(dir.path());
    QSignalSpy select(&reread, &CalibrationKitTableModel::setCurrentIndex);
    reread.activate();
    ASSERT_EQ(reread.kits().size(), 2u);
    // Reading makes the first kit current and asks the view once to select it.
    EXPECT_EQ(reread.currentKit().name, "kit A");
    EXPECT_EQ(reread.currentKit().connections[0].file, dir.filePath("open.s1p"));
    EXPECT_EQ(select.count(), 1);
}

TEST(CalibrationKitTest, ReadingSkipsBadEntriesAndKeepsTheWrittenOrder)
{
    QTemporaryDir dir;
    // Qt keeps object keys sorted as text, which puts "Kit 10" before "Kit 2"; the expected order
    // 1, 2, 10 needs the number to be compared. "Kit 3" has no name and "Kit 4" no standards, so
    // both are left out.
    writeJson(dir.filePath("calibration_kits.json"), R"({"CalibrationKits": {
        "Kit 10": {"kit": "ten", "conn 1": {"open": "o"}},
        "Kit 2": {"kit": "two", "conn 1": {"open": "o"}, "conn 3": {"match": "m"}},
        "Kit 3": {"kit": "", "conn 1": {"open": "o"}},
        "Kit 4": {"kit": "no standards"},
        "Kit 1": {"kit": "one", "conn 1": {"open": "o"}, "conn 2": {"short": "s"}}}})");
    CalibrationKitTableModel kits;
    kits.setCalibrationKitPath(dir.path());
    kits.activate();
    QStringList names;
    for (const CalibrationKit &kit : kits.kits())
        names << kit.name;
    EXPECT_EQ(names, QStringList({"one", "two", "ten", "new kit"}));
    EXPECT_EQ(kits.kits()[1].connections.size(), 1u) << "the scan stops at the missing conn 2";
}

TEST(CalibrationKitTest, RemovingCancellingAndRefusedSaves)
{
    QTemporaryDir dir;
    ScriptedKits kits;
    kits.setCalibrationKitPath(dir.path());
    for (const char *name : {"A", "B"}) {
        // The last row is the "new kit" one: index 0 for A, then 1 for B once A stands before it.
        kits.setCurrentKit(static_cast<int>(kits.kits().size()) - 1);
        kits.onKitNameChanged(name);
        kits.onSave();
    }
    ASSERT_EQ(kits.kits().size(), 3u);
    EXPECT_FALSE(kits.listModel()->removeRows(2, 1)) << "the new kit row stays";
    // Attached before the removal and the cancel, so that both changes of the list are checked for
    // proper signals.
    QAbstractItemModelTester listTester(kits.listModel(),
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);

    QSignalSpy cancelled(&kits, &CalibrationKitTableModel::cancel);
    kits.setCurrentKit(0);
    kits.removeKit(0);
    EXPECT_EQ(kits.kits().size(), 2u);
    // Cancelling after a removal brings the kit back, 2 to 3, and emits cancel.
    kits.onCancel();
    EXPECT_EQ(kits.kits().size(), 3u);
    EXPECT_EQ(cancelled.count(), 1);

    QSignalSpy renamed(&kits, &CalibrationKitTableModel::kitNameChanged);
    kits.setCurrentKit(1);
    kits.onKitNameChanged("B2");
    // With a renamed kit, cancelling only undoes the edit: the old name is announced again and
    // cancel is not emitted, so its count stays 1.
    kits.onCancel();
    EXPECT_EQ(kits.currentKit().name, "B");
    EXPECT_EQ(renamed.last().at(0).toString(), "B");
    EXPECT_EQ(cancelled.count(), 1);

    // An emptied name or the untouched "new kit" is not saved.
    kits.onKitNameChanged("");
    kits.onSave();
    // The list still holds "B" because the emptied name reached only the working copy.
    EXPECT_EQ(kits.kits()[1].name, "B");
    kits.setCurrentKit(2);
    kits.answer = "x.s1p";
    // A chosen file is not enough to save this row, as its name is still "new kit"; the count
    // stays 3.
    kits.onSelectFile(kits.index(1, 2));
    kits.onSave();
    EXPECT_EQ(kits.kits().size(), 3u);

    // The kit handed on is the working copy.
    kits.setCurrentKit(0);
    QSignalSpy selected(&kits, &CalibrationKitTableModel::kitSelected);
    kits.onSelectKit();
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).value<CalibrationKit>().name, "A");
}

TEST(CalibrationKitTest, FailedWriteIsReportedAndTheListKept)
{
    ScriptedKits kits;
    // The folder does not exist, so opening the file for writing fails.
    kits.setCalibrationKitPath("/nonexistent-folder/kits");
    QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);
    kits.onKitNameChanged("kit A");
    kits.onSave();
    ASSERT_GE(notices.count(), 1);
    EXPECT_TRUE(notices.last().at(0).toString().startsWith("Not managed to write calibration kits"));
    // The kit is in the list although nothing reached the disk, so the operator's entry is not
    // lost.
    EXPECT_EQ(kits.kits()[0].name, "kit A");
}

} // namespace
