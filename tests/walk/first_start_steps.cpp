// The first start on a fresh home folder.

#include "walksteps.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cmath>

using namespace walk;

namespace {

// The table is looked up afresh on each call, so a table that is not on screen yet gives false
// like a missing row, and a caller may simply ask again.
bool foundModule(const QString &model)
{
    auto *table = shownNamed<QAbstractItemView>(QStringLiteral("foundInstruments_tableWidget"));
    return table && findItem(table, model).isValid();
}

} // namespace

TEST_F(FirstStart, Step01_StartPageOffersTheDemoScheme)
{
    WALK_AWAIT(header, QLabel, shownWithText<QLabel>(QStringLiteral("DEMO Instrument selection")),
               startTimeoutMs, "start page header \"DEMO Instrument selection\"");
    // The search lists VSA3 first; the demo scheme then takes it out of the list.
    WALK_EXPECT_SHOWN(foundModule(QStringLiteral("VSA3")) || shownWithText<QLabel>(QStringLiteral("VSA3")),
                      startTimeoutMs, "VSA3 in the list of found modules");
    // No label is accepted in place of the row here, unlike for VSA3: VSC9 has to be in the list
    // itself.
    WALK_EXPECT_SHOWN(foundModule(QStringLiteral("VSC9")), startTimeoutMs,
                      "VSC9 in the list of found modules");
    WALK_AWAIT(config, QWidget, shownWithText<QWidget>(QStringLiteral("VSA3 config")), startTimeoutMs,
               "the built scheme \"VSA3 config\"");
    // The button is only waited for, not clicked: the start page stays open for the next step,
    // which leaves it through this button.
    WALK_AWAIT(done, QPushButton, shownWithText<QPushButton>(QStringLiteral("Done")), startTimeoutMs,
               "the \"Done\" button");
    Session::instance().picture(QStringLiteral("01-first-start"));
}

// Checks the measurement against the simulator's own settings instead of fixed numbers, so other
// tone or modulation defaults need no change here. The spectrum page it opens stays up for the
// marker step.
TEST_F(FirstStart, Step02_SpectrumPageMeasuresTheTone)
{
    WALK_AWAIT(done, QPushButton, shownWithText<QPushButton>(QStringLiteral("Done")), startTimeoutMs,
               "the \"Done\" button");
    click(done);
    WALK_AWAIT(results, QAbstractItemView, shownNamed<QAbstractItemView>(QStringLiteral("ResultsTable")),
               startTimeoutMs, "the results table of the spectrum page");
    // The units are settled before any value is compared, because the check of the tone below
    // works on bare numbers in MHz and dBm.
    WALK_EXPECT_SHOWN(valueRightOf(results, QStringLiteral("F")).endsWith(QStringLiteral("MHz")) &&
                          valueRightOf(results, QStringLiteral("Power")).endsWith(QStringLiteral("dBm")),
                      measureTimeoutMs,
                      "F in MHz and Power in dBm in the results table: " << tableText(results));

    openFolder(QStringLiteral("Simulator"));
    const double toneMHz = shownSetting(QStringLiteral("waveform frequency"));
    const double depthPercent = shownSetting(QStringLiteral("modulation depth"));
    // A fatal failure recorded while the two settings were read ends the step here, before their
    // values serve as the expected ones.
    ASSERT_FALSE(HasFatalFailure());
    // The simulator's tone is amplitude-modulated: its power lies above the carrier by the
    // side bands' share, 10 lg(1 + m^2 / 2).
    const double depth = depthPercent / 100.0;
    // At a depth of 50 %, m is 0.5 and the side bands add 10 lg(1.125), about 0.51 dB; at 100 %
    // they add 10 lg(1.5), about 1.76 dB; without modulation the difference is 0.
    const double sideBandsDb = 10.0 * std::log10(1.0 + depth * depth / 2.0);
    // Kept outside the lambda so that the failure message can show the last values read.
    double f = 0, a = 0, power = 0;
    const auto toneShown = [&] {
        f = leadingNumber(valueRightOf(results, QStringLiteral("F")));
        a = leadingNumber(valueRightOf(results, QStringLiteral("A")));
        power = leadingNumber(valueRightOf(results, QStringLiteral("Power")));
        // The frequency may be off by 10 kHz. For a depth of 50 %, Power has to lie between about
        // 0.21 and 0.81 dB above A. A NaN makes either comparison false, so it never passes as a
        // shown tone.
        return std::abs(f - toneMHz) < 0.01 && std::abs(power - a - sideBandsDb) < 0.3;
    };
    WALK_EXPECT_SHOWN(toneShown(), measureTimeoutMs,
                      "F at the simulator's " << toneMHz << " MHz and Power above A by " << sideBandsDb
                                              << " dB; last F " << f << " A " << a << " Power " << power);
    Session::instance().picture(QStringLiteral("02-spectrum"));
}

