// The second start on the home folder of the first: what the first start chose and
// saved is read back.

#include "walksteps.h"

#include <QAbstractItemView>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPalette>
#include <QPushButton>

#include <cmath>

using namespace walk;

// Needs the home folder the first start left, including the tone level it noted in a file. The
// start page is checked before the Done button is clicked, since the click leads on to the
// spectrum page, where the measured tone is compared with that file.
TEST_F(SecondStart, Step10_RussianLightAndTheSavedScheme)
{
    WALK_AWAIT(header, QLabel, shownWithText<QLabel>(QStringLiteral("ДЕМО Выбор приборов")), startTimeoutMs,
               "the start page header in Russian");
    WALK_AWAIT(config, QWidget, shownWithText<QWidget>(QStringLiteral("VSA3 config")), startTimeoutMs,
               "the saved scheme \"VSA3 config\"");
    // The light theme: the window's background is light.
    EXPECT_GT(window()->palette().color(QPalette::Window).lightness(), 128) << "the window is not light";
    WALK_AWAIT(done, QPushButton, shownWithText<QPushButton>(QStringLiteral("Готово")), startTimeoutMs,
               "the \"Done\" button in Russian");
    Session::instance().picture(QStringLiteral("10-second-start"));

    click(done);
    WALK_AWAIT(results, QAbstractItemView, shownNamed<QAbstractItemView>(QStringLiteral("ResultsTable")),
               startTimeoutMs, "the results table of the spectrum page");
    // The power row is found by its Russian name, which proves the translation; the number beside
    // F has to be within 0.01 of 58.
    WALK_EXPECT_SHOWN(valueRightOf(results, QStringLiteral("Мощность")).size() > 0 &&
                          std::abs(leadingNumber(valueRightOf(results, QStringLiteral("F"))) - 58.0) < 0.01,
                      measureTimeoutMs, "the tone with Russian names in the results: " << tableText(results));
    WALK_AWAIT(page, QPushButton, shownWithText<QPushButton>(QStringLiteral("Спектр")), 3000,
               "the page button \"Спектр\"");
    // The calibration the first start applied still corrects the tone: the level shown after
    // Apply.
    QFile noted(appliedLevelFile());
    ASSERT_TRUE(noted.open(QIODevice::ReadOnly))
        << "the first start noted no level in " << appliedLevelFile().toStdString();
    const double appliedDbm = noted.readAll().toDouble();
    double level = 0;
    // Allows for 0.5 dB of difference between the two starts: a noted -20.0 accepts levels between
    // -20.5 and -19.5.
    WALK_EXPECT_SHOWN(std::abs((level = shownToneLevel(results, QStringLiteral("дБм"))) - appliedDbm) < 0.5,
                      measureTimeoutMs,
                      "the tone at " << appliedDbm << " dBm as after Apply in the first start; shown "
                                     << tableText(results));
    Session::instance().picture(QStringLiteral("10-spectrum-in-russian"));
}
