// The Bluetooth page (switch and PIN) and the Password page in front of the Calibration page.
#include <array>
#include <string>
#include <vector>

#include "core/config.h"
#include "instrument_fixture.h"
#include "lcd/framebuffer.h"
#include "ui/pages.h"

namespace {

// Tests two pages reached from the settings list, by sending keys and then reading the device
// state and single pixels of the frame. SetUp powers on and presses F2 to show the list, and
// open() selects a row and enters it; both suite names are aliases of this one fixture. The access
// code is a global outside dev that the password tests replace, so TearDown puts the default back
// for the tests that follow.
class SettingsTab : public InstrumentTest {
protected:
    void SetUp() override {
        InstrumentTest::SetUp();
        powerOn();
        dispatchKey(KeyF2);
    }
    void TearDown() override {
        calibrationAccessCode = kDefaultAccessCode;
        InstrumentTest::TearDown();
    }
    // Sets the cursor directly instead of stepping to the row, so it works only while the settings
    // list is showing. Row 2 leads to page 2, but row 3 leads to page 4, the Password page, and
    // not straight to page 3.
    void open(uint8_t row) {
        dev.cursor = row;
        dispatchKey(KeyEnter);
    }
    static uint32_t at(int x, int y) { return dev.LcdFrame[pixelIndex(x, y)]; }
    static bool isBlack(int x, int y) { return at(x, y) == scaledPixel(Black); }
};

using BluetoothPage = SettingsTab;
using PasswordPage = SettingsTab;

TEST_F(BluetoothPage, CursorStepsOverTheNameRowWithoutWrap) {
    open(2);
    ASSERT_EQ(dev.settingsPage, 2);
    EXPECT_EQ(dev.cursor, 1);
    // Only rows 1 and 3 take the cursor: Down goes from 1 to 3 and stays, Up goes back to 1 and
    // stays.
    const uint8_t expected[] = {3, 3, 1, 1};
    const KeyCode keys[] = {KeyDown, KeyDown, KeyUp, KeyUp};
    for (int i = 0; i < 4; ++i) {
        dispatchKey(keys[i]);
        EXPECT_EQ(dev.cursor, expected[i]) << "step " << i;
    }
}

TEST_F(BluetoothPage, EditingTheSwitchAndThePin) {
    struct Case {
        const char* name;
        uint8_t row;
        uint8_t on;
        std::array<uint8_t, 4> pin;
        std::vector<KeyCode> keys;
        uint8_t expectedOn;
        std::array<uint8_t, 4> expectedPin;
        uint8_t digitCursor;
    };
    const KeyCode U = KeyUp, D = KeyDown, L = KeyLeft, R = KeyRight;
    // OFF lies above ON, so Down switches on and Up switches off. In the PIN, {R, R, R, D} moves
    // to the fourth digit and turns 4 into 3. The case after one that ended on digit 3 starts at
    // digit 0 again, since Enter resets the digit cursor.
    const Case cases[] = {
        {"Down selects ON", 1, 0, {1, 2, 3, 4}, {D}, 1, {1, 2, 3, 4}, 0},
        {"no wrap below ON", 1, 1, {1, 2, 3, 4}, {D, D}, 1, {1, 2, 3, 4}, 0},
        {"Up selects OFF", 1, 1, {1, 2, 3, 4}, {U, U}, 0, {1, 2, 3, 4}, 0},
        {"first digit up", 3, 0, {1, 2, 3, 4}, {U}, 0, {2, 2, 3, 4}, 0},
        {"9 stays", 3, 0, {9, 2, 3, 4}, {U}, 0, {9, 2, 3, 4}, 0},
        {"0 stays", 3, 0, {0, 2, 3, 4}, {D}, 0, {0, 2, 3, 4}, 0},
        {"last digit down", 3, 0, {1, 2, 3, 4}, {R, R, R, D}, 0, {1, 2, 3, 3}, 3},
        {"cursor stops right", 3, 0, {1, 2, 3, 4}, {R, R, R, R, U}, 0, {1, 2, 3, 5}, 3},
        {"cursor stops left", 3, 0, {1, 2, 3, 4}, {R, L, L, D}, 0, {0, 2, 3, 4}, 0},
        {"Exit and softkeys do nothing", 3, 0, {1, 2, 3, 4}, {KeyExit, KeyF1, KeyF4}, 0, {1, 2, 3, 4}, 0},
    };
    open(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dev.cursor = c.row;
        dev.settings.bluetoothOn = c.on;
        std::copy(c.pin.begin(), c.pin.end(), dev.settings.bluetoothPin);
        // Starts editing the row set above. The Enter at the end of the pass has to end it again,
        // or the next case would begin in the middle of an edit.
        dispatchKey(KeyEnter);
        ASSERT_EQ(dev.editing, 1);
        for (KeyCode k : c.keys) dispatchKey(k);
        EXPECT_EQ(dev.settings.bluetoothOn, c.expectedOn);
        EXPECT_EQ(std::to_array(dev.settings.bluetoothPin), c.expectedPin);
        EXPECT_EQ(dev.digitCursor, c.digitCursor);
        EXPECT_EQ(dev.settingsPage, 2);
        dispatchKey(KeyEnter);
        EXPECT_EQ(dev.editing, 0);
    }
}

TEST_F(BluetoothPage, EditingShowsOnlyTheEditedValue) {
    open(2);
    // Base lines of the value rows, indexed by row number with slot 0 unused. y grows upwards: row
    // 1 is the highest, and the PIN underline at 94 lies just below row 3.
    const int y[4] = {0, 125, 110, 95};
    for (int r = 1; r <= 3; ++r) EXPECT_TRUE(isBlack(231, y[r] + 5)) << "not editing: value row " << r << " boxed";

    dev.settings.bluetoothOn = 1;
    dispatchKey(KeyEnter);  // Activation: both choices, 40 px boxes, the current one selected
    // The two choices take the places of value rows 1 and 2. Black at 152 but not at 231 shows the
    // narrow box, and ON, in row 2, is the selected one.
    for (int r = 1; r <= 2; ++r) {
        EXPECT_TRUE(isBlack(152, y[r] + 5)) << r;
        EXPECT_FALSE(isBlack(231, y[r] + 5)) << r;
        EXPECT_EQ(at(150, y[r] + 5) == scaledPixel(DarkRed), r == 2) << r;
    }
    EXPECT_FALSE(isBlack(152, y[3] + 5));
    EXPECT_FALSE(isBlack(231, y[3] + 5));
    dispatchKey(KeyEnter);

    dispatchKey(KeyDown);
    dispatchKey(KeyEnter);  // PIN
    for (int r = 1; r <= 2; ++r) EXPECT_FALSE(isBlack(152, y[r] + 5) || isBlack(231, y[r] + 5)) << r;
    EXPECT_EQ(at(115, y[3] + 5), scaledPixel(DarkRed)) << "the PIN selected";
    for (int d = 0; d < 4; ++d) {
        const int x = 121 + 8 * d;  // 121, 129, 137, 145
        // Looks at all four positions for each digit, so an underline left behind under an earlier
        // digit fails too. Positions are 8 px apart and the line is 6 px wide.
        for (int u = 0; u < 4; ++u)
            for (int i = 0; i <= 5; ++i)
                EXPECT_EQ(at(121 + 8 * u + i, 94) == scaledPixel(White), u == d) << "digit " << d << " x " << x;
        dispatchKey(KeyRight);
    }
}

// Digits keyed as a user would: Up from "*" enters 1, so digit d takes d Ups (0 takes ten);
// "*" leaves the position unentered.
void enter(const char* entry) {
    // Expects a newly opened page with four unentered positions. There is no Right after the last
    // one, so the digit cursor ends on 3 even when the entry is unfinished.
    for (int i = 0; i < 4; ++i) {
        if (entry[i] != '*') {
            const int d = entry[i] - '0';
            for (int n = 0; n < (d == 0 ? 10 : d); ++n) dispatchKey(KeyUp);
        }
        if (i < 3) dispatchKey(KeyRight);
    }
}

TEST_F(PasswordPage, OnlyTheConfiguredCodeOpensTheCalibrationPage) {
    struct Case {
        const char* name;
        std::array<uint8_t, 4> code;
        const char* entry;
        bool opens;
    };
    const Case cases[] = {
        {"right code", kDefaultAccessCode, "4321", true},
        {"wrong code", kDefaultAccessCode, "4312", false},
        {"unfinished code", kDefaultAccessCode, "432*", false},
        {"nothing entered", kDefaultAccessCode, "****", false},
        {"another configured code", {0, 7, 0, 9}, "0709", true},
        {"the default no longer opens", {0, 7, 0, 9}, "4321", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calibrationAccessCode = c.code;
        open(3);
        ASSERT_EQ(dev.settingsPage, 4);
        enter(c.entry);
        // The entry and the frame are kept from before Enter, because a refused code must change
        // neither.
        const auto entry = std::to_array(dev.passwordEntry);
        const auto before = frame();
        dispatchKey(KeyEnter);
        if (c.opens) {
            EXPECT_EQ(dev.settingsPage, 3);
            EXPECT_EQ(dev.cursor, 1) << "the first row selected";
            EXPECT_EQ(dev.editing, 0);
        } else {
            EXPECT_EQ(dev.settingsPage, 4);
            EXPECT_EQ(std::to_array(dev.passwordEntry), entry) << "the entry stays";
            EXPECT_EQ(dev.digitCursor, 3) << "so does the underline";
            EXPECT_EQ(frame(), before) << "no message";
        }
        // From either page, Exit leads back to the settings list with row 3 selected, ready for
        // the next open(3).
        dispatchKey(KeyExit);
        EXPECT_EQ(dev.settingsPage, 0);
        EXPECT_EQ(dev.cursor, 3);
    }
}

TEST_F(PasswordPage, DigitsStepFromUnenteredAndPositionsAreNotRevisited) {
    open(3);
    const auto entry = [] { return std::to_array(dev.passwordEntry); };
    // The value 10 stands for an unentered position, shown as "*".
    EXPECT_EQ(entry(), (std::array<uint8_t, 4>{10, 10, 10, 10}));
    EXPECT_EQ(dev.digitCursor, 0);
    dispatchKey(KeyUp);
    EXPECT_EQ(dev.passwordEntry[0], 1) << "Up on \"*\"";
    dispatchKey(KeyRight);
    dispatchKey(KeyDown);
    EXPECT_EQ(dev.passwordEntry[1], 9) << "Down on \"*\"";
    dispatchKey(KeyUp);
    EXPECT_EQ(dev.passwordEntry[1], 0) << "Up on 9";
    dispatchKey(KeyLeft);
    EXPECT_EQ(dev.digitCursor, 1) << "Left does nothing";
    // Four presses from position 1 run into the stop at 3. The positions passed on the way stay
    // unentered.
    for (int i = 0; i < 4; ++i) dispatchKey(KeyRight);
    EXPECT_EQ(dev.digitCursor, 3);
    EXPECT_EQ(entry(), (std::array<uint8_t, 4>{1, 0, 10, 10}));
    // The first underline starts at 137 and positions are 8 px apart, so the fourth covers 161 to
    // 166. The pixels on either side must differ from it.
    for (int x = 161; x <= 166; ++x) EXPECT_EQ(at(x, 94), scaledPixel(Black)) << "underline under the fourth position";
    EXPECT_NE(at(160, 94), scaledPixel(Black));
    EXPECT_NE(at(167, 94), scaledPixel(Black));

    dispatchKey(KeyF4);
    EXPECT_EQ(dev.settingsPage, 0);
    open(3);
    EXPECT_EQ(entry(), (std::array<uint8_t, 4>{10, 10, 10, 10})) << "a new visit starts empty";
    EXPECT_EQ(dev.digitCursor, 0);
    for (int x = 137; x <= 142; ++x) EXPECT_EQ(at(x, 94), scaledPixel(Black));
}

}  // namespace
