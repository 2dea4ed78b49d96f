// A trainer's plant on the instrument's own screens: each generator reads it, the read-outs show
// what it sets (distances, delays, levels, frequencies), and whatever it sets the noise draws are
// the model's, in the same order. The expected values come from the read-outs and from model
// sweeps of the same noise state, never from the generators' formulas.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "instrument_fixture.h"
#include "lcd/numbers.h"
#include "lcd/text.h"
#include "modes/cpd_radar.h"
#include "modes/leakage.h"
#include "modes/rtn_analyzer.h"
#include "modes/tdr.h"
#include "sim/cpd_gen.h"
#include "sim/leakage_gen.h"
#include "sim/noise.h"
#include "sim/plant.h"
#include "sim/spectrum_gen.h"
#include "sim/tdr_gen.h"

namespace {

// The instrument on, its plant the model again at the end of every test.
class PlantTest : public InstrumentTest {
protected:
    void SetUp() override {
        InstrumentTest::SetUp();
        powerOn();
    }
    void TearDown() override {
        resetPlant();
        InstrumentTest::TearDown();
    }
    static void keys(std::initializer_list<KeyCode> ks) {
        for (KeyCode k : ks) dispatchKey(k);
    }
    // The Modes list's rows, entered as a user does.
    static void enterTdr() {
        keys({KeyDown, KeyEnter, KeyLeft, KeyEnter});  // " NTC TDR", then Probe in the chooser
        ASSERT_EQ(dev.tdrView, TdrView::Trace);
        ASSERT_EQ(dev.tdrDevice, TdrDevice::Probe);
    }
    static void enterLeakage() {
        dev.cursor = 4;
        keys({KeyEnter, KeyEnter});  // the set-up page, then measuring on F1
        ASSERT_EQ(dev.leakageView, LeakageView::Measurement);
    }
    static void enterActiveCpd() {
        dev.cursor = 1;
        keys({KeyEnter, KeyLeft, KeyEnter, KeyEnter});  // Active, the attention question, YES
        ASSERT_EQ(dev.cpdView, CpdView::Active);
    }
    static void enterPassiveCpd() {
        dev.cursor = 1;
        keys({KeyEnter, KeyEnter});
        ASSERT_EQ(dev.cpdView, CpdView::Passive);
    }
    static void enterReturnAnalyzer() {
        dev.cursor = 3;
        keys({KeyEnter, KeyEnter});
        ASSERT_EQ(dev.saView, 2);
    }
    static void enterChannelLevels() {
        keys({KeyDown, KeyDown, KeyEnter, KeyLeft, KeyEnter});
        ASSERT_EQ(dev.saView, 1);
    }
    // One measurement tick: the generator of the screen, then its refresh.
    static void sweep() { onTimer(dev.slowRefresh == 1 ? measureTickSlow : measureTickFast); }
    static double number(const char* text) { return std::strtod(text, nullptr); }
};

// ---- the noise draws ----

Plant everythingSet() {
    Plant p;
    p.tdr.reflectionsSet = true;
    p.tdr.reflectionCount = 2;
    p.tdr.reflectionAt[0] = {100, false};
    p.tdr.reflectionDb[0] = -6;
    p.tdr.reflectionAt[1] = {900, true};
    p.tdr.reflectionDb[1] = -30;
    p.tdr.noiseFloorSet = true;
    p.tdr.noiseFloorDb = -50;
    p.leakage.levelSet = true;
    p.leakage.levelDbmvPerM = -12;
    p.leakage.foundOn = LeakFrequency::F1;
    p.leakage.onSweeps = 1;
    p.leakage.offSweeps = 1;
    p.cpd.delaySet = true;
    p.cpd.delayUs = 0.3;
    p.cpd.levelSet = true;
    p.cpd.levelDb = -8;
    p.returnPath.carriersSet = true;
    p.returnPath.carrierCount = 1;
    p.returnPath.carrier[0] = {20, 25, 4};
    p.returnPath.ingressSet = true;
    p.returnPath.ingressMHz = 11;
    p.returnPath.ingressDbmv = 30;
    p.returnPath.noiseBandSet = true;
    p.returnPath.noiseFromMHz = 40;
    p.returnPath.noiseToMHz = 50;
    p.returnPath.noiseDbmv = -10;
    p.forward.tiltDb = 8;
    p.forward.changeCount = 1;
    p.forward.change[0] = {121, -10, false};
    return p;
}

// Every generator, with a plant that sets every part: the noise state after its sweep is the
// model's, the sweep itself is not; and back on the model (resetPlant) the sweep is the model's bit
// for bit, so no shape kept from the plant outlives it.
TEST_F(PlantTest, EveryGeneratorDrawsTheModelsNoiseWhateverThePlant) {
    struct Case {
        const char* name;
        std::function<void()> screen;
        std::function<void()> generate;
        int columns;
        const float* trace;
    };
    const Case cases[] = {
        {"TDR", [] { dev.shortSpan = 0, dev.tdrDevice = TdrDevice::Probe; }, generateTdrTrace, 180, dev.liveTrace},
        {"leakage", [] { dev.leakageUseF2 = LeakageFrequency::F1; }, generateLeakageTrace, 180, dev.liveTrace},
        {"active CPD", [] { dev.cpdView = CpdView::Active, dev.shortSpan = 1, dev.slowRefresh = 0; }, generateCpdTrace,
         180, dev.liveTrace},
        {"passive CPD zoom",
         [] { dev.cpdView = CpdView::Passive, dev.slowRefresh = 1, dev.cpdNoiseSuppression = NoiseSuppression::Std; },
         generateCpdTrace, 180, dev.liveTrace},
        {"return live", [] { dev.mode = Mode::SpectrumAnalyzer; }, generateReturnSpectrum, 192, dev.liveTrace},
        {"return noise", [] { dev.mode = Mode::SpectrumAnalyzer; }, generateReturnSpectrum, 192, dev.noiseTrace},
        {"forward", [] {}, generateChannelLevels, kMaxChannels, dev.channelLevel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = [&](const Plant& p) {
            setPlant(p);
            c.screen();
            dev.traceLength = c.columns;
            dev.measurementHold = 0;
            setNoiseState(12345);
            c.generate();
            return std::make_pair(noise_detail::state, std::vector<float>(c.trace, c.trace + c.columns));
        };
        const auto model = run(Plant{});
        const auto planted = run(everythingSet());
        EXPECT_EQ(planted.first, model.first) << "the same draws";
        EXPECT_NE(planted.second, model.second) << "the plant shows";
        resetPlant();
        const auto again = run(Plant{});
        EXPECT_EQ(again.second, model.second) << "the model again, bit for bit";
        EXPECT_TRUE(plantIsModel());
    }
}

// ---- TDR ----

// The distance the marker's read-out shows at column p, and its unit.
double tdrReadoutAt(int p, std::string* unit = nullptr) {
    const uint8_t kept = dev.markerPos;
    dev.markerPos = uint8_t(p);
    TdrReadout r;
    formatTdrReadout(r);
    dev.markerPos = kept;
    char* end = nullptr;
    const double d = std::strtod(r.distance, &end);
    if (unit) *unit = std::string(end, 2);
    return d;
}

// The column whose read-out is nearest `d`.
int tdrColumnReading(double d) {
    int best = 0;
    for (int p = 1; p < dev.traceLength; ++p)
        if (std::fabs(tdrReadoutAt(p) - d) < std::fabs(tdrReadoutAt(best) - d)) best = p;
    return best;
}

// A reflection planted at 230 m (or as many feet) on RG 6: after the sweep the reflection search
// finds it, as the first entry after the launch pulse, at the column whose distance read-out is
// nearest the distance, and the Max marker there reads it. The level is its size within 1 dB: the
// column lies within half a column of the reflection's time, where the pulse is up to 0.65 dB
// lower and the loss added back differs by half a column's (0.15 dB), and the noise floor, planted
// 60 dB below, adds at most 0.3 dB.
TEST_F(PlantTest, TdrReflectionSitsWhereTheMarkerReadsItsDistance) {
    struct Case {
        const char* name;
        double distance;
        bool plantInFeet;
        uint8_t unit;  // the instrument's distance unit: 0 m, 1 ft
        uint8_t vop;
        double size;
        double shown;  // what the read-out reads, in the instrument's unit
    };
    const Case cases[] = {
        {"230 m at VOP 87", 230, false, 0, 87, -10, 230},
        {"230 m at VOP 66", 230, false, 0, 66, -20, 230},
        {"754.6 ft at VOP 87", 754.6, true, 1, 87, -10, 754.6},
        {"754.6 ft at VOP 66", 754.6, true, 1, 66, -4, 754.6},
        {"230 m shown in feet", 230, false, 1, 87, -10, 230 / 0.3048},
    };
    enterTdr();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dev.settings.vopPercent = c.vop;
        dev.settings.distanceUnit = c.unit;
        dev.settings.cableType = 0;  // RG 6
        Plant p;
        p.tdr.reflectionsSet = true;
        p.tdr.reflectionCount = 1;
        p.tdr.reflectionAt[0] = {c.distance, c.plantInFeet};
        p.tdr.reflectionDb[0] = c.size;
        p.tdr.noiseFloorSet = true;
        p.tdr.noiseFloorDb = -70;
        setPlant(p);
        dev.tdrSeekFirstPeak = 1;  // as after the Marker pop-up: the marker seeks the first reflection
        sweep();

        const int expected = tdrColumnReading(c.shown);
        std::string unit;
        const double halfColumn = std::fabs(tdrReadoutAt(1) - tdrReadoutAt(0)) / 2;
        EXPECT_NEAR(tdrReadoutAt(expected, &unit), c.shown, halfColumn + 0.05);
        EXPECT_EQ(unit, c.unit == 1 ? "ft" : "m ");
        ASSERT_GE(dev.tdrPeakCount, 2);
        EXPECT_EQ(dev.tdrPeakIndex[0], 0) << "the launch pulse";
        EXPECT_EQ(dev.tdrPeakIndex[1], expected);
        EXPECT_NEAR(dev.tdrPeakLevel[1], c.size, 1.0);
        EXPECT_EQ(dev.markerPos, expected) << "the Max marker on the reflection";
        TdrReadout r;
        formatTdrReadout(r);
        EXPECT_NEAR(number(r.distance), c.shown, halfColumn + 0.05) << r.distance;
        EXPECT_NEAR(number(r.level), c.size, 1.0) << r.level;
    }
}

// The same plant read at another VOP or on another cable without a new plant: the reflection moves
// to the column reading its distance at the new VOP and keeps its size on the new cable's loss.
TEST_F(PlantTest, TdrReflectionFollowsTheVopAndCableSet) {
    enterTdr();
    dev.settings.distanceUnit = 0;
    Plant p;
    p.tdr.reflectionsSet = true;
    p.tdr.reflectionCount = 1;
    p.tdr.reflectionAt[0] = {230, false};
    p.tdr.reflectionDb[0] = -10;
    p.tdr.noiseFloorSet = true;
    p.tdr.noiseFloorDb = -70;
    setPlant(p);
    struct Case {
        uint8_t vop, cable;
    };
    for (const Case c : {Case{87, 0}, Case{66, 0}, Case{66, 3}, Case{95, 1}}) {
        SCOPED_TRACE(int(c.vop) * 100 + c.cable);
        dev.settings.vopPercent = c.vop;
        dev.settings.cableType = c.cable;
        sweep();
        const int expected = tdrColumnReading(230);
        bool found = false;
        for (int k = 1; k < dev.tdrPeakCount; ++k)
            if (dev.tdrPeakIndex[k] == expected) {
                found = true;
                EXPECT_NEAR(dev.tdrPeakLevel[k], -10, 1.0);
            }
        EXPECT_TRUE(found) << "no reflection at column " << expected;
    }
}

// A cable with no reflection and the noise floor set: after the launch pulse every column, less the
// loss the trace adds back (10 dB per 100 m of RG 6 at the column's distance read-out), lies in the
// floor's band, from its lower edge to the 5.2 dB the noise spans above it; the model's
// reflections stand above theirs.
TEST_F(PlantTest, TdrCleanCableShowsOnlyItsNoiseFloor) {
    struct Case {
        bool clean;
        double floorDb;
    };
    enterTdr();
    dev.settings.vopPercent = 87;
    dev.settings.distanceUnit = 0;
    dev.settings.cableType = 0;
    for (const Case c : {Case{true, -50}, Case{true, -20}, Case{false, -60}}) {
        SCOPED_TRACE(c.floorDb);
        Plant p;
        p.tdr.reflectionsSet = c.clean;
        p.tdr.noiseFloorSet = true;
        p.tdr.noiseFloorDb = c.floorDb;
        setPlant(p);
        sweep();
        double lowest = 1e9, highest = -1e9;
        for (int i = 20; i < 180; ++i) {
            const double floorLevel = dev.liveTrace[i] - 0.1 * tdrReadoutAt(i);
            lowest = std::min(lowest, floorLevel);
            highest = std::max(highest, floorLevel);
        }
        EXPECT_GE(lowest, c.floorDb - 0.05);
        EXPECT_LE(lowest, c.floorDb + 0.5);
        if (c.clean)
            EXPECT_LE(highest, c.floorDb + 5.25);
        else
            EXPECT_GT(highest, c.floorDb + 20) << "the model's reflections";
    }
}

// ---- leakage ----

// The LCG one step back: state * a + c, undone with a's inverse mod 2^32.
uint32_t stepBack(uint32_t s, int steps) {
    uint32_t inv = 214013u;  // Newton's iteration for the inverse of an odd number
    for (int k = 0; k < 5; ++k) inv *= 2u - 214013u * inv;
    for (int k = 0; k < steps; ++k) s = (s - 2531011u) * inv;
    return s;
}

// A noise state from which the draws for column 90 of a 180-column leakage sweep (the 181st and
// 182nd) are 0 (no height jitter) and at least 30000 (the floor noise up). A draw is the upper bits
// of the state it steps to, so the 181st comes from the state 181 steps on.
uint32_t stateForColumn90WithoutJitter() {
    for (uint32_t low = 0;; ++low) {
        const uint32_t s = low & 0xFFFFu;  // (s >> 16) & 0x7FFF is 0
        const uint32_t next = s * 214013u + 2531011u;
        if (int((next >> 16) & 0x7FFF) >= 30000) return stepBack(s, 181);
    }
}

// The text the marker read-out shows for a level in uV/m, as the screen formats it.
std::string microvoltsText(long long uv) {
    char text[32];
    formatInt(text, sizeof text, uv, kLeakageLevelUnit);
    return text;
}

// A leak of -40 dBmV/m reads -40 at its peak, column 90, with the height jitter at 0, so 10 uV/m on
// the marker; with any jitter between -40 and -41.3 (the model's 3.3 %). "none" leaves only the
// side lines, the marker on one of them; a leak found on one antenna frequency shows only there.
TEST_F(PlantTest, LeakageLevelNoneAndFrequency) {
    struct Case {
        const char* name;
        bool none;
        double level;
        LeakFrequency foundOn;
        uint8_t useF2;
        bool shows;
    };
    const Case cases[] = {
        {"-40 on both", false, -40, LeakFrequency::Both, LeakageFrequency::F1, true},
        {"-40 on both, F2", false, -40, LeakFrequency::Both, LeakageFrequency::F2, true},
        {"-45 on F1, F1", false, -45, LeakFrequency::F1, LeakageFrequency::F1, true},
        {"-45 on F1, F2", false, -45, LeakFrequency::F1, LeakageFrequency::F2, false},
        {"-10 on F2, F2", false, -10, LeakFrequency::F2, LeakageFrequency::F2, true},
        {"-10 on F2, F1", false, -10, LeakFrequency::F2, LeakageFrequency::F1, false},
        {"none", true, 0, LeakFrequency::Both, LeakageFrequency::F1, false},
    };
    enterLeakage();
    dev.settings.leakageLevelCal = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plant p;
        p.leakage.levelSet = true;
        p.leakage.none = c.none;
        p.leakage.levelDbmvPerM = c.level;
        p.leakage.foundOn = c.foundOn;
        setPlant(p);
        if (dev.leakageUseF2 != c.useF2) dispatchKey(KeyF2);  // the chart's F1/F2 key
        ASSERT_EQ(dev.leakageUseF2, c.useF2);
        for (int round = 0; round < 3; ++round) {
            if (round == 0) setNoiseState(stateForColumn90WithoutJitter());
            sweep();
            const float peak = dev.liveTrace[90];
            if (c.shows) {
                EXPECT_EQ(dev.markerPos, 90);
                // The floor noise adds up to 3.3e-5 either way (from 2.7e-5 up in round 0).
                const double top = std::pow(10.0, c.level / 20);
                if (round == 0) {
                    EXPECT_GE(peak, 20 * std::log10(top + 2.7e-5) - 0.002) << "no jitter, the floor noise up";
                    EXPECT_LE(peak, 20 * std::log10(top + 3.3e-5) + 0.002);
                } else {
                    const double jittered = std::pow(10.0, c.level * 1.0328 / 20);
                    EXPECT_LE(peak, 20 * std::log10(top + 3.3e-5) + 0.002);
                    EXPECT_GE(peak, 20 * std::log10(jittered - 3.3e-5) - 0.002);
                }
            } else {
                EXPECT_TRUE(dev.markerPos == 19 || dev.markerPos == 161) << int(dev.markerPos);
                EXPECT_NEAR(dev.liveTrace[dev.markerPos], -51.5, 1.5)
                    << "a side line, off its peak by a third of a column";
                EXPECT_NEAR(peak, -80, 3.6) << "the floor at the centre";
            }
        }
    }
    // The read-out of the -40 dBmV/m leak with no jitter: 10 uV/m, as drawn.
    Plant p;
    p.leakage.levelSet = true;
    p.leakage.levelDbmvPerM = -40;
    setPlant(p);
    setNoiseState(stateForColumn90WithoutJitter());
    sweep();
    ASSERT_EQ(dev.markerPos, 90);
    EXPECT_EQ(leakageMicrovoltsPerMetre(dev.liveTrace[90]), 10);
    const auto shown = frame();
    dev.textBoxWidth = 0;
    lcdDrawText(152, 141, TF_RIGHT | TF_WHITE_BOX, microvoltsText(10).c_str());
    EXPECT_TRUE(frame() == shown) << "the marker read-out says 10";
}

