#pragma once

// Whether a plot page's marker tool bar offers the peak functions.
enum MarkerToolBarType {
    MarkerToolBarWithPeaks = 0,
    MarkerToolBarWithoutPeaks = 1,
};
