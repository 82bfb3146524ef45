// The second start's measurement pages: the graphs the first start arranged are back.

#include "walksteps.h"

#include <QFrame>
#include <QPushButton>

#include <algorithm>

using namespace walk;

TEST_F(SecondStart, Step10b_ModulationPageKeepsItsFourGraphs)
{
    WALK_AWAIT(page, QPushButton, shownWithText<QPushButton>(QStringLiteral("Модуляция")), 3000,
               "the page button \"Модуляция\"");
    click(page);
    // The first start left the AM and FM demodulation graphs and their spectra.
    QStringList expected{QStringLiteral("АМ демодуляция"), QStringLiteral("Спектр"),
                         QStringLiteral("ЧМ демодуляция"), QStringLiteral("Спектр ЧМ")};
    std::sort(expected.begin(), expected.end());
    const auto sortedTitles = [] {
        QStringList titles = graphTitles();
        std::sort(titles.begin(), titles.end());
        return titles;
    };
    WALK_EXPECT_SHOWN(
        sortedTitles() == expected, measureTimeoutMs,
        "the four graphs of the first start: " << graphTitles().join(QStringLiteral(", ")).toStdString());
    for (const QString &title : expected)
        WALK_EXPECT_SHOWN(curvePoints(graphFrame(title)) > 10, measureTimeoutMs,
                          "a curve in " << title.toStdString());
    // The FM graph's scale of ±0.1 MHz set at the first start came back with it (the boxes
    // may show it in kHz now: ±100).
    QFrame *fmFrame = graphFrame(QStringLiteral("ЧМ демодуляция"));
    ASSERT_NE(fmFrame, nullptr) << "no FM demodulation graph";
    const auto inFm = [&](const QString &objectName) {
        const auto found = shownWidgets<QWidget>(
            [&](QWidget *w) { return w->objectName() == objectName && fmFrame->isAncestorOf(w); });
        return found.isEmpty() ? QString() : shownText(found.first());
    };
    const auto isScale = [](double low, double high) {
        return low == -high && (high == 0.1 || high == 100.0);
    };
    WALK_EXPECT_SHOWN(isScale(leadingNumber(inFm(QStringLiteral("AnnotatedPlot_yAxisMinDoubleSpinBox"))),
                              leadingNumber(inFm(QStringLiteral("AnnotatedPlot_yAxisMaxDoubleSpinBox")))),
                      3000,
                      "the FM scale kept at 0.1 MHz, shown "
                          << inFm(QStringLiteral("AnnotatedPlot_yAxisMinDoubleSpinBox")).toStdString()
                          << " : "
                          << inFm(QStringLiteral("AnnotatedPlot_yAxisMaxDoubleSpinBox")).toStdString());
    Session::instance().picture(QStringLiteral("10-modulation-kept"));
}
