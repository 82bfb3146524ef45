// The calibration page on the simulator with a stand-in reference generator.
#include "calibratorsupport.h"
#include "log_recorder.h"
#include "simulatormodel.h"

#include "base/applicationoptions.h"
#include "base/translationloader.h"
#include "calibration/calibrationchannelselectioncombobox.h"
#include "calibration/calibrationchannelselectionmodel.h"
#include "calibration/calibrationpanel.h"
#include "calibration/calibrationpaneldrivewidget.h"
#include "calibration/calibrationpanelsettingswidget.h"
#include "calibration/calibrationtablemodel.h"
#include "calibration/instrumentcalibrator.h"
#include "controls/doublespinbox.h"
#include "schemes/instrument_selector_dialog.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using testsupport::FakeGenerator;
using testsupport::processEventsUntil;
using testsupport::simulatorModel;

namespace {

class CalibrationPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        simulatorModel().onSetActiveChannel(0);
        page.setModel(&simulatorModel(), nullptr);
        page.settingsPanel()->channelModel()->onUpdateModel();
        page.settingsPanel()->channelSelector()->setCurrentIndex(1);
        page.settingsPanel()->channelSelector()->setCurrentIndex(0);
        page.calibrator()->setReferenceGenerator(&generator);
    }
    void TearDown() override { simulatorModel().saveCalibrations(signalAnalyzer::CalibrationTable(1)); }

    void setRange(double start, double stop, double step, double levelWindow = 100)
    {
        page.settingsPanel()->useDefaultsBox()->setChecked(false);
        const std::pair<const char *, double> values[] = {
            {"startFrequency", start}, {"stopFrequency", stop}, {"step", step}, {"levelWindow", levelWindow}};
        for (const auto &value : values)
            page.settingsPanel()->findChild<DoubleSpinBox *>(value.first)->setValue(value.second);
    }

    bool run()
    {
        QSignalSpy finished(page.calibrator(), &InstrumentCalibrator::calibrationFinished);
        page.calibrator()->onStartCalibration(CalibrationType::Calibration);
        processEventsUntil([&] { return finished.count() > 0; }, 60000);
        testsupport::turnEventLoop();
        return finished.count() == 1 && finished.at(0).at(0).toBool();
    }

    FakeGenerator generator;
    CalibrationPanel page;
};

// Made without a parent, the page owns its settings and drive panels and its run.
TEST(CalibrationPanelOwnership, PageWithoutParentDeletesItsParts)
{
    auto *page = new CalibrationPanel(nullptr);
    const QPointer<QObject> parts[] = {page->settingsPanel(), page->driveWidget(), page->calibrator()};
    delete page;
    for (const QPointer<QObject> &part : parts)
        EXPECT_TRUE(part.isNull());
}

TEST_F(CalibrationPanelTest, RunFillsTableAndStatisticsAndApplyShowsSavedValues)
{
    EXPECT_EQ(page.contentWidgetType(), CalibrationContent);
    EXPECT_EQ(page.calibrationMode(), CalibrationPanel::AmplitudeMode);
    setRange(10e6, 50e6, 5e6);
    ASSERT_TRUE(run());
    CalibrationTableModel *results = page.resultsModel();
    ASSERT_EQ(results->rowCount(), 9);
    EXPECT_EQ(results->data(results->index(0, 2)).toString(), "Unavailable");
    EXPECT_TRUE(page.settingsPanel()->isEnabled());
    EXPECT_TRUE(page.driveWidget()->applyButton()->isEnabled() || !page.driveWidget()->isApplyAvailable());

    page.calibrator()->onApplyCalibration();
    testsupport::turnEventLoop();
    EXPECT_EQ(simulatorModel().getCalibrations(1).points().size(), 9u);
    EXPECT_NE(results->data(results->index(0, 2)).toString(), "Unavailable");

    // Reset to NULL through the page's route empties the stored table and the rows.
    QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);
    emit page.settingsPanel()->resetToNullCalibrationClicked();
    EXPECT_TRUE(simulatorModel().getCalibrations(1).points().empty());
    EXPECT_EQ(results->rowCount(), 0);
    ASSERT_GE(notices.count(), 1);
    EXPECT_EQ(notices.last().at(0).toString(), "Calibration data was reset to NULL");
}

