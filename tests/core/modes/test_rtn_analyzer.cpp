// The return spectrum view: its entries, its keys and the Trace and Settings pop-ups, in the
// return analyzer and in the return view of the TDR.
#include <algorithm>
#include <ostream>

#include "instrument_fixture.h"
#include "lcd/framebuffer.h"
#include "lcd/furniture.h"
#include "modes/chart.h"
#include "modes/entries.h"
#include "modes/rtn_analyzer.h"

namespace {

// Every test works on the one global dev, so helpers and tests set fields directly and then send
// keys. The analyzer is opened through real key presses, while the TDR view is opened by a direct
// call to its entry function.
class RtnView : public InstrumentTest {
protected:
    void SetUp() override {
        InstrumentTest::SetUp();
        powerOn();
    }
    // Modes list row 3, Enter, the FWD/RTN chooser with RTN selected, Enter.
    void openAnalyzer() {
        // The row is written directly, so the cursor may stand anywhere before the call, but the
        // Modes list must be showing. From any other screen the first Enter would mean something
        // else.
        dev.cursor = 3;
        dispatchKey(KeyEnter);
        // The chooser must come up with RTN already selected, because the second Enter is sent
        // without moving the cursor. A failed ASSERT returns from this helper only, not from the
        // calling test.
        ASSERT_EQ(dev.cursor, 2);
        dispatchKey(KeyEnter);
        ASSERT_EQ(dev.saView, 2);
    }
    // The TDR trace's state, then the entry its "Spectr" softkey makes; the fields the entry must
    // reset are whatever each test left in them.
    void openTdrView() {
        dev.mode = 2;
        dev.tabKeysActive = 0;
        dev.tabBarShown = 0;
        // Leaving the view with Exit puts the chooser cursor on this device, which is why
        // TdrF1AndExitLeaveTheView expects row 2.
        dev.tdrDevice = 2;
        dev.tdrView = 1;
        enterTdrSpectrum();
    }
    // A live sweep that differs from column to column.
    static void fillLive() {
        // The values run from -40 in column 0 to -34 in column 6, then start again, so no constant
        // fill can equal this sweep. traceLength sets how much is written, so a view has to be
        // open first.
        for (int i = 0; i < dev.traceLength; ++i) dev.liveTrace[i] = -40.0f + float(i % 7);
    }
    // Only the first traceLength columns are compared; what the buffers hold beyond them does not
    // matter.
    static bool equalTraces(const float* a, const float* b) { return std::equal(a, a + dev.traceLength, b); }
    // Rows y0..y1 of the LCD, bottom-up coordinates.
    static std::vector<uint32_t> band(int y0, int y1) {
        // Higher rows come first in the frame, so the range begins at the left end of y1 and stops
        // one past the right end of y0. It needs y0 <= y1 and returns a copy that later drawing
        // does not change.
        return {dev.LcdFrame + pixelIndex(0, y1), dev.LcdFrame + pixelIndex(kLcdWidth - 1, y0) + 1};
    }
    // The softkey bar as drawSoftkeys draws these labels over the current frame.
    static std::vector<uint32_t> softkeyBarWith(const char* l1, const char* l2, const char* l3, const char* l4) {
        // drawSoftkeys paints into the live frame, so the whole frame is kept and put back.
        // Without that, a later comparison would see the expected bar instead of the one the view
        // drew.
        const auto saved = std::vector<uint32_t>(dev.LcdFrame, dev.LcdFrame + kLcdPixels);
        drawSoftkeys(l1, l2, l3, l4);
        auto bar = band(0, 18);
        std::copy(saved.begin(), saved.end(), dev.LcdFrame);
        return bar;
    }
};

TEST_F(RtnView, AnalyzerEntryTakesChartAndMarkersFromTheSettings) {
    struct Case {
        uint8_t refIndex, scaleIndex, marker1, marker2;
        int32_t refLevel, span;
        uint8_t activeMarker;
    };
    // Reference levels go from +20 dBmV down by 10 for each index, so index 4 gives 20 - 40 = -20.
    // Scale index 0 spans 40 dB and index 1 spans 80 dB. A marker is preselected only in the first
    // row, where both modes are 2.
    const Case cases[] = {
        {0, 0, 2, 2, 20, 40, 1},  // both markers Normal: marker 1 selected
        {4, 1, 1, 2, -20, 80, 0},
        {2, 1, 0, 2, 0, 80, 0},
    };
    openAnalyzer();
    for (const auto& c : cases) {
        SettingsBlock& s = dev.settings;
        s.refLevelIndex = c.refIndex;
        s.rtnScaleIndex = c.scaleIndex;
        s.marker1Mode = c.marker1;
        s.marker2Mode = c.marker2;
        dev.measurementHold = 1;  // a hold of the forward analyzer carries over
        // These flags are inverted: 1 hides the trace. All four start opposite to what the entry
        // must leave, so a flag it failed to write would show.
        dev.rtnMaxHoldOff = dev.rtnFixedOff = dev.rtnNoiseOff = 0;
        dev.rtnMainOff = 1;
        // The whole buffers are filled, past the trace length too, so that column 192 can show
        // where the clearing stops.
        std::fill(std::begin(dev.liveTrace), std::end(dev.liveTrace), 5.0f);
        std::fill(std::begin(dev.maxHoldTrace), std::end(dev.maxHoldTrace), 5.0f);
        std::fill(std::begin(dev.fixedMaxHoldTrace), std::end(dev.fixedMaxHoldTrace), 7.0f);
        // Going back to the chooser by hand lets the next Enter run the entry again for each case
        // without leaving the analyzer mode.
        dev.saView = 0;  // on the chooser, RTN selected
        dev.cursor = 2;
        dispatchKey(KeyEnter);

        SCOPED_TRACE(int(c.refIndex));
        EXPECT_EQ(dev.saView, 2);
        EXPECT_EQ(dev.rtnPage, 0);
        EXPECT_EQ(dev.refLevelDbmv, c.refLevel);
        EXPECT_EQ(dev.chartSpanDb, c.span);
        EXPECT_EQ(dev.traceLength, 192);
        // Marker 1 starts in the middle of the 192 columns and marker 2 eight columns to its
        // right. The TDR entry puts both at 96 instead.
        EXPECT_EQ(dev.markerPos, 96);
        EXPECT_EQ(dev.marker2Pos, 104);
        EXPECT_EQ(dev.activeMarker, c.activeMarker);
        EXPECT_EQ(s.marker1Mode, c.marker1) << "the marker settings stay";
        EXPECT_EQ(s.rtnScaleIndex, c.scaleIndex);
        EXPECT_EQ(dev.measurementHold, 1);
        EXPECT_EQ(dev.rtnMaxHoldOff, 1);
        EXPECT_EQ(dev.rtnFixedOff, 1);
        EXPECT_EQ(dev.rtnNoiseOff, 1);
        EXPECT_EQ(dev.rtnMainOff, 0);
        EXPECT_EQ(dev.liveTrace[0], kNoSignal);
        EXPECT_EQ(dev.liveTrace[191], kNoSignal);
        EXPECT_EQ(dev.maxHoldTrace[191], kNoSignal);
        EXPECT_EQ(dev.liveTrace[192], 5.0f) << "only the trace length is cleared";
        EXPECT_EQ(dev.fixedMaxHoldTrace[10], 7.0f) << "the snapshot survives, hidden";
    }
}

TEST_F(RtnView, TdrEntryRewritesScaleAndMarkerSettings) {
    SettingsBlock& s = dev.settings;
    // Scale, markers, delta flag, hold, active marker and page all start at values the entry has
    // to change. The reference index is different: it is kept and only converted, 20 - 3 * 10 =
    // -10 dBmV.
    s.rtnScaleIndex = 0;
    s.refLevelIndex = 3;
    s.marker1Mode = 0;
    s.marker2Mode = 0;
    s.deltaMarkerOff = 1;
    // The two views keep separate range indices. Reading the analyzer's pair by mistake would give
    // a first frequency of 2 MHz instead of the 10 expected below.
    s.rtnFminIndex = 0;
    s.rtnFmaxIndex = 20;
    s.tdrRtnFminIndex = 2;
    s.tdrRtnFmaxIndex = 8;
    dev.measurementHold = 1;
    dev.activeMarker = 2;
    dev.rtnPage = 3;
    openTdrView();

    EXPECT_EQ(dev.tdrView, 2);
    EXPECT_EQ(dev.rtnPage, 0);
    // Unlike the analyzer entry, which keeps a hold, this one always starts running.
    EXPECT_EQ(dev.measurementHold, 0);
    EXPECT_EQ(s.rtnScaleIndex, 1);
    EXPECT_EQ(dev.chartSpanDb, 80);
    EXPECT_EQ(dev.refLevelDbmv, -10);
    EXPECT_EQ(dev.traceLength, 192);
    EXPECT_EQ(dev.markerPos, 96);
    EXPECT_EQ(dev.marker2Pos, 96);
    EXPECT_EQ(s.marker1Mode, 1) << "Max";
    EXPECT_EQ(s.marker2Mode, 2) << "Normal";
    EXPECT_EQ(s.deltaMarkerOff, 0);
    EXPECT_EQ(dev.activeMarker, 0);
    EXPECT_EQ(dev.rtnMaxHoldOff, 1);
    EXPECT_EQ(dev.rtnMainOff, 0);
    EXPECT_EQ(rtnFirstMHz(), 10) << "the view's own range";
    EXPECT_EQ(rtnLastMHz(), 40);
}

// An index stands for 5 MHz steps, so 3 gives 15 and 13 gives 65. Index 0 is the exception and
// gives 2 MHz rather than 0.
TEST_F(RtnView, RangeOfTheViewStartsAtTwoMegahertz) {
    openAnalyzer();
    dev.settings.rtnFminIndex = 0;
    dev.settings.rtnFmaxIndex = 13;
    EXPECT_EQ(rtnFirstMHz(), 2);
    EXPECT_EQ(rtnLastMHz(), 65);
    dev.settings.rtnFminIndex = 3;
    EXPECT_EQ(rtnFirstMHz(), 15);
}

TEST_F(RtnView, AnalyzerSoftkeysOpenThePopups) {
    struct Case {
        KeyCode key;
        uint8_t page, softkey;
    };
    for (const auto& c : {Case{KeyF2, 1, 1}, Case{KeyF3, 2, 2}, Case{KeyF4, 3, 3}}) {
        openAnalyzer();
        // Starting from row 4 shows that opening a pop-up moves the cursor to its first row.
        dev.cursor = 4;
        dispatchKey(c.key);
        EXPECT_EQ(dev.rtnPage, c.page) << int(c.key);
        EXPECT_EQ(dev.selectedSoftkey, c.softkey);
        EXPECT_EQ(dev.cursor, 1);
        // The pop-up is closed by resetting its state rather than by keys, so the first Exit below
        // acts on the view and the second on the chooser. The next round then finds the Modes list
        // that openAnalyzer needs.
        dev.editing = 0;
        dev.rtnPage = 0;
        dev.selectedSoftkey = 255;
        dispatchKey(KeyExit);
        dispatchKey(KeyExit);  // back to the Modes list
    }
}

TEST_F(RtnView, AnalyzerF1HoldsAndRunsAndExitReturnsToTheChooser) {
    openAnalyzer();
    ASSERT_EQ(dev.measurementHold, 0);
    // The first label names what F1 will do next, not the present state: "Stop" while sweeping,
    // "~~Run~~" while held.
    const auto stop = softkeyBarWith("Stop", "Marker", "Trace", "Settings");
    EXPECT_EQ(band(0, 18), stop);
    dispatchKey(KeyF1);
    EXPECT_EQ(dev.measurementHold, 1);
    EXPECT_EQ(band(0, 18), softkeyBarWith("~~Run~~", "Marker", "Trace", "Settings"));
    dispatchKey(KeyF1);
    EXPECT_EQ(dev.measurementHold, 0);
    EXPECT_EQ(band(0, 18), stop);

    // The cursor is moved off row 2 first, so finding it there after Exit proves that the chooser
    // selected RTN itself.
    dev.cursor = 1;
    dispatchKey(KeyExit);
    EXPECT_EQ(dev.saView, 0);
    EXPECT_EQ(dev.cursor, 2) << "RTN preselected";
    EXPECT_EQ(dev.mode, 3);
}

// In this view F3 switches the max hold directly, where the analyzer opens its Trace pop-up. Its
// label also names the next action, so "~~MaxON~~" shows while the hold is off.
TEST_F(RtnView, TdrF3SwitchesTheMaxHoldFromTheCurrentSweep) {
    openTdrView();
    fillLive();
    // Max hold has to start from a copy of the live sweep. Old peaks of 50 lie far above the live
    // -40 to -34, so they would stay visible if the buffer were merely switched on.
    std::fill(std::begin(dev.maxHoldTrace), std::end(dev.maxHoldTrace), 50.0f);
    const auto maxOn = softkeyBarWith("TDR", "Marker", "~~MaxON~~", "Settings");
    EXPECT_EQ(band(0, 18), maxOn);

    dispatchKey(KeyF3);
    EXPECT_EQ(dev.rtnMaxHoldOff, 0);
    EXPECT_EQ(dev.rtnPage, 0) << "no Trace pop-up in this view";
    EXPECT_TRUE(equalTraces(dev.maxHoldTrace, dev.liveTrace)) << "started over from the live sweep";
    EXPECT_EQ(band(0, 18), softkeyBarWith("TDR", "Marker", "MaxOFF", "Settings"));

    // Refilled because the buffer now equals the live sweep, and a wrong restart on switching off
    // could not be told from an untouched buffer.
    std::fill(std::begin(dev.maxHoldTrace), std::end(dev.maxHoldTrace), 50.0f);
    dispatchKey(KeyF3);
    EXPECT_EQ(dev.rtnMaxHoldOff, 1);
    EXPECT_EQ(dev.maxHoldTrace[0], 50.0f) << "switching off leaves the buffer";
    EXPECT_EQ(band(0, 18), maxOn);
}

TEST_F(RtnView, TdrF1AndExitLeaveTheView) {
    openTdrView();
    dispatchKey(KeyF1);
    EXPECT_NE(dev.tdrView, 2) << "F1 restarts the TDR trace";
    EXPECT_EQ(dev.mode, 2);

    openTdrView();
    // Any row but 2 will do here, so that the check below sees the cursor being set from the
    // device in use.
    dev.cursor = 3;
    dispatchKey(KeyExit);
    EXPECT_EQ(dev.tdrView, 0) << "the connection device chooser";
    EXPECT_EQ(dev.cursor, 2) << "with the device in use selected";
    EXPECT_EQ(dev.mode, 2);
}

// One key press in the Trace pop-up, with the state before and after. Rows 1 to 4 are max hold,
// the fixed snapshot, noise and the main trace. The Off fields are inverted, so turning a row on
// with Up takes its flag from 1 to 0.
struct TraceCase {
    const char* what;
    uint8_t cursor, editing;
    uint8_t maxOff, fixedOff, noiseOff, mainOff;
    KeyCode key;
    // Expected afterwards.
    uint8_t cursorAfter, editingAfter, pageAfter;
    uint8_t maxOffAfter, fixedOffAfter, noiseOffAfter, mainOffAfter;
    bool holdRestarted;  // maxHoldTrace equals the live sweep
    bool snapshotTaken;  // fixedMaxHoldTrace equals the max-hold trace before the key
};

// GoogleTest finds this overload by argument type and prints the case's text in failure messages
// instead of its raw bytes.
void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.what; }

