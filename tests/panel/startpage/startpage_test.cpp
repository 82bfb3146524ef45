// The start page on the simulated module search: first and later starts, the matching of
// found modules to saved configurations, and the road to the measurement pages.
#include "startpagetestsupport.h"

#include "app/mainwindow.h"
#include "app/screencollection.h"
#include "app/screenfactory.h"
#include "base/applicationoptions.h"
#include "base/savequeue.h"
#include "controls/drivewidget.h"
#include "engine/instrumentmodel.h"
#include "qtwaits.h"
#include "schemes/autosearchsimulator.h"
#include "startpage/instrumentselectionwidget.h"
#include "startpage/istartpagehost.h"
#include "startpage/schemedisplaywidget.h"

#include <QCheckBox>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QThreadPool>

namespace {

constexpr int searchTimeoutMs = testsupport::scaledMs(10000);
constexpr int configurationTimeoutMs = testsupport::scaledMs(30000);

ModuleDescription simulated(ModuleTypes type, int index)
{
    return AutoSearchSimulator::simulatedModule(type, index);
}

class StartPageTest : public SchemeTest
{
protected:
    void SetUp() override
    {
        folder = freshConfigFolder();
        Options options = load_from_cache();
        options.demoMode = false;
        options.mainwindow_geometry.clear();
        options.full_screen_on_start = false;
        save_to_cache(options);
    }

    static SchemeDisplayWidget *editorOf(QWidget *page) { return page->findChild<SchemeDisplayWidget *>(); }
    static QPushButton *action(QWidget *page) { return page->findChild<QPushButton *>("action_pushButton"); }
    static QString status(QWidget *page)
    {
        return page->findChild<QLabel *>("instrumentTableHeader_label")->text();
    }
    static QTableWidget *table(QWidget *page)
    {
        return page->findChild<QTableWidget *>("foundInstruments_tableWidget");
    }
    static QString currentName(QWidget *page) { return editorOf(page)->currentSchemeConfig()->configName(); }

    static QStringList tableTypes(QWidget *page)
    {
        QStringList types;
        for (int row = 0; row < table(page)->rowCount(); ++row)
            types << table(page)->item(row, 0)->text();
        return types;
    }

    // The search starts with the page and with a restart, and keeps the restart button
    // disabled until it has ended.
    static bool waitForSearchEnd(QWidget *page)
    {
        auto *restart = page->findChild<QPushButton *>("restartSearch_pushButton");
        return QTest::qWaitFor([&]() { return restart->isEnabled(); }, searchTimeoutMs);
    }

    // A saved configuration whose one scheme has a digitizer with that description.
    // "Exact" holds the simulated digitizer where the search finds it; "Elsewhere", saved a
    // minute later, holds one at another address.
    // elsewhereSettings: the simulator settings of "Elsewhere", the configuration the search
    // leaves (and saves) for "Exact".
    void writeExactAndNewerElsewhere(const QHash<QString, QVariant> &elsewhereSettings = {})
    {
        const QDateTime now = QDateTime::currentDateTime();
        ModuleDescription elsewhere = simulated(ModuleTypes::VSA3, 0);
        elsewhere.path = "SIM::9::INSTR";
        writeConfig("Exact", simulated(ModuleTypes::VSA3, 0), now.addSecs(-60));
        writeConfig("Elsewhere", elsewhere, now, elsewhereSettings);
    }

    void writeConfig(const QString &name, const ModuleDescription &digitizer, const QDateTime &modified,
                     const QHash<QString, QVariant> &simulatorSettings = {})
    {
        SchemeConfiguration config(name);
        ASSERT_TRUE(config.setConfigDir(folder));
        config.setSimulatorSettings(simulatorSettings);
        IInstrumentScheme *scheme =
            InstrumentFactory::createInstrScheme(FactoryInstrumentSchemeType::InstrumentScheme);
        IInstrument *module = makeModule(digitizer.type, digitizer.path, digitizer.position, digitizer.slot);
        InstrumentFactory::clearInstrument(
            scheme->setPrimaryInstrument(qobject_cast<IPrimaryInstrument *>(module)));
        config.appendNewInstrumentScheme(scheme);
        ASSERT_TRUE(config.saveConfig(QString(), ConfigSaveType::JSON));
        QFile file(folder + "/" + name + ".json");
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
        // The page builds its own objects from the file.
        releaseSchemeObjects();
    }

