#pragma once

#include "chartpane_export.h"

#include <qwt_panner.h>

#include <QBitmap>
#include <QPixmap>
#include <QPoint>

class QwtPlot;

// Panner of a plot canvas that, during a drag, slides a picture rendered beforehand (three
// times the canvas size, the canvas in its middle third) instead of grabbing the canvas.
// At release it reports the new interval of every enabled axis through plotAxisMoved and
// leaves setting the axes to the receiver; x axes are kept inside the x bounds.
class CHARTPANE_EXPORT PlotPanner : public QwtPanner
{
    Q_OBJECT

public:
    explicit PlotPanner(QWidget *canvas);
    ~PlotPanner() override;

    // Axes are QwtPlot axis ids 0..3; other ids are ignored and queried as enabled.
    void setAxisEnabled(int axis, bool on);
    bool isAxisEnabled(int axis) const;

    void setPixmap(const QPixmap &pixmap);
    const QPixmap &pixmap() const;
    // Position of the canvas inside the picture: the canvas width and height.
    void setOffsets(double x, double y);
    double offsetX() const;
    double offsetY() const;
    void setBoundsX(double min, double max);
    // True between a press that starts a drag and its release.
    bool isActive() const;

    void setMouseButton(Qt::MouseButton button);
    void getMouseButton(Qt::MouseButton &button) const;

    // Moves the plot as a drag by (dx, dy) pixels would.
    void movePlot(int dx, int dy);

    QWidget *canvas();
    const QWidget *canvas() const;
    QwtPlot *plot();
    const QwtPlot *plot() const;

signals:
    void plotAxisMoved(int axis, double min, double max);
    void plotMoveStarted();
    void plotMoveFinished(int dx, int dy);

public slots:
    virtual void moveCanvas(int dx, int dy);

protected:
    void paintEvent(QPaintEvent *event) override;
    void widgetMousePressEvent(QMouseEvent *event) override;
    void widgetMouseReleaseEvent(QMouseEvent *event) override;
    void widgetMouseMoveEvent(QMouseEvent *event) override;
    QBitmap contentsMask() const override;

private:
    QPoint lockedPosition(const QPoint &position) const;

    QPoint m_initialPos;
    QPoint m_pos;
    double m_offsetX = 0.0;
    double m_offsetY = 0.0;
    double m_minX;
    double m_maxX;
    QPixmap m_pixmap;
    QBitmap m_contentsMask;
    bool m_active = false;
    Qt::MouseButton m_button = Qt::RightButton;
    Qt::CursorShape m_cursorShape = Qt::ArrowCursor;
    bool m_axisEnabled[4] = {true, false, true, false};
};