// Continues on the page the spectrum step left open. The three markers have one part each: row 0
// proves the peak search, row 1 becomes the centre, row 2 turns into the delta marker.
TEST_F(FirstStart, Step03_MarkersZoomAndFullSpan)
{
    auto *results = shownNamed<QAbstractItemView>(QStringLiteral("ResultsTable"));
    ASSERT_NE(results, nullptr) << "no results table";
    const double toneMHz = leadingNumber(valueRightOf(results, QStringLiteral("F")));
    // The level comes from A and not from Power, which also holds the side bands' share and so
    // lies above the peak a marker sits on.
    const double toneDbm = leadingNumber(valueRightOf(results, QStringLiteral("A")));

    WALK_AWAIT(add, QToolButton, shownWithText<QToolButton>(QStringLiteral("add new marker")), 3000,
               "the \"add new marker\" button");
    for (int i = 0; i < 3; ++i)
        click(add);
    WALK_AWAIT(markers, QAbstractItemView, shownNamed<QAbstractItemView>(QStringLiteral("MarkersTable")),
               3000, "the markers table after the third marker");
    WALK_EXPECT_SHOWN(markers->model()->rowCount() == 3, 3000,
                      "three rows in the markers table: " << tableText(markers));
    // Reads the model again on each call, so a repeated check sees the current text. Column 0
    // carries the marker's sign, column 1 its frequency and column 2 its level.
    const auto cell = [&](int row, int column) {
        return markers->model()->index(row, column).data().toString().trimmed();
    };
    // The first marker sits on the highest peak: the tone.
    WALK_EXPECT_SHOWN(std::abs(leadingNumber(cell(0, 1)) - toneMHz) < 0.01 &&
                          std::abs(leadingNumber(cell(0, 2)) - toneDbm) < 1.0,
                      3000,
                      "the first marker on the tone at " << toneMHz << " MHz, " << toneDbm
                                                         << " dBm: " << tableText(markers));

    // Centre the measurement on the second marker (a side band of the tone).
    const double secondMHz = leadingNumber(cell(1, 1));
    // The row is selected first because the button itself names no marker.
    clickItem(markers, markers->model()->index(1, 0));
    click(shownWithText<QToolButton>(QStringLiteral("center around marker")));
    QWidget *centre = editorOf(shownWithText<QLabel>(QStringLiteral("Fcenter")));
    ASSERT_NE(centre, nullptr) << "no Fcenter field under the plot";
    WALK_EXPECT_SHOWN(std::abs(leadingNumber(shownText(centre)) - secondMHz) < 0.002, measureTimeoutMs,
                      "Fcenter at the second marker's " << secondMHz << " MHz, shown "
                                                        << shownText(centre).toStdString());

    // The third marker becomes a delta marker.
    clickItem(markers, markers->model()->index(2, 0));
    click(shownWithText<QToolButton>(QStringLiteral("delta marker")));
    // U+2206 is the increment sign, a different character from the Greek capital delta U+0394,
    // which would not match here.
    WALK_EXPECT_SHOWN(cell(2, 0).contains(QChar(0x2206)), 3000,
                      "the third marker marked as delta: " << tableText(markers));
    // It steps aside by 5 % of the span, inside it, and reads its level difference in dB.
    QWidget *spanField = editorOf(shownWithText<QLabel>(QStringLiteral("span")));
    ASSERT_NE(spanField, nullptr) << "no span field under the plot";
    const double spanHz = shownHertz(shownText(spanField));
    // Both distances are compared in hertz, and the side to which the marker stepped does not
    // matter. For a span of 1 MHz the expected offset is 50 kHz, and anything between 40 and 60
    // kHz passes. The ending " dB" also rules out a level still shown in dBm.
    WALK_EXPECT_SHOWN(std::abs(std::abs(shownHertz(cell(2, 1))) - 0.05 * spanHz) < 0.01 * spanHz &&
                          cell(2, 2).endsWith(QStringLiteral(" dB")),
                      3000,
                      "the delta 5 % of the " << spanHz << " Hz span away, in dB: " << tableText(markers));

    Session::instance().picture(QStringLiteral("03-markers"));

    // The wheel over the plot narrows the span; "Full span" opens it to the whole band.
    QWidget *span = editorOf(shownWithText<QLabel>(QStringLiteral("span")));
    ASSERT_NE(span, nullptr) << "no span field under the plot";
    const double spanBefore = leadingNumber(shownText(span));
    auto *canvas = shownNamed<QWidget>(QStringLiteral("QwtPlotCanvas"));
    ASSERT_NE(canvas, nullptr) << "no plot canvas";
    turnWheel(canvas, canvas->rect().center(), 2);
    WALK_EXPECT_SHOWN(leadingNumber(shownText(span)) < spanBefore, measureTimeoutMs,
                      "a span narrower than " << spanBefore << " MHz after the wheel, shown "
                                              << shownText(span).toStdString());
    // The wheel may change the span only: the centre is still the one set from the second marker.
    WALK_EXPECT_SHOWN(std::abs(leadingNumber(shownText(centre)) - secondMHz) < 0.002, measureTimeoutMs,
                      "the zoom kept the centre at " << secondMHz << " MHz, shown "
                                                     << shownText(centre).toStdString());

    click(shownWithText<QPushButton>(QStringLiteral("Full span")));
    // The unit is checked along with the number, as 500 kHz would otherwise pass for more than
    // 100.
    WALK_EXPECT_SHOWN(
        shownText(span).endsWith(QStringLiteral("MHz")) && leadingNumber(shownText(span)) > 100.0,
        measureTimeoutMs, "the full span (over 100 MHz), shown " << shownText(span).toStdString());
    Session::instance().picture(QStringLiteral("03-full-span"));
}

