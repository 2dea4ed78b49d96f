// The forward analyzer's keys: the channel levels and their range pop-up, the channel table and
// the channel spectrum, entered as a user does from the Modes list.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "instrument_fixture.h"
#include "lcd/framebuffer.h"
#include "modes/chart.h"
#include "modes/fwd_analyzer.h"

namespace {

// Exercises the three views, channel levels, channel table and channel spectrum, through key
// presses and timer ticks sent to the whole instrument. The fixture enters from the Modes list, so
// each test begins on the running channel levels. F1 leads from there to the table and from the
// table to the spectrum; F4 or Exit goes one step back from either. Cases in a loop share one
// device here, so each sets the fields it depends on and closes what it opened.
class FwdAnalyzer : public InstrumentTest {
protected:
    void SetUp() override {
        InstrumentTest::SetUp();
        powerOn();
        enterFromModesList();
    }
    // " Spectrum analyzer" in the Modes list, then " FWD " in the chooser.
    static void enterFromModesList() {
        // Two Downs reach the right row only with the list's cursor on its first row, as after
        // power-on.
        for (KeyCode k : {KeyDown, KeyDown, KeyEnter, KeyLeft, KeyEnter}) dispatchKey(k);
    }
    static void keys(const std::vector<KeyCode>& ks) {
        for (KeyCode k : ks) dispatchKey(k);
    }
    // Writes the settings directly, past the pop-up's stepping rules, so the caller has to keep
    // min below max and the markers inside.
    static void setRange(uint8_t min, uint8_t max, uint8_t m1, uint8_t m2) {
        SettingsBlock& s = dev.settings;
        s.fwdChannelMin = min, s.fwdChannelMax = max, s.fwdListMarker1 = m1, s.fwdListMarker2 = m2;
    }
    static bool blackIn(int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (dev.LcdFrame[pixelIndex(x, y)] == scaledPixel(Black)) return true;
        return false;
    }
};

TEST_F(FwdAnalyzer, EntersOnTheRunningChannelLevels) {
    EXPECT_EQ(dev.saView, 1);
    EXPECT_EQ(dev.fwdView, 0);
    EXPECT_EQ(dev.fwdListPage, 0);
    EXPECT_EQ(dev.measurementHold, 0);
    EXPECT_EQ(dev.maxHoldOn, 0);
    EXPECT_EQ(dev.activeMarker, 1);
    EXPECT_EQ(dev.refLevelDbmv, 30);
    EXPECT_EQ(dev.chartSpanDb, 80);
    EXPECT_EQ(dev.traceLength, 192);
    dispatchKey(KeyExit);
    EXPECT_EQ(dev.saView, 0) << "Exit goes back to the chooser";
    EXPECT_EQ(dev.cursor, 1) << "with FWD selected";
    // The chooser belongs to the same mode, so leaving the levels changes the view but not the
    // mode.
    EXPECT_EQ(dev.mode, 3);
}

TEST_F(FwdAnalyzer, RangePopupStepsKeepTwoChannelsAndTheMarkersInside) {
    struct Case {
        uint8_t min, max, m1, m2;
        uint8_t row;
        KeyCode key;
        uint8_t wantMin, wantMax, wantM1, wantM2;
    };
    // Row 1 is min and row 2 is max. Two channels have to remain, so 4..5 refuses both narrowing
    // steps while 4..6 allows one. After a step, a marker outside the range goes to the nearest
    // end: 10..61 with both markers on 61 becomes 10..60 with both on 60.
    const Case cases[] = {
        {4, 5, 4, 5, 1, KeyUp, 4, 5, 4, 5},            // min cannot reach max
        {4, 6, 4, 6, 1, KeyUp, 5, 6, 5, 6},            // the marker on the old min moves with it
        {0, 5, 0, 5, 1, KeyDown, 0, 5, 0, 5},          // not below the first channel
        {3, 5, 3, 5, 1, KeyDown, 2, 5, 3, 5},          // widening moves no marker
        {4, 5, 4, 5, 2, KeyDown, 4, 5, 4, 5},          // max cannot reach min
        {4, 6, 6, 4, 2, KeyDown, 4, 5, 5, 4},          // marker 1 above the new max
        {0, 139, 1, 60, 2, KeyUp, 0, 139, 1, 60},      // not beyond the plan's last channel
        {0, 138, 1, 60, 2, KeyUp, 0, 139, 1, 60},      //
        {10, 61, 10, 61, 1, KeyUp, 11, 61, 11, 61},    // nearest end of the narrowed range
        {10, 61, 61, 61, 2, KeyDown, 10, 60, 60, 60},  // both markers on the old max
        {10, 61, 20, 30, 1, KeyLeft, 10, 61, 20, 30},  // Left and Right change nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "range " << int(c.min) << ".." << int(c.max) << " row " << int(c.row)
                                        << " key " << int(c.key));
        // No SetUp is needed between cases: all four values are overwritten, and the last Enter of
        // the case before has closed the pop-up.
        setRange(c.min, c.max, c.m1, c.m2);
        dispatchKey(KeyF4);
        ASSERT_EQ(dev.fwdListPage, 1);
        EXPECT_EQ(dev.cursor, 1);
        EXPECT_EQ(dev.selectedSoftkey, 3) << "only Channels stays visible";
        if (c.row == 2) dispatchKey(KeyDown);
        // The first Enter starts the edit, the arrow changes the setting at once, and the second
        // Enter ends the edit and closes the pop-up together.
        dispatchKey(KeyEnter);
        ASSERT_EQ(dev.editing, 1);
        dispatchKey(c.key);
        const SettingsBlock& s = dev.settings;
        EXPECT_EQ(s.fwdChannelMin, c.wantMin);
        EXPECT_EQ(s.fwdChannelMax, c.wantMax);
        EXPECT_EQ(s.fwdListMarker1, c.wantM1);
        EXPECT_EQ(s.fwdListMarker2, c.wantM2);
        dispatchKey(KeyEnter);
        EXPECT_EQ(dev.editing, 0);
        EXPECT_EQ(dev.fwdListPage, 0) << "Enter closes the pop-up";
        EXPECT_EQ(dev.selectedSoftkey, 255);
    }
}

