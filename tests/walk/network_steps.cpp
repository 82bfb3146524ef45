// The network-analyser page of the first start: its default S-parameter trace, and a
// second one added through the plot's trace list.

#include "walksteps.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

using namespace walk;

namespace {

// The shown plot of the graph with the given title.
QwtPlot *plotOfGraph(const QString &title)
{
    QLabel *label = shownWithText<QLabel>(title);
    for (QWidget *frame = label; frame; frame = frame->parentWidget()) {
        if (!frame->objectName().startsWith(QStringLiteral("GridViewFrameForWidget_")))
            continue;
        const auto plots = shownWidgets<QwtPlot>([&](QwtPlot *plot) { return frame->isAncestorOf(plot); });
        return plots.isEmpty() ? nullptr : plots.first();
    }
    return nullptr;
}

// Curves of the plot that hold points.
int curvesWithPoints(const QwtPlot *plot)
{
    int count = 0;
    for (const QwtPlotItem *item : plot->itemList(QwtPlotItem::Rtti_PlotCurve)) {
        const auto *curve = static_cast<const QwtPlotCurve *>(item);
        if (curve->isVisible() && curve->dataSize() > 0)
            ++count;
    }
    return count;
}

// A widget inside the trace list's creation part (the plus buttons and their choices).
bool inTraceCreator(const QWidget *widget)
{
    for (const QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget())
        if (parent->inherits("TraceCreationWidget"))
            return true;
    return false;
}

} // namespace

TEST_F(FirstStart, Step07_NetworkAnalyserTraces)
{
    WALK_AWAIT(pageButton, QAbstractButton,
               shownWithText<QAbstractButton>(QStringLiteral("Network analyzer")), 3000,
               "the page button \"Network analyzer\"");
    click(pageButton);
    WALK_AWAIT(s11, QLabel, shownWithText<QLabel>(QStringLiteral("S11 log")), measureTimeoutMs,
               "the trace \"S11 log\" in the trace list");
    WALK_AWAIT(plot, QwtPlot, plotOfGraph(QStringLiteral("S-Parameters")), 3000, "the S-Parameters graph");
    WALK_EXPECT_SHOWN(curvesWithPoints(plot) == 1, measureTimeoutMs, "the S11 curve with points");

    // The trace list opens its table under a click on the strip; its plus button proposes
    // a trace, whose name is chosen before its own plus button adds it.
    click(s11);
    WALK_AWAIT(propose, QPushButton,
               shownWidgets<QPushButton>([](QPushButton *b) {
                   return inTraceCreator(b) &&
                          b->toolTip() == QStringLiteral("Click to add parameter traces");
               }).value(0),
               3000, "the trace list's plus button");
    click(propose);
    WALK_AWAIT(name, QComboBox, shownNamed<QComboBox>(QStringLiteral("paramName_comboBox")), 3000,
               "the proposed trace's name");
    ASSERT_NO_FATAL_FAILURE(choose(name, QStringLiteral("S21")));
    auto *scale = shownNamed<QComboBox>(QStringLiteral("scaleName_comboBox"));
    ASSERT_NE(scale, nullptr) << "no scale choice of the proposed trace";
    if (scale->currentText() != QStringLiteral("log")) {
        ASSERT_NO_FATAL_FAILURE(choose(scale, QStringLiteral("log")));
    }
    auto *add = shownNamed<QPushButton>(QStringLiteral("appendTrace_pushButton"));
    ASSERT_NE(add, nullptr) << "no plus button on the proposed trace";
    click(add);
    WALK_AWAIT(table, QAbstractItemView,
               shownNamed<QAbstractItemView>(QStringLiteral("PlotTraceInfoTableView")), 3000,
               "the table of the trace list");
    WALK_EXPECT_SHOWN(findItem(table, QStringLiteral("S21")).isValid(), measureTimeoutMs,
                      "S21 in the table of the trace list: " << tableText(table));
    // A second click on the strip folds the table away again.
    click(shownWithText<QLabel>(QStringLiteral("Hide preview table")));
    WALK_AWAIT(s21, QLabel, shownWithText<QLabel>(QStringLiteral("S21 log")), measureTimeoutMs,
               "the trace \"S21 log\" in the trace list");
    WALK_EXPECT_SHOWN(curvesWithPoints(plot) == 2, measureTimeoutMs,
                      "two curves with points, S11 and S21; shown " << curvesWithPoints(plot));
    Session::instance().picture(QStringLiteral("07-network-analyser"));
}
