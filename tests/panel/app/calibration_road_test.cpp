// The calibration page of the main window on the engine's simulator, on the operator's road:
// the amplitude unit chosen on the settings page, a run, its table and log, and Apply with
// the stored table read back from the application data folder.
#include "mainwindowroad.h"

#include "calibrationpagesupport.h"
#include "calibratorsupport.h"

#include "app/stdtoplinewidget.h"
#include "base/customtablewidget.h"
#include "base/levelunits.h"
#include "calibration/calibrationpanel.h"
#include "calibration/calibrationpaneldrivewidget.h"
#include "calibration/calibrationpanelsettingswidget.h"
#include "calibration/calibrationtablemodel.h"
#include "calibration/instrumentcalibrator.h"
#include "engine/parametersmodel.h"
#include "pages/grid_view.h"
#include "pages/panorama_view.h"
#include "pages/parameters_table.h"
#include "plots/annotatedplot.h"
#include "plots/plotsettings.h"

#include <logger.h>

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>

#include <qwt_plot.h>

#include <cmath>

#include <sys/stat.h>

namespace {

constexpr int calibrationRunTimeoutMs = 60000;

class CalibrationRoadTest : public MainWindowRoad
{
protected:
    // Every test starts with no stored calibration: a table an earlier test of the process
    // applied would be in force at this one's start.
    void SetUp() override
    {
        MainWindowRoad::SetUp();
        QDir calibrations(folder + "/calibrations");
        for (const QString &file : calibrations.entryList(QDir::Files))
            calibrations.remove(file);
    }
    // The amplitude unit a test picked stays in the options: the next window of the process
    // would read in it.
    void TearDown() override { setPowerUnitOption(0); }

    // The settings page's amplitude unit box, as the operator picks an entry.
    static bool chooseAmplitudeUnit(MainWindow &window, int unit)
    {
        return pickAmplitudeUnit(window, unit) && load_from_cache().power_unit == unit;
    }

    // The calibration page with the reference the operator would have chosen with "Select".
    CalibrationPanel *calibrationPage(MainWindow &window)
    {
        if (!show(window, CalibrationContent))
            return nullptr;
        auto *page = dynamic_cast<CalibrationPanel *>(window.collection().page(CalibrationContent));
        if (page) {
            page->calibrator()->setReferenceGenerator(&generator);
            emit page->calibrator()->generatorChosen(generator.description().path, true);
        }
        return page;
    }

    // A window on the simulator, left with "Done", showing its calibration page.
    CalibrationPanel *openedCalibrationPage(MainWindow &window)
    {
        window.show();
        if (!pressDone(window) || !shown(window, SpectrumContent) || !runs(window))
            return nullptr;
        return calibrationPage(window);
    }

    // Types the range into the settings panel, presses the start button and waits for the end.
    static bool runCalibration(CalibrationPanel *page, double start, double stop, double step)
    {
        typeCalibrationRange(page->settingsPanel(), start, stop, step);
        QSignalSpy finished(page->calibrator(), &InstrumentCalibrator::calibrationFinished);
        QTest::mouseClick(page->driveWidget()->calibrateButton(), Qt::LeftButton);
        return QTest::qWaitFor([&] { return !finished.isEmpty(); }, calibrationRunTimeoutMs);
    }

    // The data lines of the stored calibration tables in the application data folder.
    QStringList storedTableLines() const
    {
        QStringList lines;
        QDirIterator files(folder + "/calibrations", QDir::Files);
        while (files.hasNext()) {
            QFile file(files.next());
            if (QFileInfo(file).fileName() == "calibrations.txt" || !file.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray &line : file.readAll().split('\n'))
                if (!line.trimmed().isEmpty())
                    lines << QString::fromLatin1(line.trimmed());
        }
        return lines;
    }

