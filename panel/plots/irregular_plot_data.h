#pragma once

#include "base/iplotdata.h"

#include <qwt_series_data.h>

#include <vector>

namespace signalAnalyzer {
struct Point;
}

// Points in ascending x (network-analyser traces, peak lists). A new block replaces
// the stored points over its own x span: a sweep over the same abscissas rewrites
// the values in place.
class IrregularPlotData : public QwtSeriesData<QPointF>, public IPlotData
{
public:
    IrregularPlotData() = default;

    size_t size() const override;
    QPointF sample(size_t i) const override;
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

    void setDataReplace(const IPlotData::PlotData &data);
    void appendPoints(unsigned count, const signalAnalyzer::Point *points);
    void replacePoints(unsigned count, const signalAnalyzer::Point *points,
                       std::vector<QPointF>::iterator first);

private:
    std::vector<QPointF> m_points;
    bool m_resetPending = true;
};
