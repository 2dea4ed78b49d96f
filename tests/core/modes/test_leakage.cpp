// The leakage detector: the set-up page with its digit editor, the measurement screen's keys, max
// hold and the peak marker with its read-out in uV/m.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "instrument_fixture.h"
#include "lcd/framebuffer.h"
#include "lcd/furniture.h"
#include "lcd/text.h"
#include "modes/chart.h"
#include "modes/leakage.h"

namespace {

class Leakage : public InstrumentTest {
protected:
    void SetUp() override {
        InstrumentTest::SetUp();
        powerOn();
        dev.cursor = 4;
        dispatchKey(KeyEnter);  // the set-up page, F1 selected
    }
    void keys(std::initializer_list<KeyCode> ks) {
        for (KeyCode k : ks) dispatchKey(k);
    }
    // Rows y0..y1 of the LCD (bottom-up coordinates), every column.
    static std::vector<uint32_t> band(int y0, int y1) {
        return {dev.LcdFrame + pixelIndex(0, y1), dev.LcdFrame + pixelIndex(kLcdWidth - 1, y0) + 1};
    }
    // Rows y0..y1 as a white screen with only `draw` on it shows them; the LCD is put back.
    template <typename Draw>
    static std::vector<uint32_t> bandOf(int y0, int y1, Draw draw) {
        const std::vector<uint32_t> saved(dev.LcdFrame, dev.LcdFrame + kLcdPixels);
        lcdClear();
        draw();
        auto b = band(y0, y1);
        std::copy(saved.begin(), saved.end(), dev.LcdFrame);
        return b;
    }
    // The softkey bar with these labels, the F3 cell filled with `mark` (0 for none).
    static std::vector<uint32_t> softkeyBar(const char* l1, const char* l2, const char* l3, const char* l4,
                                            uint8_t mark) {
        return bandOf(0, 18, [&] {
            dev.softkeyMarks[2] = mark;
            drawSoftkeys(l1, l2, l3, l4);
            dev.softkeyMarks[2] = 0;
        });
    }
    static std::vector<char> fileBytes(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(Leakage, SetupRowsAndLeavingToTheModesList) {
    EXPECT_EQ(dev.mode, Mode::Leakage);
    EXPECT_EQ(dev.leakageView, LeakageView::Setup);
    EXPECT_EQ(dev.cursor, 0) << "the F1 row";
    EXPECT_EQ(dev.tabKeysActive, 0);
    keys({KeyDown, KeyDown});
    EXPECT_EQ(dev.cursor, 1) << "Down selects F2, no wrap";
    keys({KeyUp, KeyUp});
    EXPECT_EQ(dev.cursor, 0);
    keys({KeyLeft, KeyRight, KeyF2, KeyRefresh});
    EXPECT_EQ(dev.cursor, 0);
    EXPECT_EQ(dev.leakageView, LeakageView::Setup);
    for (KeyCode leave : {KeyExit, KeyF4}) {
        dispatchKey(leave);
        EXPECT_EQ(dev.mode, Mode::None) << int(leave);
        EXPECT_EQ(dev.cursor, 4) << "the Modes list comes back on its leakage row";
        EXPECT_EQ(dev.tabKeysActive, 1);
        EXPECT_EQ(dev.tabBarShown, 1);
        dispatchKey(KeyEnter);
        EXPECT_EQ(dev.leakageView, LeakageView::Setup);
    }
}

// Three digits always stand before the point: below 100 MHz a leading zero.
TEST_F(Leakage, FrequencyRowsShowThreeDigitsBeforeThePoint) {
    struct Case {
        int32_t f1, f2;
        const char *row1, *row2;
    };
    const Case cases[] = {
        {99999, 100000, " F1: 099.999 MHz ", " F2: 100.000 MHz "},
        {50000, 999999, " F1: 050.000 MHz ", " F2: 999.999 MHz "},
        {133250, 60001, " F1: 133.250 MHz ", " F2: 060.001 MHz "},
    };
    for (const Case& c : cases) {
        dev.settings.leakageF1kHz = c.f1;
        dev.settings.leakageF2kHz = c.f2;
        dispatchKey(KeyShow);
        EXPECT_EQ(band(79, 90),
                  bandOf(79, 90, [&] { lcdDrawText(116, 80, TF_FRAME | TF_CENTER | TF_SELECTED, c.row1); }))
            << c.row1;
        EXPECT_EQ(band(64, 75), bandOf(64, 75, [&] { lcdDrawText(116, 65, TF_FRAME | TF_CENTER, c.row2); })) << c.row2;
    }
}

TEST(LeakageFrequencyText, AsPrintfPrintsTheMegahertz) {
    struct Case {
        int32_t kHz;
        const char* text;
    };
    const Case cases[] = {{133250, "133.250"}, {50000, "50.000"}, {999999, "999.999"},        {7, "0.007"},
                          {-5, "-0.005"},      {0, "0.000"},      {INT32_MIN, "-2147483.648"}};
    for (const Case& c : cases) {
        char text[24];
        EXPECT_EQ(formatLeakageMHz(text, sizeof text, c.kHz), int(std::strlen(c.text)));
        EXPECT_STREQ(text, c.text) << c.kHz;
    }
    char small[4];
    formatLeakageMHz(small, sizeof small, 133250);
    EXPECT_STREQ(small, "133") << "cut to fit";
}

// Up and Down step the one digit without wrap; the frequency stays within 50.000 .. 999.999 MHz.
TEST_F(Leakage, DigitEditorStepsOneDigitWithinTheLimits) {
    struct Case {
        uint8_t row;
        int32_t start;
        int rights;  // digit 0 hundreds of MHz .. 5 units of kHz
        KeyCode key;
        int32_t stored;
    };
    const Case cases[] = {
        {0, 133250, 3, KeyUp, 133350},  {0, 133250, 4, KeyDown, 133240},
        {1, 99999, 0, KeyUp, 199999},   {0, 50000, 1, KeyDown, 50000},    // 040.000 is below the limit
        {1, 50000, 2, KeyDown, 50000},                                    // 049.000 too
        {0, 100000, 0, KeyDown, 50000},                                   // 000.000
        {0, 999999, 0, KeyUp, 999999},  {1, 999999, 5, KeyUp, 999999},    // a 9 does not go up
        {0, 190000, 1, KeyUp, 190000},  {1, 100000, 5, KeyDown, 100000},  // a 0 does not go down
        {0, 100000, 9, KeyUp, 100001},                                    // Right stops at the last digit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << int(c.row) << " " << c.start << " digit " << c.rights);
        int32_t& edited = c.row == 0 ? dev.settings.leakageF1kHz : dev.settings.leakageF2kHz;
        int32_t& other = c.row == 0 ? dev.settings.leakageF2kHz : dev.settings.leakageF1kHz;
        edited = c.start;
        other = 777777;
        dev.cursor = c.row;
        dispatchKey(KeyF3);
        ASSERT_EQ(dev.editing, 1);
        EXPECT_EQ(dev.digitCursor, 0);
        for (int i = 0; i < c.rights; ++i) dispatchKey(KeyRight);
        dispatchKey(c.key);
        EXPECT_EQ(edited, c.stored);
        EXPECT_EQ(other, 777777);
        dispatchKey(KeyF3);
        EXPECT_EQ(dev.editing, 0);
    }
    dispatchKey(KeyF3);
    keys({KeyRight, KeyLeft, KeyLeft, KeyLeft});
    EXPECT_EQ(dev.digitCursor, 0) << "Left stops at the first digit";
}

TEST_F(Leakage, EditingIgnoresEnterAndExitAndEndsWithF3OrF4) {
    for (KeyCode end : {KeyF3, KeyF4}) {
        dispatchKey(KeyF3);
        const int32_t f1 = dev.settings.leakageF1kHz;
        for (KeyCode k : {KeyEnter, KeyExit, KeyF1, KeyF2, KeyRefresh, KeyShow}) {
            dispatchKey(k);
            EXPECT_EQ(dev.editing, 1) << int(k);
            EXPECT_EQ(dev.mode, Mode::Leakage) << int(k);
            EXPECT_EQ(dev.leakageView, LeakageView::Setup) << int(k);
        }
        EXPECT_EQ(dev.settings.leakageF1kHz, f1);
        dispatchKey(end);
        EXPECT_EQ(dev.editing, 0);
        EXPECT_EQ(dev.mode, Mode::Leakage) << "F4 only ends the edit";
    }
}

// White under the edited digit of the selected row, the decimal point skipped; "Edit" selected.
TEST_F(Leakage, UnderlineMarksTheEditedDigit) {
    for (uint8_t row : {0, 1}) {
        dev.cursor = row;
        dispatchKey(KeyF3);
        for (int d = 0; d < kLeakageDigits; ++d) {
            const int y = 79 - 15 * row;
            const int x = 89 + 8 * d + (d > 2 ? 8 : 0);
            std::vector<int> white;  // inside the row's box, 48..183
            for (int i = 50; i < 182; ++i)
                if (dev.LcdFrame[pixelIndex(i, y)] == scaledPixel(White)) white.push_back(i);
            EXPECT_EQ(white, (std::vector<int>{x, x + 1, x + 2, x + 3, x + 4, x + 5}))
                << "row " << int(row) << " digit " << d;
            dispatchKey(KeyRight);
        }
        EXPECT_EQ(band(0, 18), softkeyBar("    ", "    ", "Edit", "Back", DarkRed));
        dispatchKey(KeyF3);
        EXPECT_EQ(band(0, 18), softkeyBar("Start", "    ", "Edit", "Back", 0));
    }
}

// Edits change the settings at once; the file is written only by the Info tab and the shut-down.
TEST_F(Leakage, EditedFrequenciesReachTheFileOnlyWhenTheSettingsAreSaved) {
    for (bool viaShutdown : {false, true}) {
        SCOPED_TRACE(viaShutdown ? "shut-down" : "Info tab");
        if (viaShutdown) {
            dispatchKey(KeyF1);  // the Modes tab again
            dev.cursor = 4;
            dispatchKey(KeyEnter);
        }
        const std::vector<char> before = fileBytes(settingsFile());
        ASSERT_EQ(before.size(), kSettingsFileSize);
        const int32_t f2 = dev.settings.leakageF2kHz;
        keys({KeyDown, KeyF3, KeyRight, KeyUp, KeyF3, KeyEnter, KeyExit, KeyExit});  // tens of MHz
        EXPECT_EQ(dev.settings.leakageF2kHz, f2 + 10000);
        EXPECT_EQ(fileBytes(settingsFile()), before) << "measuring and leaving the mode save nothing";
        if (viaShutdown)
            keys({KeyShutdownRequest, KeyRight, KeyEnter});
        else
            dispatchKey(KeyF4);
        const std::vector<char> after = fileBytes(settingsFile());
        ASSERT_EQ(after.size(), kSettingsFileSize);
        int32_t stored;
        std::memcpy(&stored, after.data() + 62, 4);  // leakageF2kHz, little-endian as this host
        EXPECT_EQ(stored, f2 + 10000);
    }
}

TEST_F(Leakage, StartMeasuresOnTheSelectedRowFromEmptyTraces) {
    // The marker each start finds, and where it must be afterwards: a column beyond this chart
    // (where the return analyzer may leave it) moves onto it, a column on it stays.
    struct Marker {
        uint8_t before, after;
    };
    const Marker markers[] = {{191, 0}, {180, 0}, {179, 179}, {90, 90}};
    for (KeyCode start : {KeyEnter, KeyF1}) {
        for (uint8_t row : {0, 1}) {
            const Marker& marker = markers[(start == KeyF1) * 2 + row];
            dev.cursor = row;
            dev.maxHoldOn = 1;
            dev.measurementHold = 1;
            dev.markerPos = marker.before;
            std::fill(std::begin(dev.liveTrace), std::end(dev.liveTrace), 5.0f);
            std::fill(std::begin(dev.maxHoldTrace), std::end(dev.maxHoldTrace), 5.0f);
            dispatchKey(start);
            SCOPED_TRACE(testing::Message() << "key " << int(start) << " row " << int(row));
            EXPECT_EQ(dev.leakageView, LeakageView::Measurement);
            EXPECT_EQ(dev.leakageUseF2, row);
            EXPECT_EQ(dev.maxHoldOn, 0);
            EXPECT_EQ(dev.measurementHold, 0);
            EXPECT_EQ(dev.refLevelDbmv, -20);
            EXPECT_EQ(dev.chartSpanDb, 80);
            EXPECT_EQ(dev.chartX0, 26);
            EXPECT_EQ(dev.chartY0, 33);
            EXPECT_EQ(dev.chartX1, 206);
            EXPECT_EQ(dev.chartY1, 137);
            EXPECT_EQ(dev.traceLength, 180);
            EXPECT_EQ(dev.liveTrace[179], kNoSignal);
            EXPECT_EQ(dev.maxHoldTrace[179], kNoSignal);
            EXPECT_EQ(dev.liveTrace[180], 5.0f) << "only the trace length is cleared";
            EXPECT_EQ(dev.markerPos, marker.after) << "marker found at " << int(marker.before);
            dispatchKey(KeyExit);
            EXPECT_EQ(dev.leakageView, LeakageView::Setup);
            EXPECT_EQ(dev.cursor, row) << "back on the row measured";
        }
    }
}

TEST_F(Leakage, MeasurementKeys) {
    dispatchKey(KeyEnter);
    std::fill(dev.liveTrace, dev.liveTrace + 180, -70.0f);
    dispatchKey(KeyF1);
    EXPECT_EQ(dev.measurementHold, 1);
    EXPECT_EQ(band(0, 18), softkeyBar("~~Run~~", "F1/F2", "Max Hold", "Back", 0));
    dispatchKey(KeyF1);
    EXPECT_EQ(dev.measurementHold, 0);
    EXPECT_EQ(band(0, 18), softkeyBar("Stop", "F1/F2", "Max Hold", "Back", 0));
    dispatchKey(KeyF3);
    EXPECT_EQ(band(0, 18), softkeyBar("Stop", "F1/F2", "Max Hold", "Back", Green));
    dispatchKey(KeyF3);

    // F2 names the other frequency under the chart; the sweep stays as it is.
    const char* const named[2] = {"F2: 138.000 MHz", "F1: 133.250 MHz"};
    dev.settings.leakageF1kHz = 133250;
    dev.settings.leakageF2kHz = 138000;
    for (const char* text : named) {
        dispatchKey(KeyF2);
        EXPECT_EQ(band(19, 30), bandOf(19, 30, [&] { lcdDrawText(116, 20, TF_CENTER, text); })) << text;
    }
    EXPECT_EQ(dev.liveTrace[0], -70.0f);
    EXPECT_EQ(dev.leakageView, LeakageView::Measurement);

    // Back to the set-up page keeps the hold and max hold as they are.
    keys({KeyF1, KeyF3, KeyF4});
    EXPECT_EQ(dev.leakageView, LeakageView::Setup);
    EXPECT_EQ(dev.measurementHold, 1);
    EXPECT_EQ(dev.maxHoldOn, 1);
}

TEST(LeakageReadout, MicrovoltsPerMetreTruncate) {
    struct Case {
        float dbmv;
        long long uv;
    };
    const Case cases[] = {{-30.0f, 31}, {-100.0f, 0}, {-45.0f, 5}, {-10.0f, 316}, {3.0f, 1412}, {-83.5f, 0}};
    for (const Case& c : cases) EXPECT_EQ(leakageMicrovoltsPerMetre(c.dbmv), c.uv) << c.dbmv;
}

// With max hold on the held trace only rises and the marker follows its highest column, the first
// on ties; off, the marker follows the live sweep. The read-out names the marker's level.
TEST_F(Leakage, MaxHoldOnlyRisesAndTheMarkerFollowsIt) {
    dispatchKey(KeyEnter);
    struct Step {
        KeyCode key;      // KeyRefresh: a sweep with the peaks below arrived
        int peakColumn;   // of this sweep's live trace, the rest -80; -1 for none
        float peakLevel;  // dBmV/m
        int marker;
    };
    const Step steps[] = {
        {KeyRefresh, 10, -40.0f, 10},
        {KeyF3, -1, 0, 10},  // max hold starts from this sweep
        {KeyRefresh, 50, -50.0f, 10},
        {KeyRefresh, 120, -40.0f, 10},  // a tie: the first column stays
        {KeyRefresh, 150, -30.0f, 150},
        {KeyRefresh, 3, -60.0f, 150},
        {KeyF3, -1, 0, 150},  // off: the live sweep again
        {KeyRefresh, 3, -60.0f, 3},
        {KeyF3, -1, 0, 3},  // on: the held peaks are gone
        {KeyRefresh, 170, -70.0f, 3},
    };
    std::vector<float> held;
    for (const Step& s : steps) {
        if (s.key == KeyRefresh) {
            std::fill(dev.liveTrace, dev.liveTrace + 180, -80.0f);
            dev.liveTrace[s.peakColumn] = s.peakLevel;
        }
        const bool wasOn = dev.maxHoldOn == 1;
        dispatchKey(s.key);
        SCOPED_TRACE(testing::Message() << "step to marker " << s.marker << " peak at " << s.peakColumn);
        EXPECT_EQ(dev.markerPos, s.marker);
        if (dev.maxHoldOn == 1) {
            for (int i = 0; i < 180; ++i) ASSERT_GE(dev.maxHoldTrace[i], dev.liveTrace[i]) << i;
            if (wasOn)
                for (int i = 0; i < 180; ++i) ASSERT_GE(dev.maxHoldTrace[i], held[size_t(i)]) << "fell at " << i;
            else
                EXPECT_TRUE(std::equal(dev.liveTrace, dev.liveTrace + 180, dev.maxHoldTrace));
            held.assign(dev.maxHoldTrace, dev.maxHoldTrace + 180);
        }
    }
    EXPECT_EQ(dev.maxHoldTrace[150], -80.0f);
    EXPECT_EQ(dev.maxHoldTrace[3], -60.0f);

    dev.maxHoldTrace[3] = -30.0f;  // 31.6 uV/m
    dispatchKey(KeyShow);
    const auto readout = [] {
        lcdDrawText(0, 141, 0, "dBmV/m");
        lcdDrawText(56, 141, 0, "Mkr:");
        lcdDrawText(152, 141, TF_RIGHT | TF_WHITE_BOX, "31~\001V/m");
        lcdDrawText(206, 141, TF_RIGHT | TF_WHITE_BOX, "0~Hz");
    };
    EXPECT_EQ(band(140, 151), bandOf(140, 151, readout));
}

// The measurement tick sweeps, the marker lands on the centre line; held, or on the set-up page,
// the ticks change nothing.
TEST_F(Leakage, TicksSweepOnlyWhileTheMeasurementRuns) {
    dev.liveTrace[90] = 999.0f;
    onTimer(measureTickFast);
    EXPECT_EQ(dev.liveTrace[90], 999.0f) << "the set-up page has no sweep";
    dispatchKey(KeyEnter);
    const int presents = fake.presents;
    onTimer(measureTickSlow);
    EXPECT_EQ(dev.liveTrace[90], kNoSignal) << "the slow tick waits for slowRefresh";
    onTimer(measureTickFast);
    EXPECT_GT(dev.liveTrace[90], -31.0f);
    EXPECT_EQ(dev.markerPos, 90);
    EXPECT_EQ(fake.presents, presents + 1);
    dispatchKey(KeyF1);
    const auto heldFrame = frame();
    const float heldPeak = dev.liveTrace[90];
    onTimer(measureTickFast);
    EXPECT_EQ(dev.liveTrace[90], heldPeak);
    EXPECT_EQ(frame(), heldFrame);
}

}  // namespace
