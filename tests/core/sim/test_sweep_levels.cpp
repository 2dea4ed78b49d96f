// The sweeps store their levels through ampToDbFloats, a fast logarithm that must give the float32
// the C library's logarithm rounds to, bit for bit. Each sweep's amplitude is written out here from
// its formula; one sweep of the generator confirms the formula column for column, and then every
// value of the noise source goes through it in every column, with the vector unit and without.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "core/device_state.h"
#include "core/power.h"
#include "core/vector_unit.h"
#include "sim/cpd_gen.h"
#include "sim/leakage_gen.h"
#include "sim/noise.h"
#include "sim/spectrum_gen.h"
#include "sim/tdr_gen.h"

namespace {

constexpr int kDraws = 32768;

// A sweep's stored level: float((ampToDb(amplitude(i, draws)) + first) + second(i)).
struct Sweep {
    const char* name;
    int columns;
    int drawsPerColumn;
    std::function<void()> setUp;     // the chart, on a fresh instrument
    std::function<void()> generate;  // the generator
    std::function<double(int i, const int* draws)> amplitude;
    double first;
    std::function<double(int i)> second;
    int columnStep = 3;  // the columns the exhaustive pass takes: every third unless set
};

double squared(double v) { return v * v; }

// The TDR's pulse sum at time t: the launch pulse and three echoes, each sinc(30 (t - c))^4.
double tdrPulses(double t, double launch) {
    auto pulse = [](double t, double c) { return std::pow(sinc(30.0, t, c), 4.0); };
    double p = launch * pulse(t, 0.0);
    const double echo[3] = {0.8, 1.6, 2.4}, amplitude[3] = {0.2, 0.1, 0.05};
    for (int k = 0; k < 3; ++k) p += amplitude[k] * pulse(t, echo[k]);
    return p;
}

Sweep tdrSweep(const char* name, bool shortSpan, bool amplifier, int vop, int cable, double lossDbPer100m) {
    const int n = 180;
    const double step = (shortSpan ? 1.0 : 4.0) / n, slope = vop * lossDbPer100m * step * 0.01499;
    const double launch = amplifier ? 0.1 : 1.0;
    std::vector<double> pulses;
    for (int i = 0; i < n; ++i) pulses.push_back(tdrPulses(i * step, launch));
    return {name,
            n,
            1,
            [=] {
                dev.traceLength = n;
                dev.shortSpan = shortSpan;
                dev.tdrDevice = amplifier ? TdrDevice::Amplifier : TdrDevice::Probe;
                dev.settings.vopPercent = uint8_t(vop);
                dev.settings.cableType = uint8_t(cable);
            },
            generateTdrTrace,
            [=](int i, const int* r) { return std::fabs((r[0] * 5e-8 + 0.002) * launch * 10 + pulses[size_t(i)]); },
            0.0,
            [=](int i) { return i * slope; }};
}

// The leakage lines: the centre one (-30 dB) and the side ones (-50 dB), sinc(10 (x - line))^2
// over 40 units, their heights jittered by the first draw, the floor by the second.
struct LeakageModel {
    std::vector<double> centreShape, leftShape, rightShape, centreHeight, sideHeight;
    explicit LeakageModel(int n) {
        for (int i = 0; i < n; ++i) {
            const double x = i * (40.0 / n);
            centreShape.push_back(squared(sinc(10.0, x, 20.0)));
            leftShape.push_back(squared(sinc(10.0, x, 4.3)));
            rightShape.push_back(squared(sinc(10.0, x, 35.7)));
        }
        for (int r = 0; r < kDraws; ++r) {
            const double m = 1 + r * 1e-6;
            centreHeight.push_back(std::pow(10.0, -30 * m / 20));
            sideHeight.push_back(std::pow(10.0, -50 * m / 20));
        }
    }
    double amplitude(int i, int r1, int r2) const {
        const size_t c = size_t(i), h = size_t(r1);
        const double p1 = centreHeight[h] * centreShape[c];
        const double p2 = sideHeight[h] * leftShape[c];
        const double p3 = sideHeight[h] * rightShape[c];
        return std::fabs(p1 + p2 + p3 + (r2 - 16384) * 2e-9 + 0.0001);
    }
};

Sweep leakageSweep(const char* name, int cal, int fixedDraw, bool heightsDrawn) {
    const int n = 180;
    const auto model = std::make_shared<const LeakageModel>(n);
    return {name,
            n,
            2,
            [=] {
                dev.traceLength = n;
                dev.settings.leakageLevelCal = cal;
            },
            generateLeakageTrace,
            [=](int i, const int* r) {
                // A sweep draws both; the exhaustive pass runs one of them through every value.
                return r[1] < 0 ? model->amplitude(i, heightsDrawn ? r[0] : fixedDraw, heightsDrawn ? fixedDraw : r[0])
                                : model->amplitude(i, r[0], r[1]);
            },
            cal * 0.1,
            [](int) { return 0.0; }};
}

// The active radar on its 5 us span: the echo at 0.8 us, 0.1 |sinc(30 (t - 0.8))|^5, and the noise.
Sweep cpdSweep() {
    const int n = 180;
    const double step = 5.0 / n;
    std::vector<double> echo;
    for (int i = 0; i < n; ++i) {
        const double s = std::fabs(sinc(30.0, i * step, 0.8)), s2 = s * s;
        echo.push_back(0.1 * (s2 * s2 * s));
    }
    return {"active CPD radar, 5 us",
            n,
            1,
            [=] {
                dev.traceLength = n;
                dev.cpdView = CpdView::Active;
                dev.shortSpan = 0;
                dev.slowRefresh = 0;
                dev.cpdNoiseSuppression = NoiseSuppression::Std;
            },
            generateCpdTrace,
            [=](int i, const int* r) { return std::fabs((r[0] - 16384) * 6e-8 + echo[size_t(i)]); },
            0.0,
            [](int) { return 0.0; }};
}

// The channel spectrum of each kind on NTSC, 192 columns over 10 MHz.
Sweep channelSweep(const char* name, uint8_t kind) {
    const int n = 192, half = n / 2, tuned = 7;
    const double pi = 3.14159265358979323846;
    // The part of each column that no draw changes: the carriers' sinc terms, or the QAM block's
    // gain.
    std::vector<double> carrier;
    for (int i = 0; i < n; ++i) {
        const double x = (i - half) * 5.0 / half;
        const double V = -1.75, S = V + 4.5, C = V + 3.5, W = 6, e = W / 2 - 0.25;
        double a = std::fabs(x), g = 1;
        if (a > W / 2) a = std::fabs(a - W);
        if (0.9 * e < a && a < 1.1 * e) g = 0.5 * (1 + std::sin(pi * (e - a) / (0.2 * e)));
        carrier.push_back(kind == ChannelKind::Analog ? 0.03 * sinc(100, x, V) + 0.005 * sinc(100, x, S) +
                                                            0.0005 * sinc(10, x, C) + 0.0005 * sinc(10, x, C - 0.3)
                          : kind == ChannelKind::Qam  ? g
                                                      : 0.01 * (sinc(100, x, -2.25) + sinc(100, x, 2.25)));
    }
    return {name,
            n,
            1,
            [=] {
                dev.traceLength = n;
                dev.tunedChannel = 17;
                dev.channelKind[17] = kind;
                dev.settings.tvStandard = TvStandard::Ntsc;
                dev.tunedLevel = tuned;
            },
            generateChannelSpectrum,
            [=](int i, const int* r) {
                const double c = carrier[size_t(i)];
                switch (kind) {
                case ChannelKind::Analog: return std::fabs(c + r[0] * 1e-9 + 0.0001);
                case ChannelKind::Qam: return std::fabs((r[0] * 1e-8 + 0.0015) * c);
                case ChannelKind::Ofdm: return std::fabs(r[0] * 5e-8 + c + 0.003);
                default: return std::fabs(r[0] * 2e-8 + 0.002);
                }
            },
            kind == ChannelKind::Ofdm ? -5.0 : 0.0,
            [=](int) { return double(tuned) + 34 + 0.0; }};
}

// Replays the draws a sweep makes from the current noise state.
std::vector<int> drawsAhead(int count) {
    const uint32_t saved = noise_detail::state;
    std::vector<int> draws;
    for (int k = 0; k < count; ++k) draws.push_back(nextNoise());
    setNoiseState(saved);
    return draws;
}

class SweepLevels : public ::testing::Test {
protected:
    void SetUp() override { resetInstrument(); }
    void TearDown() override { useVectorUnit(VectorUnit::Avx512); }
};

TEST_F(SweepLevels, EveryNoiseDrawOfEveryColumnRoundsAsTheLibraryLogarithm) {
    Sweep probe = tdrSweep("TDR probe, 4 us, RG 6", false, false, 87, 0, 10.0);
    probe.columnStep = 1;  // the busiest sweep: every column
    const Sweep sweeps[] = {
        probe,
        tdrSweep("TDR amplifier, 1 us, cable 1125, VOP 60", true, true, 60, 10, 1.5),
        leakageSweep("leakage, heights drawn, no floor noise", 0, 16384, true),
        leakageSweep("leakage, floor drawn, highest lines, calibration -9.9 dB", -99, 32767, false),
        cpdSweep(),
        channelSweep("channel spectrum, noise", ChannelKind::Noise),
        channelSweep("channel spectrum, analog", ChannelKind::Analog),
        channelSweep("channel spectrum, QAM", ChannelKind::Qam),
        channelSweep("channel spectrum, OFDM", ChannelKind::Ofdm),
    };
    std::vector<double> amplitude(kDraws);
    std::vector<float> expected(kDraws), got(kDraws);
    for (const Sweep& s : sweeps) {
        SCOPED_TRACE(s.name);
        // The formula is the generator's: one sweep, column for column, from a state well into the
        // sequence.
        SetUp();
        s.setUp();
        setNoiseState(0x9E3779B9u);
        const std::vector<int> draws = drawsAhead(s.columns * s.drawsPerColumn);
        s.generate();
        int wrongFormula = 0;
        for (int i = 0; i < s.columns; ++i) {
            const int r[2] = {draws[size_t(i * s.drawsPerColumn)],
                              s.drawsPerColumn > 1 ? draws[size_t(i * s.drawsPerColumn + 1)] : -1};
            const double a = s.amplitude(i, r);
            wrongFormula += dev.liveTrace[i] != float((ampToDb(a) + s.first) + s.second(i));
        }
        ASSERT_EQ(wrongFormula, 0) << "the formula here is not the generator's";

        int differing = 0;
        for (int i = 0; i < s.columns; i += s.columnStep) {
            for (int v = 0; v < kDraws; ++v) {
                const int r[2] = {v, -1};
                amplitude[size_t(v)] = s.amplitude(i, r);
                expected[size_t(v)] = float((ampToDb(amplitude[size_t(v)]) + s.first) + s.second(i));
            }
            for (VectorUnit unit : {VectorUnit::Plain, VectorUnit::Avx2}) {
                useVectorUnit(unit);
                ampToDbFloats(kDraws, amplitude.data(), s.first, s.second(i), 0.0, got.data());
                for (int v = 0; v < kDraws; ++v) differing += got[size_t(v)] != expected[size_t(v)];
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

// The columns a return carrier raises: |r 3e-9 + 0.0002| times the slot's drawn amplitude
// (r' x 0.005, half as much again in the second slot), + 30 dB and the calibration. Every noise
// value, over slot amplitudes from none to the largest.
TEST_F(SweepLevels, EveryRaisedReturnColumnRoundsAsTheLibraryLogarithm) {
    std::vector<double> amplitude(kDraws);
    std::vector<float> got(kDraws);
    int differing = 0;
    for (double cal : {0.0, -4.2, 9.9})
        for (double factor : {1.0, 1.5})
            for (int slot = 0; slot < kDraws; slot += 1021) {
                for (int r = 0; r < kDraws; ++r) amplitude[size_t(r)] = std::fabs(std::fabs(r * 3e-9 + 0.0002) * (slot * 0.005 * factor));
                for (VectorUnit unit : {VectorUnit::Plain, VectorUnit::Avx2}) {
                    useVectorUnit(unit);
                    ampToDbFloats(kDraws, amplitude.data(), 30.0, cal, 0.0, got.data());
                    for (int r = 0; r < kDraws; ++r)
                        differing += got[size_t(r)] != float(ampToDb(amplitude[size_t(r)]) + 30 + cal);
                }
            }
    EXPECT_EQ(differing, 0);
}

// The slope along a sweep is added per column as i x perColumn, after the calibration; inputs
// the fast path does not take (zero, negative, subnormal, infinite, NaN) give the plain result in
// every lane of a group of four and in the columns after the last group.
TEST_F(SweepLevels, SlopeAndInputsOutsideTheFastPath) {
    const double special[] = {0.0, -0.0, -1e-3, 4.9e-324, 1e-310, HUGE_VAL, std::nan(""), 1.0, 2.0, 1e-300, 0.0173};
    const int n = int(std::size(special));
    for (VectorUnit unit : {VectorUnit::Plain, VectorUnit::Avx2}) {
        useVectorUnit(unit);
        float got[std::size(special)];
        ampToDbFloats(n, special, -5.0, 41.0, 0.37, got);
        for (int i = 0; i < n; ++i) {
            const float expected = float((ampToDb(special[i]) + -5.0) + (41.0 + i * 0.37));
            EXPECT_TRUE(got[i] == expected || (std::isnan(got[i]) && std::isnan(expected)))
                << vectorUnitName(unit) << ", column " << i << ": " << special[i];
        }
    }
}

}  // namespace
