// The leakage sweep. The expected values were worked out from the sweep's formulas by a separate
// short script (the same noise sequence from state 1, double precision, float32 results), not by
// running the code under test.
#include <gtest/gtest.h>

#include "core/device_state.h"
#include "core/power.h"
#include "instrument_fixture.h"
#include "sim/leakage_gen.h"
#include "sim/noise.h"

namespace {

class LeakageSweep : public ::testing::Test {
protected:
    void SetUp() override {
        resetInstrument();
        dev.traceLength = 180;
    }
};

struct Column {
    int i;
    float level;  // dBmV/m
};

// Column 90 is the centre line's peak (x = 20), 19 and 161 the columns beside the side lines
// (4.3 and 35.7 fall on columns 19.35 and 160.65), 20 and 160 just off them, 0, 50 and 179 the floor.
TEST_F(LeakageSweep, LinesAndFloorFromTheNoiseSequence) {
    struct Case {
        int32_t cal;  // tenths of a dB
        Column columns[9];
    };
    const Case cases[] = {
        {0,
         {{0, -79.49615478515625f},
          {19, -52.320133209228516f},
          {20, -57.19942855834961f},
          {50, -77.55765533447266f},
          {90, -30.226778030395508f},
          {91, -47.70177459716797f},
          {160, -56.99501419067383f},
          {161, -52.434303283691406f},
          {179, -82.90437316894531f}}},
        {-99,
         {{0, -89.39614868164062f},
          {19, -62.220130920410156f},
          {20, -67.09942626953125f},
          {50, -87.45765686035156f},
          {90, -40.12677764892578f},
          {91, -57.60177230834961f},
          {160, -66.89501190185547f},
          {161, -62.33430480957031f},
          {179, -92.80437469482422f}}},
        {99,
         {{0, -69.59615325927734f},
          {19, -42.42013168334961f},
          {20, -47.2994270324707f},
          {50, -67.65765380859375f},
          {90, -20.326778411865234f},
          {91, -37.80177307128906f},
          {160, -47.09501647949219f},
          {161, -42.5343017578125f},
          {179, -73.0043716430664f}}},
    };
    for (const Case& c : cases) {
        SetUp();
        dev.settings.leakageLevelCal = c.cal;
        dev.liveTrace[180] = 123.0f;
        generateLeakageTrace();
        for (const Column& col : c.columns)
            EXPECT_FLOAT_EQ(dev.liveTrace[col.i], col.level) << "calibration " << c.cal << ", column " << col.i;
        EXPECT_EQ(dev.liveTrace[180], 123.0f) << "only traceLength columns";
        EXPECT_EQ(nextNoise(), 5535) << "the 361st draw: two draws per column";
    }
}

TEST_F(LeakageSweep, TheNextSweepGoesOnWithTheSequence) {
    generateLeakageTrace();
    generateLeakageTrace();
    const Column columns[] = {{0, -79.18087768554688f},
                              {19, -51.87267303466797f},
                              {90, -30.4014949798584f},
                              {161, -52.56873321533203f},
                              {179, -79.68154907226562f}};
    for (const Column& col : columns) EXPECT_FLOAT_EQ(dev.liveTrace[col.i], col.level) << "column " << col.i;
}

// The same 40 units over fewer columns: the lines move to columns 45, 10 (9.675) and 80 (80.325).
TEST_F(LeakageSweep, AnotherColumnCountSpreadsTheSameLines) {
    generateLeakageTrace();
    dev.traceLength = 90;
    dev.liveTrace[90] = 123.0f;
    generateLeakageTrace();
    const Column columns[] = {{0, -79.18087768554688f},
                              {10, -56.911643981933594f},
                              {45, -30.818967819213867f},
                              {80, -57.378028869628906f},
                              {89, -78.8311538696289f}};
    for (const Column& col : columns) EXPECT_FLOAT_EQ(dev.liveTrace[col.i], col.level) << "column " << col.i;
    EXPECT_EQ(dev.liveTrace[90], 123.0f);
}

TEST_F(LeakageSweep, NoColumnsNoDraws) {
    for (int n : {0, -5}) {
        dev.traceLength = n;
        dev.liveTrace[0] = 123.0f;
        generateLeakageTrace();
        EXPECT_EQ(dev.liveTrace[0], 123.0f) << n;
        EXPECT_EQ(nextNoise(), 41) << n << ": the first draw is still to come";
        resetNoise();
    }
}

}  // namespace
