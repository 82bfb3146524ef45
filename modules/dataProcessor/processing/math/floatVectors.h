#pragma once

// Vectors of the compiler's own for the per-sample kernels: the clones of a kernel each build
// its arithmetic for their own registers, and shuffles name the lanes as constants, which GCC
// and clang both take. A vector wider than a clone's registers lives in memory in that clone.

namespace signalAnalyzer {

typedef float Floats4 __attribute__((vector_size(16)));
typedef float Floats8 __attribute__((vector_size(32)));
typedef float Floats16 __attribute__((vector_size(64)));
typedef double Doubles4 __attribute__((vector_size(32)));
typedef double Doubles8 __attribute__((vector_size(64)));

template <unsigned lanes> struct FloatsOf;
template <> struct FloatsOf<8>
{
    using type = Floats8;
};
template <> struct FloatsOf<16>
{
    using type = Floats16;
};

template <unsigned lanes> struct DoublesOf;
template <> struct DoublesOf<4>
{
    using type = Doubles4;
};
template <> struct DoublesOf<8>
{
    using type = Doubles8;
};

} // namespace signalAnalyzer
