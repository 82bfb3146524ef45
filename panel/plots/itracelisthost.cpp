/*
 * Defines the host interface's virtual destructor out of line.
 */
#include "plots/itracelisthost.h"

ITraceListHost::~ITraceListHost() = default;
