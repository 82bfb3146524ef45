// The calibration page of the first start.

#include "walksteps.h"
