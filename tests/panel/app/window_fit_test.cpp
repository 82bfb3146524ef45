// The main window with the program's own pages on the simulator: every page fits a
// 1280-pixel screen with its controls whole, and on a wide screen the side bar keeps to
// its share.
#include "mainwindowroad.h"
#include "simulatorstart.h"

#include "app/screenfactory.h"
#include "app/stdtoplinewidget.h"
#include "base/applicationoptions.h"
#include "base/icontentwidget.h"
#include "base/translationloader.h"
#include "controls/collapsepanetitle.h"
#include "controls/foldingwidget.h"
#include "controls/settingswidget.h"
#include "engine/parametersmodel.h"
#include "pages/grid_view.h"
#include "pages/grid_view_frame.h"
#include "pages/parameters_table.h"
#include "plots/annotatedplot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

struct Look
{
    const char *theme;
    const char *language;
};

void PrintTo(const Look &look, std::ostream *out)
{
    *out << look.theme << " theme, " << look.language;
}

// The program as it starts under a theme's style sheet and in a language.
void applyLook(const Look &look)
{
    QFile sheet(QString(":/stylesheets/%1_large.theme").arg(look.theme));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    TranslationLoader::instance()->load(QString::fromLatin1(look.language));
}

void resetLook()
{
    TranslationLoader::instance()->load(QStringLiteral("en"));
    qApp->setStyleSheet(QString());
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Buttons and labels under root narrower than their text needs, as "name: width < needed".
QStringList cutControls(QWidget &root)
{
    QStringList cut;
    const auto check = [&](QWidget *control, const QString &text) {
        if (text.isEmpty() || !control->isVisibleTo(&root))
            return;
        const int needed = control->minimumSizeHint().width();
        if (control->width() < needed)
            cut << QString("%1 \"%2\": %3 < %4")
                       .arg(control->metaObject()->className(), text)
                       .arg(control->width())
                       .arg(needed);
    };
    for (auto *button : root.findChildren<QAbstractButton *>()) {
        // A page title the top line shortened on purpose is whole in its tool tip.
        const bool shortened = button->text().endsWith(QChar(0x2026)) && !button->toolTip().isEmpty();
        if (!shortened)
            check(button, button->text());
    }
    for (auto *label : root.findChildren<QLabel *>()) {
        if (!label->wordWrap())
            check(label, label->text());
    }
    return cut;
}

// Under each theme's style sheet and in each language, as the program starts.
class WindowFitTest : public ::testing::TestWithParam<Look>
{
protected:
    static void SetUpTestSuite() { ScreenFactory::registerProgramScreens(); }

    void SetUp() override
    {
        Options options = load_from_cache();
        options.mainwindow_geometry.clear();
        options.full_screen_on_start = false;
        save_to_cache(options);
        applyLook(GetParam());
    }

    void TearDown() override { resetLook(); }

    // The pages of a first start on the screen, as FirstStartPageButtonsFitEveryScreen says.
    static void checkFirstStartPageButtons(const QSize &screen);
};

// The program's measurement pages and the settings and calibration pages, at the smallest
// width each allows and on a 1280 x 800 screen: the window is never wider than 1280 pixels
// and no button or label is cut.
TEST_P(WindowFitTest, EveryPageFitsA1280PixelScreenWithItsControlsWhole)
{
    MainWindow window;
    ASSERT_TRUE(startSimulator(window));
    ScreenCollection &collection = window.collection();
    const QList<ContentWidgetType> pages = collection.pageTypes();
    ASSERT_GE(pages.size(), 5);
    for (ContentWidgetType type : pages) {
        if (type == InstrumentSelectionContent)
            continue;
        collection.onChangeContentWidgetType(type);
        settle();
        SCOPED_TRACE(collection.page(type)->widgetTitle().toStdString());
        const QSize minimum = window.minimumSizeHint().expandedTo(window.minimumSize());
        EXPECT_LE(minimum.width(), 1280);
        EXPECT_LE(minimum.height(), 700) << "room for a panel and the title bar on an 800-pixel screen";
        for (const QSize size : {QSize(1280, 740), minimum}) {
            window.resize(size);
            settle();
            const QStringList cut = cutControls(window);
            EXPECT_TRUE(cut.isEmpty())
                << size.width() << " x " << size.height() << ": " << cut.join("; ").toStdString();
        }
    }
}

// On a 1280 x 800 screen every page button of the top line, on every page, reads the
// page's whole title or its short title, never a cut one, and shows it whole.
TEST_P(WindowFitTest, PageButtonsReadTheirTitlesOnA1280PixelScreen)
{
    MainWindow window;
    ASSERT_TRUE(startSimulator(window));
    ScreenCollection &collection = window.collection();
    auto *topLine = window.findChild<StdTopLineWidget *>();
    ASSERT_NE(topLine, nullptr);
    const QList<ContentWidgetType> pages = collection.pageTypes();
    for (ContentWidgetType shownType : pages) {
        if (shownType == InstrumentSelectionContent)
            continue;
        collection.onChangeContentWidgetType(shownType);
        window.resize(1280, 740);
        settle();
        SCOPED_TRACE("on " + collection.page(shownType)->widgetTitle().toStdString());
        for (ContentWidgetType type : pages) {
            QPushButton *button = topLine->pageButton(type);
            if (!button)
                continue;
            const IContentWidget *page = collection.page(type);
            const QString text = button->text();
            EXPECT_TRUE(text == page->widgetTitle() || text == page->widgetShortTitle())
                << text.toStdString() << " for " << page->widgetTitle().toStdString();
            EXPECT_GE(button->width(), button->sizeHint().width()) << text.toStdString();
        }
    }
}

// A first start without full screen takes the size the program chooses for the screen: the
// window stays within the screen, and on every page no button or label is cut (a page title
// the top line shortens keeps its whole title in its tool tip) and each page button keeps
// four letters of its title at least and stands within the window. The window of a 1152-pixel screen cut the
// readings under the spectrum and the page titles to their first letters ("Pha…"). From a
// 1280-pixel screen on, the first thing a new user sees, every page button reads its page's
// title or short title whole: at nine tenths of 1280 pixels four of the five were cut
// ("Phase …", "Modula…", "IQ sig…", "Networ…").
TEST_P(WindowFitTest, FirstStartPageButtonsFitEveryScreen)
{
    for (const QSize screen :
         {QSize(1152, 720), QSize(1280, 800), QSize(1366, 768), QSize(1440, 900), QSize(1600, 900)}) {
        SCOPED_TRACE(QString("%1 x %2").arg(screen.width()).arg(screen.height()).toStdString());
        checkFirstStartPageButtons(screen);
        runDeferredDeletes();
    }
}

void WindowFitTest::checkFirstStartPageButtons(const QSize &screen)
{
    MainWindow window;
    window.show();
    ASSERT_TRUE(startSimulator(window));
    ScreenCollection &collection = window.collection();
    auto *topLine = window.findChild<StdTopLineWidget *>();
    ASSERT_NE(topLine, nullptr);
    for (ContentWidgetType shownType : collection.pageTypes()) {
        if (shownType == InstrumentSelectionContent)
            continue;
        collection.onChangeContentWidgetType(shownType);
        window.setGeometry(
            MainWindow::firstStartGeometry(QRect(QPoint(0, 0), screen), window.minimumSizeHint()));
        settle();
        SCOPED_TRACE("on " + collection.page(shownType)->widgetTitle().toStdString());
        EXPECT_LE(window.width(), screen.width());
        const QStringList cut = cutControls(window);
        EXPECT_TRUE(cut.isEmpty()) << window.width() << " x " << window.height() << ": "
                                   << cut.join("; ").toStdString();
        for (ContentWidgetType type : collection.pageTypes()) {
            QPushButton *button = topLine->pageButton(type);
            if (!button)
                continue;
            const QString text = button->text();
            const QString kept = text.endsWith(QChar(0x2026)) ? text.chopped(1).trimmed() : text;
            EXPECT_GE(kept.size(), 4) << text.toStdString() << " keeps too little of its title";
            const IContentWidget *page = collection.page(type);
            if (screen.width() >= 1280) {
                EXPECT_TRUE(text == page->widgetTitle() || text == page->widgetShortTitle())
                    << text.toStdString() << " for " << page->widgetTitle().toStdString();
            }
            EXPECT_LE(button->mapTo(&window, QPoint(button->width(), 0)).x(), window.width())
                << text.toStdString() << " beyond the window's edge";
        }
    }
    window.close();
}

// The start page's line under the scheme says that the scheme is ready on one line where
// the page has the room.
TEST_P(WindowFitTest, StartPageNoticeTakesOneLineOnA1280PixelScreen)
{
    MainWindow window;
    window.resize(1280, 740);
    auto *done = window.findChild<QPushButton *>("action_pushButton");
    auto *notice = window.findChild<QLabel *>("instrumentTableHeader_label");
    ASSERT_TRUE(done && notice);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return done->isVisible() && done->isEnabled(); }, configurationTimeoutMs));
    settle();
    const QString text = notice->text();
    ASSERT_FALSE(text.isEmpty());
    // The label breaks a line that does not fit whole pixels.
    const int lineWidth = int(std::ceil(QFontMetricsF(notice->font()).horizontalAdvance(text)));
    EXPECT_LE(lineWidth, notice->contentsRect().width())
        << text.toStdString() << " in " << notice->width() << " of " << window.width();
}

