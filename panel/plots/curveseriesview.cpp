/*
 * Forwards Qwt's drawing calls to the shared series through a second pointer to the same object;
 * without a Qwt side, the view reads as an empty curve.
 */
#include "plots/curveseriesview.h"

#include "base/iplotdata.h"

#include <utility>

// The cast reads m_series, so that member must stay declared before m_samples.
CurveSeriesView::CurveSeriesView(std::shared_ptr<IPlotData> series)
    : m_series(std::move(series)), m_samples(dynamic_cast<QwtSeriesData<QPointF> *>(m_series.get()))
{
}

IPlotData *CurveSeriesView::series() const
{
    return m_series.get();
}

size_t CurveSeriesView::size() const
{
    return m_samples ? m_samples->size() : 0;
}

QPointF CurveSeriesView::sample(size_t i) const
{
    return m_samples ? m_samples->sample(i) : QPointF();
}

QRectF CurveSeriesView::boundingRect() const
{
    return m_samples ? m_samples->boundingRect() : QRectF();
}

void CurveSeriesView::setRectOfInterest(const QRectF &rect)
{
    if (m_samples)
        m_samples->setRectOfInterest(rect);
}
