// The expected values below were computed from the generator formulas by a separate short script
// (double precision, results rounded to float32), not by running the code under test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/device_state.h"
#include "core/power.h"
#include "instrument_fixture.h"
#include "sim/noise.h"
#include "sim/refresh.h"
#include "sim/spectrum_gen.h"

namespace {

// Checks the simulated measurement generators against fixed numbers, then checks which generator
// runs for which screen and timer tick. The generators draw from one shared noise sequence and
// write their results into the global dev, so an expected level depends on how many draws came
// before it. For that reason the fixture resets the instrument before each test, and tests that
// loop over cases call SetUp again for each one. The later fixtures mark a buffer with 999 and
// look for the mark afterwards to learn whether a sweep ran.
class Generators : public ::testing::Test {
protected:
    void SetUp() override { resetInstrument(); }
};

TEST_F(Generators, NoiseStartsAtStateOneAndResetRestartsIt) {
    // The first eight draws after a reset. Nearly all the expected levels further down rest on
    // these values and their order, so a change to the sequence shows here first.
    const int expected[8] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int v : expected) EXPECT_EQ(nextNoise(), v);
    resetNoise();
    EXPECT_EQ(nextNoise(), 41);
    // Draws must stay within 15 bits, 0 to 32767. The assertion is fatal so that a broken sequence
    // reports one value and not thousands.
    for (int i = 0; i < 100000; ++i) {
        const int v = nextNoise();
        ASSERT_TRUE(v >= 0 && v <= 32767) << v;
    }
}

TEST_F(Generators, AmpToDbAndSinc) {
    EXPECT_DOUBLE_EQ(ampToDb(1.0), 0.0);
    EXPECT_DOUBLE_EQ(ampToDb(0.01), -40.0);
    // Zero and negative amplitudes have no logarithm; they give the fixed bottom of -100 dB
    // instead of minus infinity or NaN.
    EXPECT_EQ(ampToDb(0.0), -100.0);
    EXPECT_EQ(ampToDb(-3.0), -100.0);
    EXPECT_EQ(sinc(100, 2.25, 2.25), 1.0) << "the peak itself, never 0/0";
    // The arguments are a factor, a position and the peak's position: 10 * (0.25 - 0.1) = 1.5, and
    // the result is sin(1.5) / 1.5. The next line takes the mirrored position, 10 * (-0.05 - 0.1)
    // = -1.5, and so the same value.
    EXPECT_DOUBLE_EQ(sinc(10, 0.25, 0.1), std::sin(1.5) / 1.5);
    EXPECT_DOUBLE_EQ(sinc(10, -0.05, 0.1), std::sin(-1.5) / -1.5);
}

TEST_F(Generators, ChannelLevelsClassifyByCentreForAllEntries) {
    // The centres sit on both sides of each class limit: 299 is still kind 1 and 300 is kind 2,
    // 649 and 650 part kinds 2 and 3, and 860 is the first of kind 0. A centre of 0 counts as kind
    // 1.
    const int16_t centres[8] = {55, 299, 300, 649, 650, 859, 860, 0};
    for (int i = 0; i < 8; ++i) dev.channelCentreMHz[i] = centres[i];
    dev.channelCount = 7;  // the entry beyond the plan is swept too
    // Calibration counts in tenths of a dB, so 5 adds the 0.5 seen in the levels below.
    dev.settings.fwdSaLevelCal = 5;
    generateChannelLevels();
    const float level[8] = {5.5f, 8.5f, 0.5f, 4.5f, 2.5f, 2.5f, -38.5f, 10.5f};
    const uint8_t kind[8] = {1, 1, 2, 2, 3, 3, 0, 1};
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(dev.channelLevel[i], level[i]) << i;
        EXPECT_EQ(dev.channelKind[i], kind[i]) << i;
    }
    EXPECT_FLOAT_EQ(dev.channelLevel[149], 8.5f);
    EXPECT_EQ(dev.channelKind[149], 1);
    EXPECT_EQ(nextNoise(), 6422) << "the 151st draw: one draw per entry, 150 in all";
}

