// Closing the main window with the program's pages on the simulator: with a calibration run
// going the window asks first, a logout stops the run and says so; the run's log stays on the
// calibration page when the operator looks at another page; what the close failed to save is
// not tried again at the exit.
#include "simulatorstart.h"

#include "qtwaits.h"

#include "calibrationpagesupport.h"

#include "calibratorsupport.h"

#include "app/screenfactory.h"
#include "base/translationloader.h"
#include "calibration/calibrationpanel.h"
#include "calibration/calibrationpaneldrivewidget.h"
#include "calibration/calibrationpanelsettingswidget.h"
#include "calibration/instrumentcalibrator.h"
#include "controls/doublespinbox.h"
#include "plots/annotatedplot.h"
#include "plots/plotsettings.h"

#include <logger.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int runTimeoutMs = 60000;

class ClosingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ScreenFactory::registerProgramScreens(); }

    void SetUp() override
    {
        ASSERT_TRUE(startSimulator(window));
        window.collection().onChangeContentWidgetType(CalibrationContent);
        page = dynamic_cast<CalibrationPanel *>(window.collection().page(CalibrationContent));
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(window.collection().currentType(), CalibrationContent);
        // The reference is the one the operator would have chosen with "Select".
        page->calibrator()->setReferenceGenerator(&generator);
        emit page->calibrator()->generatorChosen(generator.description().path, true);
    }

    // Types the range into the settings panel and presses the start button.
    void startRun(double start, double stop, double step)
    {
        typeCalibrationRange(page->settingsPanel(), start, stop, step);
        auto *startButton = page->driveWidget()->findChild<QPushButton *>("calibrate_pushButton");
        ASSERT_NE(startButton, nullptr);
        ASSERT_TRUE(startButton->isEnabled());
        QTest::mouseClick(startButton, Qt::LeftButton);
        ASSERT_TRUE(page->calibrator()->isCalibrationRunning());
    }

    // The warnings a logout writes to the terminal and the log with the program in Russian.
    QStringList warningsOfALogoutInRussian()
    {
        TranslationLoader::instance()->load(QStringLiteral("ru"));
        QSignalSpy records(&Logger::instance(), &Logger::logged);
        window.closeForSignal();
        TranslationLoader::instance()->load(QStringLiteral("en"));
        QStringList warnings;
        for (const QList<QVariant> &record : qAsConst(records)) {
            if (record.at(1).value<LoggerMessageType>() == LoggerMessageType::Warning)
                warnings << record.at(0).toString();
        }
        return warnings;
    }

    testsupport::FakeGenerator generator;
    MainWindow window;
    CalibrationPanel *page = nullptr;
};

// Closing the window a few seconds into a run closed it at once: the run stopped before
// the window asked whether it might, and its points were gone. The operator is asked now:
// going on keeps the window and the run; stopping ends the run before the window closes.
TEST_F(ClosingTest, ClosingTheWindowDuringARunAsksFirst)
{
    QSignalSpy steps(page->calibrator(), &InstrumentCalibrator::calibrationStepPassed);
    QSignalSpy finished(page->calibrator(), &InstrumentCalibrator::calibrationFinished);
    ASSERT_NO_FATAL_FAILURE(startRun(10e6, 249e6, 1e6));
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.count() >= 3; }, runTimeoutMs));
    {
        CloseQuestionScript goOn(QStringLiteral("Go on with the calibration"));
        EXPECT_FALSE(window.close());
        ASSERT_EQ(goOn.texts().size(), 1);
        EXPECT_TRUE(goOn.texts()[0].contains(QStringLiteral("calibration run is in progress")))
            << goOn.texts()[0].toStdString();
    }
    EXPECT_TRUE(window.isVisible());
    ASSERT_TRUE(page->calibrator()->isCalibrationRunning()) << "going on keeps the run";
    const int stepsWhenAsked = steps.count();
    EXPECT_TRUE(QTest::qWaitFor([&] { return steps.count() > stepsWhenAsked; }, runTimeoutMs));
    EXPECT_TRUE(finished.isEmpty());

    CloseQuestionScript stop(QStringLiteral("Stop and close"));
    EXPECT_TRUE(testsupport::closeAndWait(window));
    EXPECT_EQ(stop.texts().size(), 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(page->calibrator()->isCalibrationRunning()) << "the run ends before the window goes";
    EXPECT_EQ(page->calibrator()->runEnd(), InstrumentCalibrator::RunEnd::Stopped);
}

