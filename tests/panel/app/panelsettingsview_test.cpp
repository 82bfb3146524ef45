// The application settings page on the simulator: what opening it does (nothing), units
// that reach the engine at once, language and theme kept for the next start, the
// self-test, and the controls held back while the model is not ready.
#include "fakeengine.h"

#include "app/panelsettingsview.h"
#include "base/applicationoptions.h"
#include "controls/drivewidget.h"
#include "engine/instrument.h"
#include "engine/instrumentmodel.h"
#include "engine/parameterscalecontroller.h"
#include "qtwaits.h"

#include <logger.h>
#include <measureCore.h>

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace {

// Operates the settings page as a user would and compares the places a choice can reach: the
// stored options, the engine's options and the notices of the logger. Each fixture test begins
// from known stored options; those that need a ready engine pass through startSimulator, bind the
// page with setModel and then find its controls by object name. Loading, the self-test and
// measuring finish while the test waits in the event loop, so results are waited for with a bound
// and not read straight after the call. The two measuring tests subscribe before they start a run
// and read blocks on both sides of a unit change.
constexpr int engineTimeoutMs = testsupport::scaledMs(30000);

// Compares field by field, so an option missing from this list could change on opening the page
// without the test noticing.
bool sameOptions(const Options &a, const Options &b)
{
    return a.app_language == b.app_language && a.color_theme == b.color_theme &&
           a.power_unit == b.power_unit && a.phase_unit == b.phase_unit && a.demoMode == b.demoMode &&
           a.data_directory == b.data_directory;
}

class SettingsPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starts from what is stored and overwrites only the four options the page can change. The
        // tests share this store: without the reset, the watts chosen in one test would be the
        // starting unit of the next.
        Options options = load_from_cache();
        options.app_language = "ru";
        options.color_theme = 0;
        options.power_unit = 0;
        options.phase_unit = 0;
        save_to_cache(options);
    }

    // A model running the simulator.
    void startSimulator(InstrumentModel &model)
    {
        // The spy has to exist before the load begins, and wait() counts only a signal that
        // arrives while it waits.
        QSignalSpy loaded(&model, &InstrumentModel::schemeLoadFinished);
        model.setScheme(nullptr);
        ASSERT_TRUE(loaded.wait(engineTimeoutMs));
        // The end of the load alone is not enough: the tests need a model that is configured and
        // has no work left, since the page holds its engine controls back until then.
        ASSERT_TRUE(QTest::qWaitFor([&]() { return model.isOk() && !model.isBusy(); }, engineTimeoutMs));
    }

    // Both the widget's type and its object name must match, so renaming a control on the page, or
    // changing its class, fails here with the name in the message.
    template <typename T> T *child(PanelSettingsView &view, const char *name)
    {
        T *found = view.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

// Takes the first argument of each recorded signal, the message text, in the order of arrival.
QStringList noticeTexts(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &call : spy)
        texts << call.at(0).toString();
    return texts;
}

} // namespace

TEST_F(SettingsPageTest, OpeningChangesNothingAndShowsTheStoredState)
{
    // Each of these values differs from what SetUp stored, so a page that showed its defaults, or
    // wrote them back on opening, would be caught.
    Options options = load_from_cache();
    options.power_unit = 1;
    options.phase_unit = 2;
    options.color_theme = 1;
    options.app_language = "en";
    save_to_cache(options);
    // Spying begins before the page is built, so a notice sent by its constructor or by setModel
    // counts too.
    QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);

    InstrumentModel model(nullptr);
    PanelSettingsView view;
    view.setModel(&model, nullptr);
    view.setActive(true);

    EXPECT_TRUE(sameOptions(load_from_cache(), options));
    EXPECT_EQ(notices.count(), 0);
    EXPECT_EQ(child<QComboBox>(view, "powerUnitsCombo")->currentIndex(), 1);
    EXPECT_EQ(child<QComboBox>(view, "phaseUnitsCombo")->currentIndex(), 2);
    EXPECT_EQ(child<QComboBox>(view, "panelTheme_comboBox")->currentText(), "Light");
    EXPECT_EQ(child<QComboBox>(view, "panelLanguage_comboBox")->currentText(), "English");
    EXPECT_EQ(child<QLabel>(view, "panelVersion_label")->text(), "1.0.0");
    EXPECT_EQ(child<QLabel>(view, "libraryVersion_label")->text(), "1.0.0");
    EXPECT_EQ(child<QLabel>(view, "selftestStatusText_label")->text(), "Not performed");
}

