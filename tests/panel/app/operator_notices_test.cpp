// What the operator reads on the main window's status line, on the simulator: the error that
// stopped the measurement stays on screen until he acts, and a setting the rules changed with
// an edit of his is named, with what it was and what it is now, in the notice of that edit.
#include "mainwindowroad.h"

#include "app/stdtoplinewidget.h"
#include "controls/drivewidget.h"
#include "controls/statusdisplaywidget.h"
#include "controls/statuswidget.h"
#include "engine/instrumentengine.h"

#include <logger.h>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <memory>
#include <string>

namespace {

// The program's engine, whose instrument fails to take one setting, as a driver whose
// device stopped answering reports it.
class FailingWriteEngine : public InstrumentEngine
{
public:
    void updateSettingCheckResult(int channel, const std::string &name, signalAnalyzer::SettingState state,
                                  bool &changedOthers) override
    {
        if (name == failing)
            throw signalAnalyzer::DriverException("WriteRegister", "the device does not answer", -5);
        InstrumentEngine::updateSettingCheckResult(channel, name, state, changedOthers);
    }

    std::string failing = "sim_noise_level";
};

class OperatorNoticesTest : public MainWindowRoad
{
protected:
    // The notices told since the spy was made.
    static QStringList notices(const QSignalSpy &spy)
    {
        QStringList texts;
        for (const QList<QVariant> &notice : spy)
            texts << notice.at(0).toString();
        return texts;
    }

    // The status line's message panel of the main window's top line.
    static StatusDisplayWidget *messagePanel(MainWindow &window)
    {
        auto *topLine = window.findChild<StdTopLineWidget *>();
        return topLine ? qobject_cast<StatusDisplayWidget *>(topLine->statusWidget()->statusDisplayWidget())
                       : nullptr;
    }

    // The run-control bar's Stop.
    static QPushButton *stopButton(MainWindow &window)
    {
        for (auto *drive : window.findChildren<DriveWidget *>()) {
            for (auto *button : drive->findChildren<QPushButton *>()) {
                if (button->text() == "Stop" && button->isVisible())
                    return button;
            }
        }
        return nullptr;
    }

    // Types the text into the spectrum page's editor of the setting and waits until the engine
    // has taken it.
    static void type(MainWindow &window, const QString &key, const QString &text)
    {
        DoubleSpinBoxSetting *editor = editorOf(window, SpectrumContent, key);
        ASSERT_NE(editor, nullptr) << key.toStdString();
        typeInto(editor, text);
        ASSERT_TRUE(testsupport::settingsWritten(*window.collection().model()));
        QCoreApplication::processEvents();
    }
};

// The message of an error that stopped the measurement was shown and hidden at once: the stop
// the error asked for cleared it, and only the notice dot was left. It stays until the
// operator acts; his own stop takes it away.
TEST_F(OperatorNoticesTest, ErrorThatStopsTheMeasurementStaysOnScreen)
{
    auto engine = std::make_shared<FailingWriteEngine>();
    MainWindow window(nullptr, new InstrumentModel(engine));
    window.show();
    ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
    InstrumentModel *model = window.collection().model();
    StatusDisplayWidget *panel = messagePanel(window);
    ASSERT_NE(panel, nullptr);

    DoubleSpinBoxSetting *noise = editorOf(window, SpectrumContent, "sim_noise_level");
    ASSERT_NE(noise, nullptr);
    typeInto(noise, "20 %");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->isStarted(); }, configurationTimeoutMs))
        << "the error stops the measurement";
    const QString error = "WriteRegister driver error: the device does not answer";
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->isVisible() && panel->text() == error; },
                                testsupport::scaledMs(5000)))
        << panel->text().toStdString();
    // Everything the stop and the error queued has run, and more.
    QTest::qWait(1000);
    EXPECT_TRUE(panel->isVisible()) << "the message stays until the operator acts";
    EXPECT_EQ(panel->text(), error);
    EXPECT_FALSE(model->isStarted());

    QPushButton *stop = stopButton(window);
    ASSERT_NE(stop, nullptr);
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isVisible(); }, testsupport::scaledMs(5000)))
        << "the operator's stop clears it";
    window.close();
}

// A centre typed beyond the band's edge narrowed the span from 10 MHz to 10 kHz, as the rules
// say, and a span below the narrowest took the narrowest; the notice named only the centre,
// or nothing. Each edit's notice names every setting the rules changed, with what it was and
// what it is now; an edit the engine takes as typed, with nothing changed beside it, is told
// nothing.
TEST_F(OperatorNoticesTest, SettingsTheRulesChangeWithAnEditAreNamedInItsNotice)
{
    MainWindow window;
    window.show();
    ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
    ASSERT_DOUBLE_EQ(engineValue(window, "Fspan"), 10e6);
    const struct
    {
        const char *key;
        const char *typed;
        QStringList told; // the notice holds each; empty: no notice
    } edits[] = {
        {"Fcenter", "300 MHz", {"center frequency set to ", "frequency span: 10 MHz \u2192 10 kHz"}},
        {"Fcenter", "58 MHz", {}},
        {"Fspan", "6 kHz", {"frequency span set to 6 kHz", "frequency span: 6 kHz \u2192 10 kHz"}},
        {"Fspan", "2 MHz", {}},
    };
    for (const auto &edit : edits) {
        SCOPED_TRACE(std::string(edit.key) + " " + edit.typed);
        QSignalSpy spy(&Logger::instance(), &Logger::userMessageLogged);
        ASSERT_NO_FATAL_FAILURE(type(window, edit.key, edit.typed));
        const QStringList told = notices(spy);
        if (edit.told.isEmpty()) {
            EXPECT_TRUE(told.isEmpty()) << told.join('|').toStdString();
            continue;
        }
        ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
        for (const QString &part : edit.told)
            EXPECT_TRUE(told.first().contains(part)) << told.first().toStdString();
        StatusDisplayWidget *panel = messagePanel(window);
        EXPECT_TRUE(panel && panel->isVisible() && panel->text() == told.first())
            << "shown, and not hidden again";
    }
    EXPECT_DOUBLE_EQ(engineValue(window, "Fcenter"), 58e6);
    EXPECT_DOUBLE_EQ(engineValue(window, "Fspan"), 2e6);

    // A low edge typed above the high one named only the high edge the rules moved; the span
    // and the centre moved with it, and are named too.
    QSignalSpy spy(&Logger::instance(), &Logger::userMessageLogged);
    ASSERT_NO_FATAL_FAILURE(type(window, "F0", "60 MHz"));
    const QStringList told = notices(spy);
    ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
    for (const char *part : {"low frequency set to 60 MHz", "high frequency: 59 MHz \u2192 ",
                             "frequency span: 2 MHz \u2192 ", "center frequency: 58 MHz \u2192 "})
        EXPECT_TRUE(told.first().contains(QString::fromUtf8(part)))
            << part << " in " << told.first().toStdString();
    window.close();
}