    PrivateHome home;
    QString folder;
};

TEST_F(StartPageTest, FirstStartBuildsASchemeAroundTheFoundDigitizer)
{
    QWidget holder;
    auto *page = new InstrumentSelectionWidget(nullptr, &holder);
    holder.show();
    // Before the search ends: a fresh empty configuration, demo mode, a busy page.
    EXPECT_EQ(currentName(page), "Empty config");
    EXPECT_EQ(page->headerText(), "DEMO Instrument selection");
    EXPECT_TRUE(page->isDemo());
    EXPECT_FALSE(page->findChild<QCheckBox *>("demo_checkBox")->isEnabled());
    EXPECT_TRUE(load_from_cache().demoMode);
    EXPECT_EQ(status(page), "Instrument search is in progress, please wait...");
    EXPECT_TRUE(action(page)->isHidden());
    EXPECT_EQ(page->widgetTitle(), "Scheme selection");
    EXPECT_EQ(page->contentWidgetType(), InstrumentSelectionContent);

    ASSERT_TRUE(waitForSearchEnd(page));
    EXPECT_EQ(currentName(page), "VSA3 config");
    EXPECT_TRUE(editorOf(page)->isCurrentConfigHasPrimaryInstr(false));
    EXPECT_EQ(tableTypes(page), QStringList{"VSC9"});
    EXPECT_EQ(status(page), "Instrument scheme is ready, you may proceed");
    EXPECT_TRUE(action(page)->isVisible());
    EXPECT_EQ(action(page)->text(), "Done");

    // The same module reported again is listed once.
    page->moduleFound(simulated(ModuleTypes::VSC9, 1));
    page->moduleFound(simulated(ModuleTypes::VSC9, 1));
    EXPECT_EQ(tableTypes(page), QStringList{"VSC9"});
    EXPECT_TRUE(log.has(LoggerMessageType::Info, "Found instrument already exists with the description"));

    // Without an engine: "Done" hands the configuration over once, then shows the pages.
    QSignalSpy handedOver(page, &InstrumentSelectionWidget::schemeConfigurationChanged);
    QTest::mouseClick(action(page), Qt::LeftButton);
    EXPECT_EQ(handedOver.size(), 1);
    EXPECT_TRUE(action(page)->isHidden()); // busy until the engine is configured
}

TEST_F(StartPageTest, NewestSavedConfigurationIsCurrentAndMatchedExactly)
{
    const QDateTime now = QDateTime::currentDateTime();
    writeConfig("Old exact", simulated(ModuleTypes::VSA3, 0), now.addSecs(-60));
    writeConfig("New exact", simulated(ModuleTypes::VSA3, 0), now);
    QWidget holder;
    auto *page = new InstrumentSelectionWidget(nullptr, &holder);
    EXPECT_EQ(currentName(page), "New exact");
    ASSERT_TRUE(waitForSearchEnd(page));
    EXPECT_EQ(currentName(page), "New exact");
    EXPECT_TRUE(editorOf(page)->isCurrentConfigHasPrimaryInstr(false));
    EXPECT_EQ(tableTypes(page), QStringList{"VSC9"});
    EXPECT_EQ(action(page)->text(), "Done");
}

TEST_F(StartPageTest, SavedConfigurationWithTheExactModuleWinsOverTheNewestOne)
{
    writeExactAndNewerElsewhere();
    QWidget holder;
    auto *page = new InstrumentSelectionWidget(nullptr, &holder);
    EXPECT_EQ(currentName(page), "Elsewhere");
    ASSERT_TRUE(waitForSearchEnd(page));
    EXPECT_EQ(currentName(page), "Exact");
    EXPECT_TRUE(editorOf(page)->isCurrentConfigHasPrimaryInstr(false));
    EXPECT_EQ(action(page)->text(), "Done");
}

// The end of the search places the found modules and may switch the configuration. It
// turned the event loop in between, so an event queued meanwhile (a close, a click, a
// slot) ran inside the half-done step, and the step waited for whatever that event
// started: a probe waiting there for "Done" waited out its whole time-out. Such an event
// now comes after the step and finds the scheme ready. So also where the configuration the
// switch leaves is large (a trace list of 12,000 entries, 1.7 MB): its save, which lets the
// window answer elsewhere, ran the event inside the step.
TEST_F(StartPageTest, EventQueuedDuringTheSearchEndComesAfterTheSchemeIsReady)
{
    QHash<QString, QVariant> traces;
    for (int trace = 0; trace < 12000; ++trace)
        traces.insert(
            QString("TraceInfo(index %1, paramId spectrum, paramName Spectrum, scaleName dBm)").arg(trace),
            QHash<QString, QVariant>{
                {"ParameterId", "spectrum"}, {"TraceColor", "#ff8000"}, {"TraceIndex", trace}});
    const QHash<QString, QVariant> large{
        {"traceInfoWidgetCollection",
         QHash<QString, QVariant>{{"Network analyzer_S-Parameters_@_(0,0)", traces}}}};
    for (const bool leftIsLarge : {false, true}) {
        SCOPED_TRACE(leftIsLarge ? "a large configuration left" : "a small configuration left");
        writeExactAndNewerElsewhere(leftIsLarge ? large : QHash<QString, QVariant>());
        QWidget holder;
        auto *page = new InstrumentSelectionWidget(nullptr, &holder);
        holder.show();
        // A large file is read on the pool before the search starts.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return status(page) == "Instrument search is in progress, please wait..."; },
            searchTimeoutMs));
        // The search runs on the pool: once it has ended, its reports wait in the queue,
        // before the event posted next.
        QThreadPool::globalInstance()->waitForDone();
        bool ran = false;
        QString offered; // "Done", or what the page said instead
        QMetaObject::invokeMethod(
            page,
            [&] {
                ran = true;
                offered = action(page)->isVisible() ? action(page)->text() : status(page);
            },
            Qt::QueuedConnection);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ran; }, searchTimeoutMs));
        EXPECT_EQ(offered.toStdString(), "Done") << "the event ran inside the search's end";
        EXPECT_EQ(currentName(page), "Exact");
    }
}

