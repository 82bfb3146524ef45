/*
 * Keeps marked symbols exported even when the build hides the others.
 */
#pragma once

#define LOGGER_EXPORT __attribute__((visibility("default")))