TEST_F(FwdAnalyzer, RangePopupCapturesEveryKey) {
    setRange(10, 20, 12, 15);
    dispatchKey(KeyF4);
    // From row 1 the cursor goes 2, 1, 2: the first Up has to wrap, and a cursor that stopped at
    // row 1 would also end on 2 only through the Down.
    for (KeyCode k : {KeyUp, KeyUp, KeyDown}) dispatchKey(k);
    EXPECT_EQ(dev.cursor, 2) << "two rows, wrapping";
    keys({KeyLeft, KeyRight, KeyF1, KeyF2, KeyF3, KeyRefresh});
    EXPECT_EQ(dev.fwdListPage, 1);
    EXPECT_EQ(dev.fwdView, 0) << "F1 does not open the table under the pop-up";
    EXPECT_EQ(dev.measurementHold, 0);
    EXPECT_EQ(dev.maxHoldOn, 0);
    EXPECT_EQ(dev.settings.fwdListMarker1, 12) << "the list markers stay";
    // Starts an edit of max. No arrow follows before the edit ends, so the range has to be 10..20
    // still at the end.
    dispatchKey(KeyEnter);
    dispatchKey(KeyExit);
    EXPECT_EQ(dev.fwdListPage, 1) << "Exit does nothing while editing";
    dispatchKey(KeyEnter);
    dispatchKey(KeyF4);
    dispatchKey(KeyExit);
    EXPECT_EQ(dev.fwdListPage, 0) << "Exit closes the pop-up";
    EXPECT_EQ(dev.selectedSoftkey, 255);
    EXPECT_EQ(dev.settings.fwdChannelMin, 10);
    EXPECT_EQ(dev.settings.fwdChannelMax, 20);
}

TEST_F(FwdAnalyzer, ListMarkersMoveInsideTheRange) {
    struct Case {
        uint8_t active, m1, m2;
        KeyCode key;
        uint8_t wantActive, wantM1, wantM2;
    };
    // Left and Right move the active marker by one channel and stop at 10 and 20, while Up and
    // Down choose the active marker. With activeMarker 0 none is chosen: Right moves nothing, and
    // Up chooses marker 1.
    const Case cases[] = {
        {1, 10, 15, KeyLeft, 1, 10, 15},  {1, 10, 15, KeyRight, 1, 11, 15}, {2, 12, 20, KeyRight, 2, 12, 20},
        {2, 12, 20, KeyLeft, 2, 12, 19},  {1, 12, 15, KeyUp, 2, 12, 15},    {2, 12, 15, KeyDown, 1, 12, 15},
        {0, 12, 15, KeyRight, 0, 12, 15}, {0, 12, 15, KeyUp, 1, 12, 15},
    };
    for (const Case& c : cases) {
        setRange(10, 20, c.m1, c.m2);
        dev.activeMarker = c.active;
        dispatchKey(c.key);
        EXPECT_EQ(dev.activeMarker, c.wantActive) << int(c.active) << " key " << int(c.key);
        EXPECT_EQ(dev.settings.fwdListMarker1, c.wantM1) << int(c.active) << " key " << int(c.key);
        EXPECT_EQ(dev.settings.fwdListMarker2, c.wantM2) << int(c.active) << " key " << int(c.key);
    }
}

