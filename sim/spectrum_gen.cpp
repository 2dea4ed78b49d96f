#include "sim/spectrum_gen.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/device_state.h"
#include "sim/noise.h"
#include "sim/plant.h"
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

// One entry of the forward sweep from its noise draw r and its centre c, MHz: the kind by the centre
// and the level in whole dB, d = trunc(r 0.0002) - 1 above the kind's base.
struct ChannelSweep {
    uint8_t kind;
    int d, level;
};

inline ChannelSweep channelSweep(int r, int c) {
    const int d = int(r * 0.0002) - 1;  // the conversion truncates: -1..5
    if (c < 300) return {ChannelKind::Analog, d, d + 6};
    if (c < 650) return {ChannelKind::Qam, d, d};
    if (c < 860) return {ChannelKind::Ofdm, d, d};
    return {ChannelKind::Noise, d, d - 40};
}

// The sweep over the plant's forward path: the same draws in the same order, the plan's channels
// (the first channelCount entries) tilted from 0 dB at their lowest centre to tiltDb at their
// highest and each changed channel offset or gone (only noise, as above 860 MHz). A channel the
// analyzer finds only noise on is not tilted; the entries beyond the plan are the model's.
void plantChannelLevels(const ForwardPlant& p, double cal) {
    const int count = dev.channelCount < 0 ? 0 : dev.channelCount > kMaxChannels ? kMaxChannels : dev.channelCount;
    int cLow = 0, cHigh = 0;
    for (int i = 0; i < count; ++i) {
        const int c = dev.channelCentreMHz[i];
        if (i == 0 || c < cLow) cLow = c;
        if (i == 0 || c > cHigh) cHigh = c;
    }
    for (int i = 0; i < kMaxChannels; ++i) {
        const int centre = dev.channelCentreMHz[i];
        ChannelSweep c = channelSweep(nextNoise(), centre);
        double level = c.level;
        if (i < count) {
            double offset = 0;
            for (int k = 0; k < p.changeCount && k < kMaxPlantChannels; ++k)
                if (p.change[k].centreMHz == centre) {
                    if (p.change[k].missing) c = {ChannelKind::Noise, c.d, c.d - 40};
                    offset = p.change[k].offsetDb;
                    break;
                }
            level = c.level;
            if (c.kind != ChannelKind::Noise) {
                if (cHigh > cLow) level += p.tiltDb * (centre - cLow) / (cHigh - cLow);
                level += offset;
            }
        }
        dev.channelLevel[i] = float(level + cal);
        dev.channelKind[i] = c.kind;
    }
}

// The model's carrier slots of one return sweep: centres, MHz, and amplitude factors.
struct ModelSlots {
    double centre[4], amplitude[4];
};
constexpr int kShownSlots[3] = {0, 1, 3};
constexpr double kHalfBand = 2.7;  // MHz

// The mean over every noise value of the floor's level before the 30 dB the sweep adds,
// 20 log10(r 3e-9 + 0.0002) for r = 0..32767: a column raised by the factor 10^((L - 30 - this) / 20)
// reads L on average, within about +-1.8 dB.
constexpr double kFloorMeanDb = -72.12777568470803;

// The factor that raises the floor to read about `dbmv`; never below 1, since nothing lowers the floor.
double raiseTo(double dbmv) {
    const double a = std::pow(10.0, (dbmv - 30 - kFloorMeanDb) / 20);
    return a > 1 ? a : 1.0;
}

