#pragma once

// Marks the engine's exported interface; everything else in measurecore is hidden.
#define MEASURECORE_EXPORT __attribute__((visibility("default")))
