#pragma once

#include "base/iplotdata.h"

#include <qwt_series_data.h>

#include <vector>

// Float samples on an even abscissa grid (x0, x0 + dx, ...). Blocks of a sweep are
// placed by their own first abscissa, so a sweep rewrites the curve in place from
// left to right; the buffer is allocated once and reallocated only for a block that
// starts at index 0 and is longer than the buffer.
class RegularPlotData : public QwtSeriesData<QPointF>, public IPlotData
{
public:
    // Entries skipped between the filled part and a block placed beyond it.
    static constexpr float gapValue = -1000.0f;

    RegularPlotData();

    size_t size() const override;
    QPointF sample(size_t i) const override;
    // Null, so the plot never scales its axes from the data.
    QRectF boundingRect() const override;

    int pointIndex(Qt::Axis axis, const QPointF &point, double tolerance) const override;
    void alloc(unsigned count) override;
    int dataType() const override;
    void setX0(double x0) override;
    void reset() override;
    int closePointIndex(Qt::LayoutDirection direction, const QPointF &point) const override;
    QPointF interpolatedPoint(const QPointF &point) const override;
    size_t dataSize() const override;
    QPointF dataSample(unsigned index) const override;
    bool setData(const IPlotData::PlotData &data) override;

    int xindex(double x) const;
    double xvalue(unsigned i) const;
    double x0() const { return m_x0; }
    double dx() const { return m_dx; }
    void setDx(double dx);
    void setXscale(double x0, double dx);
    void setDxAuto(bool on);
    double maxWidth() const;

private:
    std::vector<float> m_values;
    double m_x0;
    double m_dx = 0.0;
    unsigned m_size = 0;
    bool m_dxAuto = false;
    double m_newX0 = 0.0;
    bool m_x0Changed = false;
};