TEST_F(FwdAnalyzer, ChannelTableScrollsInsideTheRange) {
    struct Case {
        uint8_t min, max;
        std::vector<KeyCode> keys;
        int top, cursor, rows;
    };
    const std::vector<KeyCode> down7(7, KeyDown), down8(8, KeyDown), down40(40, KeyDown);
    // Eight rows show at a time, so with 10..30 the highest top channel is 30 - 7 = 23. Of forty
    // Downs, 7 bring the cursor to the last row and 13 scroll; the rest do nothing. F3 moves by 8
    // channels and is cut off at the end: 10, 18, then 23 instead of 26. With 4..5 both channels
    // are visible and the top cannot move.
    const Case cases[] = {
        {4, 5, {KeyDown}, 4, 1, 2},
        {4, 5, {KeyDown, KeyDown}, 4, 1, 2},  // Down from the second row does nothing
        {4, 5, {KeyF3}, 4, 0, 2},             // nor do the page keys
        {4, 5, {KeyDown, KeyF2}, 4, 1, 2},
        {4, 5, {KeyUp}, 4, 0, 2},
        {10, 30, down7, 10, 7, 8},
        {10, 30, down8, 11, 7, 8},   // Down on the last row scrolls by one channel
        {10, 30, down40, 23, 7, 8},  // until the last row shows Ch. max
        {10, 30, {KeyF3}, 18, 0, 8},
        {10, 30, {KeyF3, KeyF3, KeyF3}, 23, 0, 8},
        {10, 30, {KeyF3, KeyUp}, 17, 0, 8},
        {10, 30, {KeyF3, KeyF2, KeyF2}, 10, 0, 8},
        {10, 30, {KeyUp}, 10, 0, 8},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "case " << i);
        setRange(c.min, c.max, c.min, c.max);
        dispatchKey(KeyF1);
        ASSERT_EQ(dev.fwdView, 1);
        EXPECT_EQ(dev.measurementHold, 1) << "the table shows the levels of the moment";
        EXPECT_EQ(dev.tunerTopChannel, c.min);
        EXPECT_EQ(dev.cursor, 0);
        keys(c.keys);
        EXPECT_EQ(dev.tunerTopChannel, c.top);
        EXPECT_EQ(dev.cursor, c.cursor);
        EXPECT_EQ(channelTableRows(), c.rows);
        // Comparing with the plan's labels, offset by the top channel, shows that the row texts
        // are rebuilt on scrolling and not only the position changed.
        for (int r = 0; r < c.rows; ++r) EXPECT_STREQ(dev.tunerRowLabel[r], dev.channelLabel[c.top + r]) << r;
        dispatchKey(KeyF4);
        EXPECT_EQ(dev.fwdView, 0) << "Back";
        EXPECT_EQ(dev.measurementHold, 0);
    }
}

TEST_F(FwdAnalyzer, TableLevelsAreRightAlignedInThreeCells) {
    struct Case {
        float level;
        const char* text;
    };
    // Sign and digits share three cells, padded on the left. 9.6 has one digit before the point
    // but rounds to 10 and needs two cells; -9.6 fills all three as -10.
    const Case cases[] = {
        {25.0f, " 25~dBmV"}, {5.0f, "  5~dBmV"}, {-5.0f, " -5~dBmV"}, {-25.0f, "-25~dBmV"},
        {-5.4f, " -5~dBmV"}, {9.6f, " 10~dBmV"}, {-9.6f, "-10~dBmV"},  // the rounded number decides the width
    };
    const int n = int(std::size(cases));
    // The range starts at channel 0 so that row i shows channel i, and the seven cases fit the
    // eight rows.
    setRange(0, 139, 0, 1);
    for (int i = 0; i < n; ++i) {
        dev.channelLevel[i] = cases[i].level;
        dev.channelMaxHold[i] = 40.0f;
        dev.channelKind[i] = uint8_t(i % 4);
    }
    dispatchKey(KeyF1);
    for (int i = 0; i < n; ++i) {
        EXPECT_STREQ(dev.tunerRowLevel[i], cases[i].text) << cases[i].level;
        EXPECT_STREQ(dev.tunerRowKind[i], channelKindLabel(uint8_t(i % 4)));
    }
    // The flag is set directly because F3 is a page key in the table; on the levels it would
    // restart the held values from the current ones and lose the 40.
    dev.maxHoldOn = 1;
    dispatchKey(KeyRefresh);
    EXPECT_STREQ(dev.tunerRowLevel[0], " 40~dBmV") << "with max hold on the table shows the held levels";
}

