// The pages and the scheme configurations in the main window, on the simulated module search
// and the engine's simulator: pages asked for while a configuration is applied, the pages'
// own settings of each configuration and where a page starts at its first visit.
#include "mainwindowroad.h"
#include "messageboxanswer.h"
#include "qtwaits.h"

#include "app/stdtoplinewidget.h"
#include "base/printablename.h"
#include "base/savequeue.h"
#include "engine/devicesettingshash.h"
#include "engine/instrumentengine.h"

#include <logger.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>

namespace {

class ConfigurationPagesTest : public MainWindowRoad
{
protected:
    // The impatient operator: the measurement pages asked for one after the other as long
    // as the configuration is applied, by a click where the page's button is shown, else
    // by the request the top line's buttons send; the last one asked for.
    static ContentWidgetType askForPagesWhileConfiguring(MainWindow &window)
    {
        const QList<ContentWidgetType> pages{ModulationContent, IqContent, SpectrumContent,
                                             PhaseNoiseContent};
        InstrumentModel *model = window.collection().model();
        ContentWidgetType last = ContentWidgetTypeNone;
        QElapsedTimer timer;
        timer.start();
        for (int press = 0; model->isBusy() && timer.elapsed() < configurationTimeoutMs; ++press) {
            last = pages.at(press % pages.size());
            StdTopLineWidget *topLine = window.collection().stdToolbarWidget();
            QPushButton *button = topLine ? topLine->pageButton(last) : nullptr;
            if (button && button->isVisible())
                QTest::mouseClick(button, Qt::LeftButton);
            else
                window.collection().onChangeContentWidgetType(last);
            QCoreApplication::processEvents();
        }
        return last;
    }
    // The measurement pages that hold the engine now: only the shown one may.
    static QList<ContentWidgetType> activePages(MainWindow &window)
    {
        QList<ContentWidgetType> active;
        for (ContentWidgetType type : window.collection().pageTypes())
            if (window.collection().page(type)->isActive())
                active << type;
        return active;
    }
};

// "Done" for a configuration, then the page buttons at once, again and again, until the
// configuration is applied: the engine is replaced meanwhile, so the window waits for it
// and then shows the page asked for last, measuring there, on a configuration switch and on
// the first configuration of a window (the engine ran another one before).
TEST_F(ConfigurationPagesTest, PagesAskedForWhileAConfigurationIsAppliedFollowIt)
{
    for (const bool switching : {true, false}) {
        SCOPED_TRACE(switching ? "configuration switch" : "first configuration of a window");
        {
            MainWindow window;
            window.show();
            if (switching) {
                ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
                const QString running = currentName(window);
                ASSERT_TRUE(show(window, InstrumentSelectionContent));
                createNewConfiguration(window);
                ASSERT_TRUE(chooseSaved(window, running));
            }
            ASSERT_TRUE(pressDone(window));
            ASSERT_TRUE(window.collection().model()->isBusy()) << "no configuration applied";
            const ContentWidgetType last = askForPagesWhileConfiguring(window);

            EXPECT_TRUE(shown(window, last));
            EXPECT_TRUE(runs(window));
            EXPECT_EQ(activePages(window), QList<ContentWidgetType>{last});
            window.close();
        }
        runDeferredDeletes();
    }
}

// The simulator behind the window's model, whose configuration, once armed, is held on the pool
// until a page leaves the engine or a while has passed; it notes which pages' unsubscriptions
// came while a configuration was applied, and keeps those from the engine being replaced.
class HeldConfigurationSimulator : public InstrumentEngine
{
public:
    std::atomic<bool> armed{false};
    std::atomic<bool> holding{false}; // an armed configuration is held now
    std::atomic<int> unsubscribedWhileConfiguring{0};
    std::atomic<int> unsubscribedOtherwise{0};

