#include "sim/leakage_gen.h"

#include <cmath>

#include "core/device_state.h"
#include "sim/noise.h"
#include "sim/plant.h"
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

// The centre line's peak amplitude for each noise value where the plant sets the leak's level L:
// 10^(L m / 20) with the model's jitter m, less the 0.0001 every column adds, so that the sum at
// the line's peak is 10^(L m / 20) and the detector reads L m there. Where the plant leaves the
// level alone the model's heights. Made again for every new plant; only scenario runs pay.
double plantCentreHeights[kNoiseValues];
uint32_t plantCentreGeneration = 0;
bool plantCentreReady = false;

const double* plantCentreHeightsNow() {
    if (!plantCentreReady || plantCentreGeneration != plantGeneration()) {
        const LeakagePlant& p = plant().leakage;
        for (int v = 0; v < kNoiseValues; ++v) {
            const double m = 1 + v * 1e-6;
            plantCentreHeights[v] =
                p.levelSet ? std::pow(10.0, p.levelDbmvPerM * m / 20) - 0.0001 : lineHeightsAt(v).centre;
        }
        plantCentreGeneration = plantGeneration();
        plantCentreReady = true;
    }
    return plantCentreHeights;
}

bool modelLeak(const LeakagePlant& p) {
    return !p.levelSet && p.foundOn == LeakFrequency::Both && !(p.onSweeps > 0 && p.offSweeps > 0);
}

// Whether the plant's leak shows on this sweep (the sweeps before it counted from 0): not at all
// with none, only on the antenna frequency it is found on, and on the first onSweeps of every
// onSweeps + offSweeps of an intermittent one.
bool leakShows(const LeakagePlant& p, int sweepsBefore) {
    if (p.levelSet && p.none) return false;
    if (p.foundOn != LeakFrequency::Both &&
        (p.foundOn == LeakFrequency::F2) != (dev.leakageUseF2 == LeakageFrequency::F2))
        return false;
    if (p.onSweeps > 0 && p.offSweeps > 0) return sweepsBefore % (p.onSweeps + p.offSweeps) < p.onSweeps;
    return true;
}

// The columns as the model's sweep makes them, with the centre line's peak heights from `centre`
// (a table per noise value), or none when it is null.
void plantSweep(int n, const LineShapes& s, const double* centre, double* amplitude) {
    for (int i = 0; i < n; ++i) {
        const int r = nextNoise();  // the height jitter first
        const LineHeights& h = lineHeightsAt(r);
        const double p1 = centre ? centre[r & (kNoiseValues - 1)] * s.centre[i] : 0.0;
        const double p2 = h.side * s.left[i];
        const double p3 = h.side * s.right[i];
        const double floorNoise = (nextNoise() - 16384) * 2e-9;  // then the floor
        amplitude[i] = std::fabs(p1 + p2 + p3 + floorNoise + 0.0001);
    }
}

}  // namespace

void generateLeakageTrace() {
    // Every sweep counts, whatever the plant: an intermittent leak set later keeps the program's count.
    const int sweepsBefore = leakageSweepsDone();
    countLeakageSweep();
    const int n = traceColumns();
    if (n == 0) return;
    const LineShapes& s = lineShapes(n);
    // The amplitudes first, then the logarithms of all columns at once.
    double amplitude[kTraceCapacity];
    const LeakagePlant& p = plant().leakage;
    if (modelLeak(p)) {
        for (int i = 0; i < n; ++i) {
            const LineHeights& h = lineHeightsAt(nextNoise());  // the height jitter first
            const double p1 = h.centre * s.centre[i];
            const double p2 = h.side * s.left[i];
            const double p3 = h.side * s.right[i];
            const double floorNoise = (nextNoise() - 16384) * 2e-9;  // then the floor
            amplitude[i] = std::fabs(p1 + p2 + p3 + floorNoise + 0.0001);
        }
    } else {
        plantSweep(n, s, leakShows(p, sweepsBefore) ? plantCentreHeightsNow() : nullptr, amplitude);
    }
    const double cal = dev.settings.leakageLevelCal * 0.1;  // dB
    ampToDbFloats(n, amplitude, cal, 0.0, 0.0, dev.liveTrace);  // ampToDb + cal
}
