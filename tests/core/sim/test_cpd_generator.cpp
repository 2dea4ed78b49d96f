// The CPD radar's sweep. The levels below were worked out from the sweep's formulas by a separate
// short script (double precision, the noise sequence from state 1, results rounded to float32), not
// by running the code under test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/device_state.h"
#include "core/power.h"
#include "sim/cpd_gen.h"
#include "sim/noise.h"

namespace {

class CpdSweep : public ::testing::Test {
protected:
    void SetUp() override {
        resetInstrument();  // the noise sequence from state 1
        dev.traceLength = 180;
    }
    static void passive(uint8_t suppression, uint8_t scale = DelayScale::Us5) {
        dev.cpdView = CpdView::Passive;
        dev.cpdNoiseSuppression = suppression;
        dev.settings.passiveCpdDelayScale = scale;
    }
    static std::vector<float> sum() { return {dev.cpdSum, dev.cpdSum + 180}; }
    static std::vector<float> live() { return {dev.liveTrace, dev.liveTrace + 180}; }
    static int peakColumn() { return int(std::max_element(dev.liveTrace, dev.liveTrace + 180) - dev.liveTrace); }
};

TEST_F(CpdSweep, EchoColumnAndLevelOnEverySpan) {
    struct Column {
        int index;
        float level;  // dB
    };
    struct Case {
        const char* name;
        uint8_t view, shortSpan, delayScale, zoom;
        int peak;  // the echo's column
        Column columns[3];
    };
    const Case cases[] = {
        // 1 us: 0.8 us is column 144 exactly.
        {"active 1 us",
         CpdView::Active,
         1,
         0,
         0,
         144,
         {{143, -20.233314514160156f}, {144, -20.007503509521484f}, {145, -20.241209030151367f}}},
        // 5 us: 0.8 us falls between columns 28 and 29 (28.8); 29 is nearer.
        {"active 5 us",
         CpdView::Active,
         0,
         0,
         0,
         29,
         {{0, -60.170406341552734f}, {28, -23.24077606201172f}, {29, -20.18254280090332f}}},
        {"passive 5 us",
         CpdView::Passive,
         0,
         0,
         0,
         29,
         {{28, -23.24077606201172f}, {29, -20.18254280090332f}, {179, -66.26727294921875f}}},
        // 25 us: the echo is at column 5.76; column 6 catches the peak's flank.
        {"passive 25 us",
         CpdView::Passive,
         0,
         1,
         0,
         6,
         {{5, -88.04609680175781f}, {6, -27.556901931762695f}, {7, -61.99974060058594f}}},
        // The zoom window: 4 us with the echo in its middle column.
        {"passive zoom",
         CpdView::Passive,
         0,
         0,
         1,
         90,
         {{89, -23.191043853759766f}, {90, -19.997081756591797f}, {91, -23.145029067993164f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        dev.cpdView = c.view;
        dev.shortSpan = c.shortSpan;
        dev.settings.passiveCpdDelayScale = c.delayScale;
        dev.slowRefresh = c.zoom;
        dev.cpdNoiseSuppression = NoiseSuppression::Std;
        generateCpdTrace();
        EXPECT_EQ(peakColumn(), c.peak);
        for (const Column& k : c.columns) EXPECT_EQ(dev.liveTrace[k.index], k.level) << "column " << k.index;
        EXPECT_EQ(dev.measurementHold, 0);
        EXPECT_EQ(dev.cpdSweepCount, 0) << "Std counts nothing";
    }
}

TEST_F(CpdSweep, OneNoiseDrawPerColumnAndOnlyTheColumnsOfTheTrace) {
    dev.cpdView = CpdView::Active;
    std::fill(std::begin(dev.liveTrace), std::end(dev.liveTrace), 7.0f);
    setNoiseState(12345);
    generateCpdTrace();
    const uint32_t after = noise_detail::state;
    setNoiseState(12345);
    for (int i = 0; i < 180; ++i) nextNoise();
    EXPECT_EQ(after, noise_detail::state);
    EXPECT_EQ(dev.liveTrace[180], 7.0f);
    EXPECT_NE(dev.liveTrace[179], 7.0f);
}

TEST_F(CpdSweep, HighShowsTheMeanOfUpToSevenSweepsAndHoldsOnIt) {
    // The same noise stream under Std: cpdSum keeps each sweep's signed amplitudes.
    passive(NoiseSuppression::Std);
    std::vector<std::vector<float>> sweeps;
    for (int k = 0; k < 7; ++k) {
        generateCpdTrace();
        sweeps.push_back(sum());
    }
    const std::vector<float> stdLive = live();  // the seventh sweep as it came

    SetUp();
    passive(NoiseSuppression::High);
    std::vector<double> total(180, 0.0);
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(dev.measurementHold, 0);
        generateCpdTrace();
        EXPECT_EQ(dev.cpdSweepCount, k);
        for (int i = 0; i < 180; ++i) {
            total[i] += sweeps[k - 1][i];
            const double mean = std::fabs(total[i]) / k;
            // The sum is kept in float32: a few units in its last place of a sum near 0.001.
            ASSERT_NEAR(std::pow(10.0, dev.liveTrace[i] / 20.0), mean, 1e-9 + 1e-6 * mean) << "column " << i;
        }
    }
    EXPECT_EQ(dev.measurementHold, 1) << "held on the mean of seven";
    EXPECT_EQ(dev.cpdSweepCount, 7);
    const float worked[4][2] = {
        {0, -70.44019317626953f}, {29, -20.200883865356445f}, {100, -78.78129577636719f}, {179, -79.2895736694336f}};
    for (const auto& w : worked) EXPECT_EQ(dev.liveTrace[int(w[0])], w[1]) << "column " << w[0];

    // Averaging lowers the floor (by some 8 dB for seven sweeps) and keeps the echo.
    auto medianFloor = [](std::vector<float> v) {
        v.erase(v.begin(), v.begin() + 40);  // beyond the echo
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    EXPECT_LT(medianFloor(live()), medianFloor(stdLive) - 5.0f);
    EXPECT_NEAR(dev.liveTrace[29], stdLive[29], 0.1f);
}

// A passive radar run again over a finished mean (its pop-up closed) averages anew instead of
// adding an eighth sweep to the sum; the active radar never averages, whatever count the passive
// radar left behind.
TEST_F(CpdSweep, AStaleCountStartsANewSum) {
    struct Case {
        const char* name;
        uint8_t view, countBefore, countAfter;
    };
    const Case cases[] = {
        {"passive after seven", CpdView::Passive, 7, 1},
        {"active after three", CpdView::Active, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        passive(NoiseSuppression::Std);
        dev.cpdView = c.view;
        setNoiseState(777);
        generateCpdTrace();
        const std::vector<float> single = sum();

        std::fill(std::begin(dev.cpdSum), std::end(dev.cpdSum), 0.5f);  // an old sum
        dev.cpdNoiseSuppression = NoiseSuppression::High;
        dev.cpdSweepCount = c.countBefore;
        setNoiseState(777);
        generateCpdTrace();
        EXPECT_EQ(sum(), single);
        EXPECT_EQ(dev.cpdSweepCount, c.countAfter);
        EXPECT_EQ(dev.measurementHold, 0);
        EXPECT_NEAR(dev.liveTrace[29], -20.2f, 0.1f);
    }
}

TEST_F(CpdSweep, SingleTxHoldsTheActiveRadarAfterEachSweep) {
    dev.settings.txMode = TxMode::Single;
    for (uint8_t view : {CpdView::Active, CpdView::Passive}) {
        dev.cpdView = view;
        dev.cpdNoiseSuppression = NoiseSuppression::Std;
        dev.measurementHold = 0;
        generateCpdTrace();
        EXPECT_EQ(dev.measurementHold, view == CpdView::Active ? 1 : 0) << int(view);
    }
    dev.settings.txMode = TxMode::Continual;
    dev.cpdView = CpdView::Active;
    dev.measurementHold = 0;
    generateCpdTrace();
    EXPECT_EQ(dev.measurementHold, 0);
}

TEST_F(CpdSweep, ZoomCentreIsSetByTheFirstZoomedSweep) {
    passive(NoiseSuppression::Std);
    generateCpdTrace();
    EXPECT_EQ(dev.cpdZoomCentre, 0.0);
    dev.slowRefresh = 1;
    generateCpdTrace();
    EXPECT_EQ(dev.cpdZoomCentre, 0.8);
    dev.slowRefresh = 0;
    generateCpdTrace();
    EXPECT_EQ(dev.cpdZoomCentre, 0.8) << "kept";
}

TEST_F(CpdSweep, SpanOfEachChart) {
    struct Case {
        uint8_t view, shortSpan, delayScale, zoom;
        double span;
    };
    const Case cases[] = {
        {CpdView::Active, 1, 1, 0, 1.0},   {CpdView::Active, 0, 1, 0, 5.0},  {CpdView::Passive, 1, 0, 0, 5.0},
        {CpdView::Passive, 0, 1, 0, 25.0}, {CpdView::Passive, 0, 1, 1, 4.0},
    };
    for (const Case& c : cases) {
        dev.cpdView = c.view;
        dev.shortSpan = c.shortSpan;
        dev.settings.passiveCpdDelayScale = c.delayScale;
        dev.slowRefresh = c.zoom;
        EXPECT_EQ(cpdSpanMicroseconds(), c.span) << int(c.view) << int(c.shortSpan) << int(c.delayScale);
    }
}

// The fast path of the stored level agrees bit for bit with float(ampToDb) on every amplitude a
// sweep can make and across the whole range of doubles.
TEST(AmpToDbFloat, EqualsTheLibraryLogarithmRoundedToFloat) {
    int differing = 0;
    for (double echo : {0.0, 1e-13, 2.4e-6, 0.0687, 0.1})
        for (int r = 0; r < 32768; ++r) {
            const double v = std::fabs((r - 16384) * 6e-8 + echo);
            differing += ampToDbFloat(v) != float(ampToDb(v));
        }
    for (double e = -307; e < 308; e += 0.0123) {
        const double v = std::pow(10.0, e);
        differing += ampToDbFloat(v) != float(ampToDb(v));
    }
    EXPECT_EQ(differing, 0);
    const double special[] = {0.0,
                              -0.0,
                              -1e-3,
                              4.9e-324,
                              1e-310,
                              std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(),
                              1.0,
                              2.0};
    for (double v : special) {
        const float expected = float(ampToDb(v)), got = ampToDbFloat(v);
        EXPECT_TRUE(got == expected || (std::isnan(got) && std::isnan(expected))) << v;
    }
}

}  // namespace