TEST_F(SettingsPageTest, LibraryVersionIsTheBoundModelsEngineVersion)
{
    auto engine = std::make_shared<FakeEngine>();
    engine->engineVersion = "2.3.4";
    InstrumentModel model(engine);
    PanelSettingsView view;
    view.setModel(&model, nullptr);
    EXPECT_EQ(child<QLabel>(view, "libraryVersion_label")->text(), "2.3.4");
    // Binding the model asks the engine for its version once; a second query would fail here.
    EXPECT_EQ(engine->count("version"), 1);
}

TEST_F(SettingsPageTest, PageAnswersAsTheSettingsPage)
{
    PanelSettingsView view;
    IContentWidget &page = view;
    EXPECT_EQ(page.contentWidgetType(), SettingsContent);
    EXPECT_EQ(page.widgetTitle(), "Settings");
    EXPECT_EQ(page.widget(), &view);
    EXPECT_EQ(page.toolbar(), nullptr);
    EXPECT_EQ(page.topRightWidget(), nullptr);
    EXPECT_EQ(page.settingsWidget(), nullptr);
    EXPECT_TRUE(page.showPresetButton());
    EXPECT_FALSE(page.useGridView());
    EXPECT_TRUE(page.widgetIconPath().endsWith("/control/settings_dis.svg"));
}

// Each caption of the two forms ("Amplitude units", "Library version" …) stands clearly
// apart from its value, the longest one too.
TEST_F(SettingsPageTest, CaptionsStandApartFromTheirValues)
{
    constexpr int leastGap = 12;
    PanelSettingsView view;
    view.resize(1000, 700);
    // The positions read below come from the layout, which is settled once the window is shown.
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    for (const char *formName : {"applicationLayout", "displayLayout"}) {
        auto *form = view.findChild<QFormLayout *>(formName);
        ASSERT_NE(form, nullptr) << formName;
        ASSERT_GE(form->rowCount(), 2) << formName;
        for (int row = 0; row < form->rowCount(); ++row) {
            auto *caption = qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)->widget());
            QWidget *value = form->itemAt(row, QFormLayout::FieldRole)->widget();
            ASSERT_TRUE(caption && value) << formName << " row " << row;
            // The end of the caption is measured from its text and not from the label's width,
            // because a label may be wider than its text. A caption at x = 10 with 100 pixels of
            // text ends at 110, so its value has to begin at 122 or further right.
            const int captionEnd = caption->x() + caption->fontMetrics().horizontalAdvance(caption->text());
            EXPECT_GE(value->x() - captionEnd, leastGap) << caption->text().toStdString();
        }
    }
}

TEST_F(SettingsPageTest, DriverTableListsEveryDriverWithoutVersionsHere)
{
    PanelSettingsView view;
    // The size together with the first and last names pins the extent of the table and its two
    // ends; the second half of each pair is the version, empty here.
    ASSERT_EQ(view.drivers().size(), 7);
    EXPECT_EQ(view.drivers().first().first, "vsa3drv_32.dll");
    EXPECT_EQ(view.drivers().last().first, "rssmb_32.dll");
    for (const auto &driver : view.drivers())
        EXPECT_TRUE(driver.second.isEmpty()) << driver.first.toStdString();
}

TEST_F(SettingsPageTest, ControlsThatReachTheEngineWaitForAReadyModel)
{
    InstrumentModel model(nullptr);
    PanelSettingsView view;
    view.setModel(&model, nullptr);
    auto *selftest = child<QPushButton>(view, "runSelftest_pushButton");
    auto *power = child<QComboBox>(view, "powerUnitsCombo");
    auto *phase = child<QComboBox>(view, "phaseUnitsCombo");
    // Not configured yet.
    EXPECT_FALSE(selftest->isEnabled());
    EXPECT_FALSE(power->isEnabled());
    EXPECT_FALSE(phase->isEnabled());
    // Language and theme touch no engine.
    EXPECT_TRUE(child<QComboBox>(view, "panelTheme_comboBox")->isEnabled());

    QSignalSpy loaded(&model, &InstrumentModel::schemeLoadFinished);
    model.setScheme(nullptr);
    QCoreApplication::processEvents();
    if (model.isBusy()) {
        EXPECT_FALSE(selftest->isEnabled());
        EXPECT_FALSE(power->isEnabled());
    }
    ASSERT_TRUE(loaded.wait(engineTimeoutMs));
    // The page may enable its controls a little after the signal, so the button is waited for and
    // the two unit lists are checked once it is ready.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return selftest->isEnabled(); }, engineTimeoutMs));
    EXPECT_TRUE(power->isEnabled());
    EXPECT_TRUE(phase->isEnabled());
}

