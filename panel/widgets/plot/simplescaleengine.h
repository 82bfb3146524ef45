#pragma once

#include <qwt_scale_engine.h>

#include <QList>

// Linear scale engine that never widens or aligns the interval it is given: the
// major ticks start exactly at the minimum and follow in equal steps, so a 10 by 10
// grid always splits the visible range into ten equal parts.
class SimpleScaleEngine : public QwtScaleEngine
{
public:
    // Upper bound of major ticks one division may hold.
    static constexpr int maxMajorTicks = 10000;

    SimpleScaleEngine();
    ~SimpleScaleEngine() override = default;

    // Leaves the range unchanged: this engine never adjusts a range on its own.
    void autoScale(int maxNumSteps, double &x1, double &x2, double &stepSize) const override;
    QwtScaleDiv divideScale(double x1, double x2, int maxMajorSteps, int maxMinorSteps,
                            double stepSize = 0.0) const override;

    void buildTicks(const QwtInterval &interval, double stepSize, int maxMinorSteps,
                    QList<double> ticks[QwtScaleDiv::NTickTypes]) const;
    QList<double> buildMajorTicks(const QwtInterval &interval, double stepSize) const;
    void buildMinorTicks(const QList<double> &majorTicks, int maxMinorSteps, double stepSize,
                         QList<double> &minorTicks, QList<double> &mediumTicks) const;
};