TEST_F(StartPageTest, ModuleThatDiffersInPositionOrSlotDoesNotCount)
{
    struct Case
    {
        const char *what;
        ModuleDescription saved;
    };
    ModuleDescription otherSlot = simulated(ModuleTypes::VSA3, 0);
    otherSlot.slot += 1;
    ModuleDescription otherPosition = simulated(ModuleTypes::VSA3, 0);
    otherPosition.position += 2;
    ModuleDescription otherCase = simulated(ModuleTypes::VSA3, 0);
    otherCase.path = otherCase.path.toLower();
    const Case cases[] = {{"slot", otherSlot}, {"position", otherPosition}};
    for (const Case &c : cases) {
        folder = freshConfigFolder();
        writeConfig("Saved", c.saved, QDateTime::currentDateTime());
        QWidget holder;
        auto *page = new InstrumentSelectionWidget(nullptr, &holder);
        ASSERT_TRUE(waitForSearchEnd(page)) << c.what;
        // No saved scheme takes the module: a new scheme is built around it in the current
        // configuration, and the placeholder scheme goes.
        EXPECT_EQ(currentName(page), "VSA3 config") << c.what;
        EXPECT_EQ(editorOf(page)->currentSchemeConfig()->instrumentSchemes().size(), 1) << c.what;
        EXPECT_TRUE(editorOf(page)->isCurrentConfigHasPrimaryInstr(false)) << c.what;
        page->clearInstrumentSchemes();
        runDeferredDeletes();
        // Its saves are done before the next case empties the same folder.
        SaveQueue::finishAll();
    }
    // A path in other letter case is the same module.
    folder = freshConfigFolder();
    writeConfig("Saved", otherCase, QDateTime::currentDateTime());
    QWidget holder;
    auto *page = new InstrumentSelectionWidget(nullptr, &holder);
    ASSERT_TRUE(waitForSearchEnd(page));
    EXPECT_EQ(currentName(page), "Saved");
}