    void setConfiguration(const signalAnalyzer::ProducerConfig &config,
                          const signalAnalyzer::Options &options) override
    {
        hold();
        InstrumentEngine::setConfiguration(config, options);
        m_configuring = false;
    }
    void setSimulator(const signalAnalyzer::Options &options) override
    {
        hold();
        InstrumentEngine::setSimulator(options);
        m_configuring = false;
    }
    void unsubscribe(signalAnalyzer::SubscriptionOrder &order) override
    {
        if (m_configuring) {
            ++unsubscribedWhileConfiguring;
            m_left.notify_all();
            return;
        }
        ++unsubscribedOtherwise;
        InstrumentEngine::unsubscribe(order);
    }

private:
    void hold()
    {
        m_configuring = true;
        if (!armed.exchange(false))
            return;
        holding = true;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_left.wait_for(lock, std::chrono::seconds(5), [this] { return unsubscribedWhileConfiguring > 0; });
        holding = false;
    }

    std::atomic<bool> m_configuring{false};
    std::mutex m_mutex;
    std::condition_variable m_left;
};

// A window destroyed right after "Done" on a configuration switch: the engine is replaced on
// the pool meanwhile, and the pages, unsubscribing as they went, reached the engine while
// there was none (a null engine). The window waits for the configuration before its pages
// go: none of them leaves the engine while it is replaced (held there for a while, which a
// page leaving would end at once), each leaves it after; and the next window measures on the
// engine it left.
TEST_F(ConfigurationPagesTest, WindowDestroyedWhileAConfigurationIsAppliedWaitsForIt)
{
    auto engine = std::make_shared<HeldConfigurationSimulator>();
    {
        auto window = std::make_unique<MainWindow>(nullptr, new InstrumentModel(engine));
        window->show();
        ASSERT_TRUE(pressDone(*window) && shown(*window, SpectrumContent) && runs(*window));
        const QString running = currentName(*window);
        ASSERT_TRUE(show(*window, InstrumentSelectionContent));
        createNewConfiguration(*window);
        ASSERT_TRUE(chooseSaved(*window, running));
        engine->armed = true;
        ASSERT_TRUE(pressDone(*window));
        ASSERT_TRUE(window->collection().model()->isBusy()) << "no configuration applied";
        ASSERT_TRUE(QTest::qWaitFor([&] { return engine->holding.load(); }, configurationTimeoutMs));
        const int leftBefore = engine->unsubscribedOtherwise;
        window.reset();
        EXPECT_EQ(engine->unsubscribedWhileConfiguring, 0) << "pages left the engine while it was replaced";
        EXPECT_GT(engine->unsubscribedOtherwise, leftBefore) << "no page left the engine";
    }
    runDeferredDeletes();
    MainWindow next;
    next.show();
    EXPECT_TRUE(pressDone(next) && shown(next, SpectrumContent) && runs(next));
    next.close();
}

// Two configurations of the same scheme, in their files and without stored settings. The
// pages of the first one get settings of their own; the second one's pages start from the
// scheme's settings all the same, and the first one's pages come back with theirs.
class ConfigurationPageSettingsTest : public ConfigurationPagesTest
{
protected:
    // The configuration's file, with the stored settings given.
    void writeConfiguration(const QString &name, const QJsonObject &simulatorSettings = {}) const
    {
        QFile scheme(RFC_TEST_SOURCE_DIR "/panel/app/data/VSA3 config.json");
        ASSERT_TRUE(scheme.open(QIODevice::ReadOnly));
        QJsonObject content =
            QJsonDocument::fromJson(scheme.readAll()).object().value("VSA3 config").toObject();
        ASSERT_FALSE(content.isEmpty());
        content.insert("isConfigNameNotAutoChangeable", true);
        if (!simulatorSettings.isEmpty())
            content.insert("simulatorSettings", simulatorSettings);
        QFile file(folder + "/" + name + ".json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{name, content}}).toJson());
    }

    // Runs the configuration with "Done" and waits for its default page.
    static bool run(MainWindow &window, const QString &name)
    {
        return show(window, InstrumentSelectionContent) && chooseSaved(window, name) && pressDone(window) &&
               shown(window, SpectrumContent) && runs(window);
    }

    // What the pages' side bars show for the settings typed on them, and the engine runs.
    std::string pageSettings(MainWindow &window)
    {
        QStringList settings;
        for (const auto &[type, key] : typed) {
            if (!show(window, type) || !runs(window))
                return "page not shown";
            DoubleSpinBoxSetting *editor = editorOf(window, type, key);
            settings << QString("%1 %2: side bar %3, engine %4")
                            .arg(contentWidgetTypeToString(type), key)
                            .arg(editor ? editor->value() : -1.0)
                            .arg(engineValue(window, key.toLatin1().constData()));
        }
        return settings.join("; ").toStdString();
    }

    // The simulator's stored settings of a configuration with these settings of its spectrum page.
    static QJsonObject storedSpectrum(const QJsonObject &settings)
    {
        const DeviceSettingsHash::Hash simulator = DeviceSettingsHash::addressEntry(
            signalAnalyzer::InstrumentAddress("oscSim", "simulator_1", 1), 0);
        QJsonObject pageSettings = settings;
        pageSettings.insert("maxChannelsCount", 4);
        return QJsonObject{
            {"instrument_1", QJsonObject{{"osc", QJsonObject::fromVariantHash(simulator)}}},
            {"page_1", QJsonObject{{"name", "SpectrumPanorama"},
                                   {"instrument_1", QJsonObject{{"settings", pageSettings}}}}}};
    }

    const QList<QPair<ContentWidgetType, QString>> typed{{IqContent, "RBW"}, {ModulationContent, "Fspan"}};
};

TEST_F(ConfigurationPageSettingsTest, AnotherConfigurationsPagesStartFromTheirSchemesSettings)
{
    writeConfiguration("Bench A");
    writeConfiguration("Bench B");
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return action(window)->isVisible(); }, searchTimeoutMs));

    ASSERT_TRUE(run(window, "Bench A"));
    const std::string schemes = pageSettings(window);
    ASSERT_TRUE(show(window, IqContent) && runs(window));
    // A value other than the scheme's 10 kHz; a coarser one keeps short the records that the
    // page measures meanwhile (at 100 Hz they were 2^24 samples long).
    typeInto(editorOf(window, IqContent, "RBW"), "20 k");
    ASSERT_TRUE(show(window, ModulationContent) && runs(window));
    typeInto(editorOf(window, ModulationContent, "Fspan"), "2 MHz");
    const std::string benchA = pageSettings(window);
    ASSERT_NE(benchA, schemes);

    ASSERT_TRUE(run(window, "Bench B"));
    EXPECT_EQ(pageSettings(window), schemes);

    ASSERT_TRUE(run(window, "Bench A"));
    EXPECT_EQ(pageSettings(window), benchA);
    window.close();
}

