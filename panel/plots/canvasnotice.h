#pragma once

#include <QString>
#include <QWidget>

// A box in the middle of a plot's canvas that says why the plot draws nothing although it
// measures (its window lies where no curve is given). Word-wrapped to the canvas; mouse
// events pass through to the plot, and a repaint of the box leaves the plot's picture as it
// is: the canvas paints it from its backing store.
class CanvasNotice : public QWidget
{
    Q_OBJECT

public:
    explicit CanvasNotice(QWidget *canvas);

    // Shown with the text, or hidden for an empty one.
    void setText(const QString &text);
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Centred on the canvas, at most most of its width, as high as the wrapped text.
    void place();
    QRect textArea(int width) const;

    QString m_text;
};
