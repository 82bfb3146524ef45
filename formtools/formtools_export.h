/*
 * Exports symbols when FORMTOOLS_LIBRARY is defined, and imports them otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(FORMTOOLS_LIBRARY)
#define FORMTOOLS_EXPORT Q_DECL_EXPORT
#else
#define FORMTOOLS_EXPORT Q_DECL_IMPORT
#endif
