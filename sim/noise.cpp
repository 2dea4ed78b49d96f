#include "sim/noise.h"

#include <bit>
#include <cmath>
#include <cstdint>

void resetNoise() { noise_detail::state = 1; }

void setNoiseState(uint32_t state) { noise_detail::state = state; }

double ampToDb(double v) { return v > 0 ? 20.0 * std::log10(v) : -100.0; }

namespace {

// log2 of 1 + j / 256 and the inverse of 1 + j / 256, j = 0..255: the mantissa's first eight bits
// pick an entry, and what is left of the mantissa is within 1/256 above it.
constexpr int kMantissaBits = 8;
constexpr int kEntries = 1 << kMantissaBits;
struct Log2Table {
    double log2Base[kEntries];
    double invBase[kEntries];
    Log2Table() {
        for (int j = 0; j < kEntries; ++j) {
            const double base = 1.0 + double(j) / kEntries;
            log2Base[j] = std::log2(base);
            invBase[j] = 1.0 / base;
        }
    }
};
const Log2Table log2Table;

constexpr double kDbPerOctave = 6.0205999132796239;  // 20 log10(2)
constexpr double kDbPerNeper = 8.6858896380650366;   // 20 / ln(10)
// Bound on how far the sum below lies from 20 log10(v) as the C library works it out: the series
// is cut off at x^6 / 6 < 6e-16, and each table entry and term is off by a few units in the last
// place of a sum below 6200 dB, so 1e-11 dB would do; the margin costs a fall-back in about one
// value of a thousand.
constexpr double kErrorDb = 1e-9;

}  // namespace

float ampToDbFloat(double v) {
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    const int biased = int(bits >> 52);                                        // the exponent, sign bit 0 for v > 0
    if (!(v > 0) || biased == 0 || biased >= 0x7FF) return float(ampToDb(v));  // also subnormal, inf, NaN
    const int j = int(bits >> (52 - kMantissaBits)) & (kEntries - 1);
    const double m = std::bit_cast<double>((bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);  // 1 <= m < 2
    const double x = m * log2Table.invBase[j] - 1.0;  // 0 <= x < 1/256 (a rounding below 0 is harmless)
    const double ln1px = x * (1.0 + x * (-0.5 + x * (1.0 / 3 + x * (-0.25 + x * 0.2))));
    const double y = kDbPerOctave * ((biased - 1023) + log2Table.log2Base[j]) + kDbPerNeper * ln1px;
    // The float is the exact one when every value within the error bound rounds to it.
    const float f = float(y);
    if (float(y - kErrorDb) == f && float(y + kErrorDb) == f) return f;
    return float(ampToDb(v));
}

double sinc(double scale, double x, double centre) {
    // The peak itself is tested on the unscaled position, so it is exactly 1 and never 0/0.
    if (x == centre) return 1.0;
    const double u = scale * (x - centre);
    return u == 0.0 ? 1.0 : std::sin(u) / u;
}
