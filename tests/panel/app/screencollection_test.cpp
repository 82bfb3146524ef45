// The main window and its screen collection: pages created at the first switch, frames,
// page history, the side bar, and the road from the start page to the simulator.
#include "fakepage.h"
#include "simulatorstart.h"

#include "fakeengine.h"

#include "app/mainwindow.h"
#include "app/panelsettingsview.h"
#include "app/screencollection.h"
#include "app/stdtoplinewidget.h"
#include "base/applicationoptions.h"
#include "calibration/calibrationproblemtext.h"
#include "engine/devicesettingshash.h"
#include "engine/instrumentmodel.h"
#include "plots/annotatedplot.h"
#include "plots/plotsettings.h"
#include "schemes/i_instrument_scheme.h"
#include "schemes/instrumentfactory.h"
#include "schemes/iprimaryinstrument.h"
#include "schemes/schemeconfiguration.h"
#include "startpage/instrumentselectionwidget.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <logger.h>

#include <gtest/gtest.h>

namespace {

// This test program's pages: fakes, and the real settings page.
const ScreenFactory::registerScreenType spectrum(SpectrumContent, createFakePage<SpectrumContent, false>);
// This is the one fake registered with true. The side bar tests rely on it having a settings
// widget, while the spectrum and modulation fakes, registered with false, leave the side bar
// hidden.
const ScreenFactory::registerScreenType phaseNoise(PhaseNoiseContent,
                                                   createFakePage<PhaseNoiseContent, true>);
const ScreenFactory::registerScreenType modulation(ModulationContent,
                                                   createFakePage<ModulationContent, false>);
const ScreenFactory::registerScreenType iq(IqContent, createFakePage<IqContent, false>);
const ScreenFactory::registerScreenType network(NetworkAnalyzerContent,
                                                createFakePage<NetworkAnalyzerContent, false>);
const ScreenFactory::registerScreenType calibration(CalibrationContent,
                                                    createFakePage<CalibrationContent, false>);
// No creator is registered here for the start page. The factory test below depends on that, as it
// expects a null pointer for InstrumentSelectionContent.
const ScreenFactory::registerScreenType settings(SettingsContent, PanelSettingsView::createWidget);

// The numbers are cast unchecked and their order is kept. The list comparisons below are therefore
// about the order of the pages as well as which ones exist. 7 is the settings page, the only
// registered page that is not a fake, so loops that cast to FakePage leave it out.
QList<ContentWidgetType> types(std::initializer_list<int> values)
{
    QList<ContentWidgetType> list;
    for (int value : values)
        list << ContentWidgetType(value);
    return list;
}

} // namespace

TEST(ScreenCollection, PageSetsByScheme)
{
    struct Case
    {
        bool techno;
        bool networkAnalyser;
        bool simulator;
        QList<ContentWidgetType> pages;
    };
    // The techno flag changes the result only for a network analyser on hardware: without it the
    // set shrinks to 6, 5, 8, 7, and with it all seven pages come. The simulator gives all seven
    // either way. With neither simulator nor network analyser, page 6 drops out.
    const Case cases[] = {
        {false, true, false, types({6, 5, 8, 7})},          {true, true, false, types({2, 3, 4, 5, 6, 8, 7})},
        {false, false, true, types({2, 3, 4, 5, 6, 8, 7})}, {true, false, true, types({2, 3, 4, 5, 6, 8, 7})},
        {false, false, false, types({2, 3, 4, 5, 8, 7})},   {true, false, false, types({2, 3, 4, 5, 8, 7})},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ScreenCollection::pageSet(c.techno, c.networkAnalyser, c.simulator), c.pages)
            << "techno " << c.techno << " network analyser " << c.networkAnalyser << " simulator "
            << c.simulator;
    }
}

TEST(ScreenFactory, CreatesRegisteredPagesOnly)
{
    QWidget parent;
    EXPECT_EQ(ScreenFactory::createScreen(InstrumentSelectionContent, &parent), nullptr);
    EXPECT_EQ(ScreenFactory::createScreen(ContentWidgetTypeNone, &parent), nullptr);
    // The page becomes a child of the parent given here, so it is deleted together with that
    // widget and needs no delete of its own.
    IContentWidget *page = ScreenFactory::createScreen(SpectrumContent, &parent);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->contentWidgetType(), SpectrumContent);
    EXPECT_EQ(page->widget()->parentWidget(), &parent);
}