// A resolution stored for the spectrum page finer than the longest record allows, once
// alone and once beside a record time that does not fit it: each configuration, run, measures
// as typing that resolution on the page does.
TEST_F(ConfigurationPageSettingsTest, StoredResolutionMeetsTheRulesOfATypedOne)
{
    writeConfiguration("Resolution alone", storedSpectrum({{"RBW_0", "d: 10"}}));
    writeConfiguration("Resolution and record", storedSpectrum({{"RBW_0", "d: 10"}, {"T_0", "d: 6e-05"}}));
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return action(window)->isVisible(); }, searchTimeoutMs));
    // The resolution in force, the side bar's and the record it takes.
    const auto measuredWith = [&] {
        DoubleSpinBoxSetting *editor = editorOf(window, SpectrumContent, "RBW");
        const double record = engineValue(window, "T");
        return QString("RBW %1, side bar \"%2\", record %3 s of %4 samples")
            .arg(engineValue(window, "RBW"))
            .arg(editor ? editor->text() : QString())
            .arg(record)
            .arg(std::llround(record / engineValue(window, "dT")))
            .toStdString();
    };

    ASSERT_TRUE(run(window, "Resolution alone"));
    const std::string alone = measuredWith();
    ASSERT_TRUE(run(window, "Resolution and record"));
    const std::string withRecord = measuredWith();

    DoubleSpinBoxSetting *editor = editorOf(window, SpectrumContent, "RBW");
    typeInto(editor, "1 kHz");
    ASSERT_TRUE(QTest::qWaitFor([&] { return engineValue(window, "RBW") > 100.0; }, configurationTimeoutMs));
    typeInto(editor, "10 Hz");
    ASSERT_TRUE(QTest::qWaitFor([&] { return engineValue(window, "RBW") < 100.0; }, configurationTimeoutMs));
    const std::string typed = measuredWith();
    EXPECT_EQ(alone, typed);
    EXPECT_EQ(withRecord, typed);
    window.close();
}

