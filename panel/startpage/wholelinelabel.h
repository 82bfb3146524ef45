#pragma once

#include <QLabel>

// A word-wrapping label that asks for the width of its text on one line: it wraps only where
// the layout cannot give it that width. A plain word-wrapping QLabel asks for about half of
// it and so wraps a line of forty-odd characters even on a wide page.
class WholeLineLabel : public QLabel
{
    Q_OBJECT
public:
    explicit WholeLineLabel(QWidget *parent = nullptr);

    QSize sizeHint() const override;
};
