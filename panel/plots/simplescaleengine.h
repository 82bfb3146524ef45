#pragma once

#include <qwt_scale_engine.h>

#include <QList>

// Linear scale engine that never widens the interval it is given. By default the major
// ticks start exactly at the minimum and follow in equal steps, so a 10 by 10 grid
// always splits the visible range into ten equal parts. With readable steps (the level
// axes) the step is rounded to 1, 2 or 5 times a power of ten and the ticks sit on its
// multiples: 110 dB reads in 10 dB steps, not 11, and 2 pi rad in 0.5 rad steps.
class SimpleScaleEngine : public QwtScaleEngine
{
public:
    // Upper bound of major ticks one division may hold.
    static constexpr int maxMajorTicks = 10000;

    SimpleScaleEngine();
    ~SimpleScaleEngine() override = default;

    // Leaves the range unchanged: this engine never adjusts a range on its own.
    void setReadableSteps(bool readable) { m_readableSteps = readable; }
    bool readableSteps() const { return m_readableSteps; }
    // The 1-2-5 step nearest to step on a logarithmic scale; 0 for a step that is not a
    // positive finite number.
    static double readableStep(double step);

    void autoScale(int maxNumSteps, double &x1, double &x2, double &stepSize) const override;
    QwtScaleDiv divideScale(double x1, double x2, int maxMajorSteps, int maxMinorSteps,
                            double stepSize = 0.0) const override;

    void buildTicks(const QwtInterval &interval, double stepSize, int maxMinorSteps,
                    QList<double> ticks[QwtScaleDiv::NTickTypes]) const;
    QList<double> buildMajorTicks(const QwtInterval &interval, double stepSize) const;
    void buildMinorTicks(const QList<double> &majorTicks, int maxMinorSteps, double stepSize,
                         QList<double> &minorTicks, QList<double> &mediumTicks) const;

private:
    QList<double> buildAlignedMajorTicks(const QwtInterval &interval, double stepSize) const;

    bool m_readableSteps = false;
};