class TracePopup : public RtnView, public ::testing::WithParamInterface<TraceCase> {};

// The snapshot row depends on max hold. While max hold is on, both Up and Down copy the buffer:
// with flags 0, 0, Down sets the fixed flag to 1 and still copies. While max hold is off, either
// key leaves the fixed trace off and copies nothing.
TEST_P(TracePopup, KeyStepsOneRow) {
    const TraceCase& c = GetParam();
    openAnalyzer();
    fillLive();
    // The pop-up is opened before the state is forced, because opening it resets the cursor to row
    // 1.
    dispatchKey(KeyF3);
    dev.cursor = c.cursor;
    dev.editing = c.editing;
    dev.rtnMaxHoldOff = c.maxOff;
    dev.rtnFixedOff = c.fixedOff;
    dev.rtnNoiseOff = c.noiseOff;
    dev.rtnMainOff = c.mainOff;
    std::fill(std::begin(dev.maxHoldTrace), std::end(dev.maxHoldTrace), 50.0f);
    std::fill(std::begin(dev.fixedMaxHoldTrace), std::end(dev.fixedMaxHoldTrace), -70.0f);
    // One raised column gives the buffer a shape. A real snapshot must show 60 in column 5 and 50
    // in column 6, which neither the old -70 fill nor a flat fill can do.
    dev.maxHoldTrace[5] = 60.0f;

    dispatchKey(c.key);
    EXPECT_EQ(dev.cursor, c.cursorAfter);
    EXPECT_EQ(dev.editing, c.editingAfter);
    EXPECT_EQ(dev.rtnPage, c.pageAfter);
    // The Trace softkey, 2, stays marked while the pop-up is open; 255 means none is marked.
    EXPECT_EQ(dev.selectedSoftkey, c.pageAfter == 0 ? 255 : 2);
    EXPECT_EQ(dev.rtnMaxHoldOff, c.maxOffAfter);
    EXPECT_EQ(dev.rtnFixedOff, c.fixedOffAfter);
    EXPECT_EQ(dev.rtnNoiseOff, c.noiseOffAfter);
    EXPECT_EQ(dev.rtnMainOff, c.mainOffAfter);
    EXPECT_EQ(equalTraces(dev.maxHoldTrace, dev.liveTrace), c.holdRestarted);
    EXPECT_EQ(dev.fixedMaxHoldTrace[5] == 60.0f && dev.fixedMaxHoldTrace[6] == 50.0f, c.snapshotTaken);
    // Column 192 is the first one past the trace and must keep its old fill.
    EXPECT_EQ(dev.fixedMaxHoldTrace[192], -70.0f) << "the snapshot covers the trace length only";
}

