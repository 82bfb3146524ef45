/*
 * Offers y-grid steps from one fixed list; an index outside it, such as 5, yields 10.0.
 */
#include "base/axisstep.h"

QVector<double> axisStep::ySteps()
{
    return {2.0, 5.0, 10.0, 15.0, 20.0};
}

double axisStep::yStepValue(int index)
{
    const QVector<double> steps = ySteps();
    if (index < 0 || index >= steps.size())
        index = yStepDefaultIndex();
    return steps.at(index);
}

int axisStep::yStepDefaultIndex()
{
    return 2;
}
