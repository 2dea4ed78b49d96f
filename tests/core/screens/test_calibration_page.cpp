// The Calibration page: value texts, digit editing of positive and negative values within each
// row's limits, the sign key, and the underline under the digit being edited.
#include <string>
#include <vector>

#include "core/config.h"
#include "instrument_fixture.h"
#include "lcd/framebuffer.h"
#include "ui/pages.h"

namespace {

// Checks the Calibration page from the value text to single pixels. The fixture gets there as a
// user does, through the Password page with the configured code, and the tests then set a row's
// value directly in the settings and edit it with keys. This table ties the row number on the page
// to its settings field, so one loop can serve rows of different fields; slot 0 is empty because
// rows count from 1.
int32_t SettingsBlock::*const kField[7] = {
    nullptr,
    &SettingsBlock::tunerClockOffsetHz,
    &SettingsBlock::passiveCpdDelayCal,
    &SettingsBlock::activeCpdDelayCal,
    &SettingsBlock::rtnSaLevelCal,
    &SettingsBlock::fwdSaLevelCal,
    &SettingsBlock::leakageLevelCal,
};

int rowY(int r) { return 158 - 15 * r; }  // 143, 128, 113, 98, 83, 68

class CalibrationPage : public InstrumentTest {
protected:
    void SetUp() override {
        InstrumentTest::SetUp();
        powerOn();
        dispatchKey(KeyF2);
        dev.cursor = 3;
        dispatchKey(KeyEnter);  // the Password page
        for (int i = 0; i < 4; ++i) {
            // Up from "*" enters 1, so digit d needs d presses and 0 needs ten. For 4 this gives
            // (4 + 9) % 10 + 1 = 4, for 0 it gives 9 + 1 = 10.
            for (int n = 0; n < (calibrationAccessCode[size_t(i)] + 9) % 10 + 1; ++n) dispatchKey(KeyUp);
            // On the fourth pass this has no effect, since the digit cursor stops at the last
            // position.
            dispatchKey(KeyRight);
        }
        dispatchKey(KeyEnter);
    }
    static uint32_t at(int x, int y) { return dev.LcdFrame[pixelIndex(x, y)]; }
};

TEST(CalibrationValueText, SignColumnThenTheMagnitude) {
    struct Case {
        int row;
        int32_t value;
        const char* text;
    };
    // Row 1 shows whole units, rows 2 and 3 thousandths and rows 4 to 6 tenths. The sign has a
    // column of its own that stays blank for zero and positive values, so the digits do not shift:
    // -40 in row 3 gives " -0.040".
    const Case cases[] = {
        {1, 5, "  005"},   {1, -5, " -005"},     {1, -123, " -123"},  {1, 0, "  000"},     {1, 999, "  999"},
        {2, 5, "  0.005"}, {2, -999, " -0.999"}, {3, 120, "  0.120"}, {3, -40, " -0.040"}, {4, 99, "  9.9"},
        {5, -5, " -0.5"},  {6, -99, " -9.9"},    {6, 0, "  0.0"},     {4, 10, "  1.0"},
    };
    for (const auto& c : cases) {
        char text[24];
        formatCalibrationValue(c.row, c.value, text, sizeof text);
        EXPECT_STREQ(text, c.text) << "row " << c.row << ", value " << c.value;
    }
}

TEST_F(CalibrationPage, OpensOnTheFirstRowAndLeavesToTheCalibrationRow) {
    ASSERT_EQ(dev.settingsPage, 3);
    EXPECT_EQ(dev.cursor, 1);
    EXPECT_EQ(dev.editing, 0);
    // Unlike the Bluetooth page, the cursor wraps here, from row 1 to row 6 and back.
    dispatchKey(KeyUp);
    EXPECT_EQ(dev.cursor, 6);
    dispatchKey(KeyDown);
    EXPECT_EQ(dev.cursor, 1);
    dispatchKey(KeyEnter);
    dispatchKey(KeyF4);
    EXPECT_EQ(dev.editing, 0) << "F4 while editing only ends editing";
    EXPECT_EQ(dev.settingsPage, 3);
    dispatchKey(KeyF4);
    EXPECT_EQ(dev.settingsPage, 0) << "a second F4 leaves";
    EXPECT_EQ(dev.cursor, 3);
    dispatchKey(KeyEnter);
    EXPECT_EQ(dev.settingsPage, 4) << "coming back asks for the code again";
}

// Up and Down act on the shown digits of the magnitude: the sign stays, the digits do not wrap,
// and the value stays inside -999..999 (rows 1..3) or -99..99 (rows 4..6).
TEST_F(CalibrationPage, DigitEditingWithinTheLimits) {
    struct Case {
        const char* name;
        int row;
        int32_t start;
        std::vector<KeyCode> keys;
        int32_t expected;
        uint8_t digitCursor;
    };
    const KeyCode U = KeyUp, D = KeyDown, L = KeyLeft, R = KeyRight, F1 = KeyF1;
    // A step works on the magnitude: Up on the first digit takes -123 to -223, and Down takes it
    // to -23. Keys act in turn, so {R, R, U, U, U, L, L, U} makes 3 and then 103. From -1, Down
    // gives 0, which keeps no sign, and the next Up therefore gives 1. Rows 4 to 6 have two
    // digits, so their digit cursor stops at 1.
    const Case cases[] = {
        {"last digit three times", 1, 0, {R, R, U, U, U}, 3, 2},
        {"then the first digit", 1, 0, {R, R, U, U, U, L, L, U}, 103, 0},
        {"Up on 9 stays", 4, 99, {U, R, U}, 99, 1},
        {"Down on 0 stays", 2, 0, {D, R, D, R, D}, 0, 2},
        {"sign", 4, 99, {F1}, -99, 0},
        {"sign twice", 6, -42, {F1, F1}, -42, 0},
        {"sign of zero", 1, 0, {F1}, 0, 0},
        {"cursor stops at the last digit", 1, 0, {R, R, R, R}, 0, 2},
        {"two-digit row stops at its second", 5, 0, {R, R, R}, 0, 1},
        {"cursor stops at the first digit", 1, 0, {L, R, L, L}, 0, 0},
        {"negative, Up on the first digit", 1, -123, {U}, -223, 0},
        {"negative, Down on the first digit", 1, -123, {D}, -23, 0},
        {"negative, Up on the last digit", 1, -123, {R, R, U}, -124, 2},
        {"negative, Down on the last digit", 1, -123, {R, R, D}, -122, 2},
        {"negative, decimal of a delay", 2, -5, {R, R, U}, -6, 2},
        {"negative level, first digit", 4, -5, {U}, -15, 0},
        {"negative level, second digit", 6, -5, {R, U}, -6, 1},
        {"negative at the lower limit", 1, -999, {U, R, U, R, U}, -999, 2},
        {"negative level at its limit", 5, -99, {U, R, U}, -99, 1},
        {"negative 9 stays", 3, -900, {U}, -900, 0},
        {"negative magnitude to zero", 1, -100, {D}, 0, 0},
        {"zero has no sign: digits build a positive value", 1, -1, {R, R, D, U}, 1, 2},
        {"Exit and other keys do not step", 1, 7, {KeyExit, KeyF2, KeyF3, KeyRefresh}, 7, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dev.cursor = uint8_t(c.row);
        // Written before Enter, so that editing starts from this value.
        dev.settings.*kField[c.row] = c.start;
        dispatchKey(KeyEnter);
        ASSERT_EQ(dev.editing, 1);
        ASSERT_EQ(dev.digitCursor, 0);
        for (KeyCode k : c.keys) dispatchKey(k);
        EXPECT_EQ(dev.settings.*kField[c.row], c.expected);
        EXPECT_EQ(dev.digitCursor, c.digitCursor);
        EXPECT_EQ(dev.editing, 1);
        EXPECT_EQ(dev.settingsPage, 3);
        dispatchKey(KeyEnter);
        EXPECT_EQ(dev.editing, 0);
    }
}

TEST_F(CalibrationPage, EditingShowsOnlyTheEditedValueWithTheDigitUnderlined) {
    struct Case {
        int row;
        int32_t value;
        int rights;  // Right presses after Enter
        int underlineX;
    };
    // Characters are 8 px wide. Row 1 has its digits at 176, 184 and 192. Row 2 shows a fixed 0 at
    // 176 and the point at 184, so its three editable decimals are at 192, 200 and 208. In rows 4
    // to 6 the second digit skips the point, from 176 to 192.
    const Case cases[] = {
        {1, 5, 0, 176},  {1, -5, 2, 192}, {2, 5, 2, 208},   // under the last decimal
        {3, -1, 0, 192}, {4, 9, 0, 176},  {4, -9, 1, 192},  // over the decimal point
        {6, 0, 1, 192},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + ", digit " + std::to_string(c.rights));
        dev.cursor = uint8_t(c.row);
        dev.settings.*kField[c.row] = c.value;
        // The value was changed behind the page, so the frame has to be redrawn before its pixels
        // are read.
        dispatchKey(KeyRefresh);
        for (int r = 1; r <= 6; ++r) {
            EXPECT_EQ(at(231, rowY(r) + 5), scaledPixel(Black)) << "every value boxed, row " << r;
            EXPECT_NE(at(226, rowY(r) + 5), scaledPixel(DarkRed)) << "none selected, row " << r;
        }
        dispatchKey(KeyEnter);
        for (int i = 0; i < c.rights; ++i) dispatchKey(KeyRight);
        for (int r = 1; r <= 6; ++r) {
            const int y = rowY(r);
            EXPECT_EQ(at(80, y + 12) == scaledPixel(DarkRed), r == c.row) << "the name stays selected, row " << r;
            EXPECT_EQ(at(231, y + 5) == scaledPixel(Black), r == c.row) << "value row " << r;
        }
        // The underline is drawn one pixel below the row's base line. It must be exactly 6 px
        // wide, with the selection colour on both sides.
        const int y = rowY(c.row) - 1;
        EXPECT_EQ(at(226, y + 6), scaledPixel(DarkRed));
        for (int x = c.underlineX; x <= c.underlineX + 5; ++x) EXPECT_EQ(at(x, y), scaledPixel(White)) << x;
        EXPECT_EQ(at(c.underlineX - 1, y), scaledPixel(DarkRed));
        EXPECT_EQ(at(c.underlineX + 6, y), scaledPixel(DarkRed));
        dispatchKey(KeyEnter);
    }
}

}  // namespace