    testsupport::FakeGenerator generator;
};

// Each point of a run in watts read "-20.000 dB ERROR": the level the engine published in
// watts was compared with the generator's level in dBm. Readings, the level window, the
// results table, the log and the stored table do not depend on the unit the pages show.
TEST_F(CalibrationRoadTest, RunsInEveryAmplitudeUnitCorrectAlikeAndApply)
{
    MainWindow window;
    window.show();
    ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
    const struct
    {
        const char *unit;
        int option;
    } units[] = {{"W", 2}, {"V", 1}, {"dBm", 0}};
    for (const auto &u : units) {
        SCOPED_TRACE(u.unit);
        ASSERT_TRUE(chooseAmplitudeUnit(window, u.option));
        CalibrationPanel *page = calibrationPage(window);
        ASSERT_NE(page, nullptr);
        QSignalSpy records(&Logger::instance(), &Logger::logged);
        QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);
        ASSERT_TRUE(runCalibration(page, 10e6, 100e6, 10e6));

        CalibrationTableModel *results = page->resultsModel();
        ASSERT_EQ(results->rowCount(), 10);
        for (int row = 0; row < results->rowCount(); ++row) {
            const double correction = results->index(row, 3).data(Qt::UserRole).toDouble();
            EXPECT_LT(std::fabs(correction), 0.2) << results->index(row, 1).data().toString().toStdString();
            EXPECT_TRUE(results->index(row, 4).data().toString().isEmpty())
                << results->index(row, 1).data().toString().toStdString();
        }
        QStringList logged;
        for (const QList<QVariant> &record : qAsConst(records))
            logged << record.at(0).toString();
        EXPECT_TRUE(logged.filter("outsteps window").isEmpty()) << logged.join('|').toStdString();
        QStringList told;
        for (const QList<QVariant> &notice : qAsConst(notices))
            told << notice.at(0).toString();
        EXPECT_TRUE(told.contains("Calibration finished successfully")) << told.join('|').toStdString();
        EXPECT_EQ(told.filter("finished").size(), 1)
            << "one notice of the run's end: " << told.join('|').toStdString();
        EXPECT_NEAR(page->calibrator()->verificationLog().groups().at(0).points.at(0).measured, -20.0, 0.2)
            << "the log holds levels in dBm";

        ASSERT_EQ(page->calibrator()->runPointsOutsideWindow(), 0);
        QPushButton *apply = page->driveWidget()->applyButton();
        ASSERT_TRUE(apply->isEnabled());
        QTest::mouseClick(apply, Qt::LeftButton);
        const signalAnalyzer::CalibrationTable::Points stored =
            window.collection().model()->getCalibrations(1).points();
        ASSERT_EQ(stored.size(), 10u);
        for (const auto &point : stored)
            EXPECT_LT(std::fabs(point.value), 0.2) << point.frequency;
        EXPECT_GE(storedTableLines().size(), 10) << "the table is in the application data folder";

        emit page->settingsPanel()->resetToNullCalibrationClicked();
        ASSERT_TRUE(window.collection().model()->getCalibrations(1).points().empty());
    }
    window.close();
    runDeferredDeletes();
}