// The readings under a graph that do not show whole, as "text: width < needed", and the
// graph itself when it is wider than its frame and scrolls sideways.
QStringList cutReadings(GridViewFrame *frame)
{
    QStringList cut;
    auto *area = frame->findChild<QScrollArea *>();
    if (area && area->widget() && area->widget()->width() > area->viewport()->width())
        cut << QString("the graph: %1 < %2").arg(area->viewport()->width()).arg(area->widget()->width());
    for (auto *table : frame->findChildren<ParametersTable *>()) {
        if (!table->isVisible() || !table->model())
            continue;
        if (table->visibleRegion().boundingRect() != table->rect())
            cut << QString("the readings row: %1 of %2 shown")
                       .arg(table->visibleRegion().boundingRect().width())
                       .arg(table->width());
        const QFontMetrics metrics(table->font());
        const QAbstractItemModel *readings = table->model();
        int rowWidth = 0;
        for (int column = 0; column < readings->columnCount(); ++column) {
            rowWidth += table->columnWidth(column);
            const QString text = readings->index(0, column).data().toString().trimmed();
            if (table->columnWidth(column) < metrics.horizontalAdvance(text))
                cut << QString("%1: %2 < %3")
                           .arg(text)
                           .arg(table->columnWidth(column))
                           .arg(metrics.horizontalAdvance(text));
        }
        if (rowWidth > table->viewport()->width())
            cut << QString("the readings row: %1 < %2").arg(table->viewport()->width()).arg(rowWidth);
    }
    return cut;
}