class MainWindowTest : public ::testing::Test
{
protected:
    // Closing a window stores its geometry in the cache, so a test that closes one would otherwise
    // decide the size of the next test's window. Only these two options are reset; the others are
    // written back as loaded.
    void SetUp() override
    {
        Options options = load_from_cache();
        options.mainwindow_geometry.clear();
        options.full_screen_on_start = false;
        save_to_cache(options);
    }
};

TEST_F(MainWindowTest, OpensOnTheStartPageWithItsOwnToolBar)
{
    MainWindow window;
    ScreenCollection &collection = window.collection();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(collection.currentType(), InstrumentSelectionContent);
    EXPECT_EQ(collection.pageTypes(), types({1}));
    ASSERT_NE(collection.instrumentSelectionWidget(), nullptr);
    EXPECT_EQ(collection.instrumentSelectionWidget()->parentWidget(),
              window.findChild<QFrame *>("contentFrame"));
    // The start page has no settings: no side bar.
    EXPECT_FALSE(window.findChild<QFrame *>("sidebarFrame")->isVisible());
    // The shared tool bar exists from the start but stays hidden, because it belongs to the pages
    // that come after the start page.
    EXPECT_NE(collection.stdToolbarWidget(), nullptr);
    EXPECT_FALSE(collection.stdToolbarWidget()->isVisible());
    // The other tests find the frames by these object names. A renamed frame would give them a
    // null pointer, so the names are checked here.
    for (const char *name : {"centralWidget", "centralFrame", "centralTopFrame", "contentFrame",
                             "sidebarFrame", "sidebarTopFrame", "settingsFrame", "progressBar"})
        EXPECT_NE(window.findChild<QWidget *>(name), nullptr) << name;
}

TEST_F(MainWindowTest, DoneRunsTheSimulatorAndCreatesItsPagesOnce)
{
    MainWindow window;
    ScreenCollection &collection = window.collection();
    // This has to be an assertion and not an expectation: the measurement pages exist only after
    // the first switch, and the code below uses them.
    ASSERT_TRUE(startSimulator(window));
    EXPECT_TRUE(collection.model()->isOk());
    EXPECT_TRUE(collection.model()->isSimulator());
    EXPECT_EQ(collection.defaultPage(), SpectrumContent);
    EXPECT_EQ(collection.pageTypes(), types({1, 2, 3, 4, 5, 6, 8, 7}));

    // Every measurement page got the model and the one drive widget, once.
    for (ContentWidgetType type : types({2, 3, 4, 5, 6, 8})) {
        // The cast gives null both for a page that was not created and for one that is not a fake,
        // so the assertion after it covers both.
        auto *page = dynamic_cast<FakePage *>(collection.page(type));
        ASSERT_NE(page, nullptr) << int(type);
        EXPECT_EQ(page->model(), collection.model());
        EXPECT_EQ(page->driveWidget(), collection.driveWidget());
        EXPECT_EQ(page->setModelCalls, 1);
    }
    EXPECT_TRUE(collection.page(SpectrumContent)->isActive());
    // The tool bar is a single widget that is now placed in the top frame.
    EXPECT_EQ(collection.stdToolbarWidget()->parentWidget(), window.findChild<QFrame *>("centralTopFrame"));
    EXPECT_TRUE(collection.stdToolbarWidget()->isVisible());

    // Back to the start page and on again: the pages stay those made the first time.
    collection.onChangeContentWidgetType(InstrumentSelectionContent);
    // The second switch away from the start page must not build the pages again. A new page would
    // show up as a longer or reordered list, and a model handed over twice as a setModelCalls of
    // 2.
    collection.onChangeContentWidgetType(SpectrumContent);
    EXPECT_EQ(collection.pageTypes(), types({1, 2, 3, 4, 5, 6, 8, 7}));
    EXPECT_EQ(dynamic_cast<FakePage *>(collection.page(SpectrumContent))->setModelCalls, 1);
}

