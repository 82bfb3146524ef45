/*
 * Tests the point lookups IPlotData builds on its virtual methods, using a small in-memory sample
 * list. precisePointValue asks pointIndex first and falls back to interpolatedPoint, whose y of -1
 * matches no sample and so reveals which path was taken.
 */
#include "base/iplotdata.h"

#include <QVector>

#include <gtest/gtest.h>

namespace {

// Samples at integer x; pointIndex finds one within tolerance, interpolation is marked.
class VectorPlotData : public IPlotData
{
public:
    explicit VectorPlotData(QVector<QPointF> samples) : m_samples(std::move(samples)) {}

    int pointIndex(Qt::Axis, const QPointF &point, double tolerance) const override
    {
        // The first sample within tolerance wins, even if a later one is closer; the limit itself
        // counts.
        for (int i = 0; i < m_samples.size(); ++i)
            if (qAbs(m_samples[i].x() - point.x()) <= tolerance)
                return i;
        return -1;
    }
    void alloc(unsigned) override {}
    int dataType() const override { return 0; }
    void setX0(double) override {}
    void reset() override {}
    int closePointIndex(Qt::LayoutDirection, const QPointF &) const override { return -1; }
    QPointF interpolatedPoint(const QPointF &point) const override { return {point.x(), -1}; }
    size_t dataSize() const override { return static_cast<size_t>(m_samples.size()); }
    QPointF dataSample(unsigned index) const override { return m_samples.at(int(index)); }
    bool setData(const PlotData &) override { return false; }

private:
    QVector<QPointF> m_samples;
};

TEST(IPlotData, PrecisePointTakesTheStoredSampleOrInterpolates)
{
    const VectorPlotData data({{0, 10}, {1, 11}, {2, 12}});
    // 1.05 is 0.05 from sample 1, so the stored x of 1 comes back, not the requested one.
    EXPECT_EQ(data.precisePointValue({1.05, 0}, 0.1), QPointF(1, 11));
    EXPECT_EQ(data.precisePointValue({1.5, 0}, 0.1), QPointF(1.5, -1));
}

TEST(IPlotData, MiddlePointNeedsMoreThanTwoSamples)
{
    // The index is the size halved: 3 / 2 gives 1, and 4 / 2 gives 2, the upper of the two middle
    // samples.
    EXPECT_EQ(VectorPlotData({{0, 10}, {1, 11}, {2, 12}}).middlePoint(), QPointF(1, 11));
    EXPECT_EQ(VectorPlotData({{0, 10}, {1, 11}, {2, 12}, {3, 13}}).middlePoint(), QPointF(2, 12));
    EXPECT_EQ(VectorPlotData({{0, 10}, {1, 11}}).middlePoint(), QPointF(0, 0));
    EXPECT_EQ(VectorPlotData({}).middlePoint(), QPointF(0, 0));
}

} // namespace