// The modulation page with four graphs on a 1280 x 800 screen: each graph fits its place
// in the grid, and the readings under it show whole once they read the signal. The two
// graphs added to the page's own are the first ones the add-graph list offers, then the
// last ones.
TEST_P(WindowFitTest, ModulationPageWithFourGraphsShowsItsReadingsWholeOnA1280PixelScreen)
{
    MainWindow window;
    ASSERT_TRUE(startSimulator(window));
    ScreenCollection &collection = window.collection();
    collection.onChangeContentWidgetType(ModulationContent);
    window.resize(1280, 740);
    auto *grid = qobject_cast<GridView *>(collection.page(ModulationContent)->widget());
    ASSERT_NE(grid, nullptr);
    for (const bool firstOffered : {true, false}) {
        SCOPED_TRACE(firstOffered ? "the first graphs offered" : "the last graphs offered");
        QList<GridWidgetType> added;
        while (grid->count() < 4 && !grid->offeredWidgetTypes().isEmpty()) {
            const QList<GridWidgetType> offered = grid->offeredWidgetTypes();
            added << (firstOffered ? offered.first() : offered.last());
            grid->onAddGridWidgetClicked(added.last());
        }
        ASSERT_EQ(grid->count(), 4);
        settle();
        QList<GridViewFrame *> frames;
        for (auto *frame : grid->findChildren<GridViewFrame *>())
            if (frame->isVisible() && frame->frameWidget())
                frames << frame;
        ASSERT_EQ(frames.size(), 4);
        const auto allRead = [&] {
            for (GridViewFrame *frame : frames) {
                for (auto *table : frame->findChildren<ParametersTable *>())
                    if (table->model() && table->model()->rowCount() > 0 &&
                        table->model()->index(0, 1).data().toString().trimmed().isEmpty())
                        return false;
            }
            return true;
        };
        EXPECT_TRUE(QTest::qWaitFor(allRead, configurationTimeoutMs));
        settle();
        for (GridViewFrame *frame : frames) {
            const std::string title = frame->title().toStdString();
            const QStringList readings = cutReadings(frame);
            EXPECT_TRUE(readings.isEmpty()) << title << ": " << readings.join("; ").toStdString();
            const QStringList controls = cutControls(*frame);
            EXPECT_TRUE(controls.isEmpty()) << title << ": " << controls.join("; ").toStdString();
        }
        for (GridWidgetType type : added)
            grid->removeGridWidget(grid->getWidget(type));
        settle();
    }
}

