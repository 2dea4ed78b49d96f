#include "core/vector_unit.h"

#ifdef TAVRIX_AVX2
namespace {
bool processorHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
}  // namespace

bool vectorUnit = processorHasAvx2();
#endif

void useVectorUnit(bool on) {
#ifdef TAVRIX_AVX2
    vectorUnit = on && processorHasAvx2();
#else
    (void)on;
#endif
}