TEST_F(FwdAnalyzer, SpectrumOpensOnTheSelectedRowAndReturnsToTheTable) {
    setRange(10, 30, 10, 30);
    dispatchKey(KeyF1);
    keys({KeyF3, KeyDown, KeyDown, KeyDown});  // fourth row of the second page
    // A level of -7.8 tells truncation, -7, from rounding, -8.
    dev.channelLevel[21] = -7.8f;
    dev.maxHoldOn = 1;
    SettingsBlock& s = dev.settings;
    s.marker1Mode = 0, s.marker2Mode = 0, s.deltaMarkerOff = 1;
    dispatchKey(KeyF1);
    EXPECT_EQ(dev.fwdView, 2);
    EXPECT_EQ(dev.fwdSpectrumPage, 0);
    // One page down from channel 10 is 18, and three rows further is 21, the channel whose level
    // was set above.
    EXPECT_EQ(dev.tunedChannel, 18 + 3);
    EXPECT_EQ(dev.tunedLevel, -7) << "truncated toward zero";
    EXPECT_EQ(dev.refTrackLevel, -100);
    EXPECT_EQ(dev.measurementHold, 0) << "the spectrum runs";
    EXPECT_EQ(dev.maxHoldOn, 0);
    EXPECT_EQ(dev.refLevelDbmv, 30);
    EXPECT_EQ(dev.traceLength, 192);
    EXPECT_EQ(dev.markerPos, 96);
    EXPECT_EQ(dev.marker2Pos, 96);
    EXPECT_EQ(s.marker1Mode, 1) << "Max";
    EXPECT_EQ(s.marker2Mode, 2) << "Normal";
    EXPECT_EQ(s.deltaMarkerOff, 0);
    EXPECT_EQ(dev.activeMarker, 0);
    for (int i = 0; i < 192; ++i) ASSERT_EQ(dev.liveTrace[i], kNoSignal) << i;

    // The first refresh puts the Max marker on the highest column; the Normal one stays.
    for (int i = 0; i < 192; ++i) dev.liveTrace[i] = -60.0f + float(i % 7);
    dev.liveTrace[40] = 12.0f;
    dispatchKey(KeyRefresh);
    EXPECT_EQ(dev.markerPos, 40);
    EXPECT_EQ(dev.marker2Pos, 96);

    dispatchKey(KeyF2);
    EXPECT_EQ(dev.fwdSpectrumPage, 1) << "Marker pop-up";
    EXPECT_EQ(dev.cursor, 1);
    EXPECT_EQ(dev.selectedSoftkey, 1);
    dispatchKey(KeyExit);
    EXPECT_EQ(dev.fwdSpectrumPage, 0) << "the pop-up's own Exit closes it";
    ASSERT_EQ(dev.fwdView, 2);

    dispatchKey(KeyF4);
    EXPECT_EQ(dev.fwdView, 1) << "List";
    EXPECT_EQ(dev.measurementHold, 1);
    EXPECT_EQ(dev.tunerTopChannel, 18) << "the table keeps its rows";
    // The Marker pop-up set this same field to 1, so the row 3 has to be recovered on the way
    // back.
    EXPECT_EQ(dev.cursor, 3) << "and the row picked, although the pop-up used the cursor";
    dispatchKey(KeyF1);
    dispatchKey(KeyExit);
    EXPECT_EQ(dev.fwdView, 1) << "Exit from the spectrum goes to the table too";
    dispatchKey(KeyExit);
    EXPECT_EQ(dev.fwdView, 0);
    EXPECT_EQ(dev.measurementHold, 0) << "the levels run again";
}

