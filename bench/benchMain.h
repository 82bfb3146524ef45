#pragma once

// The start of every bench program that needs more than BENCHMARK_MAIN (context, registration,
// an application object): runs the benchmarks the command line selects, and fails on an
// argument the library does not know, so that a mistyped filter is not a silent empty run.

#include <benchmark/benchmark.h>

inline int runBenchmarks(int &argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