TEST_F(MainWindowTest, SwitchingPagesFillsTheFramesAndShowsTheSideBarOnlyWithSettings)
{
    MainWindow window;
    ScreenCollection &collection = window.collection();
    ASSERT_TRUE(startSimulator(window));
    auto *sidebar = window.findChild<QFrame *>("sidebarFrame");
    auto *content = window.findChild<QFrame *>("contentFrame");
    auto *settingsFrame = window.findChild<QFrame *>("settingsFrame");

    // The simulator opens on the spectrum page, which has no settings, so the side bar is still
    // hidden before the first switch.
    EXPECT_FALSE(sidebar->isVisible());
    collection.onChangeContentWidgetType(PhaseNoiseContent);
    EXPECT_TRUE(sidebar->isVisible());
    IContentWidget *phaseNoise = collection.page(PhaseNoiseContent);
    EXPECT_EQ(phaseNoise->widget()->parentWidget(), content);
    EXPECT_EQ(phaseNoise->settingsWidget()->parentWidget(), settingsFrame);
    EXPECT_TRUE(phaseNoise->isActive());
    // Leaving a page takes two steps, both checked here: it is made inactive and its widget is
    // hidden.
    EXPECT_FALSE(collection.page(SpectrumContent)->isActive());
    EXPECT_FALSE(collection.page(SpectrumContent)->widget()->isVisible());

    collection.onChangeContentWidgetType(ModulationContent);
    EXPECT_FALSE(sidebar->isVisible());
    // The settings widget is checked as well as the frame around it: neither may stay on screen
    // once its page is left.
    EXPECT_FALSE(phaseNoise->settingsWidget()->isVisible());
}

TEST_F(MainWindowTest, AskingForThePageAlreadyRequestedDoesNothing)
{
    MainWindow window;
    ScreenCollection &collection = window.collection();
    ASSERT_TRUE(startSimulator(window));
    auto *spectrum = dynamic_cast<FakePage *>(collection.page(SpectrumContent));
    // The count is taken after the simulator has started, since opening the spectrum page may
    // already have activated it. Only calls made by the requests below would change it.
    const int activations = spectrum->setActiveCalls;
    QSignalSpy changed(&collection, &ScreenCollection::contentWidgetTypeChanged);
    collection.onChangeContentWidgetType(SpectrumContent);
    // ContentWidgetTypeNone differs from the current page, yet it must be ignored as well and not
    // leave the window without a page.
    collection.onChangeContentWidgetType(ContentWidgetTypeNone);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(spectrum->setActiveCalls, activations);
    EXPECT_EQ(collection.currentType(), SpectrumContent);
}

TEST_F(MainWindowTest, PreviousContentTwiceTogglesBetweenTheLastTwoPages)
{
    MainWindow window;
    ScreenCollection &collection = window.collection();
    ASSERT_TRUE(startSimulator(window));
    collection.onChangeContentWidgetType(IqContent);
    // The spy is made after the switch to the IQ page, so that switch is not counted and only the
    // two steps back are recorded.
    QSignalSpy changed(&collection, &ScreenCollection::contentWidgetTypeChanged);
    collection.onPreviousContent();
    EXPECT_EQ(collection.currentType(), SpectrumContent);
    collection.onPreviousContent();
    EXPECT_EQ(collection.currentType(), IqContent);
    ASSERT_EQ(changed.count(), 2);
    // The signal carries the new page first and the page left second. The first step back gives
    // spectrum, IQ; the second gives IQ as the new page.
    EXPECT_EQ(pageTypeOf(changed.at(0).at(0)), SpectrumContent);
    EXPECT_EQ(pageTypeOf(changed.at(0).at(1)), IqContent);
    EXPECT_EQ(pageTypeOf(changed.at(1).at(0)), IqContent);
}