// A run's statistics read "0.00252724" and "-0.000291443", and the results table listed the
// points stored by an earlier run with a current correction of 0.000 dB, which no run of
// this window measured. The statistics read as readings do; a point not measured in this run
// shows no current correction.
TEST_F(CalibrationRoadTest, StatisticsReadAsReadingsAndStoredPointsShowNoCurrentCorrection)
{
    {
        MainWindow window;
        CalibrationPanel *page = openedCalibrationPage(window);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(runCalibration(page, 10e6, 50e6, 10e6));
        auto *statistics =
            page->settingsPanel()->findChild<CustomTableWidget *>("CalibrationStatisticsTable");
        ASSERT_NE(statistics, nullptr);
        const QRegularExpression reading("^-?\\d+\\.\\d{3}$");
        for (int row = 0; row < 3; ++row)
            for (int column = 1; column < 3; ++column) {
                const QString cell = statistics->getCellData(row, column);
                if (row == 2 && column == 1)
                    EXPECT_TRUE(cell.isEmpty()) << "the average has no frequency: " << cell.toStdString();
                else
                    EXPECT_TRUE(reading.match(cell).hasMatch())
                        << row << "," << column << ": " << cell.toStdString();
            }
        QTest::mouseClick(page->driveWidget()->applyButton(), Qt::LeftButton);
        ASSERT_EQ(window.collection().model()->getCalibrations(1).points().size(), 5u);
        window.close();
    }
    runDeferredDeletes();

    MainWindow window;
    CalibrationPanel *page = openedCalibrationPage(window);
    ASSERT_NE(page, nullptr);
    CalibrationTableModel *results = page->resultsModel();
    ASSERT_EQ(results->rowCount(), 5) << "the stored points are listed";
    for (int row = 0; row < results->rowCount(); ++row) {
        SCOPED_TRACE(results->index(row, 1).data().toString().toStdString());
        EXPECT_TRUE(results->index(row, 2).data().toString().endsWith("dB")) << "stored";
        EXPECT_EQ(results->index(row, 3).data().toString().toStdString(), "") << "not measured in this run";
    }
    emit page->settingsPanel()->resetToNullCalibrationClicked();
    window.close();
    runDeferredDeletes();
}

// The table a home keeps for the simulator: +1.5 dB at 10 MHz to +2 dB at 100 MHz, where the
// simulated input over the demo generator's lossless cable needs none.
const signalAnalyzer::CalibrationTable::Points homeTablePoints{{10e6, 1.5}, {100e6, 2.0}};

// A calibration run over a table already in force measured through it: the table it gave held
// that correction with its sign flipped (10 MHz -1.50 dB ... 97 MHz -1.98 dB), "90 of 191
// points are outside the level window", and once applied the 58 MHz tone read 2.213 dBm for
// 3.979 dBm. A calibration gives the channel's whole correction now, whatever table was in
// force: a second calibration of the unchanged setup gives the table of the first, in every
// amplitude unit, and the tone reads its level again.
TEST_F(CalibrationRoadTest, ACalibrationOverATableInForceGivesTheTableThatMakesReadingsRight)
{
    const QString calibrations = folder + "/calibrations";
    QDir(calibrations).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(calibrations));
    {
        QFile catalogue(calibrations + "/calibrations.txt");
        ASSERT_TRUE(catalogue.open(QIODevice::WriteOnly));
        catalogue.write("OSC: simulator\n1700000000\n");
        QFile table(calibrations + "/1700000000");
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        table.write("OSC: simulator\nF\tA\n10\t1.5\n100\t2\n");
    }
    MainWindow window;
    window.show();
    ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
    InstrumentModel *model = window.collection().model();
    ASSERT_EQ(model->getCalibrations(1).points().size(), 2u) << "the home's table is in force";

    const struct
    {
        const char *unit;
        int option;
        levelUnits::LevelUnit level;
    } units[] = {{"dBm", 0, levelUnits::LevelUnit::Dbm},
                 {"V", 1, levelUnits::LevelUnit::Volt},
                 {"W", 2, levelUnits::LevelUnit::Watt}};
    for (const auto &u : units) {
        SCOPED_TRACE(u.unit);
        signalAnalyzer::CalibrationTable homeTable(1);
        homeTable.setPoints(homeTablePoints);
        ASSERT_TRUE(model->saveCalibrations(homeTable)) << "the home's table in force again";
        ASSERT_TRUE(chooseAmplitudeUnit(window, u.option));
        CalibrationPanel *page = calibrationPage(window);
        ASSERT_NE(page, nullptr);
        std::vector<signalAnalyzer::CalibrationTable::Points> tables;
        for (const char *run : {"first", "second"}) {
            SCOPED_TRACE(run);
            QSignalSpy records(&Logger::instance(), &Logger::logged);
            ASSERT_TRUE(runCalibration(page, 10e6, 200e6, 10e6));
            QStringList outside;
            for (const QList<QVariant> &record : qAsConst(records))
                if (record.at(0).toString().contains("outsteps window"))
                    outside << record.at(0).toString();
            EXPECT_TRUE(outside.isEmpty()) << outside.join('|').toStdString();
            ASSERT_EQ(page->calibrator()->runPointsOutsideWindow(), 0);
            QTest::mouseClick(page->driveWidget()->applyButton(), Qt::LeftButton);
            tables.push_back(model->getCalibrations(1).points());
            ASSERT_EQ(tables.back().size(), 20u);
        }
        const double levelWindow = 1.0; // the simulator's, dB
        for (std::size_t i = 0; i < tables[0].size(); ++i) {
            const double f = tables[0][i].frequency;
            EXPECT_LT(std::fabs(tables[0][i].value), 0.2) << f << " Hz: no correction is needed";
            EXPECT_NEAR(tables[1][i].value, tables[0][i].value, 0.2) << f << " Hz: the first run's table";
            EXPECT_LT(std::fabs(tables[1][i].value), levelWindow) << f;
        }
        // The tone at 58 MHz through the table applied.
        ASSERT_TRUE(show(window, SpectrumContent) && runs(window));
        auto *spectrum = dynamic_cast<PanoramaView *>(
            static_cast<GridView *>(window.collection().page(SpectrumContent)->widget())
                ->getWidget(SpectrumPanoramaGrid));
        ASSERT_NE(spectrum, nullptr);
        ParametersModel *results = spectrum->parametersTable()->model();
        const auto toneDbm = [&] {
            for (const ParametersModel::Param &p : results->parameters())
                if (p.name == "amplitude" && !p.text.isEmpty())
                    return levelUnits::toDbm(u.level, p.value);
            return std::nan("");
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return std::fabs(toneDbm() - 3.979) < 0.15; },
                                    testsupport::scaledMs(20000)))
            << "the tone reads " << toneDbm() << " dBm";
    }
    emit calibrationPage(window)->settingsPanel()->resetToNullCalibrationClicked();
    window.close();
    runDeferredDeletes();
    QDir(calibrations).removeRecursively();
}

