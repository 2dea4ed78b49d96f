// The processor's 256-bit vector unit (x86-64 with AVX2), which a few drawing primitives and the
// sweeps' logarithms use where it is there. Each such routine also has a plain path that gives the
// same pixels or levels to the bit, and tests run both.
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TAVRIX_AVX2 1
// Whether the vector paths run: found at start, and then as useVectorUnit left it.
extern bool vectorUnit;
#endif

// false: every routine takes its plain path, as on a processor without the unit; true: the vector
// paths where the processor has the unit (the start). For tests.
void useVectorUnit(bool on);
