// The modulation, IQ and phase-noise pages of the first start.

#include "walksteps.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <cmath>

using namespace walk;

namespace {

// The value a graph's results table shows right of the name.
QString graphResult(const QString &graph, const QString &name)
{
    QAbstractItemView *table = resultsTableIn(graphFrame(graph));
    // No results table in the graph's frame gives an empty string. The conditions below that ask
    // for a unit at the end of the text then fail as not shown yet, without touching a null table.
    return table ? valueRightOf(table, name) : QString();
}

// Feeds the failure messages only; the checks themselves compare graphTitles() directly.
std::string titles()
{
    return graphTitles().join(QStringLiteral(", ")).toStdString();
}

} // namespace

// The simulator's own settings, read before anything is changed, serve as the expected values for
// what the graphs measure, first in AM and then in FM. The page ends with four graphs on it, but
// the signal shape goes back to AM, because the simulator is shared with the steps that follow.
TEST_F(FirstStart, Step05_ModulationPageAmThenFmInFourGraphs)
{
    WALK_AWAIT(page, QPushButton, shownWithText<QPushButton>(QStringLiteral("Modulation view")), 3000,
               "the page button \"Modulation view\"");
    click(page);
    // The lists are compared whole and in order: a third graph, or the spectrum listed before the
    // AM demodulation, does not match.
    WALK_EXPECT_SHOWN(graphTitles() ==
                          (QStringList{QStringLiteral("AM Demodulation"), QStringLiteral("Spectrum")}),
                      measureTimeoutMs, "the AM demodulation above the spectrum: " << titles());

    // The simulator's signal: AM of the carrier by default.
    ASSERT_NO_FATAL_FAILURE(openFolder(QStringLiteral("Simulator")));
    // The same combo box is used again further down to switch to FM and back to AM, so the pointer
    // has to stay valid through the whole step.
    QComboBox *shape = settingChoice(QStringLiteral("shape"));
    ASSERT_NE(shape, nullptr) << "no shape choice in the simulator's folder";
    ASSERT_EQ(shape->currentText(), QStringLiteral("AM")) << "the simulator's signal is not AM";
    const double depthPercent = shownSetting(QStringLiteral("modulation depth"));
    const double carrierHz = shownHertz(settingText(QStringLiteral("waveform frequency")));
    const double modulationHz = shownHertz(settingText(QStringLiteral("modulation frequency")));
    const double deviationHz = shownHertz(settingText(QStringLiteral("frequency deviation")));
    // A fatal assertion inside a helper only returns from that helper. This check stops the step
    // here if one of the reads above failed, before its value is used as a reference.
    ASSERT_FALSE(HasFatalFailure());
    // One product covers three readings: a single frequency read as 0 makes it 0. The modulation
    // frequency and the deviation also scale the tolerances of the FM checks, and with 0 there the
    // strict comparison could not hold.
    ASSERT_GT(carrierHz * modulationHz * deviationHz, 0.0) << "the simulator's frequencies are not shown";
    // A different default is reported but does not end the step, since the later checks compare
    // with the depth that was read and not with the number 20.
    EXPECT_DOUBLE_EQ(depthPercent, 20.0) << "the simulator's default depth";
    // The page measures where the spectrum page left the band (the full span after the
    // markers' step). Confirming the carrier and the modulation frequency in the
    // simulator's folder centres the band on the carrier with room for the side bands.
    typeInto(editorOf(shownWithText<QLabel>(QStringLiteral("waveform frequency"))),
             settingText(QStringLiteral("waveform frequency")));
    typeInto(editorOf(shownWithText<QLabel>(QStringLiteral("modulation frequency"))),
             settingText(QStringLiteral("modulation frequency")));

    const QString am = QStringLiteral("AM Demodulation");
    const QString spectrum = QStringLiteral("Spectrum");
    QString index;
    // The index is assigned inside the condition so that the message prints the text that was
    // judged. The unit is tested first, so an empty or unitless text fails before its number
    // counts. With a depth of 20 the index has to lie between 19 and 21, both ends excluded.
    WALK_EXPECT_SHOWN(
        (index = graphResult(am, QStringLiteral("Modulation index"))).endsWith(QStringLiteral(" %")) &&
            std::abs(leadingNumber(index) - depthPercent) < 1.0,
        measureTimeoutMs,
        "the modulation index at the simulator's " << depthPercent << " %, shown " << index.toStdString());
    WALK_EXPECT_SHOWN(std::abs(shownHertz(graphResult(spectrum, QStringLiteral("F"))) - carrierHz) < 1e4,
                      measureTimeoutMs,
                      "the spectrum's F at the carrier, shown "
                          << graphResult(spectrum, QStringLiteral("F")).toStdString());
    WALK_EXPECT_SHOWN(curvePoints(graphFrame(am)) > 10 && curvePoints(graphFrame(spectrum)) > 10,
                      measureTimeoutMs, "curves in both graphs");
    Session::instance().picture(QStringLiteral("05-am"));

    // FM: its two graphs from the add-graph list, and the simulator switched to FM.
    const QString fm = QStringLiteral("FM Demodulation");
    const QString fmSpectrum = QStringLiteral("FM spectrum");
    ASSERT_NO_FATAL_FAILURE(addGraph(fm));
    ASSERT_NO_FATAL_FAILURE(addGraph(fmSpectrum)); // the list offers it under its title
    // Four titles alone could be other graphs, so the frames of the two added ones are looked up
    // by title as well.
    WALK_EXPECT_SHOWN(graphTitles().size() == 4 && graphFrame(fm) && graphFrame(fmSpectrum), 5000,
                      "four graphs: " << titles());
    ASSERT_NO_FATAL_FAILURE(choose(shape, QStringLiteral("FM")));
    QString deviation;
    // The tolerance is relative, 5 % of the simulator's setting: a deviation of 50 kHz would
    // accept readings between 47.5 and 52.5 kHz.
    WALK_EXPECT_SHOWN(
        std::abs(shownHertz(deviation = graphResult(fm, QStringLiteral("Deviation"))) - deviationHz) <
            0.05 * deviationHz,
        measureTimeoutMs,
        "the deviation at the simulator's " << deviationHz << " Hz, shown " << deviation.toStdString());
    QString tone;
    // The spectrum of the demodulated signal peaks at the modulation frequency, not at the carrier
    // as the plain spectrum does. At 2 %, a tone of 10 kHz would pass between 9.8 and 10.2 kHz.
    WALK_EXPECT_SHOWN(
        std::abs(shownHertz(tone = graphResult(fmSpectrum, QStringLiteral("F"))) - modulationHz) <
            0.02 * modulationHz,
        measureTimeoutMs,
        "the FM spectrum's F at the simulator's " << modulationHz << " Hz, shown " << tone.toStdString());
    WALK_EXPECT_SHOWN(curvePoints(graphFrame(fm)) > 10 && curvePoints(graphFrame(fmSpectrum)) > 10,
                      measureTimeoutMs, "curves in the FM graphs");
    // The FM graph opens on the whole record and on a scale of megahertz: set the window
    // to five periods and narrow the scale to the deviation.
    QFrame *fmFrame = graphFrame(fm);
    // The object name of an axis box does not say which graph it belongs to, so the match also has
    // to lie inside the FM graph's frame. The result is null when nothing matches, which the
    // assertion after the three lookups catches.
    const auto inFm = [&](const QString &objectName) -> QWidget * {
        const auto found = shownWidgets<QWidget>(
            [&](QWidget *w) { return w->objectName() == objectName && fmFrame->isAncestorOf(w); });
        return found.isEmpty() ? nullptr : found.first();
    };
    const auto fmLabels = shownWidgets<QLabel>(
        [&](QLabel *l) { return shownText(l) == QStringLiteral("T1") && fmFrame->isAncestorOf(l); });
    ASSERT_FALSE(fmLabels.isEmpty()) << "no T1 under the FM graph";
    QWidget *windowEnd = editorOf(fmLabels.first());
    QWidget *yLow = inFm(QStringLiteral("AnnotatedPlot_yAxisMinDoubleSpinBox"));
    QWidget *yHigh = inFm(QStringLiteral("AnnotatedPlot_yAxisMaxDoubleSpinBox"));
    ASSERT_TRUE(windowEnd && yLow && yHigh) << "no axis editors under the FM graph";
    typeInto(windowEnd, QStringLiteral("500 mks"));
    typeInto(yLow, QStringLiteral("-0.1 MHz"));
    typeInto(yHigh, QStringLiteral("0.1 MHz"));
    // The exact comparison works because the decimal text -0.1 and the literal -0.1 convert to the
    // same double. Only the number is looked at, so a box that changed its display to kHz would
    // read -100 and not match.
    WALK_EXPECT_SHOWN(shownText(windowEnd).startsWith(QStringLiteral("500.000")) &&
                          leadingNumber(shownText(yLow)) == -0.1 && leadingNumber(shownText(yHigh)) == 0.1,
                      3000,
                      "the FM window to 500 mks and its scale to 0.1 MHz, shown "
                          << shownText(windowEnd).toStdString() << ", " << shownText(yLow).toStdString()
                          << " : " << shownText(yHigh).toStdString());

    // The tick's time with four graphs is measured by bench/page_tick_bench.cpp.
    EXPECT_EQ(graphTitles().size(), 4) << titles();
    Session::instance().picture(QStringLiteral("05-modulation"));

    // The simulator back to its AM for the pages that follow.
    ASSERT_NO_FATAL_FAILURE(choose(shape, QStringLiteral("AM")));
    // Compares with the depth read at the start of the step, so the step ends only after the AM
    // graph has measured the restored signal again.
    WALK_EXPECT_SHOWN(std::abs(leadingNumber(index = graphResult(am, QStringLiteral("Modulation index"))) -
                               depthPercent) < 1.0,
                      measureTimeoutMs, "the AM back, shown " << index.toStdString());
}

