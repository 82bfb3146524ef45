#pragma once

// Set to 1 (or started with --verbose): information and debug records also reach the
// terminal, which otherwise carries warnings and errors only. One switch for the whole
// program: the parts that widen their own records read it too.
constexpr const char *verboseVariable = "RFC_VERBOSE";

bool isVerbose();