// Applying a calibration stored its table and catalogue through the fixed names
// ".calibration.tmp" and ".calibrations.tmp" of the calibration folder, removing first
// whatever had that name: an operator's file, a FIFO. What is there stays now, and the
// store leaves no temporary file of its own behind.
TEST_F(CalibrationRoadTest, ApplyLeavesTheOperatorsFilesOfTemporaryLikeNames)
{
    const QString calibrations = folder + "/calibrations";
    ASSERT_TRUE(QDir().mkpath(calibrations));
    const QString notes = calibrations + "/.calibration.tmp";
    const QString fifo = calibrations + "/.calibrations.tmp";
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("operator's notes\n");
    }
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The catalogue is written again only for an identity it does not hold yet.
    QFile::remove(calibrations + "/calibrations.txt");

    MainWindow window;
    window.show();
    ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
    CalibrationPanel *page = calibrationPage(window);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(runCalibration(page, 10e6, 30e6, 10e6));
    QPushButton *apply = page->driveWidget()->applyButton();
    ASSERT_TRUE(apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_EQ(window.collection().model()->getCalibrations(1).points().size(), 3u);
    EXPECT_TRUE(QFileInfo::exists(calibrations + "/calibrations.txt"));
    EXPECT_GE(storedTableLines().size(), 3);

    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("operator's notes\n"));
    struct stat info
    {
    };
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    const QStringList left =
        QDir(calibrations)
            .entryList({".calibration.measurecore-saving-*"}, QDir::Files | QDir::Hidden | QDir::System);
    EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
    window.close();
    runDeferredDeletes();
}

