// The second start: the amplitude calibration of the first start is still applied.

#include "walksteps.h"