// Another page may leave the engine measuring (its stop skipped while the model was busy,
// or a restart queued behind the page switch); the engine grants no subscription then.
TEST_F(CalibrationPanelTest, RunAfterAnotherPageLeftTheEngineMeasuringGoesToTheEnd)
{
    simulatorModel().onSetActiveChannel(1);
    simulatorModel().onStart();
    ASSERT_TRUE(simulatorModel().isStarted());
    // The demo generator sets the simulator's tone, so with a 1 dB window every point is in
    // it; the run ends well and its results may be applied.
    setRange(10e6, 100e6, 10e6, 1);
    QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);
    QSignalSpy steps(page.calibrator(), &InstrumentCalibrator::calibrationStepPassed);
    const bool ok = run();
    QStringList texts;
    for (const auto &args : notices)
        texts << args.at(0).toString();
    EXPECT_TRUE(ok) << texts.join('|').toStdString();
    EXPECT_EQ(page.resultsModel()->rowCount(), 10);
    ASSERT_EQ(steps.count(), 10);
    for (const auto &args : steps)
        EXPECT_TRUE(args.at(0).value<CalbrationStepData>().ok)
            << args.at(0).value<CalbrationStepData>().value;
    EXPECT_FALSE(simulatorModel().isStarted());
    EXPECT_TRUE(page.driveWidget()->isApplyAvailable());
    EXPECT_TRUE(page.driveWidget()->applyButton()->isEnabled());
    simulatorModel().onSetActiveChannel(0);
}

// The preset's 10 MHz to 10 GHz does not fit the simulator's digitizer: the page runs the
// part of it the channel can tune to, to its end, every point inside the level window.
TEST_F(CalibrationPanelTest, DefaultRangeRunsOverTheChannelsRangeToTheEnd)
{
    ASSERT_TRUE(page.settingsPanel()->useDefaultsBox()->isChecked());
    const CalibrationSettings settings = page.settingsPanel()->getCalibrationSettings();
    ASSERT_LE(settings.stopFrequency, 2.5e8);
    QSignalSpy steps(page.calibrator(), &InstrumentCalibrator::calibrationStepPassed);
    QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);
    const bool ok = run();
    QStringList texts;
    for (const auto &args : notices)
        texts << args.at(0).toString();
    EXPECT_TRUE(ok) << texts.join('|').toStdString();
    ASSERT_GE(steps.count(), 40);
    const auto last = steps.last().at(0).value<CalbrationStepData>();
    EXPECT_DOUBLE_EQ(last.frequency, settings.stopFrequency);
    double largest = 0;
    for (const auto &args : steps) {
        const auto step = args.at(0).value<CalbrationStepData>();
        EXPECT_TRUE(step.ok) << step.frequency << " Hz: " << step.value << " dB";
        largest = std::max(largest, std::fabs(step.value));
    }
    RecordProperty("points", steps.count());
    RecordProperty("stop_hz", QByteArray::number(settings.stopFrequency, 'g', 10).toStdString());
    RecordProperty("largest_correction_db", QByteArray::number(largest, 'f', 4).toStdString());
    EXPECT_TRUE(texts.contains("Calibration finished successfully")) << texts.join('|').toStdString();
}

TEST_F(CalibrationPanelTest, NavigationAfterSortingLandsOnTheRightRow)
{
    page.resize(800, 300);
    page.show();
    for (int i = 0; i < 60; ++i)
        page.resultsModel()->onCalibrationStepPassed({i, 1e7 + 1e6 * i, 0.1 * i, true});
    page.resultsView()->sortByColumn(1, Qt::DescendingOrder);
    testsupport::turnEventLoop();
    const double target = 1e7 + 1e6 * 5;
    page.resultsModel()->onNavigateFrequency(target);
    testsupport::turnEventLoop();
    QTableView *view = page.resultsView();
    const QModelIndex centre = view->indexAt(view->viewport()->rect().center());
    ASSERT_TRUE(centre.isValid());
    EXPECT_NEAR(page.resultsProxy()->index(centre.row(), 1).data(Qt::UserRole).toDouble(), target, 5e6)
        << "the view centres the sorted row of that frequency";
    const QModelIndex shown = page.resultsProxy()->mapFromSource(page.resultsModel()->index(5, 1));
    EXPECT_EQ(shown.row(), 54);
}