TEST_F(SettingsPageTest, UnitsReachTheEngineAtOnce)
{
    InstrumentModel model(nullptr);
    startSimulator(model);
    PanelSettingsView view;
    view.setModel(&model, nullptr);
    QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);

    struct Case
    {
        const char *combo;
        int index;
    };
    // Each step picks an index other than the current one, starting from 0 and 0: power goes 0, 2,
    // 1 and phase 0, 1, 2. A combo box sends no change signal when the same index is set again, so
    // a repeated value would test nothing.
    const Case cases[] = {
        {"powerUnitsCombo", 2}, {"phaseUnitsCombo", 1}, {"powerUnitsCombo", 1}, {"phaseUnitsCombo", 2}};
    for (const Case &c : cases) {
        child<QComboBox>(view, c.combo)->setCurrentIndex(c.index);
        const Options options = load_from_cache();
        // Read directly after the choice, with no wait between: both the store and the engine must
        // have the unit by the time setCurrentIndex returns.
        const signalAnalyzer::Options engine = Instrument::sa().options();
        if (QByteArray(c.combo) == "powerUnitsCombo") {
            EXPECT_EQ(options.power_unit, c.index);
            EXPECT_EQ(static_cast<int>(engine.powerUnit), c.index);
        } else {
            EXPECT_EQ(options.phase_unit, c.index);
            EXPECT_EQ(static_cast<int>(engine.phaseUnit), c.index);
        }
    }
    // Units need no restart.
    EXPECT_EQ(notices.count(), 0);
}

TEST_F(SettingsPageTest, LanguageAndThemeAreKeptForTheNextStartWithANotice)
{
    PanelSettingsView view;
    struct Case
    {
        const char *combo;
        const char *choice;
        QString Options::*textField;
        int Options::*numberField;
        QString text;
        int number;
    };
    // Just one of the two member pointers is set in each row, and it decides which option is
    // compared. Order matters: SetUp stored the dark theme and Russian, so Light and English come
    // first; choosing the current entry would change nothing and give no notice.
    const Case cases[] = {
        {"panelTheme_comboBox", "Light", nullptr, &Options::color_theme, {}, 1},
        {"panelTheme_comboBox", "Dark", nullptr, &Options::color_theme, {}, 0},
        {"panelLanguage_comboBox", "English", &Options::app_language, nullptr, "en", 0},
        {"panelLanguage_comboBox", "Russian", &Options::app_language, nullptr, "ru", 0},
    };
    for (const Case &c : cases) {
        // A new spy for each row, so that the list compared below holds the notice of this choice
        // alone.
        QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);
        child<QComboBox>(view, c.combo)->setCurrentText(c.choice);
        const Options options = load_from_cache();
        if (c.textField)
            EXPECT_EQ(options.*c.textField, c.text) << c.choice;
        else
            EXPECT_EQ(options.*c.numberField, c.number) << c.choice;
        EXPECT_EQ(noticeTexts(notices), QStringList{"Application restart needed for changes to take effect"})
            << c.choice;
    }
}

TEST_F(SettingsPageTest, TwoQuickPressesStartOneSelftest)
{
    InstrumentModel model(nullptr);
    startSimulator(model);
    PanelSettingsView view;
    view.setModel(&model, nullptr);
    auto *button = child<QPushButton>(view, "runSelftest_pushButton");
    auto *status = child<QLabel>(view, "selftestStatusText_label");
    QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);

    view.on_runSelftest_pushButton_clicked();
    EXPECT_EQ(status->text(), "Selftest is in progress, please wait...");
    EXPECT_TRUE(view.isSelftestRunning());
    // While it runs the button is held back; a press that still arrives only asks to wait.
    EXPECT_FALSE(button->isEnabled());
    // The slot is called directly because a click on a disabled button would not reach it; this
    // stands for a press that was already on its way.
    view.on_runSelftest_pushButton_clicked();
    EXPECT_EQ(noticeTexts(notices), QStringList{"Selftest is in progress, please wait..."});

    // Two notices are expected in all: the request to wait from the second press, then the result
    // at index 1. A second self-test started by that press would add another result.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !view.isSelftestRunning() && notices.count() == 2; },
                                engineTimeoutMs));
    EXPECT_EQ(notices.at(1).at(0).toString(), "Selftest successfully finished");
    EXPECT_EQ(status->text(), "Selftest successfully finished");
    EXPECT_EQ(child<QLabel>(view, "selftestStatusIcon_label")->toolTip(), "Selftest successfully finished");
    EXPECT_TRUE(button->isEnabled());
}

