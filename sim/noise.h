// The one pseudo-random source of the generators and the small formulas they share.
#pragma once
#include <cstdint>

namespace noise_detail {
// The linear congruential state; 1 at program start, so the simulated data repeat on every run.
// Kept here so that the generators' inner loops inline the step.
inline uint32_t state = 1;
}  // namespace noise_detail

// Next value 0..32767 of the linear congruential sequence that starts at state 1.
inline int nextNoise() {
    noise_detail::state = noise_detail::state * 214013u + 2531011u;  // mod 2^32 by unsigned wrap-around
    return int((noise_detail::state >> 16) & 0x7FFF);
}
// Restarts the sequence at state 1. The program never calls it; tests and fuzzers that run many
// instruments in one process do, so that each starts as a fresh program would.
void resetNoise();
// Puts the sequence at a given state, for tests that need a particular draw next.
void setNoiseState(uint32_t state);
// 20 log10(v) for v > 0, else -100.
double ampToDb(double v);
// float(ampToDb(v)), the level as a trace stores it, bit for bit, at a fraction of the cost of the
// logarithm: for sweeps that store a logarithm in every column.
float ampToDbFloat(double v);
// out[i] = float((ampToDb(v[i]) + first) + (second + i * perColumn)) for i < n, bit for bit, the
// columns of a sweep at once (four at a time on the vector unit): the level of each column in dB,
// plus an offset, a calibration and a slope along the sweep, added in that order as a sweep adds
// them (a term not used is 0, which changes no sum).
void ampToDbFloats(int n, const double* v, double first, double second, double perColumn, float* out);
// sin(u)/u with u = scale * (x - centre), exactly 1 when x equals centre.
double sinc(double scale, double x, double centre);
