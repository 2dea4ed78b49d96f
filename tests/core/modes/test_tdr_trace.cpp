// The TDR trace view entered as a user does, from the Modes list through the connection device
// chooser: its entry, the reflection search, the Max and Normal marker, the read-outs, the span,
// Run/Stop, the Marker pop-up, and the way into its return view and back.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/vector_unit.h"
#include "instrument_fixture.h"
#include "modes/chart.h"
#include "modes/tdr.h"
#include "sim/refresh.h"
#include "sim/spectrum_gen.h"
#include "sim/tdr_gen.h"

namespace {

// Drives the TDR trace view with key presses and checks the device state they leave, and in one
// test the drawn frame. enter() walks from the Modes list through the chooser, and sweep() puts a
// made-up trace in place of a generated one and sends the refresh that searches it. The search
// fills a list of peak columns and the Max marker stands on one entry of that list, so the marker
// tests go from trace to list to marker. State in dev lasts from one pass of a loop to the next,
// so looped tests put it back by hand.
constexpr int kN = 180;  // columns of the TDR chart

// A flat floor with peaks on it: {column, level} pairs.
struct Peak {
    int column;
    float level;
};
// The floor fills the whole capacity, not just the chart, so that sweep() has a full buffer to
// copy. Peak columns are not range-checked and must lie below kTraceCapacity.
std::vector<float> traceWith(float floor, std::initializer_list<Peak> peaks) {
    std::vector<float> t(kTraceCapacity, floor);
    for (const Peak& p : peaks) t[p.column] = p.level;
    return t;
}

// One reflection at `column`: a -60 dB floor in the first half and a slow rise over the second,
// whose columns all have a higher neighbour to their right.
std::vector<float> oneReflection(int column) {
    std::vector<float> t = traceWith(-60, {{column, -10}});
    // Overwrites a peak at column 90 or beyond, so callers pass a lower one. The ramp lifts the
    // mean of the second half to about -55.6 dB, which keeps the flat -60 floor of the first half
    // below the search threshold.
    for (int i = kN / 2; i < kTraceCapacity; ++i) t[i] = -60.0f + 0.1f * float(i - kN / 2);
    return t;
}

class TdrTrace : public InstrumentTest {
protected:
    void SetUp() override {
        InstrumentTest::SetUp();
        powerOn();
    }
    // " NTC TDR" in the Modes list, then the device in the chooser (Amplifier is preselected).
    static void enter(uint8_t device = TdrDevice::Probe) {
        // The Down has to start on the row above the TDR entry, so a test that returns to the
        // Modes list must reset the cursor before it calls this again. A failed assertion here
        // ends only this helper; the test itself goes on.
        for (KeyCode k : {KeyDown, KeyEnter}) dispatchKey(k);
        ASSERT_EQ(dev.tdrView, TdrView::DeviceChooser);
        ASSERT_EQ(dev.cursor, Choice::Right);
        dispatchKey(device == TdrDevice::Probe ? KeyLeft : KeyRight);
        dispatchKey(KeyEnter);
        ASSERT_EQ(dev.tdrView, TdrView::Trace);
    }
    static void keys(std::initializer_list<KeyCode> ks) {
        for (KeyCode k : ks) dispatchKey(k);
    }
    // A sweep of the given shape arrives: the refresh the measurement tick sends after its generator.
    static void sweep(const std::vector<float>& t) {
        std::copy(t.begin(), t.end(), dev.liveTrace);
        dispatchKey(KeyRefresh);
    }
};

TEST_F(TdrTrace, EntryFromTheChooserStartsAFreshTrace) {
    struct Case {
        uint8_t device, txMode, holdAfter;
    };
    const Case cases[] = {
        {TdrDevice::Probe, TxMode::Continual, 0},
        {TdrDevice::Amplifier, TxMode::Continual, 0},
        {TdrDevice::Probe, TxMode::Single, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.device) * 10 + c.txMode);
        dev.settings.txMode = c.txMode;
        // Starts from the opposite of the expected hold, so that entry has to write it. The fields
        // below likewise get values that a fresh trace does not have.
        dev.measurementHold = 1 - c.holdAfter;
        dev.shortSpan = 1;
        dev.markerMode = MarkerMode::Off;
        dev.tdrPage = TdrPage::Marker;
        dev.refLevelDbmv = 20;
        dev.chartSpanDb = 40;
        std::fill(std::begin(dev.liveTrace), std::end(dev.liveTrace), 5.0f);
        enter(c.device);
        EXPECT_EQ(dev.tdrDevice, c.device);
        EXPECT_EQ(dev.tdrPage, TdrPage::None);
        EXPECT_EQ(dev.markerMode, MarkerMode::Max);
        EXPECT_EQ(dev.shortSpan, 0) << "4 us";
        EXPECT_EQ(dev.tdrSeekFirstPeak, 1);
        EXPECT_EQ(dev.refLevelDbmv, 0);
        EXPECT_EQ(dev.chartSpanDb, 80);
        EXPECT_EQ(dev.measurementHold, c.holdAfter);
        EXPECT_EQ(dev.chartX1, 206) << "the narrow plot area";
        EXPECT_EQ(dev.traceLength, kN);
        EXPECT_EQ(dev.markerPos, 90);
        EXPECT_EQ(dev.liveTrace[0], kNoSignal);
        EXPECT_EQ(dev.liveTrace[kN - 1], kNoSignal);
        EXPECT_EQ(dev.liveTrace[kN], 5.0f) << "only the trace length is cleared";
        EXPECT_EQ(dev.tabKeysActive, 0);
        dispatchKey(KeyExit);
        dispatchKey(KeyExit);  // back to the Modes list, " NTC TDR" selected
        ASSERT_EQ(dev.mode, Mode::None);
        // enter() begins with a Down, which from the TDR row would step past it.
        dev.cursor = 1;
    }
}

