#include "sim/tdr_gen.h"

#include <cmath>

#include "core/device_state.h"
#include "sim/noise.h"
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

// The pulse sum of every column depends only on the span, the column count and the launch
// amplitude; it is made again when one of them changes, so that a sweep spends no sines.
struct PulseShape {
    bool ready = false;
    int columns = 0;
    double stepUs = 0, launch = 0;
    double sum[kTraceCapacity];
};
PulseShape shape;

const double* pulseSum(int n, double stepUs, double launch) {
    if (!shape.ready || shape.columns != n || shape.stepUs != stepUs || shape.launch != launch) {
        for (int i = 0; i < n; ++i) {
            const double t = i * stepUs;
            double p = launch * pulse(t, 0.0);
            for (int k = 0; k < 3; ++k) p += kEchoAmplitude[k] * pulse(t, kEchoUs[k]);
            shape.sum[i] = p;
        }
        shape.ready = true;
        shape.columns = n;
        shape.stepUs = stepUs;
        shape.launch = launch;
    }
    return shape.sum;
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
        const double noiseFactor = amplifier ? 0.1 : 1.0;
        const double* p = pulseSum(n, stepUs, launch);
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