// The return sweep over the plant's return path: the same two draws per column, in the same order,
// as the model's. A column takes the strongest raise over it: of the plant's carriers (or the
// model's slots where the plant keeps them) and of the noise band, which raises the noise trace
// too. The ingress carrier's column(s), those within half a column step of its frequency, then read
// the greater of their level and the ingress level, before the calibration. The plant's carriers,
// band and ingress find their columns by the frequency the marker's read-out gives a column
// (first + (last - first) i / (n - 1)), so that a marker on them reads the frequencies set; the
// model's slots keep the sweep's own lo + (hi - lo) i / n.
void plantReturnSweep(const ReturnPlant& p, const ModelSlots& m, int n, double lo, double hi, double cal,
                      const float* floorTrace) {
    double carrierFactor[kMaxPlantCarriers], carrierLo[kMaxPlantCarriers], carrierHi[kMaxPlantCarriers];
    const int carriers = p.carriersSet ? (p.carrierCount < kMaxPlantCarriers ? p.carrierCount : kMaxPlantCarriers) : 0;
    for (int k = 0; k < carriers; ++k) {
        const ReturnCarrier& c = p.carrier[k];
        carrierFactor[k] = raiseTo(c.levelDbmv);
        carrierLo[k] = c.centreMHz - c.widthMHz / 2;
        carrierHi[k] = c.centreMHz + c.widthMHz / 2;
    }
    const double bandFactor = p.noiseBandSet ? raiseTo(p.noiseDbmv) : 1.0;
    double liveAmplitude[kTraceCapacity], bandAmplitude[kTraceCapacity];
    int bandColumn[kTraceCapacity], bandCount = 0;
    for (int i = 0; i < n; ++i) {
        const int r1 = nextNoise();
        const double x = std::fabs(r1 * 3e-9 + 0.0002);
        const double f = lo + i * (hi - lo) / n;
        const double shown = n < 2 ? lo : lo + (hi - lo) * i / (n - 1);  // the read-out's frequency
        double live = x;
        if (!p.carriersSet) {
            for (int k : kShownSlots)
                if (m.centre[k] - kHalfBand < f && f < m.centre[k] + kHalfBand) live *= m.amplitude[k];
        } else {
            double g = 1.0;
            for (int k = 0; k < carriers; ++k)
                if (carrierLo[k] < shown && shown < carrierHi[k] && carrierFactor[k] > g) g = carrierFactor[k];
            live = x * g;
        }
        const bool inBand = p.noiseBandSet && p.noiseFromMHz <= shown && shown <= p.noiseToMHz;
        if (inBand && x * bandFactor > live) live = x * bandFactor;
        liveAmplitude[i] = std::fabs(live);
        const int r2 = nextNoise();
        dev.noiseTrace[i] = floorTrace[r2];
        bandColumn[bandCount] = i;
        bandAmplitude[bandCount] = std::fabs(r2 * 3e-9 + 0.0002) * bandFactor;
        bandCount += inBand;
    }
    ampToDbFloats(n, liveAmplitude, 30.0, cal, 0.0, dev.liveTrace);  // (dB + 30) + cal
    float bandLevel[kTraceCapacity];
    ampToDbFloats(bandCount, bandAmplitude, 30.0, cal, 0.0, bandLevel);
    for (int k = 0; k < bandCount; ++k) dev.noiseTrace[bandColumn[k]] = bandLevel[k];
    if (!p.ingressSet || n == 0) return;
    const double halfStep = n < 2 ? 0.0 : (hi - lo) / (n - 1) / 2;
    for (int i = 0; i < n; ++i) {
        const double shown = n < 2 ? lo : lo + (hi - lo) * i / (n - 1);
        if (std::fabs(shown - p.ingressMHz) > halfStep) continue;
        const double level = ampToDb(liveAmplitude[i]) + 30;
        dev.liveTrace[i] = float((level > p.ingressDbmv ? level : p.ingressDbmv) + cal);
    }
}

}  // namespace

void generateChannelLevels() {
    const double cal = dev.settings.fwdSaLevelCal * 0.1;
    const ForwardPlant& p = plant().forward;
    if (p.tiltDb != 0 || p.changeCount > 0) {
        plantChannelLevels(p, cal);
        return;
    }
    // Every entry, also those beyond the plan's channel count.
    for (int i = 0; i < kMaxChannels; ++i) {
        const ChannelSweep c = channelSweep(nextNoise(), dev.channelCentreMHz[i]);
        dev.channelLevel[i] = float(c.level + cal);
        dev.channelKind[i] = c.kind;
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
    ModelSlots m;
    for (int k = 0; k < 4; ++k) {
        m.centre[k] = 30.0 + 6.4 * k;  // MHz
        m.amplitude[k] = nextNoise() * 0.005;
    }
    m.amplitude[1] *= 1.5;

    const double cal = dev.settings.rtnSaLevelCal * 0.1;
    const float* const floorTrace = noiseFloorTraceFor(cal);
    const ReturnPlant& p = plant().returnPath;
    if (p.carriersSet || p.ingressSet || p.noiseBandSet) {
        plantReturnSweep(p, m, n, lo, hi, cal, floorTrace);
        return;
    }
    // The columns a carrier raises take their logarithms together after the sweep.
    int raisedColumn[kTraceCapacity], raisedCount = 0;
    double raisedAmplitude[kTraceCapacity];
    for (int i = 0; i < n; ++i) {
        const int r1 = nextNoise();
        double x = std::fabs(r1 * 3e-9 + 0.0002);
        bool raised = false;
        const double f = lo + i * (hi - lo) / n;
        for (int k : kShownSlots)
            if (m.centre[k] - kHalfBand < f && f < m.centre[k] + kHalfBand) {
                x *= m.amplitude[k];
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
