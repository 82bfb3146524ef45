/*
 * Emits the interface's destructor here, in one source file.
 */
#include "startpage/istartpagehost.h"

IStartPageHost::~IStartPageHost() = default;
