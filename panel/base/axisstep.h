#pragma once

#include <QVector>

// The y-grid steps a settings panel may offer for its plot.
struct axisStep
{
    static QVector<double> ySteps();
    // The step at index 0..4; any other index gives the default step.
    static double yStepValue(int index);
    static int yStepDefaultIndex();
};