// A click taken in while a switch runs (the switch lets the event loop run to size the
// side bar) is a switch of its own after that one: one page is active, it is the page
// shown and the last asked for, and no page is left twice.
TEST_F(MainWindowTest, PageAskedForDuringASwitchIsShownAfterIt)
{
    MainWindow window;
    ScreenCollection &collection = window.collection();
    ASSERT_TRUE(startSimulator(window));
    const QList<ContentWidgetType> measuring = types({2, 3, 4, 5, 6});
    for (ContentWidgetType type : measuring) {
        auto *page = dynamic_cast<FakePage *>(collection.page(type));
        ASSERT_NE(page, nullptr);
        page->topRight = new QLabel("drive", page);
    }
    auto *content = window.findChild<QFrame *>("contentFrame");
    // The two pages lie two places apart in a list of five, so they never coincide: round 0 takes
    // 2 then 4, round 3 takes 5 then 2. Each round after the first also begins on a page other
    // than the one the round before ended on, so its first request is a real switch.
    for (int i = 0; i < 20; ++i) {
        const ContentWidgetType first = measuring.at(i % measuring.size());
        const ContentWidgetType second = measuring.at((i + 2) % measuring.size());
        // The queued call runs only when events are processed, which may be inside the switch
        // started just below. A direct call would finish before that switch begins and test
        // nothing.
        QMetaObject::invokeMethod(
            &collection, [&collection, second] { collection.onChangeContentWidgetType(second); },
            Qt::QueuedConnection);
        collection.onChangeContentWidgetType(first);
        // If the switch did not take in the queued call itself, it is delivered here, so both
        // requests are done before the checks.
        QCoreApplication::processEvents();
        SCOPED_TRACE(QString("switch %1: %2 then %3").arg(i).arg(int(first)).arg(int(second)).toStdString());
        ASSERT_EQ(collection.currentType(), second);
        for (ContentWidgetType type : measuring) {
            auto *page = dynamic_cast<FakePage *>(collection.page(type));
            EXPECT_EQ(page->isActive(), type == second) << int(type);
            // This counts the times a page was left while already inactive, which would happen if
            // the second switch started from a page the first had already left.
            EXPECT_EQ(page->inactiveLeaves, 0) << int(type);
        }
        EXPECT_EQ(collection.page(second)->widget()->parentWidget(), content);
        EXPECT_TRUE(collection.page(second)->widget()->isVisible());
    }
}

TEST_F(MainWindowTest, ClosingStoresGeometryAndDemoFlagInTheCache)
{
    MainWindow window;
    window.setGeometry(30, 40, 1100, 700);
    window.close();
    // The window is closed but not yet destroyed, so the options must have been written by the
    // close itself and not by the destructor.
    const Options options = load_from_cache();
    EXPECT_FALSE(options.mainwindow_geometry.isEmpty());
    EXPECT_TRUE(options.demoMode); // the stand-in start page always runs the simulator
    // The stored geometry is an opaque byte array, so it is restored into a plain widget to read
    // its size. The position is not compared.
    QWidget restored;
    ASSERT_TRUE(restored.restoreGeometry(options.mainwindow_geometry));
    EXPECT_EQ(restored.geometry().size(), QSize(1100, 700));
}

// A file that cannot be saved while the window closes (here the plot colour file, whose
// name a folder took) is named in a message the operator sees before the program ends.
TEST_F(MainWindowTest, FilesNotSavedAtClosingAreNamedInAMessage)
{
    // The fake pages of this program draw no plot: the colour file goes to a folder of
    // the test's own.
    static QTemporaryDir folder;
    // The plot settings are shared by the whole program and keep this path after the test. That is
    // why the folder is static and lasts until the program ends.
    AnnotatedPlot::settings().setConfigPath(folder.filePath("calibrations"));
    const QString plotFile = AnnotatedPlot::settings().filePath();
    ASSERT_FALSE(plotFile.isEmpty());
    // A file already there has to go first, because mkpath cannot create a folder under a name
    // that a file holds.
    QFile::remove(plotFile);
    ASSERT_TRUE(QDir().mkpath(plotFile));
    MainWindow window;
    QString shown;
    QTimer watcher;
    // The message box is modal and holds up close() in an event loop of its own. The timer still
    // fires in that loop, so it can read the text and accept the box; otherwise close() would
    // never return.
    QObject::connect(&watcher, &QTimer::timeout, [&]() {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    watcher.start(10);
    window.close();
    watcher.stop();
    // The folder is removed so that later windows in this program can save the colour file under
    // this name again.
    QDir(plotFile).removeRecursively();
    EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(plotFile))) << shown.toStdString();
}