TEST_F(TdrTrace, ReflectionSearch) {
    struct Case {
        const char* name;
        std::vector<float> trace;
        std::vector<int> found;
    };
    std::vector<int> first16(16);
    for (int i = 0; i < 16; ++i) first16[i] = i;
    // The peak at 50 takes one entry and the plateau columns 90 to 104 the other 15 of the 16.
    std::vector<int> firstHalfPeakThenPlateau = {50};
    for (int k = 90; k < 105; ++k) firstHalfPeakThenPlateau.push_back(k);
    // A first half at -60 dB with a bump to -45 at 20 and a peak at 50; a second half flat at -40.
    auto halves = traceWith(-60, {{20, -45}, {50, -10}});
    std::fill(halves.begin() + 90, halves.begin() + kN, -40.0f);
    // A column is listed when none within 10 columns of it is higher and its level is not below
    // the mean of the second half. A peak in the second half matters for that mean: with 140 at
    // -30 it is (89 * -60 - 30) / 90, about -59.7, so the -60 floor stays out, whereas a wholly
    // flat trace passes everywhere. The last column searched is 180 - 11 = 169, the last with ten
    // columns to its right.
    const Case cases[] = {
        // Threshold -100: every column tops its flat window, and the list stops at 16.
        {"cleared", std::vector<float>(kTraceCapacity, kNoSignal), first16},
        {"four reflections", traceWith(-60, {{5, -10}, {40, -20}, {90, -30}, {140, -35}}), {5, 40, 90, 140}},
        {"equal highest values 5 columns apart", traceWith(-60, {{60, -10}, {65, -10}, {140, -30}}), {60, 65, 140}},
        {"equal highest values 10 columns apart", traceWith(-60, {{60, -10}, {70, -10}, {140, -30}}), {60, 70, 140}},
        {"a higher one 10 columns away", traceWith(-60, {{60, -10}, {70, -9}, {140, -30}}), {70, 140}},
        {"a higher one 11 columns away", traceWith(-60, {{60, -10}, {71, -9}, {140, -30}}), {60, 71, 140}},
        {"last column searched", traceWith(-60, {{100, -20}, {169, -10}}), {100, 169}},
        {"within 10 columns of the end", traceWith(-60, {{100, -20}, {170, -10}}), {100}},
        // The mean of the second half (-40) keeps the bump out though it tops its window; the
        // plateau columns tie with their windows and fill the list.
        {"threshold from the second half", halves, firstHalfPeakThenPlateau},
    };
    dev.traceLength = kN;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        findTdrPeaks(c.trace.data());
        ASSERT_EQ(dev.tdrPeakCount, c.found.size());
        for (size_t i = 0; i < c.found.size(); ++i) {
            EXPECT_EQ(dev.tdrPeakIndex[i], c.found[i]) << i;
            EXPECT_EQ(dev.tdrPeakLevel[i], c.trace[c.found[i]]) << i;
        }
    }
    // Entries beyond the count keep what an earlier search put there.
    findTdrPeaks(std::vector<float>(kTraceCapacity, kNoSignal).data());
    findTdrPeaks(traceWith(-60, {{100, -20}, {169, -10}}).data());
    EXPECT_EQ(dev.tdrPeakIndex[2], 2);
    EXPECT_EQ(dev.tdrPeakIndex[15], 15);
}

