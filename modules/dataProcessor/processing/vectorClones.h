#pragma once

// RFC_VECTOR_CLONES before a function definition builds it twice, for AVX2 and for the baseline,
// and picks the clone at load time: wider vectors where the processor has them (no fused
// multiply-add, so the same roundings). Not under sanitizers: their run-time starts after the
// ifunc resolvers run.
// No exception may leave a clone: the compiler takes a call through the load-time pick for one
// that throws nothing, and a caller with cleanups of its own then ends the program instead of
// passing the exception on. So a cloned kernel never looks at a call-off of its work
// (workPause.h): the pass runner (passRunner.h) looks between its stretches. A clone that looks
// all the same returns early with workCalledOff(), and its caller calls leaveIfCallOffSeen().

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__) &&      \
    !defined(__SANITIZE_ADDRESS__)
#define RFC_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
// RFC_X86_TARGETS: the functions built for one level (RFC_TARGET_AVX2, RFC_TARGET_X86_64_V4)
// exist, so a kernel may have forms written with that level's instructions (immintrin.h).
#define RFC_X86_TARGETS 1
// RFC_WIDE_VECTOR_CLONES adds an AVX-512 clone (twice the lanes and registers) for the heaviest
// per-bin kernels, built for the level that adds the shorter vectors' forms of its instructions
// (x86-64-v4): a shuffle of two eight-float vectors is then one instruction rather than two or
// three, which takes a quarter off the real transform's last pass. AVX-512 brings fused
// multiply-add: the source file must be compiled with -ffp-contract=off to keep the roundings of
// the other clones.
// RFC_CLONES_UP_TO_AVX2 (cmake -DRFC_CLONES_UP_TO_AVX2=ON) leaves the AVX-512 clones out, so
// that a machine with AVX-512 measures what a processor with AVX2 alone runs.
#if defined(RFC_CLONES_UP_TO_AVX2)
#define RFC_WIDE_VECTOR_CLONES RFC_VECTOR_CLONES
#else
#define RFC_WIDE_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#endif
// RFC_TARGET_AVX2 builds a function for AVX2 alone, for a caller that checks rfcCpuHasAvx2()
// first: for code whose baseline build would be slower than another baseline path.
#define RFC_TARGET_AVX2 __attribute__((target("avx2")))
inline bool rfcCpuHasAvx2()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
// RFC_TARGET_X86_64_V4 builds a function for the AVX-512 level of the wide clones, for a caller
// that checks rfcCpuHasX86_64V4() first: for a kernel written with sixteen-float vectors, which
// the narrower targets would take apart lane by lane, or with sums in eight-double vectors, which
// they would keep in memory.
#define RFC_TARGET_X86_64_V4 __attribute__((target("arch=x86-64-v4")))
inline bool rfcCpuHasX86_64V4()
{
    static const bool has = [] {
#if defined(RFC_CLONES_UP_TO_AVX2)
        return false;
#else
        __builtin_cpu_init();
        return __builtin_cpu_supports("x86-64-v4") != 0;
#endif
    }();
    return has;
}
#else
#define RFC_VECTOR_CLONES
#define RFC_X86_TARGETS 0
#define RFC_WIDE_VECTOR_CLONES
#define RFC_TARGET_AVX2
inline bool rfcCpuHasAvx2()
{
    return false;
}
#define RFC_TARGET_X86_64_V4
inline bool rfcCpuHasX86_64V4()
{
    return false;
}
#endif

// RFC_CLONE_INLINE on a helper of a cloned function inlines it into each clone, so that the
// helper's loops are compiled for the clone's vectors too.
#if defined(__GNUC__)
#define RFC_CLONE_INLINE inline __attribute__((always_inline))
#else
#define RFC_CLONE_INLINE inline
#endif
