#pragma once

#include <qwt_series_data.h>

#include <memory>

class IPlotData;

// What a plot curve draws: a view of a series the plot's model keeps with its trace. The
// curve deletes the view when it goes; the series lives while the trace or the view
// holds it, so the model fills it without reaching into the plot.
class CurveSeriesView : public QwtSeriesData<QPointF>
{
public:
    // The series must be a Qwt series as well (RegularPlotData, IrregularPlotData).
    explicit CurveSeriesView(std::shared_ptr<IPlotData> series);

    IPlotData *series() const;

    size_t size() const override;
    QPointF sample(size_t i) const override;
    QRectF boundingRect() const override;
    void setRectOfInterest(const QRectF &rect) override;

private:
    std::shared_ptr<IPlotData> m_series;
    QwtSeriesData<QPointF> *m_samples = nullptr;
};
