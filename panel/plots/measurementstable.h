#pragma once

#include "base/unitscale.h"

#include <qwt_plot_textlabel.h>
#include <qwt_text.h>

#include <QFont>
#include <QPointF>
#include <QString>

#include <vector>

class ChartPane;

// Marker readings drawn in the top right corner of the canvas, one line per row.
class MeasurementsTable : public QwtPlotTextLabel
{
public:
    struct Row
    {
        Row();
        QString name;
        double x = 0.0;
        double y = 0.0;
        UnitScale scales[2];
        // A row no marker has read into yet shows nothing, not a zero.
        bool visible = false;
        // A delta marker's row: its y is a difference of levels.
        bool delta = false;
    };

    explicit MeasurementsTable(ChartPane *plot);
    ~MeasurementsTable() override = default;

    void setValue(const QString &name, const QPointF &pt, int row);
    // A delta marker's offset from its reference.
    void setDeltaValue(const QString &name, const QPointF &pt, int row);
    void setValue(const QString &name, double value, int row);
    void clearRow(int row);
    void setRowCount(int n);
    int rowCount() const;
    void reset();
    // Index 0 is the x scale, 1 the y scale.
    void setUnitScale(int index, const UnitScale &scale);
    void draw();
    QString toText() const;

protected:
    void draw(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
              const QRectF &canvasRect) const override;
    // The block of lines in the top right corner of the canvas.
    QRectF textRect(const QRectF &rect, const QSizeF &textSize) const override;

private:
    void copyScalesToRows();
    void growTo(int row);

    QwtText m_text;
    ChartPane *m_plotToAttach;
    std::vector<Row> m_rows;
    std::vector<UnitScale> m_unitScales;
    bool m_twoValues = false;
    mutable int m_mostRowsDrawn = 0;
    // The font the text was last drawn in.
    mutable QFont m_drawnFont;
};