TEST_F(FwdAnalyzer, HoldSoftkeyStopsAndResumesTheTicks) {
    struct Case {
        KeyCode holdKey;  // F2 on the channel levels, F1 on the channel spectrum
        bool spectrum;
    };
    for (const Case& c : {Case{KeyF2, false}, Case{KeyF1, true}}) {
        SCOPED_TRACE(c.spectrum ? "channel spectrum" : "channel levels");
        if (c.spectrum) keys({KeyF1, KeyDown, KeyF1});
        onTimer(measureTickFast);
        dispatchKey(c.holdKey);
        EXPECT_EQ(dev.measurementHold, 1);
        const auto held = frame();
        const int presents = fake.presents;
        onTimer(measureTickFast);
        onTimer(measureTickSlow);
        EXPECT_EQ(frame(), held) << "no tick changes the picture while held";
        EXPECT_EQ(fake.presents, presents);
        dispatchKey(c.holdKey);
        EXPECT_EQ(dev.measurementHold, 0);
        const auto resumed = frame();
        EXPECT_NE(resumed, held) << "the softkey reads Stop again";
        onTimer(measureTickFast);
        EXPECT_NE(frame(), resumed) << "the next tick brings new data";
        // Counted from before the resume key: that key and the tick together add one present.
        EXPECT_EQ(fake.presents, presents + 1);
        if (!c.spectrum) keys({KeyExit, KeyEnter});  // through the chooser to fresh channel levels
    }
}

TEST_F(FwdAnalyzer, TableHoldsTheLevelsOfTheMoment) {
    onTimer(measureTickFast);
    dispatchKey(KeyF1);
    const auto table = frame();
    onTimer(measureTickFast);
    onTimer(measureTickFast);
    EXPECT_EQ(frame(), table) << "no tick reaches the table";
    dispatchKey(KeyF4);
    const auto levels = frame();
    onTimer(measureTickFast);
    EXPECT_NE(frame(), levels) << "back on the levels the ticks run again";
    // One tick ran on the levels since the table was last open, so the rows have to be filled
    // again rather than reused.
    dispatchKey(KeyF1);
    EXPECT_NE(frame(), table) << "the table opens again on the levels of the new moment";
}

TEST_F(FwdAnalyzer, MaxHoldStartsFromTheLevelsOnScreen) {
    for (int i = 0; i < kMaxChannels; ++i) {
        // The levels run from -120 to -71, so in each group of 50 the first 20 lie below the -100
        // floor and the rest do not.
        dev.channelLevel[i] = float(i % 50) - 120.0f;  // some below the no-signal floor
        dev.channelMaxHold[i] = 45.0f;                 // left over from an earlier visit
    }
    dispatchKey(KeyF3);
    ASSERT_EQ(dev.maxHoldOn, 1);
    for (int i = 0; i < kMaxChannels; ++i) {
        // The held value starts as the level, raised to the floor if lower. The old 45 must not
        // survive, although it is higher than each of the levels.
        const float want = dev.channelLevel[i] < kNoSignal ? kNoSignal : dev.channelLevel[i];
        ASSERT_EQ(dev.channelMaxHold[i], want) << i;
    }
    dev.channelLevel[7] = 20.0f;
    // Channel 8 had -112 and was therefore held at the floor; -110 is higher than its old level
    // but still below the held -100.
    dev.channelLevel[8] = -110.0f;
    dispatchKey(KeyRefresh);
    EXPECT_EQ(dev.channelMaxHold[7], 20.0f) << "a refresh raises the held value";
    EXPECT_EQ(dev.channelMaxHold[8], -100.0f) << "and never lowers it";
    dispatchKey(KeyF3);
    EXPECT_EQ(dev.maxHoldOn, 0);
    dev.channelLevel[7] = 30.0f;
    dispatchKey(KeyRefresh);
    EXPECT_EQ(dev.channelMaxHold[7], 20.0f) << "no merging while off";

    // The channel spectrum does the same over its trace columns.
    keys({KeyF1, KeyF1});
    ASSERT_EQ(dev.fwdView, 2);
    for (int i = 0; i < dev.traceLength; ++i) dev.liveTrace[i] = float(i % 30) - 50.0f;
    // The trace runs from -50 to -21, so this 40 would remain if switching on merged the old
    // values instead of starting from the trace.
    dev.maxHoldTrace[5] = 40.0f;
    dispatchKey(KeyF3);
    ASSERT_EQ(dev.maxHoldOn, 1);
    for (int i = 0; i < dev.traceLength; ++i) ASSERT_EQ(dev.maxHoldTrace[i], dev.liveTrace[i]) << i;
}