TEST_F(Generators, ChannelSpectrumByKind) {
    struct Column {
        int i;
        float level;
    };
    struct Case {
        const char* name;
        uint8_t kind, tvStandard;
        int traceLength, tunedLevel, cal;
        // Cases with fewer than seven columns leave the rest zero-initialised, and the check loop
        // skips such slots. A real expectation of exactly 0.0 at column 0 would be skipped as
        // well.
        Column columns[7];
    };
    const Case cases[] = {
        {"noise",
         0,
         0,
         192,
         7,
         0,
         {{0, -12.975839614868164f},
          {1, -11.507452011108398f},
          {41, -11.124215126037598f},
          {60, -11.97056770324707f},
          {96, -11.681408882141113f},
          {130, -10.87942123413086f},
          {191, -11.773529052734375f}}},
        {"analog NTSC",
         1,
         0,
         192,
         7,
         0,
         {{0, -55.78049850463867f},
          {1, -43.18058395385742f},
          {41, -36.238037109375f},
          {60, -44.534942626953125f},
          {96, -48.1367073059082f},
          {130, -23.341108322143555f},
          {191, -40.09102249145508f}}},
        {"QAM NTSC",
         2,
         0,
         192,
         7,
         0,
         {{0, -15.475801467895508f},
          {1, -14.46970272064209f},
          {41, -28.370222091674805f},
          {60, -14.792773246765137f},
          {96, -14.591666221618652f},
          {130, -14.02337646484375f},
          {191, -14.65595531463623f}}},
        {"OFDM",
         3,
         0,
         192,
         7,
         0,
         {{0, -14.530617713928223f},
          {1, -12.16883659362793f},
          {41, -11.867268562316895f},
          {60, -13.01180362701416f},
          {96, -12.58161449432373f},
          {130, -11.49820327758789f},
          {191, -12.575760841369629f}}},
        {"analog PAL with calibration",
         1,
         1,
         192,
         -3,
         -12,
         {{0, -65.50439453125f}, {41, -23.301122665405273f}, {96, -78.78466033935547f}, {130, -38.37150192260742f}}},
        {"QAM PAL",
         2,
         2,
         192,
         0,
         0,
         {{0, -22.475801467895508f},
          {60, -21.792774200439453f},
          {96, -21.591665267944336f},
          {191, -21.655956268310547f}}},
        // 160 columns put the vision (52), colour (108) and sound (124) carriers and the pilots
        // (44, 116) exactly on columns: the sinc terms there are 1.
        {"analog NTSC on the carriers",
         1,
         0,
         160,
         0,
         0,
         {{52, 3.579281806945801f}, {108, -31.229454040527344f}, {124, -11.9071044921875f}}},
        {"OFDM on the pilots",
         3,
         0,
         160,
         0,
         0,
         {{44, -8.159431457519531f}, {80, -19.18143653869629f}, {116, -7.878916263580322f}}},
    };
    for (const Case& c : cases) {
        // Restarts the noise sequence, so a case can be added, removed or moved without changing
        // the numbers of the others.
        SetUp();
        dev.tunedChannel = 17;
        // The generator takes the kind from the tuned channel's entry in the table, so the index
        // here must match tunedChannel.
        dev.channelKind[17] = c.kind;
        dev.settings.tvStandard = c.tvStandard;
        dev.settings.fwdSaLevelCal = c.cal;
        dev.traceLength = c.traceLength;
        // The QAM cases show this level passing through dB for dB: column 0 is -15.48 at tuned
        // level 7 and -22.48 at 0.
        dev.tunedLevel = c.tunedLevel;
        dev.refTrackLevel = -100;
        // A mark one past the last column; a sweep that ran one column too far would overwrite it.
        dev.liveTrace[c.traceLength] = 123.0f;
        generateChannelSpectrum();
        for (const Column& col : c.columns) {
            if (col.i == 0 && col.level == 0.0f) continue;  // unused slot
            EXPECT_FLOAT_EQ(dev.liveTrace[col.i], col.level) << c.name << " column " << col.i;
        }
        EXPECT_EQ(dev.liveTrace[c.traceLength], 123.0f) << c.name << ": only traceLength columns";
    }
}

TEST_F(Generators, ReferenceLevelFollowsTunedLevelWithHysteresis) {
    struct Step {
        int tunedLevel, refLevel, refTrack;
    };
    // The steps share state and must run in this order, since each compares its level with the
    // refTrack left by the one before. From 7, level 12 is only 5 away and changes nothing; 13 is
    // 6 away and gives 10 * 1 + 20 = 30. For -3 the division must round down to -1, giving 10;
    // rounding towards zero would give 20. For -60 the formula gives -40, which is raised to -10.
    const Step steps[] = {
        {7, 20, 7},       // first sweep after opening: refTrackLevel was -100
        {12, 20, 7},      // within 5 dB: unchanged
        {13, 30, 13},     // 6 dB away: follows
        {-3, 10, -3},     // 10 floor(level / 10) + 20
        {-25, -10, -25},  // the floor
        {-60, -10, -60},  // still the floor
        {-1000, -10, -1000},
    };
    dev.traceLength = 0;  // the reference level runs also without columns
    dev.refTrackLevel = -100;
    for (const Step& s : steps) {
        dev.tunedLevel = s.tunedLevel;
        generateChannelSpectrum();
        EXPECT_EQ(dev.refLevelDbmv, s.refLevel) << "tuned " << s.tunedLevel;
        EXPECT_EQ(dev.refTrackLevel, s.refTrack) << "tuned " << s.tunedLevel;
    }
    EXPECT_EQ(nextNoise(), 41) << "no column, no draw";
}

