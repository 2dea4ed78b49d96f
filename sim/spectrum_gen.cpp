#include "sim/spectrum_gen.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/device_state.h"
#include "sim/noise.h"
#include "sim/refresh.h"

namespace {

// Per television standard (0 NTSC, 1 PAL B/G, 2 PAL D/K).
struct StandardCarriers {
    double visionBelowCentreKHz;  // vision carrier below the channel centre
    double channelWidthMHz;
    double soundAboveVisionMHz;
    double colourAboveVisionMHz;
};
constexpr StandardCarriers kStandards[3] = {
    {1750, 6, 4.5, 3.5},
    {2750, 8, 6.5, 4.4},
    {2750, 8, 6.5, 4.4},
};

const StandardCarriers& carriers() {
    const uint8_t s = dev.settings.tvStandard;
    return kStandards[s <= TvStandard::PalDk ? s : TvStandard::Ntsc];
}

constexpr double kPi = 3.14159265358979323846;

// Amplitude at column offset x (MHz from the channel centre) for a channel of the given kind, of
// which the level is ampToDb, less 5 dB for OFDM (channelSpectrumTrim). Each kind draws exactly one
// noise value.
double channelSpectrumAmplitude(uint8_t kind, double x) {
    switch (kind) {
    case ChannelKind::Analog: {  // vision, sound and two colour peaks
        const StandardCarriers& k = carriers();
        const double V = -k.visionBelowCentreKHz / 1000;
        const double S = V + k.soundAboveVisionMHz;
        const double C = V + k.colourAboveVisionMHz;
        double v =
            0.03 * sinc(100, x, V) + 0.005 * sinc(100, x, S) + 0.0005 * sinc(10, x, C) + 0.0005 * sinc(10, x, C - 0.3);
        const int r = nextNoise();
        return std::fabs(v + r * 1e-9 + 0.0001);
    }
    case ChannelKind::Qam: {  // a flat block with raised-sine edges, the neighbours folded in beyond W/2
        const double W = carriers().channelWidthMHz;
        const double e = W / 2 - 0.25;
        double a = std::fabs(x);
        if (a > W / 2) a = std::fabs(a - W);
        double g = 1;
        if (0.9 * e < a && a < 1.1 * e) g = 0.5 * (1 + std::sin(kPi * (e - a) / (0.2 * e)));
        const int r = nextNoise();
        return std::fabs((r * 1e-8 + 0.0015) * g);
    }
    case ChannelKind::Ofdm: {  // a flat block with two pilots at +-2.25 MHz
        const double s1 = sinc(100, x, -2.25);
        const double s2 = sinc(100, x, 2.25);
        const int r = nextNoise();
        return std::fabs(r * 5e-8 + 0.01 * (s1 + s2) + 0.003);
    }
    default: {  // noise: no carrier
        const int r = nextNoise();
        return std::fabs(r * 2e-8 + 0.002);
    }
    }
}

double channelSpectrumTrim(uint8_t kind) { return kind == ChannelKind::Ofdm ? -5.0 : 0.0; }

// The reference level follows the tuned level in 10 dB steps, with 5 dB of hysteresis.
void trackReferenceLevel() {
    const int64_t tuned = dev.tunedLevel;
    if (std::llabs(tuned - dev.refTrackLevel) > 5) dev.refTrackLevel = dev.tunedLevel;
    int64_t ref = ((int64_t(dev.refTrackLevel) + 1000) / 10 - 98) * 10;  // 10 floor(level/10) + 20
    if (ref < -10) ref = -10;
    dev.refLevelDbmv = ref > INT32_MAX ? INT32_MAX : int32_t(ref);
}

// lo and hi (MHz) of the return band of the view showing.
void returnBand(double& lo, double& hi) {
    lo = frequencyIndexMHz(rtnFminIndexOfView());
    hi = frequencyIndexMHz(rtnFmaxIndexOfView());
}

// The return band's noise floor before calibration, ampToDb(|r 3e-9 + 0.0002|), for every noise
// value r: the same doubles the formula gives, made once on first use, so that a sweep spends its
// logarithms only on the columns a carrier raises.
constexpr int kNoiseValues = 32768;
double noiseFloorDb[kNoiseValues];
bool noiseFloorReady = false;

double returnNoiseFloorDb(int r) {
    if (!noiseFloorReady) {
        for (int v = 0; v < kNoiseValues; ++v) noiseFloorDb[v] = ampToDb(std::fabs(v * 3e-9 + 0.0002));
        noiseFloorReady = true;
    }
    return noiseFloorDb[r & (kNoiseValues - 1)];
}

// The noise floor as the traces store it, float(returnNoiseFloorDb(r) + 30 + cal), for every
// noise value at one calibration: made again when the calibration changes. Half the size of the
// table of doubles, it keeps the sweep's reads in the cache.
float noiseFloorTrace[kNoiseValues];
double noiseFloorTraceCal = 0;
bool noiseFloorTraceReady = false;

const float* noiseFloorTraceFor(double cal) {
    if (!noiseFloorTraceReady || noiseFloorTraceCal != cal) {
        for (int v = 0; v < kNoiseValues; ++v) noiseFloorTrace[v] = float(returnNoiseFloorDb(v) + 30 + cal);
        noiseFloorTraceCal = cal;
        noiseFloorTraceReady = true;
    }
    return noiseFloorTrace;
}

}  // namespace

