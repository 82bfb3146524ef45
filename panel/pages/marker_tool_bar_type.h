#pragma once

#include <checkedEnum.h>

// Whether a plot page's marker tool bar offers the peak functions.
enum MarkerToolBarType {
    MarkerToolBarWithPeaks = 0,
    MarkerToolBarWithoutPeaks = 1,
};

template <> struct EnumValues<MarkerToolBarType>
{
    static constexpr MarkerToolBarType all[] = {MarkerToolBarWithPeaks, MarkerToolBarWithoutPeaks};
};