TEST(MainWindowSizing, FirstStartFitsTheAvailableScreen)
{
    const struct
    {
        QRect available;
        QSize minimum;
        // Height is nine tenths of the available height, rounded down, but at least the minimum,
        // and the window is centred: 768 gives 691 and a top edge of (768 - 691) / 2 = 38. A
        // narrow screen's width loses 4 pixels at each side, so 1366 gives 1358. Offsets count
        // from the available area's own corner: on the second screen, 1920 + (2560 - 2304) / 2 =
        // 2048.
        QRect expected;
    } cases[] = {
        // Up to 1440 pixels, nine tenths of the width would cut the page titles: the whole
        // width but for the frame.
        {QRect(0, 0, 1280, 800), QSize(900, 560), QRect(4, 40, 1272, 720)},
        {QRect(0, 0, 1366, 768), QSize(900, 560), QRect(4, 38, 1358, 691)},
        {QRect(0, 0, 1440, 900), QSize(900, 560), QRect(72, 45, 1296, 810)},
        {QRect(0, 0, 1600, 900), QSize(900, 560), QRect(80, 45, 1440, 810)},
        {QRect(0, 32, 1280, 768), QSize(900, 560), QRect(4, 70, 1272, 691)}, // a panel at the top
        {QRect(0, 0, 1152, 720), QSize(900, 560), QRect(4, 36, 1144, 648)},  // a narrow screen's width
        {QRect(0, 0, 1024, 600), QSize(1000, 580), QRect(4, 10, 1016, 580)}, // the minimum still fits
        {QRect(0, 0, 800, 600), QSize(1000, 700), QRect(0, 0, 800, 600)},    // never beyond the screen
        {QRect(1920, 0, 2560, 1440), QSize(900, 560), QRect(2048, 72, 2304, 1296)},
    };
    for (const auto &c : cases) {
        const QRect geometry = MainWindow::firstStartGeometry(c.available, c.minimum);
        EXPECT_EQ(geometry, c.expected) << c.available.width() << "x" << c.available.height();
        EXPECT_TRUE(c.available.contains(geometry));
    }
}

TEST_F(MainWindowTest, FirstStartOpensInsideTheScreenAndAMaximisedWindowStaysMaximised)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    {
        // The inner block destroys the first window before the second is made, as between two runs
        // of the program. The fixture has cleared the stored geometry, so this one really is a
        // first start.
        MainWindow window;
        EXPECT_TRUE(available.contains(window.geometry())) << "first start";
        window.showMaximized();
        window.close();
    }
    ASSERT_FALSE(load_from_cache().mainwindow_geometry.isEmpty());
    MainWindow again;
    EXPECT_TRUE(again.isMaximized()) << "the next start restores the maximised state";
}

namespace {

// A scheme whose primary instrument is of the given module type, stored with settings
// that the scripted engine runs as hardware.
class HardwareScheme
{
public:
    explicit HardwareScheme(ModuleTypes primaryType)
    {
        IInstrument *instrument = InstrumentFactory::create(
            FactoryInstrumentType::Instrument,
            {{"ModuleType", static_cast<int>(primaryType)}, {"Path", "PXI0::2::INSTR"}, {"Position", 0}});
        auto *primary = qobject_cast<IPrimaryInstrument *>(instrument);
        // The scheme is told not to create a primary instrument, because the one made above, with
        // the wanted module type, is set on it next.
        m_instrumentScheme = InstrumentFactory::createInstrScheme(
            FactoryInstrumentSchemeType::InstrumentScheme, {{"SkipPrimaryInstrCreation", true}});
        m_instrumentScheme->setPrimaryInstrument(primary);
        scheme.appendNewInstrumentScheme(m_instrumentScheme);
        const signalAnalyzer::InstrumentAddress address("oscSim", "PXI0::5::INSTR", 0);
        scheme.setSimulatorSettings(
            VariantHash{{"instrument_1", VariantHash{{"osc", DeviceSettingsHash::addressEntry(address, 0)}}},
                        {"activeChannel", 1}});
    }
    // The destructor body runs before the members are destroyed, so the configuration still exists
    // when the instrument scheme is taken out of it.
    ~HardwareScheme() { scheme.removeInstrumentScheme(m_instrumentScheme); }

