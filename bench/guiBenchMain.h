#pragma once

// The start of the bench programs that draw: a QApplication on the offscreen platform (unless
// the environment names another, to watch a run), then the benchmarks.

#include <QApplication>

#include "benchMain.h"

inline int runGuiBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