// A logout (SIGTERM) cannot wait for an answer: the run is stopped without a question, and
// the record says that its points were not applied.
TEST_F(ClosingTest, LogoutDuringARunStopsItAndSaysSo)
{
    QSignalSpy steps(page->calibrator(), &InstrumentCalibrator::calibrationStepPassed);
    QSignalSpy records(&Logger::instance(), &Logger::logged);
    ASSERT_NO_FATAL_FAILURE(startRun(10e6, 249e6, 1e6));
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.count() >= 3; }, runTimeoutMs));
    CloseQuestionScript answer(QStringLiteral("Go on with the calibration"));
    window.closeForSignal();
    EXPECT_EQ(answer.texts().size(), 0) << "a logout is not asked";
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return !window.isVisible(); }, runTimeoutMs));
    EXPECT_FALSE(page->calibrator()->isCalibrationRunning());
    EXPECT_EQ(page->calibrator()->runEnd(), InstrumentCalibrator::RunEnd::Stopped);
    QStringList warnings;
    for (const QList<QVariant> &record : qAsConst(records)) {
        if (record.at(1).value<LoggerMessageType>() == LoggerMessageType::Warning)
            warnings << record.at(0).toString();
    }
    EXPECT_EQ(warnings.filter(QStringLiteral("The program closes during a calibration run")).size(), 1)
        << warnings.join('|').toStdString();
}

// A logout with the program in Russian wrote what it lost in English, on the terminal and in
// the log: the operator reads it in the program's language, during a run and after one.
TEST_F(ClosingTest, LogoutTellsWhatItLosesInTheProgramsLanguage)
{
    QSignalSpy steps(page->calibrator(), &InstrumentCalibrator::calibrationStepPassed);
    ASSERT_NO_FATAL_FAILURE(startRun(10e6, 249e6, 1e6));
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.count() >= 3; }, runTimeoutMs));
    EXPECT_EQ(warningsOfALogoutInRussian().join('|').toStdString(),
              "Программа закрывается во время калибровки: калибровка остановлена, её точки не применены");
}

TEST_F(ClosingTest, LogoutAfterARunWhosePointsWereNotAppliedSaysSoInTheProgramsLanguage)
{
    QSignalSpy finished(page->calibrator(), &InstrumentCalibrator::calibrationFinished);
    ASSERT_NO_FATAL_FAILURE(startRun(10e6, 50e6, 10e6));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, runTimeoutMs));
    ASSERT_TRUE(page->calibrator()->hasUnappliedResults());
    EXPECT_EQ(warningsOfALogoutInRussian().join('|').toStdString(),
              "Программа закрывается после калибровки, точки которой (5) не применены: они не сохраняются");
}

// The question about a run stayed on screen after the run had ended by itself, answering a
// run that was no more. It goes when the run ends, and the points the run left, not applied
// yet, are asked about in its place.
TEST_F(ClosingTest, QuestionOfARunThatEndsByItselfGivesWayToTheOneAboutItsPoints)
{
    QSignalSpy steps(page->calibrator(), &InstrumentCalibrator::calibrationStepPassed);
    QSignalSpy finished(page->calibrator(), &InstrumentCalibrator::calibrationFinished);
    ASSERT_NO_FATAL_FAILURE(startRun(10e6, 100e6, 2e6));
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.count() >= 1; }, runTimeoutMs));
    CloseQuestionScript operatorAnswers([&finished](const QString &text) {
        if (text.contains(QStringLiteral("has finished")))
            return QStringLiteral("Go back");
        // The question about the run is left open while the run goes on; one that outlives
        // the run is answered, or the close would wait for good.
        return finished.isEmpty() ? QString() : QStringLiteral("Go on with the calibration");
    });
    EXPECT_FALSE(window.close());
    const QStringList asked = operatorAnswers.texts();
    ASSERT_EQ(asked.size(), 2) << asked.join('|').toStdString();
    EXPECT_TRUE(asked[0].contains(QStringLiteral("is in progress"))) << asked[0].toStdString();
    EXPECT_TRUE(asked[1].contains(QStringLiteral("has finished"))) << asked[1].toStdString();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no question is left open";
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(page->calibrator()->hasUnappliedResults());
}

