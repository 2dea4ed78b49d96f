// The reflection search of the TDR trace.
#include "core/device_state.h"
#include "core/vector_unit.h"
#include "modes/tdr.h"
#ifdef TAVRIX_AVX2
#include <immintrin.h>
#endif

namespace {

constexpr int kPeakWindow = 10;  // columns on either side a reflection must top

// Whether any of trace[lo..hi] is greater than v: for a trace of numbers (every sweep is one) the
// same answer as comparing the window's maxOf with v, but a rising or falling flank, where most
// columns are, answers at its first neighbour.
bool anyHigher(const float* trace, int lo, int hi, float v) {
    for (int i = lo; i <= hi; ++i)
        if (trace[i] > v) return true;
    return false;
}

// Column k joins the list when it reaches the threshold and nothing within the window tops it.
bool addIfPeak(const float* trace, int k, double threshold) {
    if (trace[k] < threshold) return false;
    const int lo = k - kPeakWindow > 0 ? k - kPeakWindow : 0;
    if (anyHigher(trace, lo, k + kPeakWindow, trace[k])) return false;
    dev.tdrPeakIndex[dev.tdrPeakCount] = k;
    dev.tdrPeakLevel[dev.tdrPeakCount] = trace[k];
    ++dev.tdrPeakCount;
    return true;
}

#ifdef TAVRIX_AVX2
// Columns from k on, eight at a time while their whole windows lie inside 0..end: a bit per column
// whose window holds nothing greater (the same comparison as anyHigher, so also for a NaN), and
// those columns then go through addIfPeak in order. Most columns sit on a flank, and there the
// search column by column mostly waits on mispredicted branches. Returns the first column left.
__attribute__((target("avx2"))) int findPeaksAvx2(const float* trace, int k, int end, double threshold) {
    for (; k + 7 + kPeakWindow <= end && dev.tdrPeakCount < kTdrPeakCapacity; k += 8) {
        const __m256 v = _mm256_loadu_ps(trace + k);
        __m256 higher = _mm256_setzero_ps();
        for (int j = -kPeakWindow; j <= kPeakWindow; ++j)
            higher = _mm256_or_ps(higher, _mm256_cmp_ps(_mm256_loadu_ps(trace + k + j), v, _CMP_GT_OQ));
        unsigned tops = ~unsigned(_mm256_movemask_ps(higher)) & 0xFFu;
        for (; tops && dev.tdrPeakCount < kTdrPeakCapacity; tops &= tops - 1)
            addIfPeak(trace, k + __builtin_ctz(tops), threshold);
    }
    return k;
}
#endif

}  // namespace

void findTdrPeaks(const float* trace) {
    const int n = dev.traceLength < 0 ? 0 : dev.traceLength > kTraceCapacity ? kTraceCapacity : dev.traceLength;
    // The threshold: twice the sum of the second half over the whole length, its mean for an even one.
    double sum = 0;
    for (int i = n / 2; i < n; ++i) sum += trace[i];
    const double threshold = n > 0 ? 2 * sum / n : 0;

    dev.tdrPeakCount = 0;
    const int last = n - kPeakWindow;  // columns k < last have their whole window on the trace's right
    int k = 0;
    for (; k < last && k < kPeakWindow && dev.tdrPeakCount < kTdrPeakCapacity; ++k) addIfPeak(trace, k, threshold);
#ifdef TAVRIX_AVX2
    if (vectorUnit && k == kPeakWindow) k = findPeaksAvx2(trace, k, n - 1, threshold);
#endif
    for (; k < last && dev.tdrPeakCount < kTdrPeakCapacity; ++k) addIfPeak(trace, k, threshold);
}
