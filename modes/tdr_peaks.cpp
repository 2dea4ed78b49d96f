// The reflection search of the TDR trace.
#include "core/device_state.h"
#include "modes/chart.h"
#include "modes/tdr.h"

namespace {

constexpr int kPeakWindow = 10;  // columns on either side a reflection must top

}  // namespace

void findTdrPeaks(const float* trace) {
    const int n = dev.traceLength < 0 ? 0 : dev.traceLength > kTraceCapacity ? kTraceCapacity : dev.traceLength;
    // The floor is read from the second half of the trace, where the reflections have faded.
    double sum = 0;
    for (int i = n / 2; i < n; ++i) sum += trace[i];
    const double threshold = n > 0 ? 2 * sum / n : 0;

    dev.tdrPeakCount = 0;
    for (int k = 0; k < n - kPeakWindow && dev.tdrPeakCount < kTdrPeakCapacity; ++k) {
        if (trace[k] < threshold) continue;
        const int lo = k - kPeakWindow > 0 ? k - kPeakWindow : 0;
        const float highest = maxOf(k + kPeakWindow - lo + 1, trace + lo);
        if (highest > trace[k]) continue;  // a higher point nearby; an equal one does not count
        dev.tdrPeakIndex[dev.tdrPeakCount] = k;
        dev.tdrPeakLevel[dev.tdrPeakCount] = trace[k];
        ++dev.tdrPeakCount;
    }
}