namespace {

// The next spectrum block of the subscription, waiting at most the given time.
bool nextSpectrum(const signalAnalyzer::SubscriptionOrder &order, signalAnalyzer::ParameterY &block, long ms)
{
    // False when the time runs out and also when the block received is empty, so after true the
    // block has at least one value.
    return order.receive(block, ms) && !block.empty();
}

// The block must not be empty, since the end pointer would be dereferenced otherwise; nextSpectrum
// ensures this. The same holds for smallest.
float largest(const signalAnalyzer::ParameterY &block)
{
    return *std::max_element(block.buffer(), block.buffer() + block.size());
}

float smallest(const signalAnalyzer::ParameterY &block)
{
    return *std::min_element(block.buffer(), block.buffer() + block.size());
}

} // namespace

TEST_F(SettingsPageTest, WattsReachTheRunningSpectrumAndItsUnitAtOnce)
{
    InstrumentModel model(nullptr);
    startSimulator(model);
    DriveWidget drive;
    drive.setModel(&model);
    PanelSettingsView view;
    view.setModel(&model, &drive);
    // Subscribed before the start, so that the blocks of the run are there to be received from its
    // beginning.
    signalAnalyzer::SubscriptionOrder spectrum = model.subscribeData("spectrum", 1);
    ASSERT_FALSE(spectrum.isEmpty());
    // Measuring in a cycle keeps blocks coming, which the test needs because it reads some before
    // the unit change and some after it.
    model.onCycle(true);
    emit model.startCommand();
    ASSERT_TRUE(QTest::qWaitFor([&]() { return model.isStarted(); }, engineTimeoutMs));

    signalAnalyzer::ParameterY block;
    ASSERT_TRUE(nextSpectrum(spectrum, block, engineTimeoutMs));
    EXPECT_EQ(Instrument::sa().parameterInfo("spectrum").unitY(), "dBm");
    EXPECT_LT(smallest(block), 0.0f) << "a simulated noise floor in dBm lies below zero";

    // Changed while measuring: the label and the values that follow are watts.
    child<QComboBox>(view, "powerUnitsCombo")->setCurrentIndex(2);
    EXPECT_EQ(Instrument::sa().parameterInfo("spectrum").unitY(), "W");
    EXPECT_EQ(model.paramsScaleController()->getParamInfo(std::string("spectrum")).unitY(), "W")
        << "the trace lists offer the parameters in the new unit";
    spectrum.receiveAll([](signalAnalyzer::ParameterY &) {}); // blocks made before the change
    ASSERT_TRUE(QTest::qWaitFor([&]() { return model.isStarted(); }, engineTimeoutMs)) << "measuring goes on";
    for (int i = 0; i < 3; ++i) {
        // Asks for a block without blocking and leaves the waiting to qWaitFor, so events are
        // still handled between the tries.
        ASSERT_TRUE(QTest::qWaitFor([&]() { return nextSpectrum(spectrum, block, 0); }, engineTimeoutMs));
        // A power in watts cannot be negative, while the noise floor in dBm is: -60 dBm becomes
        // 1e-9 W. Values still in dBm would therefore fail this bound, and the upper bound of 1 W
        // leaves ample room for the milliwatts of the simulated tone.
        EXPECT_GE(smallest(block), 0.0f) << "block " << i;
        EXPECT_LT(largest(block), 1.0f) << "block " << i;
    }
    model.onStop();
    model.unsubscribeData(spectrum);
}

namespace {

// The peaks of the next block that holds any, waiting at most the given time.
std::vector<signalAnalyzer::Point> nextPeaks(const signalAnalyzer::SubscriptionOrder &order, long ms)
{
    std::vector<signalAnalyzer::Point> peaks;
    (void)QTest::qWaitFor(
        [&]() {
            // Declared inside the loop body, so each try begins with an empty block and cannot
            // take the peaks of an earlier one again.
            signalAnalyzer::ParameterXY block;
            if (order.receive(block, 0) && block.size() > 0)
                peaks.assign(block.buffer(), block.buffer() + block.size());
            return !peaks.empty();
        },
        static_cast<int>(ms));
    // Empty when the time ran out, so the result of the wait itself is not needed; hasPeakNear
    // then answers false.
    return peaks;
}

// A peak counts when it lies within 1 % of the frequency and strictly between the two levels: for
// a tone at 1 GHz that is from 990 to 1010 MHz. The levels are in whatever unit the peaks were
// delivered in, so the caller has to give bounds for the current one.
bool hasPeakNear(const std::vector<signalAnalyzer::Point> &peaks, double frequency, double low, double high)
{
    return std::any_of(peaks.begin(), peaks.end(), [&](const signalAnalyzer::Point &p) {
        return std::abs(p.x - frequency) < 0.01 * frequency && p.y > low && p.y < high;
    });
}

} // namespace