TEST_F(Generators, ReturnSpectrumCarriersOverTheFloor) {
    struct Column {
        int i;
        float live, noise;
    };
    struct Case {
        const char* name;
        // fmin and fmax are indexes in steps of 5 MHz, so 4 and 9 mean 20 and 45 MHz; index 0 of
        // fmin stands for 2 MHz. Mode 2 reads the TDR pair of settings, mode 3 the analyzer pair.
        uint8_t mode, fmin, fmax;
        int traceLength, cal;
        Column columns[7];
    };
    // With the draws from state 1 the slot amplitudes are 0.205, 138.5025 (x 1.5), 31.67 (unused)
    // and 132.5: slot 0 pushes its band below the floor, slots 1 and 3 lift theirs.
    const Case cases[] = {
        {"2..50 MHz",
         3,
         0,
         10,
         192,
         0,
         {{0, -41.784217834472656f, -42.1400146484375f},
          {1, -42.599586486816406f, -40.80991744995117f},
          {112, -55.40752029418945f, -41.72100067138672f},   // 30 MHz, slot 0
          {138, 0.9115549325942993f, -42.24992370605469f},   // 36.5 MHz, slot 1
          {164, -42.49166488647461f, -41.144073486328125f},  // 43 MHz, the third slot shows nothing
          {186, -0.9708987474441528f, -40.93161392211914f},  // 48.5 MHz, slot 3
          {191, 1.3698092699050903f, -43.42254638671875f}}},
        {"10..60 MHz, calibrated",
         3,
         2,
         12,
         192,
         7,
         {{0, -41.08422088623047f, -41.44001388549805f},
          {76, -56.92784881591797f, -39.82229232788086f},
          {100, 1.888545036315918f, -42.6211051940918f},
          {150, 1.5854392051696777f, -42.00279235839844f}}},
        {"TDR return view 20..45 MHz",
         2,
         4,
         9,
         180,
         0,
         {{0, -41.784217834472656f, -42.1400146484375f},
          {60, -55.232582092285156f, -41.235450744628906f},
          {179, -42.6335563659668f, -42.712806701660156f}}},
    };
    for (const Case& c : cases) {
        SetUp();
        dev.mode = c.mode;
        SettingsBlock& s = dev.settings;
        // The range of the other view is set to something else, so that using it shows.
        if (c.mode == 2) {
            s.tdrRtnFminIndex = c.fmin;
            s.tdrRtnFmaxIndex = c.fmax;
            s.rtnFminIndex = 0;
            s.rtnFmaxIndex = 20;
        } else {
            s.rtnFminIndex = c.fmin;
            s.rtnFmaxIndex = c.fmax;
            s.tdrRtnFminIndex = 10;
            s.tdrRtnFmaxIndex = 20;
        }
        // Shifts both traces by tenths of a dB: with 7, column 0 of the live trace rises from
        // -41.78 to -41.08 and the noise trace from -42.14 to -41.44.
        s.rtnSaLevelCal = c.cal;
        dev.traceLength = c.traceLength;
        generateReturnSpectrum();
        for (const Column& col : c.columns) {
            // Unused slots are zero-initialised. A live level of 0 marks them, so no real column
            // here may expect exactly 0.
            if (col.live == 0.0f) continue;  // unused slot
            EXPECT_FLOAT_EQ(dev.liveTrace[col.i], col.live) << c.name << " column " << col.i;
            EXPECT_FLOAT_EQ(dev.noiseTrace[col.i], col.noise) << c.name << " column " << col.i;
        }
    }
}

TEST_F(Generators, ReturnSpectrumZeroAmplitudeSitsAtTheBottom) {
    // From this state the next draw, slot 0's amplitude, is 0: its band (27.3..32.7 MHz) shows
    // -100 + 30 + calibration.
    setNoiseState(0xA170F641u);
    // 192 columns over 2 to 50 MHz make 0.25 MHz per column. Column 102 is at 27.5 MHz and column
    // 122 at 32.5 MHz, the first and last inside slot 0's band.
    dev.traceLength = 192;
    dev.settings.rtnFminIndex = 0;
    dev.settings.rtnFmaxIndex = 10;
    dev.settings.rtnSaLevelCal = -5;
    generateReturnSpectrum();
    for (int i = 102; i <= 122; ++i) EXPECT_FLOAT_EQ(dev.liveTrace[i], -70.5f) << "column " << i;
    EXPECT_GT(dev.liveTrace[101], -50.0f) << "25.25 MHz is outside the band";
    EXPECT_GT(dev.liveTrace[123], -50.0f) << "32.75 MHz is outside the band";
}

