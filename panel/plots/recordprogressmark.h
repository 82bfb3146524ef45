#pragma once

#include <QString>
#include <QWidget>

// A small box at the top of a plot's canvas while the first result of a measurement run is
// overdue: "Measuring…" with how far the record on its way has come, and a bar of it, then
// "Computing…" once the record's 100 is in but the result is not yet. Mouse
// events pass through to the plot (markers, zoom), and a repaint of the box leaves the
// plot's picture as it is: the canvas paints it from its backing store.
class RecordProgressMark : public QWidget
{
    Q_OBJECT

public:
    explicit RecordProgressMark(QWidget *canvas);

    // Shown with the percent (-1: the engine has told none yet), or hidden.
    void showProgress(bool shown, int percent);
    int percent() const { return m_percent; }
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Sized for its widest text, centred at the top of the canvas.
    void place();

    int m_percent = -1;
};