// The search eight columns at a time on the vector unit finds the list the plain one finds: on
// traces of every length up to the capacity, of few and of many levels (ties everywhere), with no
// level (NaN) and infinities among them, and when the list fills up.
TEST_F(TdrTrace, ReflectionSearchIsTheSameOnTheVectorUnit) {
    uint32_t seed = 12345;
    const auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    const auto search = [](const std::vector<float>& t, bool vector) {
        useVectorUnit(vector ? VectorUnit::Avx2 : VectorUnit::Plain);
        // Zeroed so that, should a search of a very short trace leave the count alone, the
        // previous list is not read back as its result.
        dev.tdrPeakCount = 0;
        findTdrPeaks(t.data());
        useVectorUnit(VectorUnit::Avx512);
        // Only the counted entries are compared, since those beyond may hold older columns. They
        // are column numbers, so a NaN in the trace cannot upset the equality.
        return std::vector<int>(dev.tdrPeakIndex, dev.tdrPeakIndex + dev.tdrPeakCount);
    };
    // With ten neighbours on each side, 21 columns are the fewest that give one column its full
    // window, and 10 + 8 + 10 = 28 the fewest that give a group of eight theirs. The lengths next
    // to these exercise the edges of both.
    for (int n : {0, 5, 10, 11, 20, 21, 27, 28, 29, 100, kN, kTraceCapacity - 1, kTraceCapacity})
        for (int levels : {2, 5, 1000})
            for (int trial = 0; trial < 20; ++trial) {
                std::vector<float> t(kTraceCapacity);
                for (float& v : t) {
                    const uint32_t r = next() >> 8;
                    v = -60.0f + float(r % uint32_t(levels)) * 0.5f;
                    if (r % 97 == 0) v = NAN;
                    // Comes after the NaN line, so a number divisible by both 97 and 89 ends up
                    // infinite.
                    if (r % 89 == 0) v = r % 2 ? INFINITY : -INFINITY;
                }
                dev.traceLength = n;
                const std::vector<int> plain = search(t, false), vector = search(t, true);
                EXPECT_EQ(vector, plain) << n << " columns, " << levels << " levels, trial " << trial;
            }
}

TEST_F(TdrTrace, MaxMarkerStepsBetweenReflectionsButNeverOntoTheFirst) {
    enter();
    sweep(traceWith(-60, {{5, -10}, {40, -20}, {90, -30}, {140, -35}}));
    EXPECT_EQ(dev.markerPos, 40) << "reflection 1 after the first sweep";
    struct Step {
        KeyCode key;
        int column;
    };
    // Right stops at the last entry and Left at entry 1, so column 5, entry 0, is not reached. The
    // last step leaves entry 2 selected for the sweep that follows.
    const Step steps[] = {{KeyRight, 90}, {KeyRight, 140}, {KeyRight, 140}, {KeyLeft, 90},
                          {KeyLeft, 40},  {KeyLeft, 40},   {KeyRight, 90}};
    for (const Step& s : steps) {
        dispatchKey(s.key);
        EXPECT_EQ(dev.markerPos, s.column) << "after key " << int(s.key);
    }
    // The marker keeps its entry number, not its column: entry 2 goes from 90 to 93.
    sweep(traceWith(-60, {{5, -10}, {42, -20}, {93, -30}, {141, -35}}));
    EXPECT_EQ(dev.markerPos, 93) << "the marker follows its reflection into the new sweep";
    EXPECT_EQ(dev.tdrPeakCursor, 2);
}