// On a 1280 x 800 screen the window keeps its size from page to page: a page's side bar,
// measured with each of its folders open, does not stretch the window meanwhile.
TEST_P(WindowFitTest, WindowKeepsItsSizeFromPageToPageOnA1280PixelScreen)
{
    MainWindow window;
    window.resize(1280, 740);
    ASSERT_TRUE(startSimulator(window));
    ScreenCollection &collection = window.collection();
    window.resize(1280, 740);
    settle();
    for (ContentWidgetType type : collection.pageTypes()) {
        if (type == InstrumentSelectionContent)
            continue;
        collection.onChangeContentWidgetType(type);
        settle();
        EXPECT_EQ(window.width(), 1280) << collection.page(type)->widgetTitle().toStdString();
        EXPECT_EQ(window.height(), 740) << collection.page(type)->widgetTitle().toStdString();
        window.resize(1280, 740);
    }
}

// On a 2560-pixel screen the page gets the room: the side bar stays near its own width,
// not half the window.
TEST_P(WindowFitTest, SideBarKeepsASensibleShareOfAWideWindow)
{
    MainWindow window;
    ASSERT_TRUE(startSimulator(window));
    ScreenCollection &collection = window.collection();
    auto *sidebar = window.findChild<QFrame *>("sidebarFrame");
    ASSERT_NE(sidebar, nullptr);
    for (ContentWidgetType type : {SpectrumContent, PhaseNoiseContent, CalibrationContent, SettingsContent}) {
        collection.onChangeContentWidgetType(type);
        window.resize(2560, 1360);
        settle();
        SCOPED_TRACE(collection.page(type)->widgetTitle().toStdString());
        if (!sidebar->isVisible())
            continue;
        EXPECT_LE(sidebar->width(), window.width() / 4) << sidebar->width() << " of " << window.width();
        EXPECT_GE(sidebar->width(), sidebar->minimumSizeHint().width());
    }
}

// On a 1280 x 800 screen nothing moves sideways while the operator opens a measurement
// page's settings folders one after another and closes them again: the side bar and the
// page (its plot) keep their widths.
// The calibration page's side bar as well: opening and closing its folders (the settings
// folder holds the widest controls) leaves it, and the page beside it, as wide as before.
TEST_P(WindowFitTest, CalibrationSideBarKeepsItsWidthAsFoldersOpen)
{
    MainWindow window;
    ASSERT_TRUE(startSimulator(window));
    ScreenCollection &collection = window.collection();
    collection.onChangeContentWidgetType(CalibrationContent);
    window.resize(1280, 740);
    settle();
    auto *sidebar = window.findChild<QFrame *>("sidebarFrame");
    auto *content = window.findChild<QFrame *>("contentFrame");
    ASSERT_TRUE(sidebar && content);
    const int sidebarWidth = sidebar->width();
    const int pageWidth = content->width();
    const auto folders =
        collection.page(CalibrationContent)->settingsWidget()->findChildren<FoldingWidget *>();
    ASSERT_GE(folders.size(), 3);
    for (FoldingWidget *folder : folders) {
        const std::string title = folder->title()->text().toStdString();
        // Held at one width, the side bar still leaves every folder's title whole.
        EXPECT_GE(folder->title()->width(), folder->title()->sizeHint().width()) << title;
        for (bool open : {true, false}) {
            QTest::mouseClick(folder->title(), Qt::LeftButton);
            // The folder opens on the next turn of the event loop.
            ASSERT_TRUE(QTest::qWaitFor([&] { return folder->contentsWidget()->isVisible() == open; },
                                        testsupport::scaledMs(2000)))
                << title;
            settle();
            EXPECT_EQ(sidebar->width(), sidebarWidth) << title << (open ? " open" : " closed");
            EXPECT_EQ(content->width(), pageWidth) << title << (open ? " open" : " closed");
        }
    }
    // The operator's own settings bring further fields and a note on the frequency range.
    FoldingWidget *settings = nullptr;
    for (FoldingWidget *folder : folders)
        if (folder->contentsWidget()->findChild<QCheckBox *>())
            settings = folder;
    ASSERT_NE(settings, nullptr);
    settings->expand();
    ASSERT_TRUE(QTest::qWaitFor([&] { return settings->contentsWidget()->isVisible(); },
                                testsupport::scaledMs(2000)));
    QCheckBox *defaults = settings->contentsWidget()->findChild<QCheckBox *>();
    QTest::mouseClick(defaults, Qt::LeftButton, {}, QPoint(4, defaults->height() / 2));
    ASSERT_FALSE(defaults->isChecked());
    settle();
    EXPECT_EQ(sidebar->width(), sidebarWidth) << "own settings";
    EXPECT_EQ(content->width(), pageWidth) << "own settings";
}

