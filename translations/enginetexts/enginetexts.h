#pragma once

#include <cstddef>

// Every engine text the GUI shows, as collected from the engine at build time.
namespace engineTexts {

extern const char *const texts[];
extern const std::size_t count;

} // namespace engineTexts