// clang-format off
const TraceCase kTraceCases[] = {
    // what                              cur ed  max fix noi main key      cur ed pg  max fix noi main restart snap
    {"Up wraps from the first row",       1, 0,  1, 1, 1, 0, KeyUp,     4, 0, 2,  1, 1, 1, 0, false, false},
    {"Down wraps from the last row",      4, 0,  1, 1, 1, 0, KeyDown,   1, 0, 2,  1, 1, 1, 0, false, false},
    {"Enter starts editing",              2, 0,  1, 1, 1, 0, KeyEnter,  2, 1, 2,  1, 1, 1, 0, false, false},
    {"Exit closes",                       3, 0,  1, 1, 1, 0, KeyExit,   3, 0, 0,  1, 1, 1, 0, false, false},
    {"Exit while editing does nothing",   3, 1,  1, 1, 1, 0, KeyExit,   3, 1, 2,  1, 1, 1, 0, false, false},
    {"Enter while editing closes",        1, 1,  0, 1, 1, 0, KeyEnter,  1, 0, 0,  0, 1, 1, 0, false, false},
    {"Max hold on restarts it",           1, 1,  1, 1, 1, 0, KeyUp,     1, 1, 2,  0, 1, 1, 0, true,  false},
    {"Up on max hold already on restarts",1, 1,  0, 1, 1, 0, KeyUp,     1, 1, 2,  0, 1, 1, 0, true,  false},
    {"Max hold off keeps the buffer",     1, 1,  0, 1, 1, 0, KeyDown,   1, 1, 2,  1, 1, 1, 0, false, false},
    {"Fix with max hold off stays off",   2, 1,  1, 1, 1, 0, KeyUp,     2, 1, 2,  1, 1, 1, 0, false, false},
    {"Fix with max hold off, trace on",   2, 1,  1, 0, 1, 0, KeyDown,   2, 1, 2,  1, 1, 1, 0, false, false},
    {"Fix on takes the snapshot",         2, 1,  0, 1, 1, 0, KeyUp,     2, 1, 2,  0, 0, 1, 0, false, true},
    {"Fix off still takes the snapshot",  2, 1,  0, 0, 1, 0, KeyDown,   2, 1, 2,  0, 1, 1, 0, false, true},
    {"Fix ignores Left",                  2, 1,  0, 1, 1, 0, KeyLeft,   2, 1, 2,  0, 1, 1, 0, false, false},
    {"Noise on",                          3, 1,  1, 1, 1, 0, KeyUp,     3, 1, 2,  1, 1, 0, 0, false, false},
    {"Noise off",                         3, 1,  1, 1, 0, 0, KeyDown,   3, 1, 2,  1, 1, 1, 0, false, false},
    {"Main trace off",                    4, 1,  1, 1, 1, 0, KeyDown,   4, 1, 2,  1, 1, 1, 1, false, false},
    {"Main trace on",                     4, 1,  1, 1, 1, 1, KeyUp,     4, 1, 2,  1, 1, 1, 0, false, false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, TracePopup, ::testing::ValuesIn(kTraceCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Range indices before and after one key press. Row 1 edits F min and row 2 edits F max.
struct RangeCase {
    bool tdr;
    uint8_t fmin, fmax, row;
    KeyCode key;
    uint8_t fminAfter, fmaxAfter;
};

void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << (c.tdr ? "TDR view" : "analyzer") << " F min " << int(c.fmin) << " F max " << int(c.fmax) << " row "
        << int(c.row) << " key " << int(c.key);
}

class SettingsRange : public RtnView, public ::testing::WithParamInterface<RangeCase> {};

// F max must stay at least two indices above F min, and both stay within 0 to 20. From 2..4, Up on
// F min would give 3..4, one step apart, so it stays at 2. From 1..4 the same key gives 2..4,
// which is allowed.
TEST_P(SettingsRange, StepKeepsTwoStepsOfSpan) {
    const RangeCase& c = GetParam();
    if (c.tdr)
        openTdrView();
    else
        openAnalyzer();
    SettingsBlock& s = dev.settings;
    // Both pairs are written before the view's own pair is overwritten just below. In the other
    // order the 7 and 9 would replace the case's values.
    s.rtnFminIndex = s.tdrRtnFminIndex = 7;  // the other view's range must stay 7..9
    s.rtnFmaxIndex = s.tdrRtnFmaxIndex = 9;
    // This accessor yields a reference to the field of whichever view is open, so it can be
    // assigned to, but only makes sense after the view has been opened.
    rtnFminIndexOfView() = c.fmin;
    rtnFmaxIndexOfView() = c.fmax;
    dispatchKey(KeyF4);
    dev.cursor = c.row;
    // Enter begins editing the chosen row; without it Up and Down would move the cursor instead of
    // changing the value.
    dispatchKey(KeyEnter);
    dispatchKey(c.key);
    EXPECT_EQ(rtnFminIndexOfView(), c.fminAfter);
    EXPECT_EQ(rtnFmaxIndexOfView(), c.fmaxAfter);
    EXPECT_EQ(c.tdr ? s.rtnFminIndex : s.tdrRtnFminIndex, 7);
    EXPECT_EQ(c.tdr ? s.rtnFmaxIndex : s.tdrRtnFmaxIndex, 9);
    // A step that is undone, stopped at a limit or ignored does not end editing.
    EXPECT_EQ(dev.editing, 1);
}

// clang-format off
const RangeCase kRangeCases[] = {
    // tdr   fmin fmax row key       fmin' fmax'
    {false,  2,   4,   1, KeyUp,     2,    4},   // 15..20 MHz would be one step: undone
    {false,  1,   4,   1, KeyUp,     2,    4},
    {false,  2,   4,   1, KeyDown,   1,    4},
    {false,  0,   4,   1, KeyDown,   0,    4},
    {false,  18,  20,  1, KeyUp,     18,   20},
    {false,  2,   4,   2, KeyDown,   2,    4},   // undone
    {false,  2,   5,   2, KeyDown,   2,    4},
    {false,  2,   19,  2, KeyUp,     2,    20},
    {false,  2,   20,  2, KeyUp,     2,    20},
    {false,  0,   2,   2, KeyDown,   0,    2},
    {false,  3,   13,  1, KeyLeft,   3,    13},
    {true,   1,   13,  1, KeyUp,     2,    13},
    {true,   11,  13,  2, KeyDown,   11,   13},  // undone
    {true,   11,  13,  1, KeyUp,     11,   13},  // undone
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, SettingsRange, ::testing::ValuesIn(kRangeCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Column 0 of the live sweep is -40, above the -90 in the buffer, so a max hold still taking in
// sweeps would raise it. It must stay at -90 through a refresh in either pop-up.
TEST_F(RtnView, PopupsPauseTheMaxHold) {
    openAnalyzer();
    for (KeyCode open : {KeyF3, KeyF4}) {
        // The flag is set directly, because switching max hold on with the pop-up's keys would
        // copy the live sweep into the buffer.
        dev.rtnMaxHoldOff = 0;
        fillLive();
        std::fill(std::begin(dev.maxHoldTrace), std::end(dev.maxHoldTrace), -90.0f);
        dispatchKey(open);
        dispatchKey(KeyRefresh);
        EXPECT_EQ(dev.maxHoldTrace[0], -90.0f) << "pop-up of key " << int(open);
        dispatchKey(KeyExit);
        ASSERT_EQ(dev.rtnPage, 0);
    }
}

// Editing changes the settings index at once, but refLevelDbmv and chartSpanDb follow only when
// the pop-up closes. Until then the chart keeps the old values, and closing with either Enter or
// Exit applies the new ones.
TEST_F(RtnView, ReferenceLevelAndScaleReachTheChartWhenThePopupCloses) {
    openAnalyzer();
    SettingsBlock& s = dev.settings;
    s.refLevelIndex = 1;
    s.rtnScaleIndex = 1;
    // Exit goes back to the chooser with RTN selected, so one Enter is enough to run the entry
    // again.
    dispatchKey(KeyExit);
    dispatchKey(KeyEnter);  // back in, chart from these settings
    ASSERT_EQ(dev.refLevelDbmv, 10);
    ASSERT_EQ(dev.chartSpanDb, 80);

    dispatchKey(KeyF4);
    // The pop-up opens on row 1, so the first Up wraps to row 4 and the second reaches row 3.
    dispatchKey(KeyUp);
    dispatchKey(KeyUp);  // row 3, reference level
    ASSERT_EQ(dev.cursor, 3);
    dispatchKey(KeyEnter);
    // Up raises the level by lowering the index: 1 to 0 is +10 to +20 dBmV. The second Up has to
    // stop at 0.
    dispatchKey(KeyUp);
    EXPECT_EQ(s.refLevelIndex, 0);
    dispatchKey(KeyUp);
    EXPECT_EQ(s.refLevelIndex, 0) << "+20 dBmV is the top";
    // A refresh in the middle of editing must not bring the new level to the chart early.
    dispatchKey(KeyRefresh);
    dispatchKey(KeyExit);
    EXPECT_EQ(dev.rtnPage, 3) << "Exit is ignored while editing";
    EXPECT_EQ(dev.refLevelDbmv, 10) << "not yet applied";
    dispatchKey(KeyEnter);
    EXPECT_EQ(dev.rtnPage, 0);
    EXPECT_EQ(dev.editing, 0);
    EXPECT_EQ(dev.selectedSoftkey, 255);
    EXPECT_EQ(dev.refLevelDbmv, 20);

    dispatchKey(KeyF4);
    dispatchKey(KeyUp);  // row 4, scale
    dispatchKey(KeyEnter);
    dispatchKey(KeyUp);
    EXPECT_EQ(s.rtnScaleIndex, 0);
    dispatchKey(KeyEnter);  // closes editing; chart applied
    EXPECT_EQ(dev.chartSpanDb, 40);

    dispatchKey(KeyF4);
    dispatchKey(KeyUp);
    dispatchKey(KeyEnter);
    // The first Down takes the index from 0 to 1, that is 80 dB, and the second has to stop there
    // because 1 is the last scale.
    dispatchKey(KeyDown);
    dispatchKey(KeyDown);
    EXPECT_EQ(s.rtnScaleIndex, 1);
    dispatchKey(KeyEnter);  // stop editing with Enter, which also closes
    EXPECT_EQ(dev.chartSpanDb, 80);

    s.refLevelIndex = 4;  // changed behind the pop-up: a plain Exit applies it too
    dispatchKey(KeyF4);
    // Opening the pop-up does not apply the settings; index 4 becomes -20 dBmV only on closing.
    EXPECT_EQ(dev.refLevelDbmv, 20);
    dispatchKey(KeyExit);
    EXPECT_EQ(dev.rtnPage, 0);
    EXPECT_EQ(dev.refLevelDbmv, -20);
}

// Row 4 edits the scale in the analyzer but the TX level here. Up raises this index, whereas Up on
// the scale lowers its index.
TEST_F(RtnView, TdrFourthRowIsTheTxLevel) {
    openTdrView();
    SettingsBlock& s = dev.settings;
    s.tdrTxLevelIndex = 3;
    dispatchKey(KeyF4);
    dispatchKey(KeyUp);
    dispatchKey(KeyEnter);
    struct Step {
        KeyCode key;
        uint8_t level;
    };
    // Starting from 3, the keys run into both ends of the range 0 to 4 and press once more at
    // each, so a wrap or an overrun would show. The last Up checks that the value still moves
    // after the lower stop.
    for (const auto& st : {Step{KeyUp, 4}, Step{KeyUp, 4}, Step{KeyDown, 3}, Step{KeyDown, 2}, Step{KeyDown, 1},
                           Step{KeyDown, 0}, Step{KeyDown, 0}, Step{KeyUp, 1}}) {
        dispatchKey(st.key);
        EXPECT_EQ(s.tdrTxLevelIndex, st.level);
    }
    // The TDR entry wrote this 1, and the eight key presses must have left it alone.
    EXPECT_EQ(s.rtnScaleIndex, 1) << "the scale is not edited here";
    dispatchKey(KeyEnter);
    EXPECT_EQ(dev.chartSpanDb, 80);
    EXPECT_EQ(dev.rtnPage, 0);
}

TEST_F(RtnView, TdrSettingsPopupDiffersFromTheAnalyzersOnlyInTheFourthRow) {
    // Opens one of the views with the same settings, markers and sweep and returns a copy of its
    // frame. It starts and ends at the Modes list, so it can be called again for the other view.
    auto popupFrame = [this](bool tdr, uint8_t editing) {
        if (tdr)
            openTdrView();
        else
            openAnalyzer();
        SettingsBlock& s = dev.settings;
        s.rtnFminIndex = s.tdrRtnFminIndex = 1;
        s.rtnFmaxIndex = s.tdrRtnFmaxIndex = 13;
        s.marker1Mode = 1;
        s.marker2Mode = 2;
        s.deltaMarkerOff = 0;
        s.rtnScaleIndex = 1;
        // The entries place marker 2 differently, at 104 and at 96, so both positions are fixed
        // here. Otherwise the frames would differ outside the fourth row.
        dev.markerPos = 90;
        dev.marker2Pos = 100;
        std::fill(std::begin(dev.liveTrace), std::end(dev.liveTrace), -30.0f);
        dispatchKey(KeyF4);
        dev.cursor = 4;
        dev.editing = editing;
        dispatchKey(KeyRefresh);
        auto f = frame();
        // Exit is ignored while editing, so the flag is cleared first; otherwise the three Exits
        // would not lead back to the Modes list.
        dev.editing = 0;
        for (int i = 0; i < 3; ++i) dispatchKey(KeyExit);  // pop-up, view, chooser
        EXPECT_EQ(dev.mode, 0);
        return f;
    };
    for (uint8_t editing : {0, 1}) {
        const auto rtn = popupFrame(false, editing), tdr = popupFrame(true, editing);
        // Counted so that two identical frames fail as well; the position check alone would pass
        // if the fourth rows did not differ.
        int differing = 0;
        for (int y = 0; y < kLcdHeight; ++y)
            for (int x = 0; x < kLcdWidth; ++x) {
                if (rtn[pixelIndex(x, y)] == tdr[pixelIndex(x, y)]) continue;
                ++differing;
                // Row 4 of the pop-up (y 48..63) and, while editing, the scale's first choice above it.
                const bool inRow4 = x >= 34 && x <= 184 && y >= 48 && y <= (editing ? 78 : 63);
                ASSERT_TRUE(inRow4) << x << "," << y << " editing " << int(editing);
            }
        EXPECT_GT(differing, 0);
    }
    // Edited, the TX level is one selected box beside the fourth label.
    const auto tdr = popupFrame(true, 1);
    // The scan covers rows 33 to 108, well above and below row 4, so a selected box stacked over
    // it, as the scale's choices are, would fail the check. The final count makes sure that a box
    // was drawn at all.
    int selected = 0;
    for (int y = 33; y <= 108; ++y)
        for (int x = 157; x <= 184; ++x)
            if (tdr[pixelIndex(x, y)] == scaledPixel(DarkRed)) {
                ++selected;
                ASSERT_TRUE(y >= 48 && y <= 63) << x << "," << y;
            }
    EXPECT_GT(selected, 0);
}

}  // namespace