TEST_F(CalibrationPanelTest, LogOpensOnCalibrationRecordsOnly)
{
    page.setActive(true);
    Logger::instance().info(QStringLiteral("an info record"));
    testsupport::turnEventLoop();
    EXPECT_FALSE(page.showLogButton()->isChecked());
    Logger::instance().log(QStringLiteral("a calibration record"));
    testsupport::turnEventLoop();
    EXPECT_TRUE(page.showLogButton()->isChecked());
    EXPECT_TRUE(page.logText()->toPlainText().contains("a calibration record"));
    EXPECT_FALSE(page.logText()->toPlainText().contains("an info record"));
    page.showLogButton()->setChecked(false);
    Logger::instance().log(QStringLiteral("another record"));
    testsupport::turnEventLoop();
    EXPECT_FALSE(page.showLogButton()->isChecked()) << "closed by the operator, it stays closed";
}

TEST_F(CalibrationPanelTest, ExportAndImportFailuresOnTheSimulatorAreLogged)
{
    QTemporaryDir dir;
    QSignalSpy records(&Logger::instance(), &Logger::logged);
    QSignalSpy exported(page.calibrator(), &InstrumentCalibrator::calibrDataExported);
    const QString file = dir.filePath("channel 1.calibr");
    emit page.settingsPanel()->exportCalibrationClicked(file);
    emit page.settingsPanel()->importCalibrationClicked(file);
    EXPECT_EQ(exported.count(), 0);
    QStringList texts;
    for (const auto &args : records)
        texts << args.at(0).toString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Export %1 failed").arg(file)))
        << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Import %1 failed").arg(file)));
}

TEST_F(CalibrationPanelTest, LeavingThePageStopsARun)
{
    setRange(10e6, 250e6, 1e6);
    QSignalSpy finished(page.calibrator(), &InstrumentCalibrator::calibrationFinished);
    QSignalSpy steps(page.calibrator(), &InstrumentCalibrator::calibrationStepPassed);
    page.calibrator()->onStartCalibration(CalibrationType::Calibration);
    processEventsUntil([&] { return steps.count() > 0; }, testsupport::scaledMs(30000));
    page.setActive(false);
    // At most the point being read when the page was left still reports.
    const int stepsWhenLeft = steps.count();
    processEventsUntil([&] { return finished.count() > 0; }, testsupport::scaledMs(30000));
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_FALSE(page.calibrator()->isCalibrationRunning());
    EXPECT_LE(steps.count(), stepsWhenLeft + 1);
    EXPECT_LT(steps.count(), 200);
}

// Each point of a run wrote "Column data is empty" to the terminal: the statistics' average
// row left its frequency cell out.
TEST_F(CalibrationPanelTest, RunWritesNoWarnings)
{
    setRange(10e6, 50e6, 10e6);
    const LogRecorder log;
    ASSERT_TRUE(run());
    EXPECT_TRUE(log.warnings().isEmpty()) << log.warnings().join('|').toStdString();
}

