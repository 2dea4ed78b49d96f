#include "sim/noise.h"

#include <cmath>

namespace {

// The linear congruential state; 1 at program start, so the simulated data repeat on every run.
uint32_t noiseState = 1;

}  // namespace

int nextNoise() {
    noiseState = noiseState * 214013u + 2531011u;  // mod 2^32 by unsigned wrap-around
    return int((noiseState >> 16) & 0x7FFF);
}

void resetNoise() { noiseState = 1; }

void setNoiseState(uint32_t state) { noiseState = state; }

double ampToDb(double v) { return v > 0 ? 20.0 * std::log10(v) : -100.0; }

double sinc(double scale, double x, double centre) {
    // The peak itself is tested on the unscaled position, so it is exactly 1 and never 0/0.
    if (x == centre) return 1.0;
    const double u = scale * (x - centre);
    return u == 0.0 ? 1.0 : std::sin(u) / u;
}