TEST_F(TdrTrace, MaxMarkerKeepsItsEntryWhenASweepFindsFewer) {
    enter();
    sweep(traceWith(-60, {{30, -10}, {140, -30}}));
    EXPECT_EQ(dev.tdrPeakCount, 2);
    EXPECT_EQ(dev.markerPos, 140);
    sweep(oneReflection(30));
    EXPECT_EQ(dev.tdrPeakCount, 1);
    EXPECT_EQ(dev.markerPos, 140) << "entry 1 left by the sweep before";

    sweep(traceWith(-60, {{5, -10}, {40, -20}, {90, -30}, {140, -35}}));
    keys({KeyRight, KeyRight});
    ASSERT_EQ(dev.markerPos, 140);
    // The list shrinks to {5, 60, 150} while the marker stands on entry 3, which still reads 140.
    // Right is refused there because no later reflection was found, and Left goes to entry 2, now
    // 150.
    sweep(traceWith(-60, {{5, -10}, {60, -20}, {150, -30}}));
    EXPECT_EQ(dev.tdrPeakCount, 3);
    EXPECT_EQ(dev.markerPos, 140) << "entry 3 is left from the earlier sweep";
    dispatchKey(KeyRight);
    EXPECT_EQ(dev.markerPos, 140) << "no step beyond the reflections found";
    dispatchKey(KeyLeft);
    EXPECT_EQ(dev.markerPos, 150);
    keys({KeyLeft, KeyLeft});
    EXPECT_EQ(dev.markerPos, 60);
}

TEST_F(TdrTrace, TheFirstSweepOfAFreshInstrumentWithOneReflection) {
    enter();
    // The search writes entry 0 only, but the marker reads entry 1, still zero since power-on, and
    // so goes from the middle column 90 to column 0.
    sweep(oneReflection(30));
    EXPECT_EQ(dev.tdrPeakCount, 1);
    EXPECT_EQ(dev.tdrPeakIndex[0], 30);
    EXPECT_EQ(dev.markerPos, 0) << "entry 1 was never written";
}

TEST_F(TdrTrace, NormalMarkerMovesByHandWithinTheTrace) {
    enter();
    sweep(traceWith(-60, {{5, -10}, {40, -20}, {140, -35}}));
    keys({KeyF2, KeyDown, KeyEnter});  // Max -> Normal
    ASSERT_EQ(dev.markerMode, MarkerMode::Normal);
    EXPECT_EQ(dev.markerPos, 40) << "the marker stays where the Max marker left it";
    keys({KeyRight, KeyRight, KeyLeft});
    EXPECT_EQ(dev.markerPos, 41);
    sweep(traceWith(-60, {{5, -10}, {100, -20}, {140, -35}}));
    EXPECT_EQ(dev.markerPos, 41) << "a sweep does not move it";
    dev.markerPos = 0;
    dispatchKey(KeyLeft);
    EXPECT_EQ(dev.markerPos, 0);
    dev.markerPos = kN - 1;
    dispatchKey(KeyRight);
    EXPECT_EQ(dev.markerPos, kN - 1);
    dispatchKey(KeyLeft);
    EXPECT_EQ(dev.markerPos, kN - 2);
}

