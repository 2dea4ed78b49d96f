#include "sim/leakage_gen.h"

#include <cmath>

#include "core/device_state.h"
#include "sim/noise.h"
#include "sim/refresh.h"

namespace {

// The chart is 40 units wide (no unit is shown); the lines sit at these positions.
constexpr double kAxisUnits = 40.0;
constexpr double kCentreLine = 20.0, kLeftLine = 4.3, kRightLine = 35.7;
constexpr double kLineScale = 10.0;  // first zeros pi/10 units from each line

double squared(double v) { return v * v; }

// The shapes of the three lines, sinc squared at each column. They depend only on the number of
// columns, so a sweep reuses them and spends no sine until traceLength changes.
struct LineShapes {
    int columns = -1;
    double centre[kTraceCapacity], left[kTraceCapacity], right[kTraceCapacity];
};
LineShapes shapes;

const LineShapes& lineShapes(int n) {
    if (shapes.columns != n) {
        const double step = kAxisUnits / n;
        for (int i = 0; i < n; ++i) {
            const double x = i * step;
            shapes.centre[i] = squared(sinc(kLineScale, x, kCentreLine));
            shapes.left[i] = squared(sinc(kLineScale, x, kLeftLine));
            shapes.right[i] = squared(sinc(kLineScale, x, kRightLine));
        }
        shapes.columns = n;
    }
    return shapes;
}

// The peak amplitudes of the centre line (-30 dB) and of the side lines (-50 dB), each raised to the
// column's jitter m = 1 + r x 1e-6, for every noise value r: the same doubles the powers give, made
// once on first use, so that a sweep spends its maths only on the logarithm of each column.
constexpr int kNoiseValues = 32768;
struct LineHeights {
    double centre, side;
};
LineHeights lineHeights[kNoiseValues];
bool lineHeightsReady = false;

const LineHeights& lineHeightsAt(int r) {
    if (!lineHeightsReady) {
        for (int v = 0; v < kNoiseValues; ++v) {
            const double m = 1 + v * 1e-6;
            lineHeights[v] = {std::pow(10.0, -30 * m / 20), std::pow(10.0, -50 * m / 20)};
        }
        lineHeightsReady = true;
    }
    return lineHeights[r & (kNoiseValues - 1)];
}

}  // namespace

void generateLeakageTrace() {
    const int n = traceColumns();
    if (n == 0) return;
    const LineShapes& s = lineShapes(n);
    // The amplitudes first, then the logarithms of all columns at once.
    double amplitude[kTraceCapacity];
    for (int i = 0; i < n; ++i) {
        const LineHeights& h = lineHeightsAt(nextNoise());  // the height jitter first
        const double p1 = h.centre * s.centre[i];
        const double p2 = h.side * s.left[i];
        const double p3 = h.side * s.right[i];
        const double floorNoise = (nextNoise() - 16384) * 2e-9;  // then the floor
        amplitude[i] = std::fabs(p1 + p2 + p3 + floorNoise + 0.0001);
    }
    const double cal = dev.settings.leakageLevelCal * 0.1;  // dB
    ampToDbFloats(n, amplitude, cal, 0.0, 0.0, dev.liveTrace);  // ampToDb + cal
}