// A resolution of 10 Hz and a span of 400 MHz stored for the spectrum page were applied as
// 19.868 Hz and 249.999 MHz, and saved back so, with no word to the operator (typed, the same
// values are told). One notice names each stored value the rules took otherwise, with what was
// stored and what it is now; a configuration whose stored values fit is told nothing.
TEST_F(ConfigurationPageSettingsTest, StoredValuesTheRulesChangeAreNamedInOneNotice)
{
    writeConfiguration("Beyond the limits", storedSpectrum({{"RBW_0", "d: 10"}, {"Fspan_0", "d: 4e+08"}}));
    writeConfiguration("Within the limits", storedSpectrum({{"RBW_0", "d: 1000"}, {"Fspan_0", "d: 2e+06"}}));
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return action(window)->isVisible(); }, searchTimeoutMs));
    const struct
    {
        const char *configuration;
        QStringList told; // the notice holds each; empty: no notice
    } cases[] = {
        {"Beyond the limits",
         {"resolution bandwidth: 10 Hz \u2192 19.868 Hz", "frequency span: 400 MHz \u2192 249.99"}},
        {"Within the limits", {}},
        // Shown again, the page's settings are the engine's own: nothing more is told.
        {"Beyond the limits", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.configuration);
        QSignalSpy spy(&Logger::instance(), &Logger::userMessageLogged);
        ASSERT_TRUE(run(window, c.configuration));
        QStringList told;
        for (const QList<QVariant> &notice : qAsConst(spy)) {
            if (notice.at(0).toString().startsWith("Stored settings"))
                told << notice.at(0).toString();
        }
        if (c.told.isEmpty()) {
            EXPECT_TRUE(told.isEmpty()) << told.join('|').toStdString();
            continue;
        }
        ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
        for (const QString &part : c.told)
            EXPECT_TRUE(told.first().contains(part)) << told.first().toStdString();
    }
    window.close();
}