// A stored table the engine could not use (a point out of bounds) was replaced by the next
// applied calibration of its channel, and its bytes were lost. They are kept beside it now,
// and one notice names the copy; a table whose bytes cannot be kept (beyond the reader's
// bound) is left as it is, the new calibration not stored, and the notice says so.
TEST_F(CalibrationRoadTest, AStoredTableTheEngineCouldNotUseIsNeverLostToApply)
{
    const QString calibrations = folder + "/calibrations";
    const QString table = calibrations + "/1700000000";
    const QByteArray badPoint = "OSC: simulator\nF\tA\n10\t1.5\n2000\t25\n";
    constexpr qint64 maxTableBytes = 16 * 1024 * 1024; // the engine's bound of a table file
    const struct
    {
        const char *name;
        bool tooLarge;
    } cases[] = {{"a point out of bounds", false}, {"beyond the reader's bound", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(calibrations).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(calibrations));
        {
            QFile catalogue(calibrations + "/calibrations.txt");
            ASSERT_TRUE(catalogue.open(QIODevice::WriteOnly));
            catalogue.write("OSC: simulator\n1700000000\n");
            QFile file(table);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(badPoint);
            if (c.tooLarge) { // sparse: nothing of it is written
                ASSERT_TRUE(file.resize(maxTableBytes + 1));
            }
        }
        const qint64 sizeBefore = QFileInfo(table).size();

        MainWindow window;
        window.show();
        ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
        CalibrationPanel *page = calibrationPage(window);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(runCalibration(page, 10e6, 30e6, 10e6));
        QPushButton *apply = page->driveWidget()->applyButton();
        ASSERT_TRUE(apply->isEnabled());
        QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);
        QTest::mouseClick(apply, Qt::LeftButton);
        const QString kept = table + ".damaged";
        const QString expected =
            c.tooLarge ? QString("left as it is, and the new calibration of the channel is not stored")
                       : QString("the file as it was is kept in %1.").arg(kept);
        QStringList told;
        (void)QTest::qWaitFor(
            [&] {
                told.clear();
                for (const QList<QVariant> &notice : qAsConst(notices))
                    told << notice.at(0).toString();
                return !told.filter(expected).isEmpty();
            },
            10000);
        EXPECT_EQ(told.filter(expected).size(), 1) << told.join('|').toStdString();
        if (c.tooLarge) {
            EXPECT_EQ(QFileInfo(table).size(), sizeBefore);
            EXPECT_FALSE(QFileInfo::exists(kept));
            EXPECT_TRUE(window.collection().model()->getCalibrations(1).points().empty());
        } else {
            QFile copy(kept);
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
            EXPECT_EQ(copy.readAll(), badPoint);
            QFile stored(table);
            ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
            EXPECT_TRUE(stored.readAll().startsWith("OSC: simulator\nF\tA\n"));
            EXPECT_EQ(window.collection().model()->getCalibrations(1).points().size(), 3u);
            emit page->settingsPanel()->resetToNullCalibrationClicked();
        }
        // The run's results not stored are the close's question.
        CloseQuestionScript discard(QStringLiteral("Close without applying"));
        window.close();
        runDeferredDeletes();
    }
    QDir(calibrations).removeRecursively();
}