// Closing the window releases the schemes' instruments while the module search may still
// run; what it reports afterwards (queued on the page) must not touch them.
TEST_F(StartPageTest, SearchThatReportsAfterTheSchemesWereReleasedIsIgnored)
{
    QWidget holder;
    auto *page = new InstrumentSelectionWidget(nullptr, &holder);
    const int schemes = editorOf(page)->currentSchemeConfig()->instrumentSchemes().size();
    const int rows = table(page)->rowCount();
    page->clearInstrumentSchemes(); // the search has not reported yet
    runDeferredDeletes();
    page->moduleFound(simulated(ModuleTypes::VSA3, 0));
    page->instrumentSearchFinished({simulated(ModuleTypes::VSA3, 0), simulated(ModuleTypes::VSC9, 1)});
    EXPECT_EQ(editorOf(page)->currentSchemeConfig()->instrumentSchemes().size(), schemes);
    EXPECT_EQ(table(page)->rowCount(), rows);
    delete page; // waits for the search it started
}

TEST_F(StartPageTest, TableFollowsTheTypeOfTheSelectedTile)
{
    QWidget holder;
    auto *page = new InstrumentSelectionWidget(nullptr, &holder);
    holder.show();
    ASSERT_TRUE(waitForSearchEnd(page));
    IInstrumentScheme *scheme = editorOf(page)->currentSchemeConfig()->instrumentSchemes().first();
    IInstrument *placeholder = scheme->primaryInstrument()->connectedChannel(0)->chanInstruments().value(0);
    ASSERT_TRUE(placeholder->isPlaceholder());

    clickTile(qobject_cast<InstrumentPlaceholderWidget *>(placeholder->instrWidget(0)));
    EXPECT_TRUE(tableTypes(page).isEmpty()); // no found module of that type
    clickTile(qobject_cast<InstrumentPlaceholderWidget *>(placeholder->instrWidget(0)));
    EXPECT_EQ(tableTypes(page), QStringList{"VSC9"});

    // A row clicked while no tile is selected places nothing.
    page->instrumentTableCellClicked(0, 0);
    EXPECT_EQ(tableTypes(page), QStringList{"VSC9"});
    page->instrumentTableCellClicked(7, 0);
    EXPECT_TRUE(log.has(LoggerMessageType::Critical, "Instrument not found for table row: 7"));
}

TEST_F(StartPageTest, RestartEmptiesTheTableAtOnceAndFindsTheModulesAgain)
{
    QWidget holder;
    auto *page = new InstrumentSelectionWidget(nullptr, &holder);
    ASSERT_TRUE(waitForSearchEnd(page));
    QTest::mouseClick(page->findChild<QPushButton *>("restartSearch_pushButton"), Qt::LeftButton);
    EXPECT_EQ(table(page)->rowCount(), 0);
    EXPECT_TRUE(action(page)->isHidden());
    ASSERT_TRUE(waitForSearchEnd(page));
    EXPECT_EQ(tableTypes(page), QStringList{"VSC9"});
    EXPECT_EQ(action(page)->text(), "Done");
}