// Every start from a configuration the program had saved itself after a Preset said "Stored
// settings were applied otherwise, as the setting rules require: update at scan finish: on \u2192
// off", a setting the operator can neither see nor set. A file the program wrote, with every
// page visited, a Preset and values typed that the rules took otherwise, gives no notice at
// its next start, nor when its pages are shown again.
TEST_F(ConfigurationPageSettingsTest, FileTheProgramWroteGivesNoNoticeAtItsNextStart)
{
    const QList<ContentWidgetType> pages{SpectrumContent, PhaseNoiseContent, ModulationContent, IqContent,
                                         NetworkAnalyzerContent};
    QString name;
    {
        MainWindow window;
        window.show();
        ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
        for (ContentWidgetType type : pages)
            ASSERT_TRUE(show(window, type) && runs(window)) << contentWidgetTypeToString(type).toStdString();
        // Taken as 19.868 Hz, and told so now, not at every start.
        ASSERT_TRUE(show(window, PhaseNoiseContent) && runs(window));
        typeInto(editorOf(window, PhaseNoiseContent, "RBW"), "10 Hz");
        // Preset: the program's own settings stay as the program sets them.
        ASSERT_TRUE(show(window, ModulationContent) && runs(window));
        QTest::mouseClick(window.collection().stdToolbarWidget()->presetButton(), Qt::LeftButton);
        ASSERT_TRUE(runs(window));
        const signalAnalyzer::SettingHolder update =
            window.collection().model()->info("update_at_scan_finish");
        ASSERT_TRUE(update);
        EXPECT_FALSE(update->state().boolValue) << "results still come while the scan runs";
        ASSERT_TRUE(show(window, SpectrumContent) && runs(window));
        typeInto(editorOf(window, SpectrumContent, "Fcenter"), "30 MHz");
        name = currentName(window);
        window.close();
    }
    runDeferredDeletes();
    const auto expectNoNoticeAtStart = [&] {
        QSignalSpy spy(&Logger::instance(), &Logger::userMessageLogged);
        MainWindow window;
        window.show();
        ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
        EXPECT_NEAR(engineValue(window, "Fcenter"), 30e6, 1.0) << "the file was read";
        for (ContentWidgetType type : pages)
            ASSERT_TRUE(show(window, type) && runs(window)) << contentWidgetTypeToString(type).toStdString();
        QStringList told;
        for (const QList<QVariant> &notice : qAsConst(spy))
            told << notice.at(0).toString();
        EXPECT_TRUE(told.isEmpty()) << told.join('|').toStdString();
        window.close();
    };
    expectNoNoticeAtStart();
    runDeferredDeletes();

    // An earlier version stored the engine's default of that setting after a Preset: read
    // back, its value is not named either.
    QFile file(folder + "/" + name + ".json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    const QString off = "\"update_at_scan_finish_0\": \"b: 0\"";
    ASSERT_TRUE(text.contains(off)) << text.toStdString();
    text.replace(off, "\"update_at_scan_finish_0\": \"b: 1\"");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    file.close();
    expectNoNoticeAtStart();
}

// A configuration named with control characters (a file from elsewhere) showed its name raw,
// as boxes, in the start page's list, in its "Scheme" field and in the question before its
// deletion. Everywhere it shows it is escaped, as on the terminal; a name with control
// characters typed (pasted) into the field is refused there, and the name stays.
TEST_F(ConfigurationPageSettingsTest, NamesWithControlCharactersShowEscapedAndAreRefusedAtEntry)
{
    const QString name = QString("Bench\x1b]0;pwned\x07\x1b[2J A");
    const QString escaped = "Bench\\x1b]0;pwned\\x07\\x1b[2J A";
    writeConfiguration(name);
    MainWindow window;
    window.show();
    auto *list = startPage(window)->findChild<QListWidget *>("availableSchemes_listWidget");
    QListWidgetItem *entry = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (int row = 0; list && row < list->count(); ++row)
                if (list->item(row)->data(Qt::UserRole).toString() == name)
                    entry = list->item(row);
            return entry != nullptr;
        },
        searchTimeoutMs));
    QLabel *label = list->itemWidget(entry)->findChild<QLabel *>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().toStdString(), escaped.toStdString()) << "in the list";

    auto *field = startPage(window)->findChild<QLineEdit *>("configName_lineEdit");
    // Once the module search is over, the operator may change the list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isEnabled() && !field->isReadOnly(); }, searchTimeoutMs));
    QString question;
    testsupport::answerNextMessageBox(QMessageBox::No, &question);
    for (auto *button : list->findChildren<QPushButton *>("CloseButton"))
        if (button->property("scheme_config_name").toString() == name)
            QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(question.contains(escaped)) << "in the question: " << question.toStdString();
    EXPECT_EQ(question, printableName(question)) << "no raw control character";

    ASSERT_TRUE(chooseSaved(window, name));
    EXPECT_EQ(field->text().toStdString(), escaped.toStdString()) << "in the Scheme field";

    // Pasted into the field: refused, with a word, and the name stays.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !field->isReadOnly(); }, searchTimeoutMs));
    QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);
    QApplication::clipboard()->setText(QString("Bench\x1b[2J B"));
    field->selectAll();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(notices.count(), 1);
    EXPECT_EQ(currentName(window), name);
    EXPECT_EQ(field->text().toStdString(), escaped.toStdString());
    // Typed over with a name of its own: taken.
    rename(window, "Bench B");
    EXPECT_TRUE(QTest::qWaitFor([&] { return currentName(window) == "Bench B"; }, searchTimeoutMs))
        << currentName(window).toStdString();
    window.close();
}