// Apply stays off from a run's start until it has ended with a table to apply: a run under
// way holds part of its table only, and one stopped or failed leaves no whole one (the table
// is cleared at every start), so Apply comes back only with the next finished run.
TEST_F(CalibrationRoadTest, ApplyWaitsForAFinishedRun)
{
    MainWindow window;
    window.show();
    ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
    CalibrationPanel *page = calibrationPage(window);
    ASSERT_NE(page, nullptr);
    QPushButton *apply = page->driveWidget()->applyButton();
    QPushButton *calibrate = page->driveWidget()->calibrateButton();
    ASSERT_TRUE(runCalibration(page, 10e6, 100e6, 10e6));
    ASSERT_TRUE(apply->isEnabled()) << "a finished run";

    // Each run starts after a finished one whose table was not applied: one is stopped by the
    // operator half way, the other fails at once (its reference generator is gone).
    for (const bool stoppedByOperator : {true, false}) {
        SCOPED_TRACE(stoppedByOperator ? "stopped" : "failed");
        if (!stoppedByOperator)
            page->calibrator()->setReferenceGenerator(nullptr);
        typeCalibrationRange(page->settingsPanel(), 10e6, 249e6, 1e6);
        QSignalSpy steps(page->calibrator(), &InstrumentCalibrator::calibrationStepPassed);
        QSignalSpy finished(page->calibrator(), &InstrumentCalibrator::calibrationFinished);
        QTest::mouseClick(calibrate, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return steps.count() >= 2 || !finished.isEmpty(); },
                                    calibrationRunTimeoutMs));
        if (stoppedByOperator) {
            EXPECT_FALSE(apply->isEnabled()) << "while the run is under way";
            QTest::mouseClick(calibrate, Qt::LeftButton);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, calibrationRunTimeoutMs));
        EXPECT_FALSE(finished.first().first().toBool());
        EXPECT_FALSE(apply->isEnabled()) << "after the run ended without a table";
        page->calibrator()->setReferenceGenerator(&generator);
        ASSERT_TRUE(runCalibration(page, 10e6, 100e6, 10e6));
        EXPECT_TRUE(apply->isEnabled()) << "a finished run";
    }
    // The last run's whole table is what Apply stores; the close then has nothing to ask.
    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_EQ(window.collection().model()->getCalibrations(1).points().size(), 10u);
    emit page->settingsPanel()->resetToNullCalibrationClicked();
    window.close();
    runDeferredDeletes();
}

// A page button or Preset pressed during a run set the instrument for that page or to its own
// settings under the run: the run failed with "not connected" and its points were lost. Both
// are refused while the run is under way, and the operator is told why; once it ends, the page
// button opens its page.
TEST_F(CalibrationRoadTest, APageOrPresetAskedForDuringARunLeavesTheRunWhole)
{
    MainWindow window;
    window.show();
    ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
    CalibrationPanel *page = calibrationPage(window);
    ASSERT_NE(page, nullptr);
    StdTopLineWidget *topLine = window.collection().stdToolbarWidget();
    ASSERT_NE(topLine, nullptr);
    QPushButton *spectrumButton = nullptr;
    for (auto *button : topLine->findChildren<QPushButton *>(QStringLiteral("PageName")))
        if (button->property(StdTopLineWidget::pageTypeProperty).toInt() == SpectrumContent)
            spectrumButton = button;
    ASSERT_NE(spectrumButton, nullptr);

    typeCalibrationRange(page->settingsPanel(), 10e6, 100e6, 10e6);
    QSignalSpy steps(page->calibrator(), &InstrumentCalibrator::calibrationStepPassed);
    QSignalSpy finished(page->calibrator(), &InstrumentCalibrator::calibrationFinished);
    QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);
    QTest::mouseClick(page->driveWidget()->calibrateButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.count() >= 2; }, calibrationRunTimeoutMs));
    ASSERT_TRUE(finished.isEmpty()) << "the run should still be under way";

    QTest::mouseClick(spectrumButton, Qt::LeftButton);
    EXPECT_EQ(window.collection().currentType(), CalibrationContent);
    EXPECT_FALSE(spectrumButton->isChecked());
    QTest::mouseClick(topLine->presetButton(), Qt::LeftButton);
    QStringList told;
    for (const QList<QVariant> &notice : qAsConst(notices))
        told << notice.at(0).toString();
    EXPECT_EQ(told.filter("A calibration run is under way").size(), 2) << told.join('|').toStdString();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, calibrationRunTimeoutMs));
    EXPECT_TRUE(finished.first().first().toBool()) << "the run ended in error";
    CalibrationTableModel *results = page->resultsModel();
    ASSERT_EQ(results->rowCount(), 10);
    for (int row = 0; row < results->rowCount(); ++row)
        EXPECT_LT(std::fabs(results->index(row, 3).data(Qt::UserRole).toDouble()), 0.2)
            << results->index(row, 1).data().toString().toStdString();
    ASSERT_TRUE(page->driveWidget()->applyButton()->isEnabled());
    QTest::mouseClick(page->driveWidget()->applyButton(), Qt::LeftButton);
    emit page->settingsPanel()->resetToNullCalibrationClicked();

    QTest::mouseClick(spectrumButton, Qt::LeftButton);
    EXPECT_TRUE(shown(window, SpectrumContent));
    EXPECT_TRUE(spectrumButton->isChecked());
    window.close();
    runDeferredDeletes();
}

