// The settings page of the first start: self-test, amplitude unit, theme and language; the
// window closes at its end.

#include "walksteps.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>

using namespace walk;

TEST_F(FirstStart, Step09_SettingsPage)
{
    ASSERT_NO_FATAL_FAILURE(openOtherPage(QStringLiteral("Settings")));
    WALK_AWAIT(selftest, QPushButton, shownWithText<QPushButton>(QStringLiteral("Run selftest")), measureTimeoutMs, "\"Run selftest\"");
    WALK_EXPECT_SHOWN(selftest->isEnabled(), measureTimeoutMs, "\"Run selftest\" enabled");
    click(selftest);
    WALK_AWAIT(finished, QLabel, shownWithText<QLabel>(QStringLiteral("Selftest successfully finished")), 60000,
               "\"Selftest successfully finished\"");
    Session::instance().picture(QStringLiteral("09-selftest"));

    auto* theme = qobject_cast<QComboBox*>(editorOf(shownWithText<QLabel>(QStringLiteral("Theme"))));
    ASSERT_NE(theme, nullptr) << "no theme choice";
    ASSERT_NO_FATAL_FAILURE(choose(theme, QStringLiteral("Light")));
    auto* language = qobject_cast<QComboBox*>(editorOf(shownWithText<QLabel>(QStringLiteral("Language"))));
    ASSERT_NE(language, nullptr) << "no language choice";
    ASSERT_NO_FATAL_FAILURE(choose(language, QStringLiteral("Russian")));
    WALK_AWAIT(notice, QLabel, shownContaining<QLabel>(QStringLiteral("Application restart needed")), 5000, "the restart notice");
    Session::instance().picture(QStringLiteral("09-settings"));

    // Closing the window (the title bar's button under a window manager) ends the program
    // and keeps the options for the next start.
    window()->close();
    WALK_EXPECT_SHOWN(!window()->isVisible(), 5000, "the window closed");
}

