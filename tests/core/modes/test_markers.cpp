/*
 * Checks the spectrum markers from key to pixel: how a key or a new sweep moves them, how their
 * read-outs, difference and flags are drawn, and how the pop-up changes their settings. The tests
 * write traces, modes and marker columns straight into the shared dev state, call the function
 * under test and compare either dev fields or whole LCD frames. For a frame check the expected
 * picture is built from simpler drawing calls on an LCD filled the same way. The pop-up tests send
 * several keys in a row, each acting on the state the one before left, so their order matters.
 */
#include <functional>
#include <string>
#include <vector>

#include "lcd/furniture.h"
#include "lcd/text.h"
#include "modes/chart.h"
#include "modes/markers.h"
#include "plot_fixture.h"

namespace {

// The values run in the order of the pop-up's choices, so Down adds one and Up takes one away:
// from Max, Down gives 2 and Up gives 0, and both ends are stops.
constexpr uint8_t Off = 0, Max = 1, Normal = 2;

// Starts with both traces cleared and 192 columns in use, so a test sets only the few columns it
// needs as peaks.
class Markers : public WidePlotTest {
protected:
    void SetUp() override {
        WidePlotTest::SetUp();
        dev.traceLength = 192;
        dev.selectedSoftkey = 255;
        // Cleared over the whole capacity and not just the 192 columns in use, because a test
        // reads column 192 afterwards to see that nothing was merged past the trace.
        clearTrace(kTraceCapacity, dev.liveTrace);
        clearTrace(kTraceCapacity, dev.maxHoldTrace);
    }
    // The third argument is inverted like the setting itself: 0 shows the delta, 1 hides it.
    static void modes(uint8_t m1, uint8_t m2, uint8_t deltaOff) {
        dev.settings.marker1Mode = m1;
        dev.settings.marker2Mode = m2;
        dev.settings.deltaMarkerOff = deltaOff;
    }
    // Starts from a sentinel in every pixel, so a pixel that one drawing paints and the other
    // leaves alone counts as a difference. The frame is returned as a copy because the next
    // drawing overwrites the LCD.
    static std::vector<uint32_t> picture(const std::function<void()>& draw) {
        for (uint32_t& p : dev.LcdFrame) p = kSentinel;
        draw();
        return {dev.LcdFrame, dev.LcdFrame + kLcdPixels};
    }
    // "" when both drawings leave the same frame, else the first differing pixel.
    static std::string sameFrame(const std::function<void()>& actual, const std::function<void()>& expected) {
        const std::vector<uint32_t> a = picture(actual), e = picture(expected);
        // The frame holds the top row first while drawing coordinates count from the bottom, so
        // the row is flipped: index 0 is reported as column 0 of row kLcdHeight - 1.
        for (int i = 0; i < kLcdPixels; ++i)
            if (a[i] != e[i])
                return "first difference at (" + std::to_string(i % kLcdWidth) + ", " +
                       std::to_string(kLcdHeight - 1 - i / kLcdWidth) + ")";
        return "";
    }
    // Colour and box width reach lcdDrawText through dev, not as arguments. They are zeroed after
    // the call, or a red label would pass its colour on to the plain text drawn next.
    static void text(int x, int y, TextFlags flags, const char* s, uint8_t colour = 0, uint8_t box = 0) {
        dev.textColour = colour;
        dev.textBoxWidth = box;
        lcdDrawText(x, y, flags, s);
        dev.textColour = 0;
        dev.textBoxWidth = 0;
    }
    // The decimal comma is a separate glyph laid over the finished text, with a y one less than
    // the text's: 140 for 141, 128 for 129.
    static void comma(int x, int y) { lcdDrawGlyph(x, y, Black, ','); }
};

TEST_F(Markers, TrackingAndMovement) {
    // In active, 0 means that no marker is selected; Left and Right then move each marker that is
    // Normal. From 3 and 4, Right gives 4 and 5, but 3 and 5 when marker 1 is Max.
    struct Case {
        const char* name;
        uint8_t m1, m2, active, pos1, pos2;
        KeyCode key;
        bool maxHoldShown;
        uint8_t activeAfter, pos1After, pos2After;
    };
    // The live trace peaks at 50, the held trace (once merged) at 150.
    const Case cases[] = {
        {"both Max follow the live peak", Max, Max, 0, 3, 4, KeyRefresh, false, 0, 50, 50},
        {"both Max follow the held peak", Max, Max, 0, 3, 4, KeyRefresh, true, 0, 150, 150},
        {"Normal markers ignore the refresh", Normal, Normal, 1, 3, 4, KeyRefresh, false, 1, 3, 4},
        {"only the Max marker follows", Normal, Max, 0, 3, 4, KeyRefresh, false, 0, 3, 50},
        {"Max markers ignore other keys", Max, Max, 0, 3, 4, KeyEnter, false, 0, 3, 4},
        {"Max marker ignores Left", Max, Normal, 0, 3, 4, KeyLeft, false, 0, 3, 3},
        {"Max marker ignores Right", Max, Normal, 0, 3, 4, KeyRight, false, 0, 3, 5},
        {"nothing selected: Up does nothing", Max, Normal, 0, 3, 4, KeyUp, false, 0, 3, 4},
        {"nothing selected: Down does nothing", Max, Normal, 0, 3, 4, KeyDown, false, 0, 3, 4},
        {"nothing selected: both Normal move", Normal, Normal, 0, 3, 4, KeyRight, false, 0, 4, 5},
        {"marker 1 selected moves alone", Normal, Normal, 1, 3, 4, KeyLeft, false, 1, 2, 4},
        {"marker 2 selected moves alone", Normal, Normal, 2, 3, 4, KeyRight, false, 2, 3, 5},
        {"Down selects marker 2", Normal, Normal, 1, 3, 4, KeyDown, false, 2, 3, 4},
        {"Up selects marker 1", Normal, Normal, 2, 3, 4, KeyUp, false, 1, 3, 4},
        {"Left stops at column 0", Normal, Normal, 0, 0, 1, KeyLeft, false, 0, 0, 0},
        {"Right stops at the last column", Normal, Normal, 0, 191, 190, KeyRight, false, 0, 191, 191},
        {"Off markers do not move", Off, Off, 0, 3, 4, KeyRight, false, 0, 3, 4},
    };
    for (const Case& c : cases) {
        // A row with maxHoldShown merges the live sweep into the held trace, so the traces are
        // cleared again before each row.
        SetUp();
        // The peaks lie in different columns so that the final position tells which trace was
        // searched. After a merge the held trace has -20 at 50 and -10 at 150, so 150 wins.
        dev.liveTrace[50] = -20.0f;
        dev.maxHoldTrace[150] = -10.0f;
        modes(c.m1, c.m2, 1);
        dev.activeMarker = c.active;
        dev.markerPos = c.pos1;
        dev.marker2Pos = c.pos2;
        updateSpectrumMarkers(c.key, c.maxHoldShown);
        EXPECT_EQ(dev.activeMarker, c.activeAfter) << c.name;
        EXPECT_EQ(dev.markerPos, c.pos1After) << c.name;
        EXPECT_EQ(dev.marker2Pos, c.pos2After) << c.name;
    }
}

TEST_F(Markers, RefreshMergesTheHeldTraceOnlyWhenShown) {
    modes(Max, Normal, 0);
    // Unmerged, the held trace peaks at column 20 with -8. Merged, column 10 rises from -30 to -5
    // and wins, so a marker at 10 shows that the merge comes before the search.
    dev.liveTrace[10] = -5.0f;
    dev.maxHoldTrace[10] = -30.0f;
    dev.maxHoldTrace[20] = -8.0f;
    updateSpectrumMarkers(KeyRefresh, false);
    EXPECT_EQ(dev.maxHoldTrace[10], -30.0f) << "not merged while hidden";
    EXPECT_EQ(dev.markerPos, 10);
    updateSpectrumMarkers(KeyRefresh, true);
    EXPECT_EQ(dev.maxHoldTrace[10], -5.0f);
    EXPECT_EQ(dev.maxHoldTrace[20], -8.0f);
    EXPECT_EQ(dev.markerPos, 10) << "the merged maximum";
    // With traceLength 192 the last column counts and the next does not: 0 at column 191 must win
    // over 50 at 192, and the merge must leave held column 192 at its cleared -100.
    dev.liveTrace[191] = 0.0f;
    dev.liveTrace[192] = 50.0f;  // beyond the trace
    updateSpectrumMarkers(KeyRefresh, true);
    EXPECT_EQ(dev.markerPos, 191);
    EXPECT_EQ(dev.maxHoldTrace[192], -100.0f);
}

TEST_F(Markers, CommaReadouts) {
    struct Case {
        bool mhz;
        // The value times ten, so 52.5 MHz is passed as 525. It is printed as a whole number and
        // the comma glyph makes the decimal.
        double tenths;
        const char* text;
    };
    // 7.25 dB gives 72.5 tenths and must print 72, not 73. A level of -0.4 gets no leading zero,
    // so its comma falls between the sign and the digit.
    const Case cases[] = {
        {false, 10 * double(-0.4f), "-4dB"},  // -,4dB
        {false, 10 * double(-23.5f), "-235dB"},
        {false, 10 * double(7.25f), "72dB"},  // rounds to one decimal
        {true, 10 * 52.5, "525MHz"},
        {true, 10 * 2.0, "20MHz"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sameFrame(
                      [&] {
                          // Both functions take x as the right edge and align the text themselves:
                          // TF_RIGHT is absent from the flags passed here but present in the
                          // expected calls.
                          if (c.mhz)
                              drawCommaFrequency(171, 129, TF_WHITE_BOX, c.tenths);
                          else
                              drawCommaLevel(102, 141, 0, c.tenths);
                      },
                      [&] {
                          if (c.mhz) {
                              lcdDrawText(171, 129, TF_RIGHT | TF_WHITE_BOX, c.text);
                              // The comma stands 36 pixels left of the right edge for MHz and 28
                              // for dB, since MHz has one more letter to step over.
                              comma(135, 128);  // between the last two digits
                          } else {
                              lcdDrawText(102, 141, TF_RIGHT, c.text);
                              comma(74, 140);
                          }
                      }),
                  "")
            << c.text;
    }
}

TEST_F(Markers, ReadoutsOfBothMarkersAndTheDelta) {
    // Marker 1 is the selected one, so its label is drawn selected and its flag takes true; marker
    // 2 gets a plain label and false.
    modes(Normal, Max, 0);
    dev.activeMarker = 1;
    dev.markerPos = 0;
    dev.marker2Pos = 191;
    dev.liveTrace[0] = -23.5f;   // row 107
    dev.liveTrace[191] = -0.4f;  // row 137
    // 2 MHz at column 0, 50 MHz at column 191.
    EXPECT_EQ(sameFrame([] { drawMarkerReadouts(dev.liveTrace, 2.0, 50.0); },
                        [] {
                            text(33, 141, TF_SELECTED | TF_SEL_RED, "M1:", Red, 21);
                            text(102, 141, TF_RIGHT, "-235dB");
                            comma(74, 140);
                            text(102, 129, TF_RIGHT | TF_WHITE_BOX, "20MHz");
                            comma(66, 128);
                            text(102, 141, 0, "M2:", DarkGreen, 21);
                            text(171, 141, TF_RIGHT, "-4dB");
                            comma(143, 140);
                            text(171, 129, TF_RIGHT | TF_WHITE_BOX, "500MHz");
                            comma(135, 128);
                            text(171, 141, 0, "\x05:");
                            // The difference in level is -0.4 - (-23.5) = 23.1 dB, printed as 231,
                            // and in frequency 50 - 2 = 48 MHz, printed as 480.
                            text(232, 141, TF_RIGHT, "231dB");  // marker 2 minus marker 1
                            comma(204, 140);
                            text(232, 129, TF_RIGHT | TF_WHITE_BOX, "480MHz");
                            comma(196, 128);
                            // A flag's x is 26 plus the marker's column, here 26 + 191 = 217, and
                            // its y is the row of the level.
                            drawMarkerFlag(217, 137, '2', false);
                            drawMarkerFlag(26, 107, '1', true);
                        }),
              "");
    EXPECT_EQ(dev.textColour, 0);
    EXPECT_EQ(dev.textBoxWidth, 0);
}

TEST_F(Markers, ReadoutsFollowTheModes) {
    dev.traceLength = 192;
    dev.markerPos = 95;
    dev.marker2Pos = 95;
    // Only the held trace has a peak at column 95, so a read-out of -1.0 dB shows that the level
    // comes from the trace passed in.
    dev.maxHoldTrace[95] = -1.0f;  // row 136
    dev.activeMarker = 2;
    modes(Off, Normal, 1);
    // 5 MHz at column 0 and 100.5 MHz at column 191: half a MHz per column.
    EXPECT_EQ(sameFrame([] { drawMarkerReadouts(dev.maxHoldTrace, 5.0, 100.5); },
                        [] {
                            // Marker 2 keeps its own place at x 102 when marker 1 is off, and with
                            // the delta off no third group is drawn.
                            text(102, 141, TF_SELECTED | TF_SEL_GREEN, "M2:", DarkGreen, 21);
                            text(171, 141, TF_RIGHT, "-10dB");
                            comma(143, 140);
                            // 5 + 95 * 0.5 = 52.5 MHz.
                            text(171, 129, TF_RIGHT | TF_WHITE_BOX, "525MHz");
                            comma(135, 128);
                            drawMarkerFlag(121, 136, '2', true);
                        }),
              "");
    modes(Max, Max, 1);
    dev.activeMarker = 0;
    EXPECT_EQ(sameFrame([] { drawMarkerReadouts(dev.maxHoldTrace, 5.0, 100.5); },
                        [] {
                            text(33, 141, 0, "M1:", Red, 21);
                            text(102, 141, TF_RIGHT, "-10dB");
                            comma(74, 140);
                            text(102, 129, TF_RIGHT | TF_WHITE_BOX, "525MHz");
                            comma(66, 128);
                            text(102, 141, 0, "M2:", DarkGreen, 21);
                            text(171, 141, TF_RIGHT, "-10dB");
                            comma(143, 140);
                            text(171, 129, TF_RIGHT | TF_WHITE_BOX, "525MHz");
                            comma(135, 128);
                            drawMarkerFlag(121, 136, '2', false);
                            drawMarkerFlag(121, 136, '1', false);  // marker 1 on top
                        }),
              "");
}

TEST_F(Markers, PopupPictures) {
    // Must be drawn before the rows, as its white fill would cover them.
    const auto box = [] {
        lcdFillRect(34, 48, 184, 93, White);
        lcdFrameRect(34, 48, 184, 93, Black);
    };
    // While browsing, the selected row is highlighted. While editing (dimmed) the highlight
    // belongs to the right column, so the edited row is plain and the others turn light grey.
    const auto leftColumn = [](int selected, bool dimmed) {
        const char* rows[3] = {"~Marker 1", "~Marker 2", "~Delta marker"};
        for (int i = 0; i < 3; ++i) {
            TextFlags f = TF_FRAME;
            if (i == selected && !dimmed) f |= TF_SELECTED;
            if (i != selected && dimmed) f |= TF_LIGHTGREY;
            text(34, 80 - 15 * i, f, rows[i], 0, 99);
        }
    };
    modes(Max, Normal, 0);
    // The cursor counts rows from 1, so 2 is index 1 in leftColumn.
    dev.cursor = 2;
    EXPECT_EQ(sameFrame(drawMarkerPopup,
                        [&] {
                            box();
                            leftColumn(1, false);
                            // While browsing, the right column shows the present setting of each
                            // row.
                            text(133, 80, TF_FRAME, "~Max", 0, 51);
                            text(133, 65, TF_FRAME, "~Normal", 0, 51);
                            text(133, 50, TF_FRAME, "~ON", 0, 51);
                        }),
              "");
    dev.editing = 1;
    EXPECT_EQ(sameFrame(drawMarkerPopup,
                        [&] {
                            box();
                            leftColumn(1, true);
                            // Editing replaces the settings with the choices of the one row, the
                            // present choice selected.
                            text(133, 80, TF_FRAME, "~OFF", 0, 51);
                            text(133, 65, TF_FRAME, "~Max", 0, 51);
                            text(133, 50, TF_FRAME | TF_SELECTED, "~Normal", 0, 51);
                        }),
              "");
    dev.cursor = 3;
    dev.settings.deltaMarkerOff = 1;
    EXPECT_EQ(sameFrame(drawMarkerPopup,
                        [&] {
                            box();
                            leftColumn(2, true);
                            // The delta has two choices, placed on the lower two lines with the
                            // top one empty, in the order of the stored byte: 0 is ON, 1 is OFF.
                            text(133, 65, TF_FRAME, "~ON", 0, 51);
                            text(133, 50, TF_FRAME | TF_SELECTED, "~OFF", 0, 51);
                        }),
              "");
    EXPECT_EQ(dev.listStyle, 0);
    EXPECT_EQ(dev.textBoxWidth, 0);
}

class MarkerPopupKeys : public Markers {
protected:
    void SetUp() override {
        Markers::SetUp();
        // The return analyzer with its pop-up open on row 1.
        dev.mode = 3;
        // With mode 3 and saView 2 the pop-up belongs to rtnPage, where 1 means open and closing
        // it writes 0.
        dev.saView = 2;
        dev.rtnPage = 1;
        dev.selectedSoftkey = 1;
        dev.cursor = 1;
        modes(Max, Normal, 0);
    }
    // Gathers the settings and selection bytes that pop-up keys act on, so one comparison shows
    // that a key left them all alone.
    static std::vector<uint8_t> state() {
        const SettingsBlock& s = dev.settings;
        return {s.marker1Mode, s.marker2Mode, s.deltaMarkerOff, dev.cursor, dev.editing, dev.activeMarker};
    }
};

TEST_F(MarkerPopupKeys, BrowsingWrapsAndExitChangesNothing) {
    const std::vector<uint8_t> before = state();
    onMarkerPopupKey(KeyUp);
    EXPECT_EQ(dev.cursor, 3) << "from row 1 to row 3";
    onMarkerPopupKey(KeyDown);
    EXPECT_EQ(dev.cursor, 1) << "from row 3 to row 1";
    for (KeyCode k : {KeyLeft, KeyRight, KeyRefresh, KeyF1, KeyF3}) onMarkerPopupKey(k);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(dev.rtnPage, 1);
    onMarkerPopupKey(KeyExit);
    EXPECT_EQ(state(), before) << "opened and closed without editing";
    EXPECT_EQ(dev.rtnPage, 0);
    EXPECT_EQ(dev.selectedSoftkey, 255);
}

TEST_F(MarkerPopupKeys, EditingStepsClampAndSelectWhenBothNormal) {
    onMarkerPopupKey(KeyEnter);
    EXPECT_EQ(dev.editing, 1);
    onMarkerPopupKey(KeyExit);
    EXPECT_EQ(dev.editing, 1) << "Exit does nothing while editing";
    EXPECT_EQ(dev.rtnPage, 1);
    // Marker 2 is Normal already, so this step makes both Normal and selects marker 1; stepping
    // back to Max returns the selection to 0.
    onMarkerPopupKey(KeyDown);
    EXPECT_EQ(dev.settings.marker1Mode, Normal);
    EXPECT_EQ(dev.activeMarker, 1) << "both Normal: marker 1 selected";
    onMarkerPopupKey(KeyDown);
    EXPECT_EQ(dev.settings.marker1Mode, Normal) << "Down stops at Normal";
    onMarkerPopupKey(KeyUp);
    EXPECT_EQ(dev.settings.marker1Mode, Max);
    EXPECT_EQ(dev.activeMarker, 0);
    onMarkerPopupKey(KeyUp);
    onMarkerPopupKey(KeyUp);
    EXPECT_EQ(dev.settings.marker1Mode, Off) << "Up stops at OFF";
    EXPECT_EQ(dev.settings.deltaMarkerOff, 1) << "no delta without marker 1";
    onMarkerPopupKey(KeyDown);
    onMarkerPopupKey(KeyDown);
    EXPECT_EQ(dev.settings.deltaMarkerOff, 1) << "turning the marker on again leaves the delta off";
    // A value the rule would not give here, so the 1 found after Enter shows that the rule ran
    // again.
    dev.activeMarker = 2;
    onMarkerPopupKey(KeyEnter);
    EXPECT_EQ(dev.activeMarker, 1) << "Enter still applies the selection rule of the row";
    EXPECT_EQ(dev.editing, 0);
    EXPECT_EQ(dev.rtnPage, 0);
    EXPECT_EQ(dev.selectedSoftkey, 255);
    EXPECT_EQ(dev.settings.marker1Mode, Normal);
}

TEST_F(MarkerPopupKeys, DeltaNeedsBothMarkers) {
    dev.settings.deltaMarkerOff = 1;
    dev.cursor = 3;
    dev.editing = 1;
    onMarkerPopupKey(KeyUp);
    EXPECT_EQ(dev.settings.deltaMarkerOff, 0) << "both markers on: delta switched on";
    onMarkerPopupKey(KeyUp);
    EXPECT_EQ(dev.settings.deltaMarkerOff, 0);
    onMarkerPopupKey(KeyDown);
    EXPECT_EQ(dev.settings.deltaMarkerOff, 1);
    // Switches the delta on again, so that turning marker 2 off has something to force off.
    onMarkerPopupKey(KeyUp);

    dev.cursor = 2;  // marker 2 to OFF
    // Two steps, Normal to Max to Off. Editing is still 1, so the keys act on row 2 at once.
    onMarkerPopupKey(KeyUp);
    onMarkerPopupKey(KeyUp);
    EXPECT_EQ(dev.settings.marker2Mode, Off);
    EXPECT_EQ(dev.settings.deltaMarkerOff, 1) << "forced off";
    dev.cursor = 3;
    onMarkerPopupKey(KeyUp);
    EXPECT_EQ(dev.settings.deltaMarkerOff, 1) << "row 3 cannot change while a marker is off";

    dev.settings.deltaMarkerOff = 0;  // as a stale setting would hold it
    // Refresh steps no setting, so the return to 1 comes from the rule alone, marker 2 still being
    // Off.
    onMarkerPopupKey(KeyRefresh);
    EXPECT_EQ(dev.settings.deltaMarkerOff, 1) << "any key while editing restores the rule";
}

TEST_F(MarkerPopupKeys, PageByteOfTheView) {
    struct Case {
        const char* name;
        uint8_t mode, saView;
        bool forward;
    };
    const Case cases[] = {
        {"forward channel spectrum", 3, 1, true},
        {"return analyzer", 3, 2, false},
        {"return view of the TDR", 2, 0, false},
        {"return view of the TDR, stale saView", 2, 1, false},
    };
    for (const Case& c : cases) {
        SetUp();
        dev.mode = c.mode;
        dev.saView = c.saView;
        // Both view bytes are the same in each row, so mode and saView alone decide. saView counts
        // only with mode 3: mode 2 with saView 1 must still close the return page.
        dev.fwdView = 2;
        dev.tdrView = 2;
        // Both pages start open, so a row fails if Exit closes the wrong one or both.
        dev.fwdSpectrumPage = 1;
        dev.rtnPage = 1;
        onMarkerPopupKey(KeyExit);
        EXPECT_EQ(dev.fwdSpectrumPage, c.forward ? 0 : 1) << c.name;
        EXPECT_EQ(dev.rtnPage, c.forward ? 1 : 0) << c.name;
    }
}

}  // namespace