// Closing the window during a run dropped the run without a word. The operator is asked
// first; going on keeps the run, stopping ends it; a logout stops it without asking.
TEST_F(CalibrationPanelTest, ClosingTheProgramDuringARunAsksFirst)
{
    int questions = 0;
    bool stopAndClose = false;
    page.setCloseQuestion([&](CalibrationPanel::CloseCase what) {
        ++questions;
        EXPECT_EQ(what, CalibrationPanel::CloseCase::RunInProgress);
        return stopAndClose ? CalibrationPanel::CloseAnswer::Close : CalibrationPanel::CloseAnswer::GoBack;
    });
    EXPECT_TRUE(page.mayCloseProgram(true)) << "nothing runs";
    EXPECT_EQ(questions, 0);

    setRange(10e6, 250e6, 1e6);
    QSignalSpy finished(page.calibrator(), &InstrumentCalibrator::calibrationFinished);
    QSignalSpy steps(page.calibrator(), &InstrumentCalibrator::calibrationStepPassed);
    page.calibrator()->onStartCalibration(CalibrationType::Calibration);
    processEventsUntil([&] { return steps.count() > 0; }, testsupport::scaledMs(30000));
    EXPECT_FALSE(page.mayCloseProgram(true));
    EXPECT_EQ(questions, 1);
    const int stepsWhenAsked = steps.count();
    processEventsUntil([&] { return steps.count() > stepsWhenAsked; }, testsupport::scaledMs(30000));
    EXPECT_TRUE(page.calibrator()->isCalibrationRunning()) << "going on keeps the run";

    stopAndClose = true;
    EXPECT_TRUE(page.mayCloseProgram(true));
    EXPECT_EQ(questions, 2);
    processEventsUntil([&] { return finished.count() > 0; }, testsupport::scaledMs(30000));
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toBool());

    finished.clear();
    page.calibrator()->onStartCalibration(CalibrationType::Calibration);
    processEventsUntil([&] { return page.calibrator()->isCalibrationRunning(); },
                       testsupport::scaledMs(30000));
    EXPECT_TRUE(page.mayCloseProgram(false));
    EXPECT_EQ(questions, 2) << "a logout is not asked";
    processEventsUntil([&] { return finished.count() > 0; }, testsupport::scaledMs(30000));
    EXPECT_FALSE(page.calibrator()->isCalibrationRunning());
}

// Closing after a run had finished, before "Apply calibration", lost its points without a
// word. The operator is asked as during a run: going back keeps the points and the window,
// closing without them stores nothing, applying stores them first; a logout cannot wait for
// an answer and leaves a record. Nothing is asked once the points are applied.
TEST_F(CalibrationPanelTest, ClosingWithAFinishedRunNotAppliedAsksFirst)
{
    using Answer = CalibrationPanel::CloseAnswer;
    const struct
    {
        const char *what;
        bool ask;
        Answer answer;
        bool closes;
        std::size_t stored;
    } cases[] = {
        {"go back", true, Answer::GoBack, false, 0},
        {"close without applying", true, Answer::Close, true, 0},
        {"apply and close", true, Answer::ApplyAndClose, true, 5},
        {"logout", false, Answer::GoBack, true, 0},
    };
    setRange(10e6, 50e6, 10e6);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(run());
        ASSERT_TRUE(page.calibrator()->hasUnappliedResults());
        QList<CalibrationPanel::CloseCase> asked;
        page.setCloseQuestion([&](CalibrationPanel::CloseCase what) {
            asked << what;
            return c.answer;
        });
        QSignalSpy records(&Logger::instance(), &Logger::logged);
        EXPECT_EQ(page.mayCloseProgram(c.ask), c.closes);
        EXPECT_EQ(asked,
                  c.ask ? QList<CalibrationPanel::CloseCase>{CalibrationPanel::CloseCase::ResultsNotApplied}
                        : QList<CalibrationPanel::CloseCase>{});
        EXPECT_EQ(simulatorModel().getCalibrations(1).points().size(), c.stored);
        EXPECT_EQ(page.calibrator()->hasUnappliedResults(), c.stored == 0);
        QStringList warnings;
        for (const QList<QVariant> &record : qAsConst(records)) {
            if (record.at(1).value<LoggerMessageType>() == LoggerMessageType::Warning)
                warnings << record.at(0).toString();
        }
        EXPECT_EQ(warnings.filter("were not applied").size(), c.ask ? 0 : 1)
            << warnings.join('|').toStdString();
        if (c.stored > 0) {
            asked.clear();
            EXPECT_TRUE(page.mayCloseProgram(true));
            EXPECT_TRUE(asked.isEmpty()) << "applied points are asked about no more";
        }
        simulatorModel().saveCalibrations(signalAnalyzer::CalibrationTable(1));
    }
}

