// The processor's vector units (x86-64): the 256-bit one (AVX2), which a few drawing primitives and
// the sweeps' logarithms use where it is there, and the 512-bit one (AVX-512 F, VL and BW), whose
// masked stores fill bars and traces without reading the rows back. Each such routine also has a
// plain path, and the wider paths a 256-bit one, that give the same pixels or levels to the bit;
// tests run every path.
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TAVRIX_AVX2 1
// Whether the vector paths run: found at start, and then as useVectorUnit left them. The wide
// paths run only where the 256-bit ones do.
extern bool vectorUnit;
extern bool vectorUnitWide;
#endif

// The widest unit the paths may take. For tests and for timing the narrower paths.
enum class VectorUnit { Plain, Avx2, Avx512 };
inline constexpr VectorUnit kVectorUnits[] = {VectorUnit::Plain, VectorUnit::Avx2, VectorUnit::Avx512};
const char* vectorUnitName(VectorUnit unit);

// The paths up to widest, as far as the processor has them (the start: every one it has).
void useVectorUnit(VectorUnit widest);