// A new, empty configuration has no "Done": the status says what the operator can do
// instead of a scheme ready to proceed with.
TEST_F(StartPageTest, EmptyConfigurationSaysWhatToDoInsteadOfReady)
{
    QWidget holder;
    auto *page = new InstrumentSelectionWidget(nullptr, &holder);
    holder.show();
    ASSERT_TRUE(waitForSearchEnd(page));
    ASSERT_EQ(status(page), "Instrument scheme is ready, you may proceed");
    QTest::mouseClick(page->findChild<QPushButton *>("createNewConfig_pushButton"), Qt::LeftButton);
    ASSERT_TRUE(editorOf(page)->isCurrentConfigEmpty());
    EXPECT_TRUE(action(page)->isHidden());
    EXPECT_EQ(status(page), "The scheme is empty: place a found instrument on it to proceed");
}

TEST_F(StartPageTest, CreatingWhileTheOnlyConfigurationIsEmptyIsSkipped)
{
    QWidget holder;
    auto *page = new InstrumentSelectionWidget(nullptr, &holder);
    page->onCreateNewSchemeConfig();
    EXPECT_TRUE(log.has(LoggerMessageType::Info, "skipping new config creation"));
    EXPECT_EQ(editorOf(page)->configs().size(), 1);
    ASSERT_TRUE(waitForSearchEnd(page));
}

// The page knows the screens around it only as a host: the ready scheme leads to the
// host's default page, and without a model there is nothing to preset.
TEST_F(StartPageTest, ReadySchemeLeadsToTheHostsDefaultPage)
{
    struct Host : IStartPageHost
    {
        InstrumentModel *model() const override { return nullptr; }
        ContentWidgetType defaultPage() const override { return PhaseNoiseContent; }
    } host;
    QWidget holder;
    auto *page = new InstrumentSelectionWidget(&host, &holder);
    ASSERT_TRUE(waitForSearchEnd(page));
    QList<ContentWidgetType> shown;
    QObject::connect(page, &InstrumentSelectionWidget::changeContentWidget,
                     [&](ContentWidgetType type) { shown << type; });
    page->onInstrumentsInitialized();
    EXPECT_EQ(shown, QList<ContentWidgetType>{PhaseNoiseContent});
    EXPECT_EQ(action(page)->text(), "Back");
    EXPECT_EQ(status(page), "Spectrum analyzer is ready");
}

// ---- the whole program's road ------------------------------------------------------------

class StartPageRoadTest : public StartPageTest
{
protected:
    static void SetUpTestSuite() { ScreenFactory::registerProgramScreens(); }

    bool pressDone(MainWindow &window)
    {
        InstrumentSelectionWidget *page = window.collection().instrumentSelectionWidget();
        return QTest::qWaitFor([&]() { return action(page)->isVisible() && action(page)->text() == "Done"; },
                               searchTimeoutMs) &&
               (QTest::mouseClick(action(page), Qt::LeftButton), true);
    }

    bool waitForPage(MainWindow &window, ContentWidgetType type)
    {
        return QTest::qWaitFor([&]() { return window.collection().currentType() == type; },
                               configurationTimeoutMs);
    }
};

