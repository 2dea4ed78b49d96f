#include "sim/noise.h"

#include <cmath>

void resetNoise() { noise_detail::state = 1; }

void setNoiseState(uint32_t state) { noise_detail::state = state; }

double ampToDb(double v) { return v > 0 ? 20.0 * std::log10(v) : -100.0; }

double sinc(double scale, double x, double centre) {
    // The peak itself is tested on the unscaled position, so it is exactly 1 and never 0/0.
    if (x == centre) return 1.0;
    const double u = scale * (x - centre);
    return u == 0.0 ? 1.0 : std::sin(u) / u;
}
