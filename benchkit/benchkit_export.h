/*
 * Marks benchkit's symbols exported when BENCHKIT_LIBRARY is defined, imported otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(BENCHKIT_LIBRARY)
#define BENCHKIT_EXPORT Q_DECL_EXPORT
#else
#define BENCHKIT_EXPORT Q_DECL_IMPORT
#endif
