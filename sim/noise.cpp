#include "sim/noise.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "core/vector_unit.h"
#ifdef TAVRIX_AVX2
#include <immintrin.h>
#endif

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

// The sum above for a positive normal v; false for any other v (zero, negative, subnormal, inf, NaN).
inline bool fastDb(double v, double& y) {
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    const int biased = int(bits >> 52);  // the exponent, sign bit 0 for v > 0
    if (!(v > 0) || biased == 0 || biased >= 0x7FF) return false;
    const int j = int(bits >> (52 - kMantissaBits)) & (kEntries - 1);
    const double m = std::bit_cast<double>((bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);  // 1 <= m < 2
    const double x = m * log2Table.invBase[j] - 1.0;  // 0 <= x < 1/256 (a rounding below 0 is harmless)
    const double ln1px = x * (1.0 + x * (-0.5 + x * (1.0 / 3 + x * (-0.25 + x * 0.2))));
    y = kDbPerOctave * ((biased - 1023) + log2Table.log2Base[j]) + kDbPerNeper * ln1px;
    return true;
}

// float((ampToDb(v) + first) + second), the fast way where it is sure to round the same. The
// additions round alike on both sums, each to within an ulp of a few thousand dB, far inside the
// margin: the float is the exact one when every value within the margin rounds to it.
float levelFloat(double v, double first, double second) {
    double y;
    if (fastDb(v, y)) {
        const double z = (y + first) + second;
        const float f = float(z);
        if (float(z - kErrorDb) == f && float(z + kErrorDb) == f) return f;
    }
    return float((ampToDb(v) + first) + second);
}

#ifdef TAVRIX_AVX2
// levelFloat on four columns at once: the same operations in the same order on each lane, so the
// same sums. Returns the float of each lane, and in `sure` a bit for each lane that is the exact
// one; a lane outside the fast path's inputs, or too near a float's rounding boundary, is not.
__attribute__((target("avx2"), always_inline)) inline __m128 fourLevels(__m256d x0, __m256d column, double first,
                                                                        double second, double perColumn, int& sure) {
    const __m256d one = _mm256_set1_pd(1.0), margin = _mm256_set1_pd(kErrorDb);
    const __m256i mantissa = _mm256_set1_epi64x(0x000FFFFFFFFFFFFFll), oneBits = _mm256_set1_epi64x(0x3FF0000000000000ll);
    // 2^52 + e as a double's bits is exactly 2^52 + e for an exponent field e: its value, less
    // 2^52 + 1023, is the exponent as the plain path converts it.
    const __m256i magicBits = _mm256_set1_epi64x(0x4330000000000000ll);
    const __m256i bits = _mm256_castpd_si256(x0);
    const __m256i biased = _mm256_srli_epi64(bits, 52);  // 0x800 and up for a negative v
    const __m256i usable = _mm256_and_si256(_mm256_cmpgt_epi64(biased, _mm256_setzero_si256()),
                                            _mm256_cmpgt_epi64(_mm256_set1_epi64x(0x7FF), biased));
    const __m256i j = _mm256_and_si256(_mm256_srli_epi64(bits, 52 - kMantissaBits), _mm256_set1_epi64x(kEntries - 1));
    const __m256d m = _mm256_castsi256_pd(_mm256_or_si256(_mm256_and_si256(bits, mantissa), oneBits));
    const __m256d inv = _mm256_i64gather_pd(log2Table.invBase, j, 8);
    const __m256d base = _mm256_i64gather_pd(log2Table.log2Base, j, 8);
    const __m256d x = _mm256_sub_pd(_mm256_mul_pd(m, inv), one);
    __m256d p = _mm256_add_pd(_mm256_set1_pd(-0.25), _mm256_mul_pd(x, _mm256_set1_pd(0.2)));
    p = _mm256_add_pd(_mm256_set1_pd(1.0 / 3), _mm256_mul_pd(x, p));
    p = _mm256_add_pd(_mm256_set1_pd(-0.5), _mm256_mul_pd(x, p));
    p = _mm256_add_pd(one, _mm256_mul_pd(x, p));
    const __m256d ln1px = _mm256_mul_pd(x, p);
    const __m256d e = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(biased, magicBits)),
                                    _mm256_set1_pd(4503599627370496.0 + 1023.0));
    const __m256d y = _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(kDbPerOctave), _mm256_add_pd(e, base)),
                                    _mm256_mul_pd(_mm256_set1_pd(kDbPerNeper), ln1px));
    const __m256d z = _mm256_add_pd(_mm256_add_pd(y, _mm256_set1_pd(first)),
                                    _mm256_add_pd(_mm256_set1_pd(second), _mm256_mul_pd(column, _mm256_set1_pd(perColumn))));
    const __m128 f = _mm256_cvtpd_ps(z);
    const __m128 below = _mm256_cvtpd_ps(_mm256_sub_pd(z, margin)), above = _mm256_cvtpd_ps(_mm256_add_pd(z, margin));
    sure = _mm_movemask_ps(_mm_and_ps(_mm_cmpeq_ps(below, f), _mm_cmpeq_ps(above, f))) &
           _mm256_movemask_pd(_mm256_castsi256_pd(usable));
    return f;
}

// Eight columns a step, two groups of four whose arithmetic overlaps; a lane that is not sure is
// made again by the plain formula.
__attribute__((target("avx2"))) void levelsAvx2(int n, const double* v, double first, double second,
                                                double perColumn, float* out) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        int sureA, sureB;
        const __m256d columnA = _mm256_setr_pd(double(i), double(i + 1), double(i + 2), double(i + 3));
        const __m256d columnB = _mm256_add_pd(columnA, _mm256_set1_pd(4.0));
        const __m128 a = fourLevels(_mm256_loadu_pd(v + i), columnA, first, second, perColumn, sureA);
        const __m128 b = fourLevels(_mm256_loadu_pd(v + i + 4), columnB, first, second, perColumn, sureB);
        _mm_storeu_ps(out + i, a);
        _mm_storeu_ps(out + i + 4, b);
        const int sure = sureA | sureB << 4;
        if (sure != 0xFF) [[unlikely]]
            for (int k = 0; k < 8; ++k)
                if (!(sure & (1 << k))) out[i + k] = float((ampToDb(v[i + k]) + first) + (second + (i + k) * perColumn));
    }
    for (; i < n; ++i) out[i] = levelFloat(v[i], first, second + i * perColumn);
}
#endif

}  // namespace

float ampToDbFloat(double v) { return levelFloat(v, 0.0, 0.0); }

void ampToDbFloats(int n, const double* v, double first, double second, double perColumn, float* out) {
#ifdef TAVRIX_AVX2
    if (vectorUnit) {
        levelsAvx2(n, v, first, second, perColumn, out);
        return;
    }
#endif
    for (int i = 0; i < n; ++i) out[i] = levelFloat(v[i], first, second + i * perColumn);
}

double sinc(double scale, double x, double centre) {
    // The peak itself is tested on the unscaled position, so it is exactly 1 and never 0/0.
    if (x == centre) return 1.0;
    const double u = scale * (x - centre);
    return u == 0.0 ? 1.0 : std::sin(u) / u;
}