void generateChannelLevels() {
    const double cal = dev.settings.fwdSaLevelCal * 0.1;
    // Every entry, also those beyond the plan's channel count.
    for (int i = 0; i < kMaxChannels; ++i) {
        const int r = nextNoise();
        const int d = int(r * 0.0002) - 1;  // the conversion truncates: -1..5
        const int c = dev.channelCentreMHz[i];
        uint8_t kind;
        int level;
        if (c < 300) {
            kind = ChannelKind::Analog;
            level = d + 6;
        } else if (c < 650) {
            kind = ChannelKind::Qam;
            level = d;
        } else if (c < 860) {
            kind = ChannelKind::Ofdm;
            level = d;
        } else {
            kind = ChannelKind::Noise;
            level = d - 40;
        }
        dev.channelLevel[i] = float(level + cal);
        dev.channelKind[i] = kind;
    }
}

void generateChannelSpectrum() {
    const int n = traceColumns();
    const int half = n / 2;
    const uint8_t kind = dev.tunedChannel < kMaxChannels ? dev.channelKind[dev.tunedChannel] : ChannelKind::Noise;
    const double offset = double(dev.tunedLevel) + 34 + dev.settings.fwdSaLevelCal * 0.1;
    double amplitude[kTraceCapacity];
    for (int i = 0; i < n; ++i) {
        const double x = (i - half) * 5.0 / half;  // MHz from the channel centre, -5 at column 0
        amplitude[i] = channelSpectrumAmplitude(kind, x);
    }
    ampToDbFloats(n, amplitude, channelSpectrumTrim(kind), offset, 0.0, dev.liveTrace);  // (dB - 5) + offset
    trackReferenceLevel();
}

void generateReturnSpectrum() {
    const int n = traceColumns();
    double lo, hi;
    returnBand(lo, hi);

    // Four carrier slots, drawn afresh every sweep. The third slot draws its amplitude in turn but
    // shows no carrier: only slots 0, 1 and 3 shape the spectrum.
    double centre[4], amplitude[4];
    for (int k = 0; k < 4; ++k) {
        centre[k] = 30.0 + 6.4 * k;  // MHz
        amplitude[k] = nextNoise() * 0.005;
    }
    amplitude[1] *= 1.5;
    static constexpr int kShownSlots[3] = {0, 1, 3};
    constexpr double kHalfBand = 2.7;  // MHz

    const double cal = dev.settings.rtnSaLevelCal * 0.1;
    const float* const floorTrace = noiseFloorTraceFor(cal);
    // The columns a carrier raises take their logarithms together after the sweep.
    int raisedColumn[kTraceCapacity], raisedCount = 0;
    double raisedAmplitude[kTraceCapacity];
    for (int i = 0; i < n; ++i) {
        const int r1 = nextNoise();
        double x = std::fabs(r1 * 3e-9 + 0.0002);
        bool raised = false;
        const double f = lo + i * (hi - lo) / n;
        for (int k : kShownSlots)
            if (centre[k] - kHalfBand < f && f < centre[k] + kHalfBand) {
                x *= amplitude[k];
                raised = true;
            }
        dev.liveTrace[i] = floorTrace[r1];
        raisedColumn[raisedCount] = i;
        raisedAmplitude[raisedCount] = std::fabs(x);
        raisedCount += raised;
        const int r2 = nextNoise();
        dev.noiseTrace[i] = floorTrace[r2];
    }
    float raisedLevel[kTraceCapacity];
    ampToDbFloats(raisedCount, raisedAmplitude, 30.0, cal, 0.0, raisedLevel);  // (dB + 30) + cal
    for (int k = 0; k < raisedCount; ++k) dev.liveTrace[raisedColumn[k]] = raisedLevel[k];
}