// The pages stored in a configuration's file: "page_<n>" entries with a "name".
QStringList storedPageNames(const QString &file, const QString &configuration)
{
    QFile config(file);
    QStringList names;
    if (!config.open(QIODevice::ReadOnly))
        return {"unreadable " + file};
    const QJsonObject settings = QJsonDocument::fromJson(config.readAll())
                                     .object()
                                     .value(configuration)
                                     .toObject()
                                     .value("simulatorSettings")
                                     .toObject();
    for (auto it = settings.begin(); it != settings.end(); ++it)
        if (it.key().startsWith("page_"))
            names << it.value().toObject().value("name").toString();
    names.sort();
    return names;
}

// A switch to another configuration saves the one left while the start page shows: its file
// kept a copy of the last page's settings under the start page's name. A file that holds
// such an entry still loads with its pages' settings, and both files keep measurement pages
// only.
TEST_F(ConfigurationPageSettingsTest, FilesKeepOnlyTheMeasurementPagesSettings)
{
    const DeviceSettingsHash::Hash simulator =
        DeviceSettingsHash::addressEntry(signalAnalyzer::InstrumentAddress("oscSim", "simulator_1", 1), 0);
    const auto page = [](const char *name, const QJsonObject &settings) {
        QJsonObject withCount = settings;
        withCount.insert("maxChannelsCount", 4);
        return QJsonObject{{"name", name}, {"instrument_1", QJsonObject{{"settings", withCount}}}};
    };
    writeConfiguration(
        "Bench A",
        QJsonObject{{"instrument_1", QJsonObject{{"osc", QJsonObject::fromVariantHash(simulator)}}},
                    {"page_1", page("InstrumentSelectionWidget", {{"Fcenter_0", "d: 5e+07"}})},
                    {"page_2", page("SpectrumPanorama", {{"Fcenter_0", "d: 3e+07"}})}});
    writeConfiguration("Bench B");
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return action(window)->isVisible(); }, searchTimeoutMs));

    ASSERT_TRUE(run(window, "Bench A"));
    EXPECT_NEAR(engineValue(window, "Fcenter"), 3e7, 1.0);
    ASSERT_TRUE(run(window, "Bench B"));
    ASSERT_TRUE(show(window, ModulationContent) && runs(window));
    ASSERT_TRUE(run(window, "Bench A"));
    EXPECT_NEAR(engineValue(window, "Fcenter"), 3e7, 1.0);
    // The files are read once the window has gone: its close waits for the saves on the worker,
    // the switch's of Bench B among them.
    ASSERT_TRUE(testsupport::closeAndWait(window));

    const QStringList measurementPages{"SpectrumPanorama", "PhaseNoiseView", "ModulationView", "IQ",
                                       "Network analyzer"};
    for (const QString name : {"Bench A", "Bench B"}) {
        const QStringList pages = storedPageNames(folder + "/" + name + ".json", name);
        EXPECT_FALSE(pages.isEmpty()) << name.toStdString();
        for (const QString &stored : pages)
            EXPECT_TRUE(measurementPages.contains(stored))
                << name.toStdString() << ": " << pages.join(", ").toStdString();
    }
    EXPECT_TRUE(storedPageNames(folder + "/Bench A.json", "Bench A").contains("SpectrumPanorama"));
}