// The peak search takes its threshold and excursion in the display unit, and the engine
// hands them to a measurement only when it starts: a unit chosen while measuring restarts
// the run, so that the tone is still found, now in watts.
TEST_F(SettingsPageTest, PeakSearchOfARunningMeasurementFollowsTheNewUnit)
{
    InstrumentModel model(nullptr);
    startSimulator(model);
    DriveWidget drive;
    drive.setModel(&model);
    PanelSettingsView view;
    view.setModel(&model, &drive);
    // The frequency is read from the simulator's own parameter, so the test still holds when its
    // default changes.
    const double tone = model.info("sim_F")->state().doubleValue;
    signalAnalyzer::SubscriptionOrder peaks = model.subscribeData("peaks", 1);
    ASSERT_FALSE(peaks.isEmpty());
    model.onCycle(true);
    emit model.startCommand();
    ASSERT_TRUE(QTest::qWaitFor([&]() { return model.isStarted(); }, engineTimeoutMs));
    // The tone's amplitude: 0.5 V across 50 ohm is 2.5 mW, about +4 dBm.
    EXPECT_TRUE(hasPeakNear(nextPeaks(peaks, engineTimeoutMs), tone, 0.0, 8.0)) << "in dBm";

    child<QComboBox>(view, "powerUnitsCombo")->setCurrentIndex(2);
    peaks.receiveAll([](signalAnalyzer::ParameterXY &) {}); // blocks made before the change
    ASSERT_TRUE(QTest::qWaitFor([&]() { return model.isStartedCycle(); }, engineTimeoutMs))
        << "measuring goes on";
    bool found = false;
    // Several blocks are tried because the first ones after the change need not hold the tone yet;
    // at 2 s each the search ends after about 10 s. The tone's 2.5 mW lies between the bounds of 2
    // and 3 mW, while a value left in dBm, about 4, would be far above them.
    for (int block = 0; block < 5 && !found; ++block)
        found = hasPeakNear(nextPeaks(peaks, 2000), tone, 2e-3, 3e-3);
    EXPECT_TRUE(found) << "the tone among the peaks, in watts";
    model.onStop();
    model.unsubscribeData(peaks);
}

namespace {

// An engine whose self-test finds two faults.
class FailingSelftestEngine : public FakeEngine
{
public:
    bool selftest() override
    {
        // Called for the fake's record of calls, which the test reads through count("selftest");
        // its answer is replaced by a failure.
        FakeEngine::selftest();
        return false;
    }
    std::vector<std::string> selftestResult() override
    {
        FakeEngine::selftestResult();
        return {"a", "b"};
    }
};

} // namespace

TEST_F(SettingsPageTest, FailedSelftestShowsEveryFault)
{
    auto engine = std::make_shared<FailingSelftestEngine>();
    InstrumentModel model(engine);
    startSimulator(model);
    PanelSettingsView view;
    view.setModel(&model, nullptr);
    QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);

    view.on_runSelftest_pushButton_clicked();
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !view.isSelftestRunning(); }, engineTimeoutMs));
    EXPECT_EQ(engine->count("selftest"), 1);
    // The button is pressed only once here, so the sole notice is the result, with both faults in
    // one message.
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices.at(0).at(0).toString(), "Selftest finished with errors: \na\nb");
    EXPECT_EQ(child<QLabel>(view, "selftestStatusText_label")->text(), "Selftest finished with error");
    // The fault has its own icon beside the text; asking by value returns a pixmap that is null
    // when none was set.
    EXPECT_FALSE(child<QLabel>(view, "selftestStatusIcon_label")->pixmap(Qt::ReturnByValue).isNull());
}

TEST(SettingsPage, SelftestFailuresAreJoinedWithLineBreaks)
{
    struct Case
    {
        std::vector<std::string> results;
        QString text;
    };
    // The break goes before each fault and not just between two, so that the first also starts on
    // a line of its own below the heading of the notice. No faults give an empty text, without a
    // stray break.
    const Case cases[] = {
        {{"a", "b"}, "\na\nb"},
        {{"channel 1: no signal"}, "\nchannel 1: no signal"},
        {{}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PanelSettingsView::joinSelftestFailures(c.results), c.text);
}
