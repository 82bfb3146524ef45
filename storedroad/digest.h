#pragma once

#include <string>

namespace storedRoad {

// The SHA-256 digest of bytes (32 bytes): what the road remembers of a file's content, so that
// another program's save is told apart by its content, whatever its size or time stamps say.
std::string digestOf(const std::string &bytes);

} // namespace storedRoad
