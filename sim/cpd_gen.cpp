#include "sim/cpd_gen.h"

#include <cmath>

#include "core/device_state.h"
#include "sim/noise.h"
#include "sim/plant.h"
#include "sim/refresh.h"

namespace {

constexpr double kEchoDelayUs = 0.8;
constexpr double kZoomHalfSpanUs = 2.0;  // the zoom window's middle column stands for the echo
constexpr double kEchoAmplitude = 0.1;   // -20 dB at the echo's peak
constexpr double kEchoSharpness = 30;    // per us
constexpr double kNoisePerStep = 6e-8;   // the noise term is (r - 16384) of these, below 0.001
constexpr int kNoiseMiddle = 16384;
constexpr uint8_t kMeanSweeps = 7;

// The echo's share of every column, A |sinc(30 (t - P))|^5 with its peak amplitude A, depends only
// on the chart and the echo: it is worked out once for a span, echo delay, amplitude and column
// count and kept, the same doubles the formula gives, so that a sweep spends no sines. An
// amplitude of 0 (no echo) leaves every term 0.
struct EchoShape {
    double span = -1, echoAt = 0, amplitude = 0;
    int columns = -1;
    double term[kTraceCapacity];
};
EchoShape echoShape;

const double* echoTerms(double span, double echoAt, double amplitude, int n) {
    EchoShape& e = echoShape;
    if (e.span != span || e.echoAt != echoAt || e.amplitude != amplitude || e.columns != n) {
        const double step = span / n;
        for (int i = 0; i < n; ++i) {
            const double s = std::fabs(sinc(kEchoSharpness, i * step, echoAt));
            const double s2 = s * s;
            e.term[i] = amplitude * (s2 * s2 * s);
        }
        e.span = span;
        e.echoAt = echoAt;
        e.amplitude = amplitude;
        e.columns = n;
    }
    return e.term;
}

// The echo of the plant: its delay, us, as the marker reads it with the delay calibration at 0, and
// its peak amplitude. The model's is 0.8 us and 0.1 (-20 dB); the plant's may be none (amplitude
// 0, the zoom window then centred as the model's), at a delay, or at the round trip of a distance
// at the VOP set (the distance read-out's own factors; no echo at a VOP of 0).
struct Echo {
    double delayUs = kEchoDelayUs, amplitude = kEchoAmplitude;
};

Echo plantEcho() {
    const CpdPlant& p = plant().cpd;
    Echo e;
    if (p.levelSet) e.amplitude = std::pow(10.0, p.levelDb / 20);
    if (p.delaySet && !p.atDistance) e.delayUs = p.delayUs;
    if (p.delaySet && p.atDistance) {
        const double vop = dev.settings.vopPercent;
        if (vop > 0)
            e.delayUs = p.distance.value / (vop * (p.distance.feet ? 4.9179 : 1.499));
        else
            e.amplitude = 0.0;
    }
    if (p.none) e = {kEchoDelayUs, 0.0};
    return e;
}

}  // namespace

double cpdSpanMicroseconds() {
    if (dev.cpdView == CpdView::Active) return dev.shortSpan == 1 ? 1.0 : 5.0;
    if (dev.slowRefresh == 1) return 2 * kZoomHalfSpanUs;
    return dev.settings.passiveCpdDelayScale == DelayScale::Us25 ? 25.0 : 5.0;
}

void generateCpdTrace() {
    const Echo echoOfPlant = plantEcho();
    double echoAt = echoOfPlant.delayUs;
    if (dev.slowRefresh == 1) {
        dev.cpdZoomCentre = echoOfPlant.delayUs;
        echoAt = kZoomHalfSpanUs;  // column 0 is cpdZoomCentre - 2 us
    }
    const int n = traceColumns();
    const double* const echo = echoTerms(cpdSpanMicroseconds(), echoAt, echoOfPlant.amplitude, n);

    // Only the passive radar averages. The sum holds at most seven sweeps: a count the screens left
    // behind elsewhere (the active radar after an average, or a passive radar run again after a
    // pop-up closed over the finished mean) starts a new sum instead of growing an old one.
    const bool high = dev.cpdNoiseSuppression == NoiseSuppression::High;
    const bool averaging = dev.cpdView == CpdView::Passive && high;
    const int inSum = averaging && dev.cpdSweepCount < kMeanSweeps ? dev.cpdSweepCount : 0;

    double amplitude[kTraceCapacity];
    for (int i = 0; i < n; ++i) {
        const int r = nextNoise();
        const double v = (r - kNoiseMiddle) * kNoisePerStep + echo[i];
        if (inSum == 0)
            dev.cpdSum[i] = float(v);
        else
            dev.cpdSum[i] = float(dev.cpdSum[i] + v);
        amplitude[i] = high ? std::fabs(double(dev.cpdSum[i])) / (inSum + 1) : std::fabs(v);
    }
    ampToDbFloats(n, amplitude, 0.0, 0.0, 0.0, dev.liveTrace);

    if (averaging) {
        dev.cpdSweepCount = uint8_t(inSum + 1);
        if (dev.cpdSweepCount == kMeanSweeps) dev.measurementHold = 1;
    }
    if (dev.settings.txMode == TxMode::Single && dev.cpdView == CpdView::Active) dev.measurementHold = 1;
}