// Which generator a tick runs, found from the buffer each one writes.
class RefreshTable : public Generators {
protected:
    static constexpr float kUntouched = 999.0f;
    // The trace generators write column 0 only if the trace has columns, so with a length of 0 a
    // sweep would look like "none". The upper range indexes give both return views a real span.
    void SetUp() override {
        Generators::SetUp();
        dev.traceLength = 192;
        dev.settings.rtnFmaxIndex = 10;
        dev.settings.tdrRtnFmaxIndex = 10;
    }
    // Marks the first element of three buffers, runs the tick once and names the generator by the
    // mark that is gone. The noise trace must be tested first: the return sweep writes the live
    // trace too and would otherwise pass for "spectrum".
    static std::string ran(bool (*tick)()) {
        dev.liveTrace[0] = dev.noiseTrace[0] = dev.channelLevel[0] = kUntouched;
        const bool reported = tick();
        std::string which = "none";
        if (dev.noiseTrace[0] != kUntouched)
            which = "return";
        else if (dev.channelLevel[0] != kUntouched)
            which = "levels";
        else if (dev.liveTrace[0] != kUntouched)
            which = "spectrum";
        // The tick's return value has to agree with the buffers: true exactly when something was
        // swept.
        EXPECT_EQ(reported, which != "none") << which;
        return which;
    }
};

TEST_F(RefreshTable, GeneratorOfEachScreen) {
    struct Case {
        const char* name;
        uint8_t topTab, mode, saView, fwdView, tdrView, cpdView, leakageView;
        uint8_t fwdSpectrumPage, rtnPage, fwdListPage, shutdownOpen;
        // The results expected from runMeasurementGenerator and runSpectrumGenerator. In each row
        // at least one of the two is "none", as a screen is fed by one of these ticks and not by
        // both.
        const char* measurement;
        const char* spectrum;
    };
    // A view byte counts only in its own mode: tdrView 2 sweeps in mode 2 but not in mode 3, and
    // in mode 0 no view byte has an effect. Pop-up pages, the shut-down dialog and the marked tab
    // leave the choice of generator alone.
    const Case cases[] = {
        {"Modes list", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "none", "none"},
        {"FWD/RTN chooser", 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, "none", "none"},
        {"channel levels", 0, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0, "levels", "none"},
        {"channel range pop-up", 0, 3, 1, 0, 0, 0, 0, 0, 0, 1, 0, "levels", "none"},
        {"channel table", 0, 3, 1, 1, 0, 0, 0, 0, 0, 0, 0, "levels", "none"},
        {"channel spectrum", 0, 3, 1, 2, 0, 0, 0, 0, 0, 0, 0, "spectrum", "none"},
        {"channel spectrum marker pop-up", 0, 3, 1, 2, 0, 0, 0, 1, 0, 0, 0, "spectrum", "none"},
        {"return analyzer", 0, 3, 2, 0, 0, 0, 0, 0, 0, 0, 0, "none", "return"},
        {"return analyzer, stale fwdView", 0, 3, 2, 2, 0, 0, 0, 0, 0, 0, 0, "none", "return"},
        {"return analyzer settings pop-up", 0, 3, 2, 0, 0, 0, 0, 0, 3, 0, 0, "none", "return"},
        {"return analyzer under the shut-down dialog", 0, 3, 2, 0, 0, 0, 0, 0, 0, 0, 1, "none", "return"},
        {"channel levels, another tab marked", 1, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0, "levels", "none"},
        {"TDR device chooser", 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, "none", "none"},
        {"TDR return view", 0, 2, 0, 0, 2, 0, 0, 0, 0, 0, 0, "none", "return"},
        {"TDR return view marker pop-up", 0, 2, 0, 0, 2, 0, 0, 0, 1, 0, 0, "none", "return"},
        {"TDR return view field in another mode", 0, 3, 0, 0, 2, 0, 0, 0, 0, 0, 0, "none", "none"},
        {"return analyzer field in the TDR", 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, "none", "none"},
        // The TDR sweep writes the live trace alone, as the channel spectrum does.
        {"TDR trace", 0, 2, 0, 0, 1, 0, 0, 0, 0, 0, 0, "spectrum", "none"},
        {"TDR trace under the shut-down dialog", 0, 2, 0, 0, 1, 0, 0, 0, 0, 0, 1, "spectrum", "none"},
        {"TDR trace field in another mode", 0, 3, 0, 0, 1, 0, 0, 0, 0, 0, 0, "none", "none"},
        {"CPD radar chooser", 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, "none", "none"},
        {"active CPD radar", 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, "spectrum", "none"},
        {"passive CPD radar", 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, "spectrum", "none"},
        {"CPD view byte out of range", 0, 1, 0, 0, 0, 3, 0, 0, 0, 0, 0, "none", "none"},
        {"leakage set-up", 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, "none", "none"},
        {"leakage measurement (the live trace)", 0, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, "spectrum", "none"},
        {"leakage measurement under the shut-down dialog", 0, 4, 0, 0, 0, 0, 1, 0, 0, 0, 1, "spectrum", "none"},
        {"leakage measurement field in another mode", 0, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, "none", "none"},
        {"settings-only view bytes in the Modes list", 0, 0, 1, 2, 2, 1, 1, 0, 0, 0, 0, "none", "none"},
    };
    for (const Case& c : cases) {
        SetUp();
        dev.topTab = c.topTab;
        dev.mode = c.mode;
        dev.saView = c.saView;
        dev.fwdView = c.fwdView;
        dev.tdrView = c.tdrView;
        dev.cpdView = c.cpdView;
        dev.leakageView = c.leakageView;
        dev.fwdSpectrumPage = c.fwdSpectrumPage;
        dev.rtnPage = c.rtnPage;
        dev.fwdListPage = c.fwdListPage;
        dev.shutdownOpen = c.shutdownOpen;
        // Both ticks run on the same state. ran() sets its marks anew on each call, so what the
        // first sweep wrote cannot be taken for the second one's work.
        EXPECT_EQ(ran(runMeasurementGenerator), c.measurement) << c.name;
        EXPECT_EQ(ran(runSpectrumGenerator), c.spectrum) << c.name;
    }
}