TEST_F(StartPageRoadTest, DoneConfiguresTheSimulatorAndClosingWritesTheConfiguration)
{
    {
        MainWindow window;
        ScreenCollection &collection = window.collection();
        QSignalSpy loaded(&collection, &ScreenCollection::schemeLoadFinished);
        ASSERT_TRUE(pressDone(window));
        ASSERT_TRUE(loaded.wait(configurationTimeoutMs) || !loaded.isEmpty());
        ASSERT_TRUE(waitForPage(window, SpectrumContent));
        EXPECT_TRUE(collection.model()->isSimulator());
        InstrumentSelectionWidget *page = collection.instrumentSelectionWidget();
        EXPECT_EQ(action(page)->text(), "Back");
        EXPECT_EQ(status(page), "Spectrum analyzer is ready");
        window.close();
    }
    runDeferredDeletes();
    QFile file(folder + "/VSA3 config.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << configFiles(folder).join(", ").toStdString();
    const QJsonObject saved =
        QJsonDocument::fromJson(file.readAll()).object().value("VSA3 config").toObject();
    EXPECT_TRUE(saved.contains("simulatorSettings")) << saved.keys().join(", ").toStdString();
    EXPECT_TRUE(load_from_cache().demoMode);

    // Second start: the saved configuration comes back with its module.
    MainWindow window;
    ScreenCollection &collection = window.collection();
    InstrumentSelectionWidget *page = collection.instrumentSelectionWidget();
    EXPECT_EQ(currentName(page), "VSA3 config");
    QSignalSpy handedOver(page, &InstrumentSelectionWidget::schemeConfigurationChanged);
    ASSERT_TRUE(pressDone(window));
    ASSERT_TRUE(waitForPage(window, SpectrumContent));
    EXPECT_EQ(handedOver.size(), 1);

    // Back on the start page, "Done" without a change does not configure again.
    QTest::mouseClick(action(page), Qt::LeftButton); // "Back"
    ASSERT_TRUE(waitForPage(window, InstrumentSelectionContent));
    EXPECT_EQ(action(page)->text(), "Back");
    page->showDemo();
    ASSERT_TRUE(waitForPage(window, SpectrumContent));
    EXPECT_EQ(handedOver.size(), 1);

    // After a restarted search the unchanged configuration gets the engine preset: an
    // operator's change of the centre frequency is undone (the page alone would bring it back).
    InstrumentModel *model = collection.model();
    const auto centre = [model] {
        const signalAnalyzer::SettingHolder holder = model->info("Fcenter");
        return holder ? holder->state().doubleValue : -1.0;
    };
    const double shownCentre = centre();
    ASSERT_GT(shownCentre, 0.0);
    const double changedCentre = shownCentre + 1e6;
    model->updateSetting<double>("Fcenter", changedCentre);
    ASSERT_DOUBLE_EQ(centre(), changedCentre);
    collection.onChangeContentWidgetType(InstrumentSelectionContent);
    ASSERT_TRUE(waitForPage(window, InstrumentSelectionContent));
    QTest::mouseClick(page->findChild<QPushButton *>("restartSearch_pushButton"), Qt::LeftButton);
    ASSERT_TRUE(pressDone(window));
    ASSERT_TRUE(waitForPage(window, SpectrumContent));
    EXPECT_EQ(handedOver.size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&]() { return centre() > 0.0 && centre() != changedCentre; },
                                configurationTimeoutMs))
        << "centre frequency " << centre() << " Hz kept";
}

// Asked for through the environment, the drive widget's tick times reach the log of the
// running program: the start page's narrowing of the log to its usual kinds keeps them.
TEST_F(StartPageRoadTest, TickTimesReachTheLogOnlyWhenAskedFor)
{
    for (const bool asked : {false, true}) {
        if (asked)
            qputenv("RFC_LOG_TICK_TIME", "1");
        else
            qunsetenv("RFC_LOG_TICK_TIME");
        int tickRecords = 0;
        const auto counting =
            QObject::connect(&Logger::instance(), &Logger::logged, [&](const QString &message) {
                tickRecords += message.startsWith("tick time") ? 1 : 0;
            });
        {
            MainWindow window;
            ASSERT_TRUE(pressDone(window));
            ASSERT_TRUE(waitForPage(window, SpectrumContent));
            // A few ticks of the running page, each of which logs its time when asked to.
            auto *drive = window.findChild<DriveWidget *>();
            ASSERT_NE(drive, nullptr);
            QSignalSpy ticks(drive, &DriveWidget::updateSignal);
            EXPECT_TRUE(QTest::qWaitFor([&] { return ticks.size() >= 3; }, configurationTimeoutMs));
            window.close();
            if (asked)
                EXPECT_GE(tickRecords, 3) << "no tick time in the log";
            else
                EXPECT_EQ(tickRecords, 0);
        }
        runDeferredDeletes();
        QObject::disconnect(counting);
    }
    qunsetenv("RFC_LOG_TICK_TIME");
}

} // namespace