// The order of the titles stands for the graphs' places, so the swap is read from the first title.
// The step ends with the spectrum alone, as it began.
TEST_F(FirstStart, Step04_OscillogramGraphAddedSwappedAndClosed)
{
    // A fatal assertion inside a helper returns from that helper only; the wrapper ends the step
    // as well.
    ASSERT_NO_FATAL_FAILURE(addGraph(QStringLiteral("Oscillogram")));
    WALK_EXPECT_SHOWN(graphTitles().size() == 2, 5000,
                      "two graphs after adding the oscillogram: " << graphTitles().join(", ").toStdString());
    const QStringList before = graphTitles();
    // Without this the swap check below would prove nothing, since the oscillogram could have been
    // first from the start.
    ASSERT_EQ(before.at(0), QStringLiteral("Spectrum")) << "the panorama first";
    QFrame *oscillogram = graphFrame(QStringLiteral("Oscillogram"));
    ASSERT_NE(oscillogram, nullptr) << "no graph titled Oscillogram";
    // The spectrum's canvas has the same object name, so only a canvas inside the oscillogram's
    // frame counts.
    WALK_EXPECT_SHOWN(shownWidgets<QWidget>([&](QWidget *w) {
                          return w->objectName() == QStringLiteral("QwtPlotCanvas") &&
                                 oscillogram->isAncestorOf(w);
                      }).size() == 1,
                      5000, "the oscillogram's plot");
    Session::instance().picture(QStringLiteral("04-oscillogram-added"));

    // Swap: drag the oscillogram's header onto the panorama's.
    QFrame *panorama = graphFrame(QStringLiteral("Spectrum"));
    auto *from = oscillogram->findChild<QWidget *>(QStringLiteral("GridViewFrame_HeaderFrame"));
    auto *to = panorama->findChild<QWidget *>(QStringLiteral("GridViewFrame_HeaderFrame"));
    // The drag takes screen coordinates, hence the mapping. Both points lie a third of the way
    // across the header at half its height: in a header of 300 by 24 pixels, at (100, 12).
    ASSERT_TRUE(dragOnScreen(from->mapToGlobal(QPoint(from->width() / 3, from->height() / 2)),
                             to->mapToGlobal(QPoint(to->width() / 3, to->height() / 2))))
        << "xdotool is needed to drag a graph";
    // value(0) gives an empty string for an empty list, where at(0) would be out of range.
    WALK_EXPECT_SHOWN(graphTitles().value(0) == QStringLiteral("Oscillogram"), 10000,
                      "the oscillogram in the panorama's place: " << graphTitles().join(", ").toStdString());
    Session::instance().picture(QStringLiteral("04-graphs-swapped"));

    // The frame is looked up by its title again, so that nothing rests on the pointer taken before
    // the swap.
    oscillogram = graphFrame(QStringLiteral("Oscillogram"));
    // Searching from this frame makes sure that the button found closes the oscillogram and not
    // the panorama.
    auto *close = oscillogram->findChild<QPushButton *>(QStringLiteral("FrameCloseButton"));
    ASSERT_NE(close, nullptr) << "no close button on the oscillogram";
    click(close);
    // Comparing the whole list checks both that one graph is left and that it is the right one.
    WALK_EXPECT_SHOWN(
        graphTitles() == QStringList{QStringLiteral("Spectrum")}, 5000,
        "the panorama alone after closing the oscillogram: " << graphTitles().join(", ").toStdString());
}
