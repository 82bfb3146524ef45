// The settings page of the first start: self-test, amplitude unit, theme and language; the
// window closes at its end.

#include "walksteps.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>

#include <cmath>
#include <utility>

using namespace walk;

TEST_F(FirstStart, Step09_SettingsPage)
{
    // The tone's level in dBm, to compare with what the spectrum shows in watts.
    QAbstractItemView *results = openSpectrumPage();
    ASSERT_NE(results, nullptr) << "no results table on the spectrum page";
    const double dbm = shownToneLevel(results);
    ASSERT_FALSE(std::isnan(dbm)) << "the tone's level in dBm: " << tableText(results);

    ASSERT_NO_FATAL_FAILURE(openOtherPage(QStringLiteral("Settings")));
    WALK_AWAIT(selftest, QPushButton, shownWithText<QPushButton>(QStringLiteral("Run selftest")),
               measureTimeoutMs, "\"Run selftest\"");
    WALK_EXPECT_SHOWN(selftest->isEnabled(), measureTimeoutMs, "\"Run selftest\" enabled");
    click(selftest);
    WALK_AWAIT(finished, QLabel, shownWithText<QLabel>(QStringLiteral("Selftest successfully finished")),
               60000, "\"Selftest successfully finished\"");
    Session::instance().picture(QStringLiteral("09-selftest"));

    // Watts: the spectrum page shows the same level in the new unit at once.
    QComboBox *units = settingChoice(QStringLiteral("Amplitude units"));
    ASSERT_NE(units, nullptr) << "no amplitude unit choice";
    ASSERT_NO_FATAL_FAILURE(choose(units, QStringLiteral("W")));
    results = openSpectrumPage();
    ASSERT_NE(results, nullptr) << "no results table on the spectrum page";
    const double expectedMilliwatts = std::pow(10.0, dbm / 10.0);
    const auto milliwatts = [&](const QString &name) {
        const QString shown = valueRightOf(results, name);
        const double number = leadingNumber(shown);
        // The program's prefixed watts: "mW", "mkW" (microwatts), "nW", "W".
        const std::pair<const char *, double> units[] = {
            {" mW", 1.0}, {" mkW", 1e-3}, {" nW", 1e-6}, {" W", 1e3}};
        for (const auto &[unit, milli] : units)
            if (shown.endsWith(QLatin1String(unit)))
                return number * milli;
        return -1.0;
    };
    // Power holds the side bands too: a little above A, in watts as well.
    WALK_EXPECT_SHOWN(std::abs(milliwatts(QStringLiteral("A")) / expectedMilliwatts - 1.0) < 0.1 &&
                          std::abs(milliwatts(QStringLiteral("Power")) / expectedMilliwatts - 1.0) < 0.2,
                      measureTimeoutMs,
                      "A and Power in watts as " << dbm << " dBm (" << expectedMilliwatts
                                                 << " mW): " << tableText(results));
    Session::instance().picture(QStringLiteral("09-spectrum-in-watts"));

    // Back to dBm, then the theme and the language for the next start.
    ASSERT_NO_FATAL_FAILURE(openOtherPage(QStringLiteral("Settings")));
    units = waitFor<QComboBox>([&] { return settingChoice(QStringLiteral("Amplitude units")); }, 3000);
    ASSERT_NE(units, nullptr) << "no amplitude unit choice";
    ASSERT_NO_FATAL_FAILURE(choose(units, QStringLiteral("dBm")));

    QComboBox *theme = settingChoice(QStringLiteral("Theme"));
    ASSERT_NE(theme, nullptr) << "no theme choice";
    ASSERT_NO_FATAL_FAILURE(choose(theme, QStringLiteral("Light")));
    QComboBox *language = settingChoice(QStringLiteral("Language"));
    ASSERT_NE(language, nullptr) << "no language choice";
    ASSERT_NO_FATAL_FAILURE(choose(language, QStringLiteral("Russian")));
    WALK_AWAIT(notice, QLabel, shownContaining<QLabel>(QStringLiteral("Application restart needed")), 5000,
               "the restart notice");
    Session::instance().picture(QStringLiteral("09-settings"));

    // Closing the window (the title bar's button under a window manager) ends the program
    // and keeps the options for the next start.
    window()->close();
    WALK_EXPECT_SHOWN(!window()->isVisible(), 5000, "the window closed");
}
