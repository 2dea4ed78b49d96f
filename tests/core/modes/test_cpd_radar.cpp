// The CPD radar's screens and keys: the chooser and its attention question, the start of both
// radars, their main keys, the marker and its read-outs, and the stepping rules of the pop-ups.
#include <algorithm>
#include <string>

#include "instrument_fixture.h"
#include "lcd/framebuffer.h"
#include "lcd/text.h"
#include "modes/chart.h"
#include "modes/cpd_radar.h"

namespace {

// Drives the radar through key presses and timer ticks, then checks the device state and the drawn
// frame. The fixture powers the instrument on, and its helpers walk from the Modes list through
// the chooser into either radar, so tests begin from a state a user can reach. Tests also write
// fields of dev directly; since a start or an opening pop-up sets some of them itself, such a
// write has to come after that step. Case tables call SetUp for each row, which keeps one row's
// leftovers out of the next.
class CpdRadar : public InstrumentTest {
protected:
    void SetUp() override {
        InstrumentTest::SetUp();
        powerOn();
    }
    // The Modes list's first row, Enter: the chooser with Passive selected.
    static void enterMode() {
        dev.cursor = 1;
        dispatchKey(KeyEnter);
    }
    // One letter is one key press, sent in order. FAIL() returns from this helper only: after an
    // unknown letter the rest of the string is dropped, but the calling test runs on with the
    // failure recorded.
    static void keys(const std::string& names) {
        for (char c : names) {
            switch (c) {
            case 'x': dispatchKey(KeyExit); break;
            case 'e': dispatchKey(KeyEnter); break;
            case 'l': dispatchKey(KeyLeft); break;
            case 'r': dispatchKey(KeyRight); break;
            case 'u': dispatchKey(KeyUp); break;
            case 'd': dispatchKey(KeyDown); break;
            case '4': dispatchKey(KeyF4); break;
            default: FAIL() << "no key for '" << c << "'";
            }
        }
    }
    // The second Enter is enough because the question opens with YES selected. The ASSERT leaves
    // only this helper, so after a failed start the caller still carries on.
    static void startActive() {
        enterMode();
        keys("lee");  // Active, the question, YES
        ASSERT_EQ(dev.cpdView, CpdView::Active);
    }
    static void startPassive() {
        enterMode();
        keys("e");
        ASSERT_EQ(dev.cpdView, CpdView::Passive);
    }
    // The read-outs show exactly these texts: drawing them again over the frame changes nothing,
    // and nothing stands left of their boxes.
    void expectReadouts(const char* delay, double distanceUs) {
        char distance[32];
        formatDistance(distanceUs, distance);
        // The copy has to be taken before the two texts are drawn, since drawing writes into the
        // frame being compared.
        const auto shown = frame();
        dev.textBoxWidth = 0;
        lcdDrawText(232, 141, TF_RIGHT | TF_WHITE_BOX, delay);
        lcdDrawText(232, 129, TF_RIGHT | TF_WHITE_BOX, distance);
        EXPECT_TRUE(frame() == shown) << delay << " / " << distance;
        // Above the chart, and inside it below its top edge; right of "Mkr:", which ends at 167.
        const int left = 232 - std::max(textWidth(delay), textWidth(distance));
        const int from = std::max(left - 8, 168);
        EXPECT_EQ(inkIn(from, left - 1, 138, 153) + inkIn(from, left - 1, 127, 136), 0) << delay;
    }
    // Black pixels in a rectangle of LCD coordinates.
    static int inkIn(int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += dev.LcdFrame[pixelIndex(x, y)] == scaledPixel(Black);
        return n;
    }
};

TEST_F(CpdRadar, TheModesListRowEntersTheChooserWithPassiveSelected) {
    // These fields get values that the entry has to replace, so the checks below cannot pass
    // merely on what power-on left.
    dev.measurementHold = 1;
    dev.cpdWarningOpen = 1;
    dev.cpdSweepCount = 5;
    dev.cpdView = CpdView::Passive;
    dev.refLevelDbmv = 20;
    dev.chartSpanDb = 40;
    enterMode();
    EXPECT_EQ(dev.mode, Mode::CpdRadar);
    EXPECT_EQ(dev.cpdView, CpdView::Chooser);
    EXPECT_EQ(dev.cursor, Choice::Right);
    EXPECT_EQ(dev.cpdWarningOpen, 0);
    EXPECT_EQ(dev.cpdSweepCount, 0);
    EXPECT_EQ(dev.measurementHold, 0);
    EXPECT_EQ(dev.refLevelDbmv, 0);
    EXPECT_EQ(dev.chartSpanDb, 80);
    EXPECT_EQ(dev.tabKeysActive, 0);
    EXPECT_EQ(dev.tabBarShown, 0);
}

TEST_F(CpdRadar, ChooserAndAttentionQuestion) {
    struct Case {
        const char* keys;
        // What cursor means depends on the state reached: a Choice in the chooser, a
        // CpdWarningChoice while the question is open, the selected row in the Modes list. In a
        // started radar it holds the Choice that led there.
        uint8_t mode, view, warning, cursor;
    };
    const Case cases[] = {
        {"l", Mode::CpdRadar, CpdView::Chooser, 0, Choice::Left},
        {"lr", Mode::CpdRadar, CpdView::Chooser, 0, Choice::Right},
        {"ud", Mode::CpdRadar, CpdView::Chooser, 0, Choice::Right},
        {"le", Mode::CpdRadar, CpdView::Chooser, 1, CpdWarningChoice::Yes},   // the question opens on YES
        {"lex", Mode::CpdRadar, CpdView::Chooser, 1, CpdWarningChoice::Yes},  // Exit wants an answer
        {"lel", Mode::CpdRadar, CpdView::Chooser, 1, CpdWarningChoice::No},
        {"lelr", Mode::CpdRadar, CpdView::Chooser, 1, CpdWarningChoice::Yes},
        {"le4", Mode::CpdRadar, CpdView::Chooser, 0, Choice::Left},  // Back to the chooser
        {"lelud4", Mode::CpdRadar, CpdView::Chooser, 0, Choice::Left},
        {"lele", Mode::CpdRadar, CpdView::Chooser, 0, Choice::Left},  // NO: back with Active selected
        {"lee", Mode::CpdRadar, CpdView::Active, 0, Choice::Left},
        {"e", Mode::CpdRadar, CpdView::Passive, 0, Choice::Right},
        {"leex", Mode::CpdRadar, CpdView::Chooser, 0, Choice::Left},  // out of the active radar
        {"ex", Mode::CpdRadar, CpdView::Chooser, 0, Choice::Right},   // out of the passive radar
        {"x", Mode::None, CpdView::Chooser, 0, Mode::CpdRadar},       // the Modes list, CPD radar selected
        {"l4", Mode::None, CpdView::Chooser, 0, Mode::CpdRadar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // GoogleTest calls SetUp once per test, not per row; without this call "lr" would start
        // from the state that "l" left.
        SetUp();
        enterMode();
        keys(c.keys);
        EXPECT_EQ(dev.mode, c.mode);
        EXPECT_EQ(dev.cpdView, c.view);
        EXPECT_EQ(dev.cpdWarningOpen, c.warning);
        EXPECT_EQ(dev.cursor, c.cursor);
        EXPECT_EQ(dev.tabKeysActive, c.mode == Mode::None ? 1 : 0);
    }
}

TEST_F(CpdRadar, EachRadarStartsFresh) {
    // The passive radar runs under both transmit modes too, because it has to start running even
    // with Single set.
    for (uint8_t txMode : {TxMode::Continual, TxMode::Single}) {
        for (uint8_t view : {CpdView::Active, CpdView::Passive}) {
            SCOPED_TRACE(std::to_string(view) + " tx " + std::to_string(txMode));
            SetUp();
            dev.settings.txMode = txMode;
            dev.markerMode = MarkerMode::Off;
            dev.markerPos = 3;
            dev.activeCpdPage = ActiveCpdPage::TxLevel;
            dev.passiveCpdPage = PassiveCpdPage::Settings;
            dev.shortSpan = 1;
            dev.slowRefresh = 1;
            dev.cpdNoiseSuppression = NoiseSuppression::High;
            // The whole buffer is filled, beyond the 180 columns in use, so that index 180 can
            // show where the clearing stops.
            std::fill(std::begin(dev.liveTrace), std::end(dev.liveTrace), 5.0f);
            enterMode();
            // Has to follow enterMode, which sets the count to 0 itself. The passive start must
            // then clear the 4, the active start must leave it.
            dev.cpdSweepCount = 4;  // as a passive radar left it
            keys(view == CpdView::Active ? "lee" : "e");
            ASSERT_EQ(dev.cpdView, view);
            EXPECT_EQ(dev.markerMode, MarkerMode::Max);
            // The trace fills the chart exactly, 206 - 26 = 180, and the marker moves from the
            // stale 3 to the middle, 180 / 2 = 90.
            EXPECT_EQ(dev.traceLength, 180);
            EXPECT_EQ(dev.markerPos, 90);
            EXPECT_EQ(dev.slowRefresh, 0);
            EXPECT_EQ(dev.chartX0, 26);
            EXPECT_EQ(dev.chartX1, 206);
            EXPECT_EQ(dev.liveTrace[0], kNoSignal);
            EXPECT_EQ(dev.liveTrace[179], kNoSignal);
            EXPECT_EQ(dev.liveTrace[180], 5.0f) << "only the trace is cleared";
            if (view == CpdView::Active) {
                EXPECT_EQ(dev.activeCpdPage, ActiveCpdPage::None);
                EXPECT_EQ(dev.shortSpan, 0);
                EXPECT_EQ(dev.measurementHold, txMode == TxMode::Single ? 1 : 0) << "Single starts held";
                EXPECT_EQ(dev.cpdSweepCount, 4) << "the active radar keeps no average to start over";
            } else {
                EXPECT_EQ(dev.passiveCpdPage, PassiveCpdPage::None);
                EXPECT_EQ(dev.cpdNoiseSuppression, NoiseSuppression::Std);
                EXPECT_EQ(dev.cpdSweepCount, 0);
                EXPECT_EQ(dev.measurementHold, 0);
            }
        }
    }
}

TEST_F(CpdRadar, ActiveRadarKeys) {
    startActive();
    dev.cpdSweepCount = 3;
    // The first F1 is expected to stop the radar, so the test relies on a transmit mode other than
    // Single after power-on; with Single the start would already be held.
    dispatchKey(KeyF1);
    EXPECT_EQ(dev.measurementHold, 1);
    dispatchKey(KeyF1);
    EXPECT_EQ(dev.measurementHold, 0);
    EXPECT_EQ(dev.cpdSweepCount, 3) << "the active radar keeps no average";

    // Changing the span gives each column another delay: column 144 is 0.8 us on the short span
    // and 4 us on the long one. An old sweep left on the chart would show its peaks at wrong
    // delays.
    std::fill(dev.liveTrace, dev.liveTrace + 180, -30.0f);
    dispatchKey(KeyF3);
    EXPECT_EQ(dev.shortSpan, 1);
    EXPECT_EQ(dev.liveTrace[77], kNoSignal) << "the old sweep is gone at once";
    dispatchKey(KeyF3);
    EXPECT_EQ(dev.shortSpan, 0);

    dispatchKey(KeyF2);
    EXPECT_EQ(dev.activeCpdPage, ActiveCpdPage::Marker);
    // Softkeys are numbered from 0, so F2 is 1 and F4 is 3.
    EXPECT_EQ(dev.selectedSoftkey, 1);
    EXPECT_EQ(dev.measurementHold, 0) << "the sweeps go on under the pop-up";
    dispatchKey(KeyExit);
    dispatchKey(KeyF4);
    EXPECT_EQ(dev.activeCpdPage, ActiveCpdPage::TxLevel);
    EXPECT_EQ(dev.selectedSoftkey, 3);
    dispatchKey(KeyExit);
    EXPECT_EQ(dev.activeCpdPage, ActiveCpdPage::None);
}

TEST_F(CpdRadar, PassiveRadarKeys) {
    startPassive();
    dev.cpdSweepCount = 3;
    dispatchKey(KeyF1);  // Stop keeps the average
    EXPECT_EQ(dev.measurementHold, 1);
    EXPECT_EQ(dev.cpdSweepCount, 3);
    dispatchKey(KeyF1);  // Run starts it anew
    EXPECT_EQ(dev.measurementHold, 0);
    EXPECT_EQ(dev.cpdSweepCount, 0);

    // Zoom: the old sweep stays, averaging starts over under Std.
    std::fill(dev.liveTrace, dev.liveTrace + 180, -30.0f);
    dev.cpdNoiseSuppression = NoiseSuppression::High;
    dev.cpdSweepCount = 2;
    dispatchKey(KeyF3);
    // In the passive radar slowRefresh also tells whether the zoom is on, and the meaning of F4
    // below depends on it.
    EXPECT_EQ(dev.slowRefresh, 1);
    EXPECT_EQ(dev.cpdNoiseSuppression, NoiseSuppression::Std);
    EXPECT_EQ(dev.cpdSweepCount, 0);
    EXPECT_EQ(dev.liveTrace[77], -30.0f);

    // F4 in the zoom window switches the noise suppression and runs the radar.
    dev.measurementHold = 1;
    dev.cpdSweepCount = 5;
    dispatchKey(KeyF4);
    EXPECT_EQ(dev.cpdNoiseSuppression, NoiseSuppression::High);
    EXPECT_EQ(dev.cpdSweepCount, 0);
    EXPECT_EQ(dev.measurementHold, 0);
    EXPECT_EQ(dev.passiveCpdPage, PassiveCpdPage::None);
    dispatchKey(KeyF4);
    EXPECT_EQ(dev.cpdNoiseSuppression, NoiseSuppression::Std);

    dispatchKey(KeyF3);
    EXPECT_EQ(dev.slowRefresh, 0);

    // Outside the zoom F4 opens the Settings pop-up, and both pop-ups hold the radar.
    dev.cursor = 3;
    dispatchKey(KeyF4);
    EXPECT_EQ(dev.passiveCpdPage, PassiveCpdPage::Settings);
    EXPECT_EQ(dev.cursor, 1);
    EXPECT_EQ(dev.selectedSoftkey, 3);
    EXPECT_EQ(dev.measurementHold, 1);
    dispatchKey(KeyExit);
    EXPECT_EQ(dev.measurementHold, 0);
    dispatchKey(KeyF2);
    EXPECT_EQ(dev.passiveCpdPage, PassiveCpdPage::Marker);
    EXPECT_EQ(dev.selectedSoftkey, 1);
    EXPECT_EQ(dev.measurementHold, 1);
    // Enter releases the hold as Exit did for Settings; without that the radar would stay stopped
    // after the pop-up is gone.
    dispatchKey(KeyEnter);
    EXPECT_EQ(dev.measurementHold, 0);

    // Leaving while zoomed keeps the slow tick.
    dispatchKey(KeyF3);
    dispatchKey(KeyExit);
    EXPECT_EQ(dev.cpdView, CpdView::Chooser);
    // The flag survives into the chooser; the next radar start sets it to 0, as
    // EachRadarStartsFresh checks.
    EXPECT_EQ(dev.slowRefresh, 1);
}

TEST_F(CpdRadar, MarkerFollowsThePeakOrTheArrows) {
    for (uint8_t view : {CpdView::Active, CpdView::Passive}) {
        SCOPED_TRACE(int(view));
        SetUp();
        if (view == CpdView::Active)
            startActive();
        else
            startPassive();
        std::fill(dev.liveTrace, dev.liveTrace + 180, -70.0f);
        // Two equal peaks on a flat floor: a search that replaced its best column on an equal
        // value would end on 120.
        dev.liveTrace[40] = dev.liveTrace[120] = -20.0f;

        dispatchKey(KeyLeft);
        EXPECT_EQ(dev.markerPos, 90) << "Max: the arrows only redraw";
        dispatchKey(KeyRefresh);
        EXPECT_EQ(dev.markerPos, 40) << "the first of two equal peaks";

        dev.markerMode = MarkerMode::Normal;
        dispatchKey(KeyRefresh);
        dispatchKey(KeyRight);
        EXPECT_EQ(dev.markerPos, 41);
        // The marker stops at both ends of the 180 columns: it neither wraps from 0 to 179 nor
        // steps to 180, outside the sweep.
        dev.markerPos = 0;
        dispatchKey(KeyLeft);
        EXPECT_EQ(dev.markerPos, 0);
        dev.markerPos = 179;
        dispatchKey(KeyRight);
        EXPECT_EQ(dev.markerPos, 179);
        dispatchKey(KeyLeft);
        EXPECT_EQ(dev.markerPos, 178);

        // No search under a pop-up.
        dev.markerMode = MarkerMode::Max;
        dispatchKey(KeyF2);
        dispatchKey(KeyRefresh);
        EXPECT_EQ(dev.markerPos, 178);
        dispatchKey(KeyExit);

        // Off: no read-outs (the band above the chart is empty).
        EXPECT_GT(inkIn(136, 231, 138, 153), 0);
        dev.markerMode = MarkerMode::Off;
        dispatchKey(KeyShow);
        EXPECT_EQ(inkIn(136, 231, 138, 153), 0);
    }
}

TEST_F(CpdRadar, DelayReadoutsWithCalibration) {
    // Outside the zoom the delay is column * span / 180 plus the calibration of the radar shown.
    // Column 29 of 5 us gives 0.80556, shown as 0.806; a calibration of 25 adds 0.025 and gives
    // 0.831. The result may be negative: 0.8 - 0.999 = -0.199. Two rows set the other radar's
    // calibration to 500 to show that it is not mixed in.
    struct Case {
        const char* name;
        uint8_t view, shortSpan, delayScale, zoom;
        bool zoomedSweepBefore;
        uint8_t column;
        int32_t activeCal, passiveCal;  // thousandths of a us
        const char* delay;
        // The unrounded delay: the distance is expected to come from 29 * 5.0 / 180, not from the
        // 0.806 on screen.
        double distanceUs;
    };
    // In the zoom rows only the calibration shows until a zoomed sweep has run: 0 + 0.007. After
    // one, the middle column 90 reads 0.8 plus calibration, and column 0 reads -1.2. In the texts
    // the escape \x01 ends before the s, which is no hex digit.
    const Case cases[] = {
        {"active 1 us", CpdView::Active, 1, 0, 0, false, 144, 0, 0, "0.800\x01s", 0.8},
        {"active 5 us", CpdView::Active, 0, 0, 0, false, 29, 0, 0, "0.806\x01s", 29 * 5.0 / 180},
        {"active 5 us, calibrated", CpdView::Active, 0, 0, 0, false, 29, 25, 500, "0.831\x01s", 29 * 5.0 / 180 + 0.025},
        {"active 1 us, negative", CpdView::Active, 1, 0, 0, false, 144, -999, 0, "-0.199\x01s", 0.8 - 0.999},
        {"passive 5 us", CpdView::Passive, 0, 0, 0, false, 29, 500, 10, "0.816\x01s", 29 * 5.0 / 180 + 0.01},
        {"passive 25 us", CpdView::Passive, 0, 1, 0, false, 36, 0, 0, "5.000\x01s", 5.0},
        {"zoom before a zoomed sweep", CpdView::Passive, 0, 0, 1, false, 90, 0, 7, "0.007\x01s", 0.007},
        {"zoom", CpdView::Passive, 0, 0, 1, true, 90, 0, 7, "0.807\x01s", 0.807},
        {"zoom, first column", CpdView::Passive, 0, 1, 1, true, 0, 0, 0, "-1.200\x01s", -1.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();  // cpdZoomCentre as at program start
        dev.settings.passiveCpdDelayScale = c.delayScale;
        if (c.view == CpdView::Active)
            startActive();
        else
            startPassive();
        dev.markerMode = MarkerMode::Normal;
        // F3 is the span key in the active radar and the zoom key in the passive one, so a row
        // sets at most one of the two flags.
        if (c.shortSpan) dispatchKey(KeyF3);
        if (c.zoom) dispatchKey(KeyF3);
        if (c.zoomedSweepBefore) onTimer(measureTickSlow);
        // The column has to be set after the start, which puts the marker on 90. Normal mode keeps
        // it there, where Max could move it to a peak.
        dev.markerPos = c.column;
        dev.settings.activeCpdDelayCal = c.activeCal;
        dev.settings.passiveCpdDelayCal = c.passiveCal;
        dispatchKey(KeyShow);
        expectReadouts(c.delay, c.distanceUs);
    }
}

// Up and Down on the Marker pop-ups (both radars) and the TX level pop-up, and how each closes.
TEST_F(CpdRadar, MarkerAndTxLevelPopups) {
    struct Case {
        const char* name;
        uint8_t view, page;  // the pop-up open
        // The value is the marker mode on a Marker pop-up and the transmit level's index on the TX
        // level one.
        uint8_t txMode, holdBefore, valueBefore;
        KeyCode key;
        uint8_t valueAfter, pageAfter, holdAfter;
    };
    constexpr uint8_t A = CpdView::Active, P = CpdView::Passive, C = TxMode::Continual, S = TxMode::Single;
    constexpr uint8_t AM = ActiveCpdPage::Marker, TX = ActiveCpdPage::TxLevel, PM = PassiveCpdPage::Marker;
    // Up goes to the smaller index and Down to the larger, stopping at 0 and 2. Transmit level 0
    // is 40 dBmV and 2 is 30 dBmV, so Up still raises the level. Closing the active Marker pop-up
    // sets the hold from the transmit mode: Continual turns 1 into 0, Single turns 0 into 1. The
    // TX level pop-up leaves the hold alone, and closing the passive Marker pop-up runs the radar
    // even under Single.
    const Case cases[] = {
        {"marker mode up", A, AM, C, 0, 1, KeyUp, 0, AM, 0},
        {"marker mode up at OFF", A, AM, C, 0, 0, KeyUp, 0, AM, 0},
        {"marker mode down", A, AM, C, 0, 1, KeyDown, 2, AM, 0},
        {"marker mode down at Normal", A, AM, C, 0, 2, KeyDown, 2, AM, 0},
        {"marker pop-up ignores Left", A, AM, C, 0, 1, KeyLeft, 1, AM, 0},
        {"Enter runs a stopped radar", A, AM, C, 1, 1, KeyEnter, 1, 0, 0},
        {"Exit leaves Single held", A, AM, S, 0, 2, KeyExit, 2, 0, 1},
        {"TX level down", A, TX, C, 0, 0, KeyDown, 1, TX, 0},
        {"TX level down at 30 dBmV", A, TX, C, 0, 2, KeyDown, 2, TX, 0},
        {"TX level up at 40 dBmV", A, TX, C, 0, 0, KeyUp, 0, TX, 0},
        {"TX level up", A, TX, C, 0, 2, KeyUp, 1, TX, 0},
        {"TX level Enter keeps the hold", A, TX, C, 1, 1, KeyEnter, 1, 0, 1},
        {"TX level Exit", A, TX, C, 0, 1, KeyExit, 1, 0, 0},
        {"passive marker down", P, PM, C, 1, 0, KeyDown, 1, PM, 1},
        {"passive marker up at OFF", P, PM, C, 1, 0, KeyUp, 0, PM, 1},
        {"passive Enter runs the radar", P, PM, S, 1, 2, KeyEnter, 2, 0, 0},
        {"passive Exit runs the radar", P, PM, C, 1, 1, KeyExit, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.view == A)
            startActive();
        else
            startPassive();
        dev.settings.txMode = c.txMode;
        dispatchKey(c.view == A && c.page == TX ? KeyF4 : KeyF2);
        uint8_t& value = c.page == TX ? dev.settings.activeCpdTxLevel : dev.markerMode;
        uint8_t& page = c.view == A ? dev.activeCpdPage : dev.passiveCpdPage;
        ASSERT_EQ(page, c.page);
        value = c.valueBefore;
        // Has to follow the opening key, since a passive pop-up sets the hold as it opens.
        dev.measurementHold = c.holdBefore;
        dispatchKey(c.key);
        EXPECT_EQ(value, c.valueAfter);
        EXPECT_EQ(page, c.pageAfter);
        EXPECT_EQ(dev.measurementHold, c.holdAfter);
        EXPECT_EQ(dev.selectedSoftkey, c.pageAfter ? (c.page == TX ? 3 : 1) : kNoSoftkey);
    }
}

TEST_F(CpdRadar, SettingsPopupRows) {
    struct Values {
        uint8_t scale, bpfMin, bpfMax, noise;
    };
    struct Case {
        const char* name;
        uint8_t cursor, editing;
        Values before;
        KeyCode key;
        uint8_t cursorAfter, editingAfter;
        Values after;
        bool closes;  // and runs the radar
    };
    // Rows that differ from this base list all four values, so each row also shows that the other
    // settings stay as they were.
    const Values v{0, 10, 14, 1};
    // Without editing the arrows move through rows 1 to 4 and wrap; while editing they change the
    // value at once, before Enter confirms it. The band limits stay within 8..16 with min at least
    // 1 below max: 15 and 16 refuse Up on min, 13 and 16 allow 14. Up raises the MHz values, but
    // takes the delay scale and the noise suppression to index 0.
    const Case cases[] = {
        {"Up from row 1 wraps", 1, 0, v, KeyUp, 4, 0, v, false},
        {"Down from row 4 wraps", 4, 0, v, KeyDown, 1, 0, v, false},
        {"Down", 2, 0, v, KeyDown, 3, 0, v, false},
        {"Enter edits", 3, 0, v, KeyEnter, 3, 1, v, false},
        {"F4 does nothing", 3, 0, v, KeyF4, 3, 0, v, false},
        {"Exit closes", 2, 0, v, KeyExit, 2, 0, v, true},
        {"editing ignores Exit", 2, 1, v, KeyExit, 2, 1, v, false},
        {"Enter confirms", 2, 1, v, KeyEnter, 2, 0, v, true},
        {"delay scale down: 25 us", 1, 1, v, KeyDown, 1, 1, {1, 10, 14, 1}, false},
        {"delay scale up: 5 us", 1, 1, {1, 10, 14, 1}, KeyUp, 1, 1, v, false},
        {"BPF min up", 2, 1, v, KeyUp, 2, 1, {0, 11, 14, 1}, false},
        {"BPF min down", 2, 1, v, KeyDown, 2, 1, {0, 9, 14, 1}, false},
        {"BPF min down at 8", 2, 1, {0, 8, 14, 1}, KeyDown, 2, 1, {0, 8, 14, 1}, false},
        {"BPF min up into max", 2, 1, {0, 15, 16, 1}, KeyUp, 2, 1, {0, 15, 16, 1}, false},
        {"BPF min up below max", 2, 1, {0, 13, 16, 1}, KeyUp, 2, 1, {0, 14, 16, 1}, false},
        {"BPF max down", 3, 1, v, KeyDown, 3, 1, {0, 10, 13, 1}, false},
        {"BPF max up at 16", 3, 1, {0, 10, 16, 1}, KeyUp, 3, 1, {0, 10, 16, 1}, false},
        {"BPF max down into min", 3, 1, {0, 8, 9, 1}, KeyDown, 3, 1, {0, 8, 9, 1}, false},
        {"BPF max down above min", 3, 1, {0, 8, 10, 1}, KeyDown, 3, 1, {0, 8, 9, 1}, false},
        {"noise suppression up: High", 4, 1, v, KeyUp, 4, 1, {0, 10, 14, 0}, false},
        {"noise suppression down: Std", 4, 1, {0, 10, 14, 0}, KeyDown, 4, 1, v, false},
        {"editing ignores Left", 2, 1, v, KeyLeft, 2, 1, v, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        startPassive();
        dispatchKey(KeyF4);
        ASSERT_EQ(dev.passiveCpdPage, PassiveCpdPage::Settings);
        SettingsBlock& s = dev.settings;
        // Written after the pop-up is open, because opening puts the cursor on row 1.
        dev.cursor = c.cursor;
        dev.editing = c.editing;
        s.passiveCpdDelayScale = c.before.scale;
        s.passiveCpdBpfMinMHz = c.before.bpfMin;
        s.passiveCpdBpfMaxMHz = c.before.bpfMax;
        dev.cpdNoiseSuppression = c.before.noise;
        dev.cpdSweepCount = 3;
        dispatchKey(c.key);
        EXPECT_EQ(dev.cursor, c.cursorAfter);
        EXPECT_EQ(dev.editing, c.editingAfter);
        EXPECT_EQ(s.passiveCpdDelayScale, c.after.scale);
        EXPECT_EQ(s.passiveCpdBpfMinMHz, c.after.bpfMin);
        EXPECT_EQ(s.passiveCpdBpfMaxMHz, c.after.bpfMax);
        EXPECT_EQ(dev.cpdNoiseSuppression, c.after.noise);
        EXPECT_EQ(dev.passiveCpdPage, c.closes ? PassiveCpdPage::None : PassiveCpdPage::Settings);
        EXPECT_EQ(dev.measurementHold, c.closes ? 0 : 1);
        EXPECT_EQ(dev.selectedSoftkey, c.closes ? kNoSoftkey : 3);
        // Only a confirmed edit starts the average again; Exit leaves it.
        EXPECT_EQ(dev.cpdSweepCount, c.key == KeyEnter && c.editing ? 0 : 3);
    }
}

}  // namespace