// The operator goes back to a configuration while the save of its switch is still under way
// (a large one takes seconds, as does a slow disk): it came back with the settings its file
// held before, and the page settings typed before the switch were gone, from the window and
// from the file its next save wrote.
TEST_F(ConfigurationPageSettingsTest, AConfigurationGoneBackToWhileItsSaveIsUnderWayKeepsItsSettings)
{
    writeConfiguration("Bench A", storedSpectrum({{"RBW_0", "d: 1000"}}));
    writeConfiguration("Bench B");
    std::string typed;
    {
        MainWindow window;
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return action(window)->isVisible(); }, searchTimeoutMs));
        ASSERT_TRUE(run(window, "Bench A"));
        ASSERT_TRUE(show(window, IqContent) && runs(window));
        typeInto(editorOf(window, IqContent, "RBW"), "20 k");
        typed = pageSettings(window);

        // A save before the switch's holds the worker until Bench A has run again.
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        SaveQueue::run<bool>([released] { return released.wait_for(std::chrono::seconds(60)), true; },
                             [](const QString &) { return false; }, nullptr, std::function<void(bool)>());
        const bool switched = run(window, "Bench B") && run(window, "Bench A");
        const std::string backAgain = switched ? pageSettings(window) : "not switched";
        release.set_value();
        EXPECT_EQ(backAgain, typed);
        ASSERT_TRUE(testsupport::closeAndWait(window));
    }
    runDeferredDeletes();

    // The next start: the file holds them.
    MainWindow next;
    next.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return action(next)->isVisible(); }, searchTimeoutMs));
    ASSERT_TRUE(run(next, "Bench A"));
    EXPECT_EQ(pageSettings(next), typed);
    next.close();
}

// The first visit of each measurement page in a configuration, a new one or one gone back to:
// the band and resolution the engine measures with, and the level ranges of the page's plots.
class ConfigurationFirstVisitTest : public ConfigurationPagesTest
{
protected:
    static QList<ContentWidgetType> measurementPages()
    {
        return {SpectrumContent, PhaseNoiseContent, ModulationContent, IqContent, NetworkAnalyzerContent};
    }

    // What the shown page measures with and what its plots' level axes read.
    static std::string reading(MainWindow &window, ContentWidgetType type)
    {
        QStringList levels;
        QWidget *content = window.collection().page(type)->widget();
        const auto lows = content->findChildren<DoubleSpinBox *>("AnnotatedPlot_yAxisMinDoubleSpinBox");
        const auto highs = content->findChildren<DoubleSpinBox *>("AnnotatedPlot_yAxisMaxDoubleSpinBox");
        for (int i = 0; i < lows.size() && i < highs.size(); ++i)
            levels << QString("%1:%2").arg(lows.at(i)->value()).arg(highs.at(i)->value());
        return QString("Fcenter %1, Fspan %2, RBW %3, levels %4")
            .arg(engineValue(window, "Fcenter"), 0, 'g', 12)
            .arg(engineValue(window, "Fspan"), 0, 'g', 12)
            .arg(engineValue(window, "RBW"), 0, 'g', 12)
            .arg(levels.join(' '))
            .toStdString();
    }

    // Shows the page and reads it once the measurement runs there.
    static std::string visit(MainWindow &window, ContentWidgetType type)
    {
        if (!show(window, type) || !runs(window))
            return "page not shown";
        return reading(window, type);
    }

    // What each page reads at its first visit in a window on a fresh home: the settings and
    // graphs the scheme was configured with.
    std::map<ContentWidgetType, std::string> firstVisitsInAFreshHome()
    {
        std::map<ContentWidgetType, std::string> readings;
        {
            MainWindow window;
            window.show();
            if (!pressDone(window) || !shown(window, SpectrumContent) || !runs(window))
                return readings;
            for (ContentWidgetType type : measurementPages())
                readings[type] = visit(window, type);
            window.close();
        }
        runDeferredDeletes();
        removeConfigurations();
        return readings;
    }