TEST_P(WindowFitTest, SideBarAndPlotKeepTheirWidthsAsFoldersOpen)
{
    MainWindow window;
    ASSERT_TRUE(startSimulator(window));
    ScreenCollection &collection = window.collection();
    auto *sidebar = window.findChild<QFrame *>("sidebarFrame");
    auto *content = window.findChild<QFrame *>("contentFrame");
    ASSERT_TRUE(sidebar && content);
    for (ContentWidgetType type :
         {SpectrumContent, PhaseNoiseContent, ModulationContent, IqContent, NetworkAnalyzerContent}) {
        collection.onChangeContentWidgetType(type);
        window.resize(1280, 740);
        settle();
        SCOPED_TRACE(collection.page(type)->widgetTitle().toStdString());
        auto *panel = qobject_cast<SettingsWidget *>(collection.page(type)->settingsWidget());
        ASSERT_NE(panel, nullptr);
        ASSERT_FALSE(panel->folders().isEmpty());
        for (FoldingWidget *folder : panel->folders())
            folder->collapse();
        settle();
        const int sidebarWidth = sidebar->width();
        const int pageWidth = content->width();
        AnnotatedPlot *plot = nullptr;
        for (auto *candidate : content->findChildren<AnnotatedPlot *>()) {
            if (candidate->isVisible())
                plot = candidate;
        }
        const int plotWidth = plot ? plot->width() : 0;
        const auto expectSameWidths = [&](const QString &step) {
            settle();
            EXPECT_EQ(sidebar->width(), sidebarWidth) << step.toStdString();
            EXPECT_EQ(content->width(), pageWidth) << step.toStdString();
            if (plot) {
                EXPECT_EQ(plot->width(), plotWidth) << step.toStdString();
            }
        };
        for (FoldingWidget *folder : panel->folders()) {
            const QString title = folder->title()->text();
            folder->expand();
            ASSERT_TRUE(QTest::qWaitFor([&] { return folder->contentsWidget()->isVisible(); },
                                        testsupport::scaledMs(2000)))
                << title.toStdString();
            expectSameWidths(title + " open");
            folder->collapse();
            expectSameWidths(title + " closed");
        }
    }
}

// The main window on the operator's roads back to a page with a side bar: from a page
// without one (the settings page), and through the start page where "Done" applies a
// configuration again, the same one after a round trip or a new one. The side bar comes
// back as wide as the page had it, its texts whole.
class SideBarRoadTest : public MainWindowRoad, public ::testing::WithParamInterface<Look>
{
protected:
    void SetUp() override
    {
        MainWindowRoad::SetUp();
        applyLook(GetParam());
    }
    void TearDown() override
    {
        resetLook();
        MainWindowRoad::TearDown();
    }