// After a save that failed (the calibration catalogue's name taken by a folder, so that no
// table can be stored) Apply was off, and once the folder was mended the run had to be made
// again. The run stays on offer until it is stored: Apply, after the mend, stores it.
TEST_F(CalibrationRoadTest, RunWhoseSaveFailedIsAppliedOnceTheFolderIsMended)
{
    const QString calibrations = folder + "/calibrations";
    const QString catalogue = calibrations + "/calibrations.txt";
    MainWindow window;
    window.show();
    ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
    CalibrationPanel *page = calibrationPage(window);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(runCalibration(page, 10e6, 50e6, 10e6));
    QPushButton *apply = page->driveWidget()->applyButton();
    ASSERT_TRUE(apply->isEnabled());

    QFile::remove(catalogue);
    ASSERT_TRUE(QDir().mkpath(catalogue));
    QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);
    QTest::mouseClick(apply, Qt::LeftButton);
    InstrumentModel *model = window.collection().model();
    ASSERT_TRUE(model->getCalibrations(1).points().empty()) << "the save failed";
    // The notice says why, as the one of a failed capture does.
    const auto toldTheFailure = [&] {
        for (const QList<QVariant> &notice : qAsConst(notices))
            if (notice.at(0).toString().contains("could not be written"))
                return notice.at(0).toString();
        return QString();
    };
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !toldTheFailure().isEmpty(); }));
    EXPECT_EQ(
        toldTheFailure().toStdString(),
        QString("Calibration catalogue %1 could not be written (not a regular file): the calibration of "
                "channel 1 is not stored.")
            .arg(catalogue)
            .toStdString());
    ASSERT_TRUE(page->calibrator()->hasUnappliedResults());
    ASSERT_TRUE(apply->isEnabled()) << "the run is still to be stored";

    ASSERT_TRUE(QDir(catalogue).removeRecursively());
    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_EQ(model->getCalibrations(1).points().size(), 5u);
    EXPECT_FALSE(apply->isEnabled()) << "stored: nothing more to apply";
    EXPECT_FALSE(page->calibrator()->hasUnappliedResults());
    emit page->settingsPanel()->resetToNullCalibrationClicked();
    window.close();
    runDeferredDeletes();
}

// The y ranges of the pages' graphs in the stored configuration: "page grid/graph kind" to
// "low:high".
QMap<QString, QString> storedYRanges(const QString &file)
{
    QFile config(file);
    QMap<QString, QString> ranges;
    if (!config.open(QIODevice::ReadOnly))
        return ranges;
    const QJsonObject top = QJsonDocument::fromJson(config.readAll()).object();
    for (const QJsonValue &configuration : top) {
        const QJsonObject grids = configuration.toObject()
                                      .value("simulatorSettings")
                                      .toObject()
                                      .value("gridViewCollection")
                                      .toObject();
        for (auto grid = grids.begin(); grid != grids.end(); ++grid) {
            const QJsonObject graphs = grid.value().toObject().value(GridView::kYRangesKey).toObject();
            for (auto graph = graphs.begin(); graph != graphs.end(); ++graph)
                ranges[grid.key() + "/" + graph.key()] =
                    QString("%1:%2")
                        .arg(graph.value().toObject().value("low").toDouble())
                        .arg(graph.value().toObject().value("high").toDouble());
        }
    }
    return ranges;
}

// The first graph of a page, once it shows a curve.
AnnotatedPlot *firstGraph(MainWindow &window, ContentWidgetType type)
{
    auto *plot = window.collection().page(type)->widget()->findChild<AnnotatedPlot *>();
    if (!plot ||
        !QTest::qWaitFor([&] { return !plot->curvesChannels().isEmpty(); }, testsupport::scaledMs(10000)))
        return nullptr;
    return plot;
}