    // The operator's level range, typed into the first plot's axis of the shown page.
    static void typeLevels(MainWindow &window, ContentWidgetType type, const QString &low,
                           const QString &high)
    {
        QWidget *content = window.collection().page(type)->widget();
        typeInto(content->findChild<DoubleSpinBox *>("AnnotatedPlot_yAxisMinDoubleSpinBox"), low);
        typeInto(content->findChild<DoubleSpinBox *>("AnnotatedPlot_yAxisMaxDoubleSpinBox"), high);
    }

    // The close button of the configuration's entry in the list.
    static void dropConfiguration(MainWindow &window, const QString &name)
    {
        auto *list = startPage(window)->findChild<QListWidget *>("availableSchemes_listWidget");
        // The list is built anew once the configuration is gone: one click, then no button.
        for (auto *button : list->findChildren<QPushButton *>("CloseButton"))
            if (button->property("scheme_config_name").toString() == name) {
                testsupport::answerNextMessageBox(QMessageBox::Yes);
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
    }
};

TEST_F(ConfigurationFirstVisitTest, PagesNotVisitedInAConfigurationGoneBackToStartFromItsScheme)
{
    const std::map<ContentWidgetType, std::string> fresh = firstVisitsInAFreshHome();
    MainWindow window;
    window.show();
    ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
    typeInto(editorOf(window, SpectrumContent, "Fcenter"), "30 MHz");
    ASSERT_TRUE(show(window, NetworkAnalyzerContent) && runs(window));
    typeLevels(window, NetworkAnalyzerContent, "-30", "0");
    const std::string spectrum = visit(window, SpectrumContent);
    const std::string networkAnalyser = visit(window, NetworkAnalyzerContent);
    ASSERT_NE(spectrum, fresh.at(SpectrumContent));
    ASSERT_NE(networkAnalyser, fresh.at(NetworkAnalyzerContent));

    const QString first = currentName(window);
    ASSERT_TRUE(show(window, InstrumentSelectionContent));
    createNewConfiguration(window);
    ASSERT_TRUE(chooseSaved(window, first));
    ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
    for (ContentWidgetType type : {PhaseNoiseContent, ModulationContent, IqContent})
        EXPECT_EQ(visit(window, type), fresh.at(type)) << contentWidgetTypeToString(type).toStdString();
    EXPECT_EQ(visit(window, SpectrumContent), spectrum);
    EXPECT_EQ(visit(window, NetworkAnalyzerContent), networkAnalyser);
    window.close();
}

// The configuration that ran is left for a new one, which the module search makes: every
// page of the new one starts from its scheme, with none of the settings, graphs and level
// ranges the pages had before.
TEST_F(ConfigurationFirstVisitTest, EveryPageOfANewConfigurationStartsFromItsScheme)
{
    const std::map<ContentWidgetType, std::string> fresh = firstVisitsInAFreshHome();
    MainWindow window;
    window.show();
    ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
    for (ContentWidgetType type : measurementPages()) {
        ASSERT_TRUE(show(window, type) && runs(window));
        typeInto(editorOf(window, type, "Fcenter"), "30 MHz");
        typeLevels(window, type, "-30", "0");
        ASSERT_NE(visit(window, type), fresh.at(type)) << contentWidgetTypeToString(type).toStdString();
    }

    const QString first = currentName(window);
    ASSERT_TRUE(show(window, InstrumentSelectionContent));
    createNewConfiguration(window);
    dropConfiguration(window, first);
    QTest::mouseClick(startPage(window)->findChild<QPushButton *>("restartSearch_pushButton"),
                      Qt::LeftButton);
    ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
    for (ContentWidgetType type : measurementPages())
        EXPECT_EQ(visit(window, type), fresh.at(type)) << contentWidgetTypeToString(type).toStdString();
    window.close();
}

} // namespace