TEST_F(FwdAnalyzer, IndicesStayInsideThePlanWhateverTheState) {
    // Fields no load would leave: a range beyond the plan, rows and cursor beyond the range.
    setRange(0, 139, 5, 60);
    dispatchKey(KeyF1);
    // Written once the table is open, so neither a load nor the opening has limited it before the
    // next key arrives.
    dev.settings.fwdChannelMax = 255;
    dev.tunerTopChannel = 300;
    dev.cursor = 7;
    dispatchKey(KeyDown);
    EXPECT_LE(dev.tunerTopChannel + 7, dev.channelCount - 1);
    dev.tunerTopChannel = 300;
    dev.cursor = 200;
    dispatchKey(KeyF1);
    EXPECT_LT(dev.tunedChannel, dev.channelCount) << "the spectrum tunes a channel of the plan";
    dev.settings.fwdChannelMax = 139;
}

// A data folder whose channel plan holds no channel: the range is then 0..0.
class FwdEmptyPlan : public FwdAnalyzer {
protected:
    // Calls the base SetUp rather than FwdAnalyzer's, because the plan file has to be written
    // after the data folder is ready and before powerOn loads the plan.
    void SetUp() override {
        InstrumentTest::SetUp();
        // The explicit length is needed because the data begin with a zero byte. The temporary
        // stream is closed at the end of the statement, so the file is complete before powerOn.
        std::ofstream(dir / "serv" / "NTSC", std::ios::binary).write("\0\0\0\0", 4);
        powerOn();
        enterFromModesList();
    }
};

TEST_F(FwdEmptyPlan, ShowsEmptyChartsAndTableAndTunesNothing) {
    ASSERT_EQ(dev.channelCount, 0);
    ASSERT_EQ(dev.fwdView, 0);
    const SettingsBlock& s = dev.settings;
    EXPECT_EQ(s.fwdChannelMin, 0);
    EXPECT_EQ(s.fwdChannelMax, 0);
    // A label left in the table by an earlier plan is not a channel: the axis ends stay blank.
    std::snprintf(dev.channelLabel[0], kChannelLabelSize, "2/57~MHz");
    dispatchKey(KeyShow);
    EXPECT_FALSE(blackIn(0, 19, 70, 31)) << "no first-channel label";
    EXPECT_FALSE(blackIn(170, 19, 231, 31)) << "no last-channel label";
    // Ink in the middle of the same band shows that the chart was drawn and only its ends are
    // blank.
    EXPECT_TRUE(blackIn(90, 19, 150, 31)) << "\"Channels\" stays";
    // Only the marker labels show: no channel names, levels or difference.
    EXPECT_FALSE(blackIn(56, 141, 93, 152)) << "no name beside M1:";
    EXPECT_FALSE(blackIn(56, 128, 101, 136)) << "no level under it";
    EXPECT_FALSE(blackIn(180, 128, 217, 136)) << "no difference";
    keys({KeyLeft, KeyRight, KeyDown, KeyRight});
    EXPECT_EQ(s.fwdListMarker1, 0);
    EXPECT_EQ(s.fwdListMarker2, 0);

    // Both rows are tried, since with 0..0 neither min nor max has room to step.
    for (int row : {1, 2}) {
        dispatchKey(KeyF4);
        if (row == 2) dispatchKey(KeyDown);
        keys({KeyEnter, KeyUp, KeyUp, KeyDown, KeyEnter});
        EXPECT_EQ(s.fwdChannelMin, 0);
        EXPECT_EQ(s.fwdChannelMax, 0);
        EXPECT_EQ(dev.fwdListPage, 0);
    }

    dispatchKey(KeyF1);
    ASSERT_EQ(dev.fwdView, 1);
    // A range of 0..0 would count as one row on its own, so the channel count has to limit the
    // rows as well.
    EXPECT_EQ(channelTableRows(), 0);
    EXPECT_FALSE(blackIn(0, 19, 231, 138)) << "no row under the column headers";
    EXPECT_TRUE(blackIn(0, 139, 231, 154)) << "the headers";
    keys({KeyDown, KeyDown, KeyF3, KeyUp, KeyF2});
    EXPECT_EQ(dev.tunerTopChannel, 0);
    EXPECT_EQ(dev.cursor, 0);
    dispatchKey(KeyF1);
    EXPECT_EQ(dev.fwdView, 1) << "Spectr has no channel to tune";
    EXPECT_EQ(dev.measurementHold, 1);
    dispatchKey(KeyExit);
    EXPECT_EQ(dev.fwdView, 0);
}

}  // namespace
