#pragma once

#include "chartpane_export.h"

#include <qwt_plot.h>

#include <QColor>
#include <QHash>
#include <QList>
#include <QSize>

#include <memory>

class PlotPanner;
class QwtLegendLabel;
class QwtPlotCurve;
class QwtPlotItem;

// Plot widget: curves keyed by channel (each drawn reduced to the pixel columns of the
// canvas, see ColumnReducedCurve), a major and minor grid, a checkable legend of
// which at most legendVisibleItemsCount() entries are checked, and smooth panning. On a
// press of the panning button it renders grid and visible curves once into a picture three
// times the canvas size, which the panner slides during the drag; the axes move at release.
// The theme style sheets set backgroundColor through the class name ChartPane.
class CHARTPANE_EXPORT ChartPane : public QwtPlot
{
    Q_OBJECT
    Q_PROPERTY(
        QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged)

public:
    explicit ChartPane(QWidget *parent = nullptr);
    ~ChartPane() override;

    QwtPlotCurve *addCurve(const QString &title, int channel);
    // Attaches the curve and stores it under channel; a curve stored there before stays
    // attached (and drawn) but is no longer reachable through the channel.
    void addCurve(QwtPlotCurve *curve, int channel);
    // Detaches and deletes the channel's curve; false when there is none.
    bool removeCurve(int channel);
    bool updateCurveColor(int channel, const QColor &color);
    int curveCount() const;
    QwtPlotCurve *curve(int channel) const;
    QList<int> curvesChannels() const;
    void clearCurves();

    bool legendVisible() const;
    QColor backgroundColor() const;
    bool minorXGridLineVisible() const;
    bool minorYGridLineVisible() const;
    bool majorXGridLineVisible() const;
    bool majorYGridLineVisible() const;
    QwtPlot::LegendPosition legendPosition() const;
    Q_INVOKABLE int legendVisibleItemsCount() const;
    PlotPanner *panner() const;

    void setBackgroundColor(const QColor &color);
    // Moves the panner into the new canvas before the plot takes the canvas over.
    void setCanvas(QWidget *canvas);

    // Renders the panning picture and hands it to the panner.
    void drawPix();
    // Enables every legend entry, or disables the unchecked ones.
    void setLegendItemsEnable(bool enable);

    bool eventFilter(QObject *object, QEvent *event) override;

signals:
    void legendVisibleChanged(bool visible);
    void backgroundColorChanged(const QColor &backgroundColor);
    void minorXGridLineVisibleChanged(bool visible);
    void minorYGridLineVisibleChanged(bool visible);
    void majorXGridLineVisibleChanged(bool visible);
    void majorYGridLineVisibleChanged(bool visible);
    void legendSizeChanged(QSize size);

public slots:
    void setLegendVisible(bool visible);
    // Takes effect the next time the legend is shown.
    void setLegendPosition(QwtPlot::LegendPosition position);
    void setMinorXGridLineVisible(bool visible);
    void setMinorYGridLineVisible(bool visible);
    void setMajorXGridLineVisible(bool visible);
    void setMajorYGridLineVisible(bool visible);
    void setFont(const QFont &font);
    // Takes effect at the next legend refresh or legend click.
    void setLegendVisibleItemsCount(int count);
    void legendCheckedHandler(const QVariant &itemInfo, bool on, int index);
    void legendUpdate();
    void drawLegend(bool visible);
    void drawBackground(const QColor &color);
    void drawGrid();

private:
    QwtLegendLabel *legendLabel(QwtPlotItem *item) const;

    class ChartPanePrivate;
    std::shared_ptr<ChartPanePrivate> d;
    QList<QwtLegendLabel *> m_checkedLabels;
    int m_visibleItemsCount = 4;
};
