#pragma once

#include <cstdint>

// VISA status codes and session handles as fixed 32-bit integers, whatever the width of
// long on the platform.
using ViStatus = std::int32_t;
using ViSession = std::uint32_t;