// A cable file written where the comma is the decimal mark ("10000000<TAB>-0,75") loaded with
// a green tick and corrected every point by 0 dB: the reader took "-0" and dropped the rest.
TEST_F(CalibrationPanelTest, CableFileWithDecimalCommasCorrectsEveryPointOfTheRun)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cable.txt");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < 49; ++i)
            file.write(QByteArray::number(10000000 + i * 5000000) + "\t-0,75\r\n");
    }
    CalibrationPanelSettingsWidget *settings = page.settingsPanel();
    QSignalSpy loaded(page.calibrator(), &InstrumentCalibrator::cableCalibrDataFileSet);
    emit settings->cableCalibrDataFileChosen(path);
    ASSERT_TRUE(loaded.wait(testsupport::scaledMs(30000)));
    ASSERT_EQ(settings->statusOf(settings->cableStatusLabel()), CalibrationPanelSettingsWidget::Ok);

    setRange(10e6, 250e6, 5e6);
    QSignalSpy records(&Logger::instance(), &Logger::logged);
    run();
    QStringList applied;
    for (const QList<QVariant> &record : qAsConst(records)) {
        if (record.at(0).toString().startsWith(QStringLiteral("Applying cable calibr coeff")))
            applied << record.at(0).toString();
    }
    ASSERT_EQ(applied.size(), 49) << applied.join('|').toStdString();
    for (const QString &line : qAsConst(applied))
        EXPECT_TRUE(line.startsWith(QStringLiteral("Applying cable calibr coeff: -0.75 for freq: ")))
            << line.toStdString();
}

// Saving the verification log into a folder that does not exist read "std exception in library
// Error opening file ..." and stopped the measurement. The operator, who typed the name into the
// Log button's file dialog, now reads which file could not be saved and why; the measurement
// goes on.
TEST_F(CalibrationPanelTest, VerificationLogThatCannotBeSavedIsNamedAndTheMeasurementGoesOn)
{
    const Options options = load_from_cache();
    setRange(10e6, 30e6, 10e6);
    ASSERT_TRUE(run());
    simulatorModel().onStart();
    ASSERT_TRUE(simulatorModel().isStarted());
    QTemporaryDir dir;
    const QString file = dir.filePath("gone/channel 1.txt");
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        auto *name = dialog ? dialog->findChild<QLineEdit *>("fileNameEdit") : nullptr;
        if (!name)
            return;
        look.stop();
        name->setText(file);
        QTest::keyClick(name, Qt::Key_Return);
    });
    look.start();
    QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);
    QSignalSpy messages(&simulatorModel(), &InstrumentModel::setMessage);
    QSignalSpy stops(&simulatorModel(), &InstrumentModel::stopCommand);
    QPushButton *logButton = nullptr;
    for (QPushButton *button : page.settingsPanel()->findChildren<QPushButton *>()) {
        if (button->text() == "Log")
            logButton = button;
    }
    ASSERT_TRUE(logButton);
    QTest::mouseClick(logButton, Qt::LeftButton);
    look.stop();
    testsupport::turnEventLoop();

    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices.at(0).at(0).toString(),
              "Verification log " + file + " could not be saved: the folder does not exist.");
    EXPECT_EQ(messages.count(), 0) << messages.value(0).value(0).toString().toStdString();
    EXPECT_EQ(stops.count(), 0);
    EXPECT_TRUE(simulatorModel().isStarted());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("gone")));
    simulatorModel().onStop();
    save_to_cache(options);
}

