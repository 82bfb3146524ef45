// The first start on a fresh home folder: steps 1 to 9.

#include "walksession.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <cmath>

using namespace walk;

namespace {

constexpr int startTimeoutMs = 30000;

constexpr int measureTimeoutMs = 15000;

// Unfolds a folder of the settings panel by its title.
void openFolder(const QString& title)
{
    QWidget* folder = shownWithText<QWidget>(title);
    ASSERT_NE(folder, nullptr) << "no settings folder " << title.toStdString();
    click(folder);
    QTest::qWait(200);
}

// The number a setting editor shows under its label.
double shownSetting(const QString& label)
{
    QLabel* name = waitFor<QLabel>([&] { return shownWithText<QLabel>(label); }, 3000);
    EXPECT_NE(name, nullptr) << "no setting " << label.toStdString();
    if (!name)
        return 0;
    QWidget* editor = editorOf(name);
    EXPECT_NE(editor, nullptr) << "no editor under " << label.toStdString();
    bool ok = false;
    const double value = editor ? leadingNumber(shownText(editor), &ok) : 0;
    EXPECT_TRUE(ok) << label.toStdString() << " shows no number: " << shownText(editor).toStdString();
    return value;
}

bool foundModule(const QString& model)
{
    auto* table = shownNamed<QAbstractItemView>(QStringLiteral("foundInstruments_tableWidget"));
    return table && findItem(table, model).isValid();
}

} // namespace

class FirstStart : public Step
{
};

TEST_F(FirstStart, Step01_StartPageOffersTheDemoScheme)
{
    WALK_AWAIT(header, QLabel, shownWithText<QLabel>(QStringLiteral("DEMO Instrument selection")), startTimeoutMs,
               "start page header \"DEMO Instrument selection\"");
    // The search lists VSA3 first; the demo scheme then takes it out of the list.
    WALK_EXPECT_SHOWN(foundModule(QStringLiteral("VSA3")) || shownWithText<QLabel>(QStringLiteral("VSA3")), startTimeoutMs,
                      "VSA3 in the list of found modules");
    WALK_EXPECT_SHOWN(foundModule(QStringLiteral("VSC9")), startTimeoutMs,
                      "VSC9 in the list of found modules");
    WALK_AWAIT(config, QWidget, shownWithText<QWidget>(QStringLiteral("VSA3 config")), startTimeoutMs,
               "the built scheme \"VSA3 config\"");
    WALK_AWAIT(done, QPushButton, shownWithText<QPushButton>(QStringLiteral("Done")), startTimeoutMs,
               "the \"Done\" button");
    Session::instance().picture(QStringLiteral("01-first-start"));
}

TEST_F(FirstStart, Step02_SpectrumPageMeasuresTheTone)
{
    WALK_AWAIT(done, QPushButton, shownWithText<QPushButton>(QStringLiteral("Done")), startTimeoutMs, "the \"Done\" button");
    click(done);
    WALK_AWAIT(results, QAbstractItemView, shownNamed<QAbstractItemView>(QStringLiteral("ResultsTable")), startTimeoutMs,
               "the results table of the spectrum page");
    WALK_EXPECT_SHOWN(valueRightOf(results, QStringLiteral("F")).endsWith(QStringLiteral("MHz")) &&
                          valueRightOf(results, QStringLiteral("Power")).endsWith(QStringLiteral("dBm")),
                      measureTimeoutMs, "F in MHz and Power in dBm in the results table: " << tableText(results));

    openFolder(QStringLiteral("Simulator"));
    const double toneMHz = shownSetting(QStringLiteral("waveform frequency"));
    const double depthPercent = shownSetting(QStringLiteral("modulation depth"));
    ASSERT_FALSE(HasFatalFailure());
    // The simulator's tone is amplitude-modulated: its power lies above the carrier by the
    // side bands' share, 10 lg(1 + m^2 / 2).
    const double depth = depthPercent / 100.0;
    const double sideBandsDb = 10.0 * std::log10(1.0 + depth * depth / 2.0);
    double f = 0, a = 0, power = 0;
    const auto toneShown = [&] {
        f = leadingNumber(valueRightOf(results, QStringLiteral("F")));
        a = leadingNumber(valueRightOf(results, QStringLiteral("A")));
        power = leadingNumber(valueRightOf(results, QStringLiteral("Power")));
        return std::abs(f - toneMHz) < 0.01 && std::abs(power - a - sideBandsDb) < 0.3;
    };
    WALK_EXPECT_SHOWN(toneShown(), measureTimeoutMs,
                      "F at the simulator's " << toneMHz << " MHz and Power above A by " << sideBandsDb
                                              << " dB; last F " << f << " A " << a << " Power " << power);
    Session::instance().picture(QStringLiteral("02-spectrum"));
}