TEST_F(TdrTrace, ReadoutsAtTheMiddleColumn) {
    struct Case {
        uint8_t shortSpan, unit;
        const char* time;
        const char* distance;
    };
    // Column 90 of 180 is half the span: 2 us of 4, or 0.5 us of 1. The echo travels out and back,
    // so the distance is 299.79 m/us * 0.85 * 2 us / 2 = 254.8 m, which is 836.0 ft.
    const Case cases[] = {
        {0, 0, "2.000\x01s", "254.8m "},
        {1, 0, "0.500\x01s", "63.7m "},
        {0, 1, "2.000\x01s", "836.0ft"},
        {1, 1, "0.500\x01s", "209.0ft"},
    };
    enter();
    dev.settings.vopPercent = 85;
    dev.liveTrace[90] = -12.34f;
    ASSERT_EQ(dev.markerPos, 90);
    for (const Case& c : cases) {
        dev.shortSpan = c.shortSpan;
        dev.settings.distanceUnit = c.unit;
        TdrReadout r;
        formatTdrReadout(r);
        EXPECT_EQ(std::string(r.level), "-12.3dB");
        EXPECT_EQ(std::string(r.time), c.time);
        EXPECT_EQ(std::string(r.distance), c.distance);
    }
    dev.liveTrace[90] = kNoSignal;
    TdrReadout r;
    formatTdrReadout(r);
    EXPECT_EQ(std::string(r.level), "-100.0dB");
}

TEST_F(TdrTrace, SpanKeyClearsTheTraceAtOnce) {
    enter();
    generateTdrTrace();
    dispatchKey(KeyRefresh);
    ASSERT_NE(dev.liveTrace[0], kNoSignal);
    dispatchKey(KeyF4);
    EXPECT_EQ(dev.shortSpan, 1);
    EXPECT_TRUE(std::all_of(dev.liveTrace, dev.liveTrace + kN, [](float v) { return v == kNoSignal; }));
    // Taken straight after F4 with no refresh in between, then compared with a full redraw of the
    // same state, so remains of the old curve would show up as a difference.
    const auto cleared = frame();
    // The frame is that of an empty 1 us chart, as a fresh entry with the short span draws it.
    dev.shortSpan = 1;
    drawTdr();
    EXPECT_EQ(frame(), cleared);
    dispatchKey(KeyF4);
    EXPECT_EQ(dev.shortSpan, 0);
}

TEST_F(TdrTrace, RunStopAndTheTickThatFeedsTheTrace) {
    enter();
    EXPECT_EQ(measurementGenerator(), generateTdrTrace);
    EXPECT_EQ(spectrumGenerator(), nullptr);
    EXPECT_TRUE(timerHasEffect(measureTickFast));
    EXPECT_FALSE(timerHasEffect(measureTickSlow));
    EXPECT_FALSE(timerHasEffect(spectrumTick));
    dispatchKey(KeyF1);
    EXPECT_EQ(dev.measurementHold, 1);
    EXPECT_FALSE(timerHasEffect(measureTickFast)) << "held";
    dispatchKey(KeyF1);
    EXPECT_EQ(dev.measurementHold, 0);
    dev.slowRefresh = 1;
    EXPECT_FALSE(timerHasEffect(measureTickFast));
    EXPECT_TRUE(timerHasEffect(measureTickSlow));
    dev.slowRefresh = 0;

    // Compared as a difference, since the keys above may have presented frames too. The tick
    // presents once, although it both makes a sweep and refreshes the view.
    const int presents = fake.presents;
    onTimer(measureTickFast);
    EXPECT_EQ(fake.presents, presents + 1);
    EXPECT_NE(dev.liveTrace[0], kNoSignal) << "a sweep";
    EXPECT_EQ(dev.markerPos, dev.tdrPeakIndex[1]) << "and the refresh that searched it";
    dispatchKey(KeyF2);
    EXPECT_TRUE(timerHasEffect(measureTickFast)) << "the sweep goes on under the pop-up";
}