// The centre frequency read on the IQ page is also the expected carrier on the phase-noise page,
// so the two pages have to be visited in this order.
TEST_F(FirstStart, Step06_IqAndPhaseNoisePages)
{
    WALK_AWAIT(iqPage, QPushButton, shownWithText<QPushButton>(QStringLiteral("IQ signal")), 3000,
               "the page button \"IQ signal\"");
    click(iqPage);
    const QString iq = QStringLiteral("IQ spectrum");
    WALK_EXPECT_SHOWN(graphTitles() == QStringList{iq}, measureTimeoutMs,
                      "the IQ spectrum alone: " << titles());
    // The panel opens with its "Frequency" folder unfolded.
    double centreHz = 0;
    // Keeps the frequency it tests: centreHz stays the reference for the rest of the step, and 0
    // does not count as a reading.
    WALK_EXPECT_SHOWN((centreHz = shownHertz(settingText(QStringLiteral("center frequency")))) > 0.0, 3000,
                      "the centre frequency in the panel");
    QString f, a, power;
    // Fills all three texts before judging them, so the failure message shows the set that was
    // compared. Power may exceed the tone's level by 0 up to, but not including, 1 dB: A at -20.3
    // dBm with Power at -20.0 dBm passes, Power at -20.4 dBm does not.
    const auto iqShown = [&] {
        f = graphResult(iq, QStringLiteral("F"));
        a = graphResult(iq, QStringLiteral("A"));
        power = graphResult(iq, QStringLiteral("Power"));
        // The tone sits at the centre; its level lies a little below the power of the whole signal.
        return std::abs(shownHertz(f) - centreHz) < 1e4 && a.endsWith(QStringLiteral("dBm")) &&
               power.endsWith(QStringLiteral("dBm")) && leadingNumber(power) >= leadingNumber(a) &&
               leadingNumber(power) - leadingNumber(a) < 1.0;
    };
    WALK_EXPECT_SHOWN(iqShown() && curvePoints(graphFrame(iq)) > 10, measureTimeoutMs,
                      "the IQ spectrum's tone at " << centreHz << " Hz: F " << f.toStdString() << ", A "
                                                   << a.toStdString() << ", Power " << power.toStdString());
    Session::instance().picture(QStringLiteral("06-iq"));

    WALK_AWAIT(noisePage, QPushButton, shownWithText<QPushButton>(QStringLiteral("Phase noise measurement")),
               3000, "the page button \"Phase noise measurement\"");
    click(noisePage);
    WALK_AWAIT(results, QAbstractItemView, shownNamed<QAbstractItemView>(QStringLiteral("ResultsTable")),
               measureTimeoutMs, "the results table of the phase-noise page");
    QStringList jitter;
    // Collects the right-hand neighbour of each cell named Jitter, because the name is expected on
    // more than one row and a single lookup could not give both values. The list is emptied first,
    // so a repeated call does not judge old readings.
    const auto jitterShown = [&] {
        jitter.clear();
        // The inner loop stops one column early because the value is read from column + 1.
        for (int row = 0; row < results->model()->rowCount(); ++row)
            for (int column = 0; column + 1 < results->model()->columnCount(); ++column)
                if (results->model()->index(row, column).data().toString().trimmed() ==
                    QStringLiteral("Jitter"))
                    jitter << results->model()->index(row, column + 1).data().toString().trimmed();
        bool percentOk = false, timeOk = false;
        // The two forms may come in either order. For example, 0.5 % satisfies the first flag and
        // 12 ps the second, as the ending s accepts a second with any prefix; a value of 0
        // satisfies neither.
        for (const QString &value : jitter) {
            percentOk = percentOk || (value.endsWith(QStringLiteral("%")) && leadingNumber(value) > 0.0);
            timeOk = timeOk || (value.endsWith(QStringLiteral("s")) && leadingNumber(value) > 0.0);
        }
        return percentOk && timeOk;
    };
    WALK_EXPECT_SHOWN(
        jitterShown() &&
            std::abs(shownHertz(valueRightOf(results, QStringLiteral("Frequency"))) - centreHz) < 1e4,
        measureTimeoutMs, "jitter in percent and in time, the carrier's frequency: " << tableText(results));
    QWidget *content =
        shownNamed<QWidget>(QStringLiteral("ContentWidget_PhaseNoiseContentView_PhaseNoiseView_Oscillogram"));
    WALK_EXPECT_SHOWN(curvePoints(content) > 10, measureTimeoutMs, "the phase-noise curve");
    // The simulator's noise lies below the plot's default floor: open the axis downwards.
    QWidget *floor = shownNamed<QWidget>(QStringLiteral("AnnotatedPlot_yAxisMinDoubleSpinBox"));
    ASSERT_NE(floor, nullptr) << "no lower bound of the y axis";
    typeInto(floor, QStringLiteral("-160"));
    WALK_EXPECT_SHOWN(leadingNumber(shownText(floor)) == -160.0, 3000,
                      "the y axis from -160, shown " << shownText(floor).toStdString());
    Session::instance().picture(QStringLiteral("06-phase-noise"));
}