// "Select" lets the operator choose the reference in the instrument selection dialog, which
// searches for the kinds a receiver calibration needs and hands the chosen row on. The demo
// start-up of the chosen generator fails two times in ten: both outcomes, drawn on purpose.
TEST_F(CalibrationPanelTest, ReferenceIsChosenInTheInstrumentSelectionDialog)
{
    Options options = load_from_cache();
    options.demoMode = true;
    save_to_cache(options);
    const struct
    {
        const char *what;
        int draw; // a draw of 0 or 1 in ten fails the start-up
        bool startsUp;
    } cases[] = {{"start-up works", 5, true}, {"start-up fails", 1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        page.calibrator()->setDemoRandomSource([draw = c.draw] { return draw; });
        QStringList offered;
        QString chosenAddress;
        QTimer look;
        look.setInterval(20);
        // The dialog runs its own event loop; the operator's part is played from a timer.
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<InstrumentSelectorDialog *>(QApplication::activeModalWidget());
            auto *table = dialog ? dialog->findChild<QAbstractItemView *>() : nullptr;
            if (!table || table->model()->rowCount() < 2)
                return;
            look.stop();
            const QAbstractItemModel *rows = table->model();
            for (int row = 0; row < rows->rowCount(); ++row)
                offered << rows->index(row, 0).data().toString();
            chosenAddress = rows->index(1, 3).data().toString();
            table->scrollTo(rows->index(1, 0));
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                              table->visualRect(rows->index(1, 0)).center());
            QTest::mouseClick(dialog->findChild<QPushButton *>("okPushButton"), Qt::LeftButton);
        });
        look.start();
        QSignalSpy chosen(page.calibrator(), &InstrumentCalibrator::generatorChosen);
        emit page.settingsPanel()->selectGeneratorClicked();
        // A failed start-up is reported, then the end of the initialisation without it.
        processEventsUntil([&] { return chosen.count() >= (c.startsUp ? 1 : 2); },
                           testsupport::scaledMs(10000));
        look.stop();
        EXPECT_EQ(offered, QStringList({"RSSMB", "VQG5"}));
        ASSERT_GE(chosen.count(), 1);
        EXPECT_FALSE(chosenAddress.isEmpty());
        // Working, the chosen row's generator is the reference; failed, there is none.
        for (const QList<QVariant> &report : chosen) {
            EXPECT_EQ(report.at(1).toBool(), c.startsUp);
            EXPECT_EQ(report.at(0).toString(), c.startsUp ? chosenAddress : QString());
        }
    }
}

// The model sizes the header's titles bare; a style with padding around them must not cut
// the titles off.
TEST_F(CalibrationPanelTest, ResultsHeaderLeavesRoomForItsStyledTitles)
{
    page.setStyleSheet("QHeaderView::section { padding: 6px 4px; border-bottom: 1px solid gray; }");
    page.resize(800, 300);
    page.show();
    for (int i = 0; i < 3; ++i)
        page.resultsModel()->onCalibrationStepPassed({i, 1e7 * (i + 1), 0.1, true});
    page.resultsModel()->reloadSavedTable();
    testsupport::turnEventLoop();
    QHeaderView *header = page.resultsView()->horizontalHeader();
    EXPECT_GE(header->height(), header->fontMetrics().height() + 13);
}

// The sort arrow sits beside each results title, never over its end: in both languages and
// both themes, whichever column is the sorted one.
TEST(CalibrationPanelLook, ResultsTitlesClearTheSortArrow)
{
    for (const char *language : {"en", "ru"}) {
        TranslationLoader::instance()->load(QString::fromLatin1(language));
        for (const char *sheet : {":/stylesheets/light_large.theme", ":/stylesheets/dark_large.theme"}) {
            SCOPED_TRACE(std::string(language) + " " + sheet);
            QFile file(QString::fromLatin1(sheet));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            CalibrationPanel page;
            page.setStyleSheet(QString::fromUtf8(file.readAll()));
            page.resize(1000, 400);
            page.show();
            testsupport::turnEventLoop();
            QHeaderView *header = page.resultsView()->horizontalHeader();
            ASSERT_TRUE(header->isSortIndicatorShown());
            const QFontMetrics metrics = header->fontMetrics();
            for (int section = 0; section + 1 < header->count(); ++section) {
                const QString title = header->model()->headerData(section, Qt::Horizontal).toString();
                QStyleOptionHeader option;
                option.initFrom(header);
                option.state |= QStyle::State_Horizontal;
                option.orientation = Qt::Horizontal;
                option.section = section;
                option.text = title;
                option.sortIndicator = QStyleOptionHeader::SortDown;
                option.rect = QRect(0, 0, header->sectionSize(section), header->height());
                const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
                const QRect arrow = header->style()->subElementRect(QStyle::SE_HeaderArrow, &option, header);
                const QRect text = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                                       QSize(metrics.horizontalAdvance(title), 1), label);
                EXPECT_GE(text.left(), 0) << title.toStdString();
                EXPECT_LT(text.right(), arrow.left()) << title.toStdString();
            }
        }
    }
    TranslationLoader::instance()->load(QStringLiteral("en"));
}

} // namespace