TEST_F(TdrTrace, MarkerPopup) {
    enter();
    dispatchKey(KeyF2);
    EXPECT_EQ(dev.tdrPage, TdrPage::Marker);
    EXPECT_EQ(dev.selectedSoftkey, 1);
    struct Step {
        KeyCode key;
        uint8_t mode;
    };
    // The choices run Off, Max, Normal without wrapping, starting from the Max that entry set.
    // Each step takes effect at once, while the pop-up is still open.
    const Step steps[] = {{KeyUp, MarkerMode::Off},        {KeyUp, MarkerMode::Off},      {KeyDown, MarkerMode::Max},
                          {KeyDown, MarkerMode::Normal},   {KeyDown, MarkerMode::Normal}, {KeyLeft, MarkerMode::Normal},
                          {KeyRefresh, MarkerMode::Normal}};
    for (const Step& s : steps) {
        dispatchKey(s.key);
        EXPECT_EQ(dev.markerMode, s.mode) << "key " << int(s.key);
        EXPECT_EQ(dev.tdrPage, TdrPage::Marker);
    }
    dispatchKey(KeyExit);

    struct Close {
        KeyCode key;
        uint8_t txMode, holdBefore, holdAfter;
    };
    // The hold after closing follows the TX mode alone, 0 for Continual and 1 for Single,
    // whichever key closes the pop-up and whatever the hold was before.
    const Close closes[] = {{KeyEnter, TxMode::Continual, 1, 0},
                            {KeyExit, TxMode::Continual, 0, 0},
                            {KeyEnter, TxMode::Single, 0, 1},
                            {KeyExit, TxMode::Single, 0, 1}};
    for (const Close& c : closes) {
        SCOPED_TRACE(int(c.key) * 10 + c.txMode);
        dev.settings.txMode = c.txMode;
        // The steps above end in Normal, where a sweep does not move the marker.
        dev.markerMode = MarkerMode::Max;
        sweep(traceWith(-60, {{5, -10}, {40, -20}, {90, -30}, {140, -35}}));
        keys({KeyRight, KeyRight});
        ASSERT_EQ(dev.markerPos, 140);
        dispatchKey(KeyF2);
        dev.measurementHold = c.holdBefore;
        dispatchKey(c.key);
        EXPECT_EQ(dev.tdrPage, TdrPage::None);
        EXPECT_EQ(dev.selectedSoftkey, kNoSoftkey);
        EXPECT_EQ(dev.measurementHold, c.holdAfter);
        EXPECT_EQ(dev.tdrSeekFirstPeak, 1);
        // The same trace again: without the request to seek reflection 1, the marker would stay on
        // entry 3 at column 140.
        sweep(traceWith(-60, {{5, -10}, {40, -20}, {90, -30}, {140, -35}}));
        EXPECT_EQ(dev.markerPos, 40) << "back on reflection 1 after the next sweep";
    }
}

TEST_F(TdrTrace, ReturnViewAndBackForBothDevices) {
    for (uint8_t device : {TdrDevice::Probe, TdrDevice::Amplifier}) {
        SCOPED_TRACE(int(device));
        dev.settings.txMode = TxMode::Single;
        enter(device);
        // Selects the short span, so that the 0 checked after coming back shows the trace view was
        // set up anew.
        dispatchKey(KeyF4);
        dispatchKey(KeyF3);
        EXPECT_EQ(dev.tdrView, TdrView::Spectrum);
        EXPECT_EQ(dev.measurementHold, 0) << "the return view runs also in the Single TX mode";
        EXPECT_EQ(spectrumGenerator(), generateReturnSpectrum);
        EXPECT_EQ(measurementGenerator(), nullptr);

        dispatchKey(KeyF1);  // "TDR": the trace view starts afresh
        EXPECT_EQ(dev.tdrView, TdrView::Trace);
        EXPECT_EQ(dev.shortSpan, 0);
        EXPECT_EQ(dev.measurementHold, 1);
        EXPECT_EQ(dev.traceLength, kN);
        EXPECT_EQ(dev.markerPos, 90);
        EXPECT_EQ(dev.tdrSeekFirstPeak, 1);

        // Zeroed so that a nonzero device number after Exit has to come from the chooser.
        dev.cursor = 0;
        dispatchKey(KeyExit);
        EXPECT_EQ(dev.tdrView, TdrView::DeviceChooser);
        EXPECT_EQ(dev.cursor, device) << "the chooser shows the device in use";

        dispatchKey(KeyEnter);
        dispatchKey(KeyF3);
        dev.cursor = 0;
        dispatchKey(KeyExit);
        EXPECT_EQ(dev.tdrView, TdrView::DeviceChooser) << "Exit from the return view";
        EXPECT_EQ(dev.cursor, device);
        keys({KeyExit});
        ASSERT_EQ(dev.mode, Mode::None);
        dev.cursor = 1;
    }
}

}  // namespace
