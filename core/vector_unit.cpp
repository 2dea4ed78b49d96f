/*
 * Detects at start which vector paths the processor can run, and lets useVectorUnit narrow or
 * restore that choice.
 */
#include "core/vector_unit.h"

#ifdef TAVRIX_AVX2
namespace {
bool processorHasAvx2() {
    // The flags below are set during static initialization, possibly before the runtime has filled
    // its processor data.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
bool processorHasAvx512() {
    __builtin_cpu_init();
    return processorHasAvx2() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
           __builtin_cpu_supports("avx512bw");
}
}  // namespace

bool vectorUnit = processorHasAvx2();
bool vectorUnitWide = processorHasAvx512();
#endif

const char* vectorUnitName(VectorUnit unit) {
    switch (unit) {
    case VectorUnit::Plain: return "plain";
    case VectorUnit::Avx2: return "avx2";
    case VectorUnit::Avx512: return "avx512";
    }
    return "?";
}

void useVectorUnit(VectorUnit widest) {
#ifdef TAVRIX_AVX2
    vectorUnit = widest != VectorUnit::Plain && processorHasAvx2();
    // Avx512 asked of a processor with only AVX2 leaves vectorUnit true and this false.
    vectorUnitWide = widest == VectorUnit::Avx512 && processorHasAvx512();
#else
    (void)widest;
#endif
}
