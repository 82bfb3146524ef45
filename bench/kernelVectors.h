#pragma once

// Which clones of the engine's vector kernels (vectorClones.h) the run takes, for the context of
// a bench's report: the same processor runs the AVX2 ones in a build without the AVX-512 clones,
// and the baseline in a sanitizer build, which has no clones.

#include <benchmark/benchmark.h>

#include "dataProcessor/processing/vectorClones.h"

inline void addKernelVectorsContext()
{
    benchmark::AddCustomContext("kernel_vectors", rfcCpuHasX86_64V4() ? "AVX-512"
                                                  : rfcCpuHasAvx2()   ? "AVX2"
                                                                      : "baseline");
}