    SchemeConfiguration scheme{"bench", nullptr};

private:
    IInstrumentScheme *m_instrumentScheme = nullptr;
};

} // namespace

TEST_F(MainWindowTest, SchemeDecidesTheDefaultPageAndThePagesBeforeTheFirstSwitch)
{
    struct Case
    {
        ModuleTypes primary;
        bool techno;
        ContentWidgetType defaultPage;
        QList<ContentWidgetType> pages;
    };
    // Each list is the page set for that scheme with the start page, 1, in front. A VNX8 without
    // techno gives 6, 5, 8, 7 and so 1, 6, 5, 8, 7, with the network analyser as the default page.
    const Case cases[] = {
        {ModuleTypes::VNX8, false, NetworkAnalyzerContent, types({1, 6, 5, 8, 7})},
        {ModuleTypes::VNX8, true, SpectrumContent, types({1, 2, 3, 4, 5, 6, 8, 7})},
        {ModuleTypes::VSA4, false, SpectrumContent, types({1, 2, 3, 4, 5, 8, 7})},
    };
    for (const Case &c : cases) {
        auto engine = std::make_shared<FakeEngine>();
        engine->demo = true;
        // Declared before the window, the scheme is destroyed after it, so the window never
        // outlives the configuration whose address it is given.
        HardwareScheme hardware(c.primary);
        MainWindow window(nullptr, new InstrumentModel(engine));
        // The flag is set before the scheme is loaded, because it helps decide which pages are
        // created at the first switch.
        window.setTechno(c.techno);
        ScreenCollection &collection = window.collection();
        // What the start page does once a scheme is loaded.
        QObject::connect(&collection, &ScreenCollection::schemeLoadFinished, &collection,
                         [&collection]() { collection.onChangeContentWidgetType(collection.defaultPage()); });
        QSignalSpy logged(&Logger::instance(), &Logger::logged);

        collection.onConfigChanged(&hardware.scheme);
        // Loading runs on through the event loop, so the test waits. The window starts on the
        // start page, which is no case's default, so the wait cannot succeed before the switch.
        ASSERT_TRUE(QTest::qWaitFor([&]() { return collection.currentType() == c.defaultPage; },
                                    configurationTimeoutMs))
            << "primary " << static_cast<int>(c.primary);
        // The engine's demo flag is set, yet the model must still report hardware, since the
        // scheme holds a real primary instrument.
        EXPECT_FALSE(collection.model()->isSimulator());
        EXPECT_EQ(collection.defaultPage(), c.defaultPage);
        EXPECT_EQ(collection.pageTypes(), c.pages);
        // A page type in the set without a registered creator would leave this message in the log,
        // so its absence shows that the set asks only for pages that can be made.
        for (const QList<QVariant> &record : logged)
            EXPECT_FALSE(record.at(0).toString().contains("can't create screen"));
    }
}

TEST(ScreenCollection, StoredCalibrationProblemsReachTheOperatorWhenTheModelFindsThem)
{
    auto engine = std::make_shared<FakeEngine>();
    ScreenCollection collection(nullptr, new InstrumentModel(engine));
    signalAnalyzer::CalibrationProblem problem;
    problem.kind = signalAnalyzer::CalibrationProblem::Kind::TableOfOtherInstrument;
    problem.channel = 1;
    problem.file = "/cal/1.txt";
    engine->problems = {problem};
    QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);

    collection.model()->getCalibrations(1);
    // No event loop runs between the call and this check, so the notice must be given within
    // getCalibrations itself.
    ASSERT_EQ(notices.count(), 1) << "told before the table is handed out";
    EXPECT_EQ(notices.at(0).at(0).toString(), CalibrationProblemText::text(problem));
    EXPECT_EQ(notices.at(0).at(1).value<LoggerMessageType>(), LoggerMessageType::Warning);
    // Asking again for the same channel meets the same stored problem, but the operator is not
    // told twice: the count stays at 1.
    collection.model()->getCalibrations(1);
    EXPECT_EQ(notices.count(), 1);
}