// Closing after a finished run, before "Apply calibration", lost its points without a
// question. Going back keeps window and points; "Apply and close" stores them, then closes.
TEST_F(ClosingTest, FinishedRunNotAppliedIsAskedAboutAtTheClose)
{
    QSignalSpy finished(page->calibrator(), &InstrumentCalibrator::calibrationFinished);
    ASSERT_NO_FATAL_FAILURE(startRun(10e6, 50e6, 10e6));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, runTimeoutMs));
    InstrumentModel *model = window.collection().model();
    ASSERT_TRUE(model->getCalibrations(1).points().empty());
    for (const char *button : {"Go back", "Apply and close"}) {
        SCOPED_TRACE(button);
        CloseQuestionScript operatorAnswers{QString(button)};
        const bool closed = window.close();
        ASSERT_EQ(operatorAnswers.texts().size(), 1);
        EXPECT_TRUE(operatorAnswers.texts()[0].contains(QStringLiteral("(points: 5)")))
            << operatorAnswers.texts()[0].toStdString();
        const bool applying = QString(button) == "Apply and close";
        // Going back keeps the window; applying closes it once the table's save is done,
        // which may come after the close's own event.
        if (applying)
            EXPECT_TRUE(closed ||
                        testsupport::processEventsUntil([&] { return !window.isVisible(); }, runTimeoutMs));
        else
            EXPECT_FALSE(closed);
        EXPECT_EQ(window.isVisible(), !applying);
        EXPECT_EQ(model->getCalibrations(1).points().size(), applying ? 5u : 0u);
    }
    model->saveCalibrations(signalAnalyzer::CalibrationTable(1));
}

// A logout while the question is on screen: the question goes without an answer, the run
// stops and the window closes; nothing more is asked.
TEST_F(ClosingTest, LogoutWhileTheCloseQuestionIsOpenClosesWithoutAnAnswer)
{
    QSignalSpy steps(page->calibrator(), &InstrumentCalibrator::calibrationStepPassed);
    ASSERT_NO_FATAL_FAILURE(startRun(10e6, 249e6, 1e6));
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.count() >= 3; }, runTimeoutMs));
    bool loggedOut = false;
    CloseQuestionScript logout([&](const QString &) {
        // The termination signal arrives in the question's own event loop.
        if (!loggedOut) {
            loggedOut = true;
            window.closeForSignal();
        }
        return QString();
    });
    window.close();
    EXPECT_TRUE(loggedOut);
    EXPECT_EQ(logout.texts().size(), 1) << logout.texts().join('|').toStdString();
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return !window.isVisible(); }, runTimeoutMs));
    EXPECT_FALSE(page->calibrator()->isCalibrationRunning());
    EXPECT_EQ(page->calibrator()->runEnd(), InstrumentCalibrator::RunEnd::Stopped);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The log pane emptied whenever the page was shown again, so a look at the spectrum during
// a session lost the record of the run.
TEST_F(ClosingTest, LogPaneKeepsTheRunAfterAVisitToAnotherPage)
{
    QSignalSpy finished(page->calibrator(), &InstrumentCalibrator::calibrationFinished);
    ASSERT_NO_FATAL_FAILURE(startRun(10e6, 50e6, 10e6));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, runTimeoutMs));
    QPlainTextEdit *log = page->logText();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log->toPlainText().contains(QStringLiteral("finished")); },
                                testsupport::scaledMs(5000)))
        << log->toPlainText().toStdString();
    const QString runLog = log->toPlainText();

    window.collection().onChangeContentWidgetType(SpectrumContent);
    ASSERT_EQ(window.collection().currentType(), SpectrumContent);
    window.collection().onChangeContentWidgetType(CalibrationContent);
    ASSERT_EQ(window.collection().currentType(), CalibrationContent);
    QCoreApplication::processEvents();
    EXPECT_TRUE(log->toPlainText().startsWith(runLog)) << log->toPlainText().toStdString();
    EXPECT_TRUE(log->isVisible());
}

// The plot colour file that could not be saved when the window closed was tried again at the
// exit, and the terminal told of it twice.
TEST_F(ClosingTest, PlotSettingsTheCloseCouldNotSaveAreNotTriedAgainAtTheExit)
{
    AnnotatedPlot::PlotSettings &plots = AnnotatedPlot::settings();
    const QString plotFile = plots.filePath();
    ASSERT_FALSE(plotFile.isEmpty()) << "the simulator's plots chose the file";
    // The operator picked another curve colour; then a folder took the file's name.
    const QColor before = plots.getCurveColor(0);
    plots.setColorCurve(0, before == Qt::magenta ? Qt::cyan : Qt::magenta);
    QFile::remove(plotFile);
    ASSERT_TRUE(QDir().mkpath(plotFile));

    QSignalSpy records(&Logger::instance(), &Logger::logged);
    QTimer notice; // "Files not saved" is acknowledged
    QObject::connect(&notice, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->accept();
    });
    notice.start(10);
    EXPECT_TRUE(testsupport::closeAndWait(window));
    notice.stop();
    // The end of the program's event loop.
    QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection);
    QDir(plotFile).removeRecursively();
    plots.setColorCurve(0, before);

    QStringList told;
    for (const QList<QVariant> &record : qAsConst(records)) {
        if (record.at(0).toString().contains(QDir::toNativeSeparators(plotFile)))
            told << record.at(0).toString();
    }
    EXPECT_EQ(told.filter(QStringLiteral("not saved:")).size(), 1) << told.join('|').toStdString();
}

} // namespace