// "58 MHz 3" was taken as 58 MHz without a word: the "3" was dropped as it was typed. Text
// that trails a value and its unit is refused and told, as text that is no number is, and
// the centre stays as it was.
TEST_F(OperatorNoticesTest, TextTrailingAValueAndItsUnitIsRefusedAndTold)
{
    MainWindow window;
    window.show();
    ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
    DoubleSpinBoxSetting *centre = editorOf(window, SpectrumContent, "Fcenter");
    ASSERT_NE(centre, nullptr);
    const double before = engineValue(window, "Fcenter");
    const struct
    {
        const char *typed;
        const char *told;
    } entries[] = {
        {"abc", "\"abc\" is not a number; the value is unchanged"},
        {"58 MHz 3", "\"3\" after the unit is not understood; the value is unchanged"},
        {"58 MHz kHz", "\"kHz\" after the unit is not understood; the value is unchanged"},
    };
    for (const auto &entry : entries) {
        SCOPED_TRACE(entry.typed);
        QSignalSpy refused(centre, &DoubleSpinBox::textRefused);
        ASSERT_NO_FATAL_FAILURE(type(window, "Fcenter", entry.typed));
        EXPECT_EQ(refused.count(), 1);
        EXPECT_EQ(refused.value(0).value(0).toString().toStdString(), entry.told);
        EXPECT_DOUBLE_EQ(engineValue(window, "Fcenter"), before);
    }
    window.close();
}

// RBW typed on the phase-noise page (10 Hz, taken as 19.868 Hz), then the modulation or the IQ
// page opened with its button: "19.868 Hz is out of range; the value is 10 kHz" showed, a value
// nobody typed. Each page measures with its own settings; the field typed into keeps its
// value, and nothing is told.
TEST_F(OperatorNoticesTest, ValueTypedOnOnePageIsNotToldWhenAnotherPageOpens)
{
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
    StdTopLineWidget *topLine = window.collection().stdToolbarWidget();
    ASSERT_NE(topLine, nullptr);

    for (const ContentWidgetType type : {ModulationContent, IqContent}) {
        SCOPED_TRACE(contentWidgetTypeToString(type).toStdString());
        ASSERT_TRUE(show(window, PhaseNoiseContent) && runs(window));
        DoubleSpinBoxSetting *typed = editorOf(window, PhaseNoiseContent, "RBW");
        ASSERT_NE(typed, nullptr);
        typed->setFocus();
        QToolTip::hideText();
        typeInto(typed, "10 Hz");
        ASSERT_TRUE(testsupport::settingsWritten(*window.collection().model()));
        const double taken = engineValue(window, "RBW");
        ASSERT_LT(taken, 100.0) << "the engine takes a resolution near the one typed";
        // What was typed is told.
        EXPECT_EQ((QToolTip::isVisible() ? QToolTip::text() : QString()).toStdString(),
                  "\"10 Hz\" is out of range; the value is 19.868 Hz");

        QToolTip::hideText();
        QSignalSpy spy(&Logger::instance(), &Logger::userMessageLogged);
        QPushButton *button = topLine->pageButton(type);
        ASSERT_TRUE(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(shown(window, type) && runs(window));
        // A few ticks of the measurement the page started.
        QSignalSpy ticks(window.collection().driveWidget(), &DriveWidget::updateSignal);
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return ticks.count() >= 4; }));
        const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
        EXPECT_FALSE(tip.contains("out of range")) << tip.toStdString();
        EXPECT_TRUE(notices(spy).isEmpty()) << notices(spy).join('|').toStdString();
        DoubleSpinBoxSetting *shownHere = editorOf(window, type, "RBW");
        ASSERT_NE(shownHere, nullptr);
        EXPECT_NEAR(shownHere->value(), engineValue(window, "RBW"), 1e-3) << shownHere->text().toStdString();

        ASSERT_TRUE(show(window, PhaseNoiseContent) && runs(window));
        EXPECT_NEAR(engineValue(window, "RBW"), taken, 1e-9) << "the phase-noise page keeps the value typed";
        EXPECT_NEAR(typed->value(), taken, 1e-3) << typed->text().toStdString();
    }
    window.close();
}

} // namespace
