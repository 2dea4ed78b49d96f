// The reflection search of the TDR trace.
#include "core/device_state.h"
#include "modes/tdr.h"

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

}  // namespace

void findTdrPeaks(const float* trace) {
    const int n = dev.traceLength < 0 ? 0 : dev.traceLength > kTraceCapacity ? kTraceCapacity : dev.traceLength;
    // The threshold: twice the sum of the second half over the whole length, its mean for an even one.
    double sum = 0;
    for (int i = n / 2; i < n; ++i) sum += trace[i];
    const double threshold = n > 0 ? 2 * sum / n : 0;

    dev.tdrPeakCount = 0;
    for (int k = 0; k < n - kPeakWindow && dev.tdrPeakCount < kTdrPeakCapacity; ++k) {
        if (trace[k] < threshold) continue;
        // The highest point within 10 columns on either side; an equal one nearby does not count.
        const int lo = k - kPeakWindow > 0 ? k - kPeakWindow : 0;
        if (anyHigher(trace, lo, k + kPeakWindow, trace[k])) continue;
        dev.tdrPeakIndex[dev.tdrPeakCount] = k;
        dev.tdrPeakLevel[dev.tdrPeakCount] = trace[k];
        ++dev.tdrPeakCount;
    }
}