// "Stop and close" during a calibration run saves like any close: the graphs' level ranges
// of the pages, the network analyser's among them, and the plot colours are in their files.
// A network analyser's range was gone two starts later: a start that did not open a page
// saved its graphs without the ranges it had read for them. They stay now, and the graph
// shows its range when the page is opened at last.
TEST_F(CalibrationRoadTest, StopAndCloseDuringARunSavesLikeAClose)
{
    const struct
    {
        ContentWidgetType page;
        const char *grid;
        double low, high;
    } ranges[] = {{NetworkAnalyzerContent, "Network analyzer", -70, -10},
                  {IqContent, "IQ", -80, -20},
                  {ModulationContent, "ModulationView", -60, 5}};
    AnnotatedPlot::PlotSettings &plotColours = AnnotatedPlot::settings();
    const QColor colourBefore = plotColours.getCurveColor(0);
    const QColor colour = colourBefore == Qt::magenta ? Qt::cyan : Qt::magenta;
    QString file;
    {
        MainWindow window;
        window.show();
        ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
        file = folder + "/" + currentName(window) + ".json";
        for (const auto &r : ranges) {
            SCOPED_TRACE(r.grid);
            ASSERT_TRUE(show(window, r.page) && runs(window));
            AnnotatedPlot *plot = firstGraph(window, r.page);
            ASSERT_NE(plot, nullptr);
            plot->setYaxisScale(r.low, r.high);
        }
        plotColours.setColorCurve(0, colour);
        CalibrationPanel *page = calibrationPage(window);
        ASSERT_NE(page, nullptr);
        typeCalibrationRange(page->settingsPanel(), 10e6, 249e6, 1e6);
        QSignalSpy steps(page->calibrator(), &InstrumentCalibrator::calibrationStepPassed);
        QTest::mouseClick(page->driveWidget()->calibrateButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return steps.count() >= 2; }, calibrationRunTimeoutMs));
        CloseQuestionScript stop(QStringLiteral("Stop and close"));
        ASSERT_TRUE(testsupport::closeAndWait(window));
        EXPECT_EQ(page->calibrator()->runEnd(), InstrumentCalibrator::RunEnd::Stopped);
    }
    runDeferredDeletes();
    const QMap<QString, QString> saved = storedYRanges(file);
    for (const auto &r : ranges) {
        QStringList found;
        for (auto it = saved.begin(); it != saved.end(); ++it)
            if (it.key().contains(r.grid))
                found << it.value();
        EXPECT_TRUE(found.contains(QString("%1:%2").arg(r.low).arg(r.high))) << r.grid;
    }
    QFile colours(plotColours.filePath());
    ASSERT_TRUE(colours.open(QIODevice::ReadOnly));
    EXPECT_TRUE(colours.readAll().contains(QByteArray::number(colour.rgba()))) << "plot colours saved";
    plotColours.setColorCurve(0, colourBefore);

    {
        MainWindow window; // a start that opens none of those pages
        window.show();
        ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
        window.close();
    }
    runDeferredDeletes();
    const auto text = [](const QMap<QString, QString> &ranges) {
        QStringList entries;
        for (auto it = ranges.begin(); it != ranges.end(); ++it)
            entries << it.key() + " " + it.value();
        return entries.join(", ").toStdString();
    };
    EXPECT_EQ(text(storedYRanges(file)), text(saved));

    MainWindow window;
    window.show();
    ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
    ASSERT_TRUE(show(window, NetworkAnalyzerContent) && runs(window));
    AnnotatedPlot *plot = firstGraph(window, NetworkAnalyzerContent);
    ASSERT_NE(plot, nullptr);
    double low = 0.0;
    double high = 0.0;
    plot->axisScale(QwtPlot::yLeft, low, high);
    EXPECT_EQ(low, -70.0);
    EXPECT_EQ(high, -10.0);
    window.close();
    runDeferredDeletes();
}

} // namespace