class RefreshTicks : public InstrumentTest {};

// Fires the timers by hand and watches one buffer element and the count of presents. The screen is
// chosen by writing the view bytes directly, without keys, and the parts build on each other's
// state.
TEST_F(RefreshTicks, EachTickFeedsItsScreenAndPresents) {
    powerOn();
    dev.mode = 3;
    dev.saView = 1;  // channel levels: the measurement tick
    dev.fwdView = 0;
    dev.channelLevel[0] = 999.0f;
    int presents = fake.presents;
    // A tick that does not feed the current screen must neither sweep nor present.
    onTimer(spectrumTick);
    EXPECT_EQ(dev.channelLevel[0], 999.0f);
    EXPECT_EQ(fake.presents, presents);
    onTimer(measureTickSlow);
    EXPECT_EQ(dev.channelLevel[0], 999.0f) << "the slow tick waits for slowRefresh";
    onTimer(measureTickFast);
    EXPECT_NE(dev.channelLevel[0], 999.0f);
    EXPECT_EQ(fake.presents, presents + 1);

    // With slowRefresh set the two measurement ticks swap roles: the fast one now does nothing and
    // the slow one sweeps.
    dev.slowRefresh = 1;
    dev.channelLevel[0] = 999.0f;
    onTimer(measureTickFast);
    EXPECT_EQ(dev.channelLevel[0], 999.0f);
    onTimer(measureTickSlow);
    EXPECT_NE(dev.channelLevel[0], 999.0f);

    dev.saView = 2;  // the return analyzer: the 100 ms tick, whatever slowRefresh says
    // Makes sure column 0 is part of the sweep, since the checks below look at noiseTrace[0].
    dev.traceLength = 192;
    dev.noiseTrace[0] = 999.0f;
    presents = fake.presents;
    onTimer(measureTickSlow);
    EXPECT_EQ(dev.noiseTrace[0], 999.0f);
    onTimer(spectrumTick);
    EXPECT_NE(dev.noiseTrace[0], 999.0f);
    EXPECT_EQ(fake.presents, presents + 1);

    // The hold stops the present along with the sweep: the count stays at the one present made
    // before it was set.
    dev.measurementHold = 1;
    dev.noiseTrace[0] = 999.0f;
    onTimer(spectrumTick);
    EXPECT_EQ(dev.noiseTrace[0], 999.0f) << "held: no sweep";
    EXPECT_EQ(fake.presents, presents + 1);
}

}  // namespace
