#pragma once

#include <QString>

#include <utility>

class AxisTopBox;
class DoubleSpinBox;
class QLabel;
class QLayout;
class QWidget;

// The row above a plot that sets its y range: the y unit with its prefix, then the bottom and
// the top box. The boxes are children of the plot's widget.
class YRangeBoxes
{
public:
    explicit YRangeBoxes(QWidget *owner);

    QLabel *unitLabel() const { return m_unitLabel; }
    DoubleSpinBox *bottom() const { return m_bottom; }
    AxisTopBox *top() const { return m_top; }
    // The decimal order of the prefix the boxes show (-3 for mW).
    int order() const;

    // The label and the boxes in a row under a stretch.
    QLayout *makeRow(QWidget *owner) const;
    // Both boxes show the unit in the prefix of that order, as near as the unit has one; the
    // label names the prefixed unit. Returns the decimal order taken.
    int setUnit(const QString &unitBase, int order);
    // Both boxes show the bounds, as committed.
    void show(double low, double high);
    // The bounds the boxes stand for when one of them took a value typed into it.
    std::pair<double, double> bounds(const DoubleSpinBox *typed, double value) const;
    // A bound typed past the other one: the box shows the bound the axis keeps again, and the
    // operator is told why.
    void refuseCrossed(DoubleSpinBox *typed, double low, double high) const;

private:
    QString withUnit(const DoubleSpinBox *box) const;

    QLabel *m_unitLabel;
    DoubleSpinBox *m_bottom;
    AxisTopBox *m_top;
};
