// The Qt version gate of the program and its page registrations.
#include "app/panelapp.h"
#include "app/screenfactory.h"
#include "base/icontentwidget.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <sstream>

#include <gtest/gtest.h>

// Checks how a Qt version text becomes a number, what the version gate prints and returns for it,
// and which pages the program registers. Major, minor and patch are packed into one integer, so
// that comparing two integers orders two versions. The malformed texts here give 0, which lies
// below the required version, so the gate refuses "x" as it refuses an old library. The gate
// writes to a stream the test hands in, which lets the printed text be compared to the last
// character.
TEST(QtVersionCheck, VersionTextsGiveTheirNumbers)
{
    struct Case
    {
        const char *text;
        int number;
    };
    // 5.12.2 packs to 327680 + 3072 + 2 = 330754 and 5.9.5 to 329989, so 5.9.5 is rightly the
    // older one, although "9" sorts after "1" as text.
    const Case cases[] = {
        {"5.12.2", (5 << 16) | (12 << 8) | 2},
        {"5.15.8", (5 << 16) | (15 << 8) | 8},
        {"6.0.0", 6 << 16},
        {"5.9.5", (5 << 16) | (9 << 8) | 5},
        {"x", 0},
        {"5.12", 0},
        {"5..2", 0},
        {"", 0},
        {nullptr, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(qtVersionNumber(c.text), c.number) << (c.text ? c.text : "(null)");
}

TEST(QtVersionCheck, NoticeOrRefusalByRunningVersion)
{
    struct Case
    {
        const char *running;
        const char *builtWith;
        bool runs;
        const char *printed;
    };
    // The start line names the library the program was built against, never the minimum.
    const Case cases[] = {
        {"5.12.2", "5.12.2", true, "Running with Qt 5.12.2, built with Qt 5.12.2\n"},
        {"5.15.8", "5.15.8", true, "Running with Qt 5.15.8, built with Qt 5.15.8\n"},
        {"5.15.10", "5.15.2", true, "Running with Qt 5.15.10, built with Qt 5.15.2\n"},
        {"5.9.5", "5.15.8", false, "Program can't run with Qt 5.9.5. Required version is at least 5.12.2\n"},
        {"5.12.1", "5.15.8", false,
         "Program can't run with Qt 5.12.1. Required version is at least 5.12.2\n"},
        {"x", "5.15.8", false, "Program can't run with Qt x. Required version is at least 5.12.2\n"},
    };
    for (const Case &c : cases) {
        std::ostringstream out;
        EXPECT_EQ(checkQtVersion(c.running, out, c.builtWith), c.runs) << c.running;
        EXPECT_EQ(out.str(), c.printed) << c.running;
    }
    std::ostringstream out;
    // Without a third argument the build version must default to that of the Qt headers,
    // QT_VERSION_STR.
    checkQtVersion(qVersion(), out);
    EXPECT_EQ(out.str(),
              std::string("Running with Qt ") + qVersion() + ", built with Qt " QT_VERSION_STR "\n");
}

TEST(QtVersionCheck, TheRunningLibraryPasses)
{
    EXPECT_EQ(runtimeVersion(), qtVersionNumber(qVersion()));
    std::ostringstream out;
    EXPECT_TRUE(checkQtVersion(qVersion(), out));
}

// The program's own page registrations, pulled in as main pulls them.
TEST(ProgramScreens, EveryPageButTheStartPageIsRegistered)
{
    ScreenFactory::registerProgramScreens();
    QWidget parent;
    EXPECT_EQ(ScreenFactory::createScreen(InstrumentSelectionContent, &parent), nullptr);
    for (ContentWidgetType type : {SpectrumContent, PhaseNoiseContent, ModulationContent, IqContent,
                                   NetworkAnalyzerContent, SettingsContent, CalibrationContent}) {
        // The caller owns a page, and the page its view.
        std::unique_ptr<IContentWidget> page(ScreenFactory::createScreen(type, &parent));
        ASSERT_NE(page, nullptr) << int(type);
        EXPECT_EQ(page->contentWidgetType(), type);
        EXPECT_FALSE(page->widgetTitle().isEmpty()) << int(type);
        EXPECT_EQ(page->widget()->parentWidget(), &parent);
        // A QPointer turns null when its widget is destroyed. The view also has a living parent,
        // so only the page's own destructor can have deleted it here.
        const QPointer<QWidget> view = page->widget();
        page.reset();
        EXPECT_TRUE(view.isNull()) << int(type);
    }
}
