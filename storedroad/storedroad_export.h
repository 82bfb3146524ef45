/*
 * Marks functions the library exports; without STOREDROAD_LIBRARY the mark expands to nothing.
 */
#pragma once

#if defined(STOREDROAD_LIBRARY)
/* Keeps the symbol exported even under -fvisibility=hidden. */
#define STOREDROAD_EXPORT __attribute__((visibility("default")))
#else
#define STOREDROAD_EXPORT
#endif
