#include "plots/yrangeboxes.h"

#include "base/unitscale.h"
#include "controls/doublespinbox.h"
#include "plots/axistopbox.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPoint>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The width of an axis editor: room for any value the axes show, without arrows.
int axisBoxWidth(const QWidget *box)
{
    return QFontMetrics(box->font()).horizontalAdvance(" -123456.789e+15 ");
}

// The bound a y box stands for. The box rounds to the decimals it shows, so a tiny bound (a
// noise floor in watts) reads as zero; the exact one is kept while the box still shows it.
// The decimals count in the prefixed unit the box shows (mW), its values are in the base unit.
double exactBound(const DoubleSpinBox *box)
{
    const double shown = box->value();
    const double exact = box->fixedValue();
    const double halfDigit = 0.5 * std::pow(10.0, 3 * box->factorOrder() - box->shownDecimals(exact));
    return std::fabs(shown - exact) <= halfDigit ? exact : shown;
}

QString annotatedPlotText(const char *text)
{
    return QCoreApplication::translate("AnnotatedPlot", text);
}

} // namespace

YRangeBoxes::YRangeBoxes(QWidget *owner)
{
    m_unitLabel = new QLabel(annotatedPlotText(QT_TRANSLATE_NOOP("AnnotatedPlot", "dBm")), owner);
    m_unitLabel->setContentsMargins(4, 0, 0, 0);

    m_bottom = new DoubleSpinBox(owner);
    m_bottom->setObjectName("AnnotatedPlot_yAxisMinDoubleSpinBox");
    m_bottom->setDecimals(2);
    m_bottom->setAlignment(Qt::AlignRight);
    m_top = new AxisTopBox(owner);
    m_top->setObjectName("AnnotatedPlot_yAxisMaxDoubleSpinBox");
    m_top->setDecimals(2);
    const int boxWidth = axisBoxWidth(m_bottom);
    for (DoubleSpinBox *box : {m_bottom, static_cast<DoubleSpinBox *>(m_top)}) {
        box->setMinimumWidth(boxWidth);
        box->setMaximumWidth(boxWidth);
        box->setRange(-1e20, 1e20);
    }
}

int YRangeBoxes::order() const
{
    return 3 * m_top->factorOrder();
}

QLayout *YRangeBoxes::makeRow(QWidget *owner) const
{
    auto *column = new QVBoxLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    auto *row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_unitLabel);
    row->addWidget(m_bottom);
    auto *colon = new QLabel(":", owner);
    colon->setAlignment(Qt::AlignCenter);
    row->addWidget(colon);
    row->addWidget(m_top);
    column->addLayout(row);
    return column;
}

int YRangeBoxes::setUnit(const QString &unitBase, int order)
{
    // A unit the boxes do not know (degrees, none) leaves them plain numbers, not another
    // unit's suffix.
    for (DoubleSpinBox *box : {m_bottom, static_cast<DoubleSpinBox *>(m_top)}) {
        if (!box->setUnitType(unitBase))
            box->setUnitType(UnitNone);
    }
    m_bottom->fixFactorOrder(order);
    int m = 3 * m_bottom->factorOrder();
    m_top->fixFactorOrder(m);
    const int topOrder = 3 * m_top->factorOrder();
    if (topOrder != m) {
        m_bottom->fixFactorOrder(topOrder);
        m = topOrder;
    }
    m_unitLabel->setText(UnitScale(unitBase, 3).orderUnit(m));
    return m;
}

void YRangeBoxes::show(double low, double high)
{
    m_bottom->fixValue(low);
    m_top->fixValue(high);
}

std::pair<double, double> YRangeBoxes::bounds(const DoubleSpinBox *typed, double value) const
{
    // The box typed into holds the value typed, however far below the digits it shows (a
    // level in pW under a top in mW); the other the bound it stands for.
    const double low = typed == m_bottom ? value : exactBound(m_bottom);
    const double high = typed == m_top ? value : exactBound(m_top);
    return {low, high};
}

QString YRangeBoxes::withUnit(const DoubleSpinBox *box) const
{
    // A box without a unit of its own (a scale the boxes do not know) reads in the label's.
    return box->hasUnit() ? box->text().trimmed()
                          : QStringLiteral("%1 %2").arg(box->text().trimmed(), m_unitLabel->text());
}

void YRangeBoxes::refuseCrossed(DoubleSpinBox *typed, double low, double high) const
{
    const QString entry = withUnit(typed);
    const bool isTop = typed == m_top;
    typed->fixValue(isTop ? high : low);
    const QString message =
        isTop ? annotatedPlotText(
                    QT_TRANSLATE_NOOP("AnnotatedPlot",
                                      "\"%1\" is not above the axis bottom, %2; the top stays %3"))
                    .arg(entry, withUnit(m_bottom), withUnit(m_top))
              : annotatedPlotText(
                    QT_TRANSLATE_NOOP("AnnotatedPlot",
                                      "\"%1\" is not below the axis top, %2; the bottom stays %3"))
                    .arg(entry, withUnit(m_top), withUnit(m_bottom));
    QToolTip::showText(typed->mapToGlobal(QPoint(0, typed->height())), message, typed);
}
