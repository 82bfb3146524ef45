/*
 * Exports the library's symbols while it is built and imports them elsewhere.
 */
#pragma once

#include <QtGlobal>

#if defined(CHARTPANE_LIBRARY)
#define CHARTPANE_EXPORT Q_DECL_EXPORT
#else
#define CHARTPANE_EXPORT Q_DECL_IMPORT
#endif