// An intermittent leak counts the detector's sweeps from the program's first: on for onSweeps, off
// for offSweeps, over and over, whenever the plant is set.
TEST_F(PlantTest, LeakageIntermittentByTheSweep) {
    struct Case {
        int on, off, sweepsBefore;
        const char* pattern;  // of the sweeps that follow, '+' with the leak
    };
    const Case cases[] = {
        {2, 3, 0, "++---++---++"},
        {1, 1, 0, "+-+-+-+-"},
        {3, 1, 2, "+-+++-+++"},  // two model sweeps first: the count goes on from them, at the third
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        resetInstrument();
        powerOn();
        enterLeakage();
        for (int k = 0; k < c.sweepsBefore; ++k) sweep();
        EXPECT_EQ(leakageSweepsDone(), c.sweepsBefore);
        Plant p;
        p.leakage.onSweeps = c.on;
        p.leakage.offSweeps = c.off;
        setPlant(p);
        std::string seen;
        for (size_t k = 0; c.pattern[k]; ++k) {
            sweep();
            seen += dev.liveTrace[90] > -40 ? '+' : '-';  // the model's leak reads about -30
        }
        EXPECT_EQ(seen, c.pattern);
        resetPlant();
    }
}

// ---- CPD ----

// An echo at a planted delay (or the delay of a distance at the VOP) is where the Max marker goes
// and reads that delay with the delay calibrations at 0, at its level: within 0.3 dB of the noise
// term (at most 0.001) where the delay falls on a column, as every case but the distance's does.
TEST_F(PlantTest, CpdEchoIsWhereTheMarkerReadsItsDelay) {
    struct Case {
        const char* name;
        bool passive;
        uint8_t shortSpan, delayScale, zoom;
        double delay;     // us, 0 for the distance
        double distance;  // m, with the delay 0
        double level;
        double stepUs;  // the chart's column
    };
    const Case cases[] = {
        {"active, 5 us", false, 0, 0, 0, 3.0, 0, -30, 5.0 / 180},
        {"active, 1 us", false, 1, 0, 0, 0.35, 0, -12, 1.0 / 180},
        {"active, 5 us, 250 m", false, 0, 0, 0, 0, 250, -20, 5.0 / 180},
        {"passive, 5 us", true, 0, 0, 0, 4.0, 0, -25, 5.0 / 180},
        {"passive, 25 us", true, 0, 1, 0, 15.0, 0, -28, 25.0 / 180},
        {"passive zoom", true, 0, 0, 1, 12.3, 0, -20, 4.0 / 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetInstrument();
        powerOn();
        dev.settings.vopPercent = 87;
        dev.settings.distanceUnit = 0;
        dev.settings.activeCpdDelayCal = 0;
        dev.settings.passiveCpdDelayCal = 0;
        dev.settings.passiveCpdDelayScale = c.delayScale;
        Plant p;
        p.cpd.delaySet = true;
        p.cpd.atDistance = c.delay == 0;
        p.cpd.delayUs = c.delay;
        p.cpd.distance = {c.distance, false};
        p.cpd.levelSet = true;
        p.cpd.levelDb = c.level;
        setPlant(p);
        if (c.passive) {
            enterPassiveCpd();
            if (c.zoom) dispatchKey(KeyF3);
            ASSERT_EQ(dev.slowRefresh, c.zoom);
        } else {
            enterActiveCpd();
            if (c.shortSpan) dispatchKey(KeyF3);
            ASSERT_EQ(dev.shortSpan, c.shortSpan);
        }
        sweep();
        sweep();  // the zoom window centres on the echo from its first sweep
        const double delay = c.passive ? passiveCpdMarkerDelayUs() : activeCpdMarkerDelayUs();
        CpdReadout r;
        formatCpdReadout(delay, r);
        if (c.delay > 0) {
            EXPECT_NEAR(delay, c.delay, 1e-9);
            EXPECT_NEAR(dev.liveTrace[dev.markerPos], c.level, 0.3);
        } else {
            EXPECT_NEAR(number(r.distance), c.distance, 87 * c.stepUs * 1.499 / 2 + 0.05) << r.distance;
            EXPECT_NEAR(dev.liveTrace[dev.markerPos], c.level, 1.3);
        }
        if (c.zoom) {
            EXPECT_EQ(dev.cpdZoomCentre, c.delay);
            EXPECT_EQ(dev.markerPos, 90);
        }
        // No echo at all: nothing above the noise term's -60 dB.
        Plant none;
        none.cpd.none = true;
        setPlant(none);
        dev.measurementHold = 0;
        sweep();
        EXPECT_LT(*std::max_element(dev.liveTrace, dev.liveTrace + dev.traceLength), -59.5f);
        resetPlant();
    }
}

// ---- return path ----

// Columns of the return spectrum by the frequency the marker read-out gives them.
std::vector<int> returnColumns(double fromMHz, double toMHz) {
    std::vector<int> columns;
    const double lo = rtnFirstMHz(), hi = rtnLastMHz();
    for (int i = 0; i < dev.traceLength; ++i) {
        const double f = lo + (hi - lo) * i / (dev.traceLength - 1);
        if (fromMHz <= f && f <= toMHz) columns.push_back(i);
    }
    return columns;
}

double meanOf(const float* trace, const std::vector<int>& columns) {
    double sum = 0;
    for (int i : columns) sum += trace[i];
    return columns.empty() ? NAN : sum / double(columns.size());
}

// Steady carriers read their levels (every column within 2 dB, the mean of ten sweeps within 0.4) and the
// model's random ones are gone; the ingress column reads its level exactly, plus the calibration;
// the noise band raises both traces inside it and neither outside.
TEST_F(PlantTest, ReturnCarriersIngressAndNoiseBand) {
    enterReturnAnalyzer();
    dev.settings.rtnSaLevelCal = 15;  // +1.5 dB
    const double cal = 1.5;
    Plant p;
    ReturnPlant& r = p.returnPath;
    r.carriersSet = true;
    r.carrierCount = 2;
    r.carrier[0] = {20, 10, 4};
    r.carrier[1] = {45, -20, 6};
    r.ingressSet = true;
    r.ingressMHz = 30;  // where the model had a carrier
    r.ingressDbmv = 12.5;
    r.noiseBandSet = true;
    r.noiseFromMHz = 52;
    r.noiseToMHz = 62;
    r.noiseDbmv = -25;
    setPlant(p);
    ASSERT_LT(rtnFirstMHz(), 18);
    ASSERT_GT(rtnLastMHz(), 62);
    const double step = double(rtnLastMHz() - rtnFirstMHz()) / (dev.traceLength - 1);
    const std::vector<int> ingress = returnColumns(30 - step / 2, 30 + step / 2);
    ASSERT_FALSE(ingress.empty());
    struct Block {
        const char* name;
        std::vector<int> columns;
        const float* trace;
        double level;
    };
    const Block blocks[] = {
        {"carrier at 20 MHz", returnColumns(18.3, 21.7), dev.liveTrace, 10 + cal},
        {"carrier at 45 MHz", returnColumns(42.3, 47.7), dev.liveTrace, -20 + cal},
        {"noise band, live", returnColumns(52.3, 61.7), dev.liveTrace, -25 + cal},
        {"noise band, noise trace", returnColumns(52.3, 61.7), dev.noiseTrace, -25 + cal},
        {"no model carrier at 36.4 MHz", returnColumns(35, 38), dev.liveTrace, -42.13 + cal},
        {"the noise trace under a carrier", returnColumns(18.3, 21.7), dev.noiseTrace, -42.13 + cal},
    };
    std::vector<double> sums(std::size(blocks), 0.0);
    constexpr int kSweeps = 10;
    for (int round = 0; round < kSweeps; ++round) {
        onTimer(spectrumTick);
        for (size_t k = 0; k < std::size(blocks); ++k) {
            const Block& b = blocks[k];
            SCOPED_TRACE(b.name);
            ASSERT_GE(b.columns.size(), 8u);
            sums[k] += meanOf(b.trace, b.columns);
            for (int i : b.columns) EXPECT_NEAR(b.trace[i], b.level, 2.0) << i;
        }
        for (int i : ingress) EXPECT_EQ(dev.liveTrace[i], float(12.5 + cal)) << i;
        for (int i : returnColumns(30 - 4 * step, 30 + 4 * step))
            if (std::find(ingress.begin(), ingress.end(), i) == ingress.end()) {
                EXPECT_LT(dev.liveTrace[i], -35) << i;
            }
    }
    for (size_t k = 0; k < std::size(blocks); ++k)
        EXPECT_NEAR(sums[k] / kSweeps, blocks[k].level, 0.4) << blocks[k].name;
    // An ingress below the floor: its column reads the floor.
    r.ingressDbmv = -60;
    setPlant(p);
    onTimer(spectrumTick);
    for (int i : ingress) EXPECT_GT(dev.liveTrace[i], -44.1 + cal);
}

// ---- forward ----

// Tilt, offsets and missing channels against a model sweep of the same noise state: the plan's
// channels gain tilt (c - lowest) / (highest - lowest) plus their offset, a missing one reads noise
// 40 dB below the draw's base (as above 860 MHz), a channel with noise alone keeps its level, and
// the entries beyond the plan are the model's.
TEST_F(PlantTest, ForwardTiltOffsetAndMissing) {
    enterChannelLevels();
    const int count = dev.channelCount;
    ASSERT_GT(count, 10);
    int lowest = 10000, highest = -10000;
    for (int i = 0; i < count; ++i) {
        lowest = std::min<int>(lowest, dev.channelCentreMHz[i]);
        highest = std::max<int>(highest, dev.channelCentreMHz[i]);
    }
    // A few plan channels of different kinds to change.
    const int offsetAt = 2, missingAt = count / 2, offsetAt2 = count - 5;
    struct Case {
        const char* name;
        double tilt;
        bool changes;
    };
    const Case cases[] = {{"tilt", 12, false}, {"negative tilt and changes", -7.5, true}, {"changes only", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetPlant();
        setNoiseState(777);
        sweep();
        const std::vector<float> modelLevel(dev.channelLevel, dev.channelLevel + kMaxChannels);
        const std::vector<uint8_t> modelKind(dev.channelKind, dev.channelKind + kMaxChannels);
        Plant p;
        p.forward.tiltDb = c.tilt;
        if (c.changes) {
            p.forward.changeCount = 3;
            p.forward.change[0] = {dev.channelCentreMHz[offsetAt], -15, false};
            p.forward.change[1] = {dev.channelCentreMHz[missingAt], 0, true};
            p.forward.change[2] = {dev.channelCentreMHz[offsetAt2], 6.5, false};
        }
        setPlant(p);
        setNoiseState(777);
        sweep();
        for (int i = 0; i < kMaxChannels; ++i) {
            SCOPED_TRACE(i);
            const int centre = dev.channelCentreMHz[i];
            if (i >= count || modelKind[i] == ChannelKind::Noise) {
                EXPECT_EQ(dev.channelLevel[i], modelLevel[i]);
                EXPECT_EQ(dev.channelKind[i], modelKind[i]);
                continue;
            }
            if (c.changes && i == missingAt) {
                EXPECT_EQ(dev.channelKind[i], ChannelKind::Noise);
                const double base = modelKind[i] == ChannelKind::Analog ? 6 : 0;
                EXPECT_NEAR(dev.channelLevel[i], modelLevel[i] - base - 40, 1e-5);
                continue;
            }
            double expected = modelLevel[i] + c.tilt * (centre - lowest) / (highest - lowest);
            if (c.changes && i == offsetAt) expected -= 15;
            if (c.changes && i == offsetAt2) expected += 6.5;
            EXPECT_EQ(dev.channelKind[i], modelKind[i]);
            EXPECT_NEAR(dev.channelLevel[i], expected, 1e-5);
        }
    }
}

}  // namespace
