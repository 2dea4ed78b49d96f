#include "sim/tdr_gen.h"

#include <cmath>

#include "core/device_state.h"
#include "sim/noise.h"
#include "sim/plant.h"
#include "sim/refresh.h"

namespace {

// Loss of each cable type (General page order, 0 = RG 6), dB per 100 m.
constexpr double kCableLossDbPer100m[] = {10.0, 8.0, 4.1, 3.4, 2.3, 2.4, 2.6, 2.2, 2.1, 1.9, 1.5};
constexpr int kCableTypes = sizeof kCableLossDbPer100m / sizeof kCableLossDbPer100m[0];

constexpr double kPulseScale = 30.0;  // per us: the width of every pulse
// The reflections after the launch pulse: round-trip time (us) and amplitude.
constexpr double kEchoUs[3] = {0.8, 1.6, 2.4};
constexpr double kEchoAmplitude[3] = {0.2, 0.1, 0.05};

double pulse(double t, double centre) { return std::pow(sinc(kPulseScale, t, centre), 4.0); }

// The model's noise floor: its lower edge is the noise term at r = 0 with the Probe, 0.002 x 10.
constexpr double kModelNoiseFloorDb = -33.979400086720375;  // 20 log10(0.02)

// The reflections the pulse sum holds: the model's three, or those of the plant at their
// round-trip times at the VOP set, each as strong as makes the trace show its size there once the
// loss added back along the cable (slope dB per column) is counted.
struct Reflections {
    int count = 0;
    double atUs[kMaxPlantReflections];
    double amplitude[kMaxPlantReflections];
};

// Round-trip time of a distance at the VOP, us, with the distance read-out's own factors; a VOP of
// 0 puts it beyond any chart.
double roundTripUs(const CableDistance& d, double vop) {
    if (!(vop > 0)) return INFINITY;
    return d.value / (vop * (d.feet ? 4.9179 : 1.499));
}

Reflections reflections(double stepUs, double slope, double vop) {
    Reflections r;
    const TdrPlant& p = plant().tdr;
    if (!p.reflectionsSet) {
        r.count = 3;
        for (int k = 0; k < 3; ++k) r.atUs[k] = kEchoUs[k], r.amplitude[k] = kEchoAmplitude[k];
        return r;
    }
    for (int k = 0; k < p.reflectionCount && k < kMaxPlantReflections; ++k) {
        const double t = roundTripUs(p.reflectionAt[k], vop);
        if (!std::isfinite(t)) continue;
        r.atUs[r.count] = t;
        r.amplitude[r.count] = std::pow(10.0, (p.reflectionDb[k] - (t / stepUs) * slope) / 20);
        ++r.count;
    }
    return r;
}

// The pulse sum of every column depends only on the span, the column count, the launch amplitude
// and the plant; where the plant sets the reflections also on the VOP and the cable type (their
// times and the loss they make up for). It is made again when one of them changes, so that a sweep
// spends no sines.
struct PulseShape {
    bool ready = false;
    int columns = 0;
    double stepUs = 0, launch = 0;
    uint32_t plantGeneration = 0;
    int vop = 0, cable = 0;  // kept only while the plant sets the reflections
    double sum[kTraceCapacity];
};
PulseShape shape;

const double* pulseSum(int n, double stepUs, double launch, double slope) {
    const SettingsBlock& s = dev.settings;
    const bool planted = plant().tdr.reflectionsSet;
    const int vop = planted ? s.vopPercent : 0, cable = planted ? s.cableType : 0;
    if (!shape.ready || shape.columns != n || shape.stepUs != stepUs || shape.launch != launch ||
        shape.plantGeneration != plantGeneration() || shape.vop != vop || shape.cable != cable) {
        const Reflections r = reflections(stepUs, slope, s.vopPercent);
        for (int i = 0; i < n; ++i) {
            const double t = i * stepUs;
            double p = launch * pulse(t, 0.0);
            for (int k = 0; k < r.count; ++k) p += r.amplitude[k] * pulse(t, r.atUs[k]);
            shape.sum[i] = p;
        }
        shape.ready = true;
        shape.columns = n;
        shape.stepUs = stepUs;
        shape.launch = launch;
        shape.plantGeneration = plantGeneration();
        shape.vop = vop;
        shape.cable = cable;
    }
    return shape.sum;
}

// The noise term's factor for the plant's noise floor: 1 for the model's.
double noiseFloorFactor() {
    const TdrPlant& p = plant().tdr;
    return p.noiseFloorSet ? std::pow(10.0, (p.noiseFloorDb - kModelNoiseFloorDb) / 20) : 1.0;
}

}  // namespace

void generateTdrTrace() {
    const int n = traceColumns();
    const SettingsBlock& s = dev.settings;
    if (n > 0) {
        const double spanUs = dev.shortSpan == 1 ? 1.0 : 4.0;
        const double stepUs = spanUs / n;
        // One column is vopPercent x step x 1.499 m of cable: the loss of that much cable, dB.
        const double loss = kCableLossDbPer100m[s.cableType < kCableTypes ? s.cableType : 0];
        const double slope = s.vopPercent * loss * stepUs * 0.01499;
        // An amplifier in the path: the launch pulse and the noise are a tenth as strong.
        const bool amplifier = dev.tdrDevice == TdrDevice::Amplifier;
        const double launch = amplifier ? 0.1 : 1.0;
        // The plant's noise floor scales the noise term (by exactly 1 for the model's).
        const double noiseFactor = (amplifier ? 0.1 : 1.0) * noiseFloorFactor();
        const double* p = pulseSum(n, stepUs, launch, slope);
        double amplitude[kTraceCapacity];
        for (int i = 0; i < n; ++i) {
            const int r = nextNoise();
            const double noise = (r * 5e-8 + 0.002) * noiseFactor * 10;
            amplitude[i] = std::fabs(noise + p[i]);
        }
        ampToDbFloats(n, amplitude, 0.0, 0.0, slope, dev.liveTrace);  // ampToDb + i slope
    }
    // A single sweep per start.
    if (s.txMode == TxMode::Single) dev.measurementHold = 1;
}
