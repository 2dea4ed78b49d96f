// The TDR sweep. The expected levels were computed from the generator's formulas by a separate
// short script (double precision, the LCG from state 1, results rounded to float32), not by
// running the code under test.
#include <gtest/gtest.h>

#include <cmath>

#include "core/device_state.h"
#include "core/power.h"
#include "sim/noise.h"
#include "sim/tdr_gen.h"

namespace {

class TdrGenerator : public ::testing::Test {
protected:
    void SetUp() override { resetInstrument(); }
};

TEST_F(TdrGenerator, LevelsOfBothDevicesOnBothSpans) {
    struct Column {
        int i;
        float level;  // dB
    };
    struct Case {
        const char* name;
        uint8_t shortSpan, device, vop, cable;
        Column columns[6];
        int count;
    };
    // Column 0 is t = 0, the launch pulse at its full amplitude; on the 4 us span columns 36, 72
    // and 108 are the reflections at 0.8, 1.6 and 2.4 us, on the 1 us span column 144 is the
    // first; column 179 carries the most cable loss.
    const Case cases[] = {
        {"Probe, 4 us, RG 6",
         0,
         1,
         87,
         0,
         {{0, 0.17218151688575745f},
          {1, -1.9865905046463013f},
          {36, -2.2259674072265625f},
          {72, 3.006585121154785f},
          {90, -4.828822135925293f},
          {179, 22.043832778930664f}},
         6},
        {"Amplifier, 4 us, cable 500",
         0,
         2,
         87,
         3,
         {{0, -19.827787399291992f},
          {36, -10.290712356567383f},
          {72, -12.666091918945312f},
          {108, -14.777618408203125f},
          {179, -32.19392013549805f}},
         5},
        {"Probe, 1 us, cable 1125, VOP 60",
         1,
         1,
         60,
         10,
         {{0, 0.17218151688575745f}, {1, 0.10139317810535431f}, {144, -11.78205680847168f}, {179, -28.4879093170166f}},
         4},
        {"Amplifier, 1 us, RG 6, VOP 90",
         1,
         2,
         90,
         0,
         {{0, -19.827787399291992f}, {144, -3.0680830478668213f}, {179, -36.39812088012695f}},
         3},
    };
    // Twice round, so that every case follows a different span or device: a pulse shape kept from
    // the sweep before would show.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            resetNoise();
            dev.traceLength = 180;
            dev.shortSpan = c.shortSpan;
            dev.tdrDevice = c.device;
            dev.settings.vopPercent = c.vop;
            dev.settings.cableType = c.cable;
            dev.liveTrace[180] = 7.0f;
            generateTdrTrace();
            for (int k = 0; k < c.count; ++k)
                EXPECT_EQ(dev.liveTrace[c.columns[k].i], c.columns[k].level) << c.columns[k].i;
            EXPECT_EQ(nextNoise(), 8281) << "the 181st draw: one draw per column";
            EXPECT_EQ(dev.liveTrace[180], 7.0f) << "only traceLength columns are written";
        }
}

TEST_F(TdrGenerator, CableLossRisesLinearlyToTheRightEdge) {
    // The same noise with the loss of RG 6 and without any velocity: the difference at column 179
    // is the loss of the whole 1 us span, about 13 dB at VOP 87.
    dev.traceLength = 180;
    dev.shortSpan = 1;
    dev.tdrDevice = 1;
    dev.settings.cableType = 0;
    dev.settings.vopPercent = 87;
    generateTdrTrace();
    const float lossy = dev.liveTrace[179], lossyMid = dev.liveTrace[90];
    resetNoise();
    dev.settings.vopPercent = 0;
    generateTdrTrace();
    EXPECT_NEAR(lossy - dev.liveTrace[179], 12.9688, 1e-4);
    EXPECT_NEAR(lossyMid - dev.liveTrace[90], 12.9688 * 90 / 179, 1e-4);
    EXPECT_EQ(dev.liveTrace[0], 0.17218151688575745f) << "no loss at t = 0";
}

TEST_F(TdrGenerator, OnlyTheSingleTxModeHolds) {
    struct Case {
        uint8_t txMode, holdBefore, holdAfter;
    };
    const Case cases[] = {{TxMode::Single, 0, 1}, {TxMode::Continual, 0, 0}, {TxMode::Continual, 1, 1}};
    for (const Case& c : cases) {
        dev.traceLength = 180;
        dev.settings.txMode = c.txMode;
        dev.measurementHold = c.holdBefore;
        generateTdrTrace();
        EXPECT_EQ(dev.measurementHold, c.holdAfter) << int(c.txMode) << " " << int(c.holdBefore);
    }
}

}  // namespace
