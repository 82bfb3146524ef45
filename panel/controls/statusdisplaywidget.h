#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;
class QHBoxLayout;

// The message panel of the status widget: a word-wrapping text and a close button.
// "StatusDisplayWidget", "CanvasWidget" and "CloseButton" are style-sheet hooks.
class StatusDisplayWidget : public QWidget
{
    Q_OBJECT

public:
    // The panel never grows wider than this; longer texts wrap.
    static constexpr int maximumTextWidth = 430;

    explicit StatusDisplayWidget(QWidget *parent = nullptr);

    QString text() const;
    // Keeps the whole panel within this width (never narrower than a short line of text),
    // the text wrapping to more lines; the default is the fixed text width limit.
    void setWidthLimit(int panelWidth);
    // Lays the panel out now for its text and width limit, as its posted layout request
    // would on the next turn of the event loop.
    void fitToContents();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void closeButtonClicked();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

public slots:
    void setText(const QString &message);

private:
    void setup();
    QVBoxLayout *setupStatusLabelLayout();
    QVBoxLayout *setupCloseButtonLayout();
    void fitLabelToText();

    QWidget *m_canvas = nullptr;
    QLabel *m_label = nullptr;
    QWidget *m_closeButton = nullptr;
    int m_textWidthLimit = maximumTextWidth;
};