    // Started on the simulator on a 1280 x 800 screen, with the width of the side bar of
    // every page that has one, reached from a page with a side bar.
    void start(MainWindow &window)
    {
        window.resize(1280, 740);
        ASSERT_TRUE(applyConfiguration(window));
        sidebar = window.findChild<QFrame *>("sidebarFrame");
        ASSERT_NE(sidebar, nullptr);
        for (ContentWidgetType type : window.collection().pageTypes()) {
            if (!window.collection().page(type)->settingsWidget())
                continue;
            ASSERT_TRUE(show(window, type));
            settle();
            widths.insert(type, sidebar->width());
            expectWhole(window, "from a page with a side bar");
        }
    }
    // "Done", in the language of the test, and the default page measuring.
    static bool applyConfiguration(MainWindow &window)
    {
        QPushButton *button = action(window);
        const QString done = QCoreApplication::translate("InstrumentSelectionWidget", "Done");
        if (!QTest::qWaitFor([&] { return button->isVisible() && button->text() == done; }, searchTimeoutMs))
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return shown(window, SpectrumContent) && runs(window);
    }
    void expectWhole(MainWindow &window, const std::string &road)
    {
        const std::string page =
            window.collection().page(window.collection().currentType())->widgetTitle().toStdString();
        EXPECT_EQ(sidebar->width(), widths.value(window.collection().currentType(), sidebar->width()))
            << page << " " << road;
        EXPECT_GE(sidebar->width(), sidebar->minimumSizeHint().width()) << page << " " << road;
        const QStringList cut = cutControls(*sidebar);
        EXPECT_TRUE(cut.isEmpty()) << page << " " << road << ": " << cut.join("; ").toStdString();
    }

    QFrame *sidebar = nullptr;
    QHash<ContentWidgetType, int> widths;
};

TEST_P(SideBarRoadTest, SideBarKeepsItsWidthAfterThePagesWithoutOne)
{
    MainWindow window;
    ASSERT_NO_FATAL_FAILURE(start(window));
    for (auto it = widths.cbegin(); it != widths.cend(); ++it) {
        ASSERT_TRUE(show(window, SettingsContent));
        ASSERT_TRUE(show(window, it.key()));
        settle();
        expectWhole(window, "after the settings page");
    }
    const ContentWidgetType before = window.collection().currentType();
    ASSERT_TRUE(show(window, InstrumentSelectionContent));
    QTest::mouseClick(action(window), Qt::LeftButton); // "Back": nothing changed
    ASSERT_TRUE(shown(window, before));
    settle();
    expectWhole(window, "back from the start page");
}

TEST_P(SideBarRoadTest, SideBarKeepsItsWidthWhenDoneAppliesAConfigurationAgain)
{
    MainWindow window;
    ASSERT_NO_FATAL_FAILURE(start(window));
    for (const bool newConfiguration : {false, true}) {
        const std::string road = newConfiguration ? "after a new configuration" : "after a round trip";
        const QString running = currentName(window);
        ASSERT_TRUE(show(window, InstrumentSelectionContent));
        createNewConfiguration(window);
        if (newConfiguration) // filled by a new search
            QTest::mouseClick(startPage(window)->findChild<QPushButton *>("restartSearch_pushButton"),
                              Qt::LeftButton);
        else
            ASSERT_TRUE(chooseSaved(window, running));
        ASSERT_TRUE(applyConfiguration(window)) << road;
        settle();
        expectWhole(window, road);
        ASSERT_TRUE(show(window, CalibrationContent));
        settle();
        expectWhole(window, road);
        ASSERT_TRUE(show(window, SpectrumContent));
    }
}

INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, SideBarRoadTest,
                         ::testing::Values(Look{"dark", "en"}, Look{"light", "en"}, Look{"dark", "ru"},
                                           Look{"light", "ru"}),
                         [](const ::testing::TestParamInfo<Look> &info) {
                             return std::string(info.param.theme) + "_" + info.param.language;
                         });

INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, WindowFitTest,
                         ::testing::Values(Look{"dark", "en"}, Look{"light", "en"}, Look{"dark", "ru"},
                                           Look{"light", "ru"}),
                         [](const ::testing::TestParamInfo<Look> &info) {
                             return std::string(info.param.theme) + "_" + info.param.language;
                         });

} // namespace
