/*
 * Checks the list pages, the two choosers opened from the Modes list and the Info page, by sending
 * keys and reading dev and the frame. Within a test the cases run one after another on the same
 * powered-on device, so each has to leave the screen where the next can start.
 */
#include "instrument_fixture.h"
#include "lcd/framebuffer.h"
#include "ui/screens.h"

namespace {

class Pages : public InstrumentTest {
protected:
    void SetUp() override {
        InstrumentTest::SetUp();
        powerOn();
    }
};

TEST_F(Pages, ListsWrapAndIgnoreExit) {
    struct Case {
        KeyCode tab;
        uint8_t rows;
    };
    // The tab key puts the cursor on row 1, so one Up lands on the last row and gives the length
    // of the list: 4 for Modes, 3 for Settings.
    for (const auto& c : {Case{KeyF1, 4}, Case{KeyF2, 3}}) {
        dispatchKey(c.tab);
        dispatchKey(KeyUp);
        EXPECT_EQ(dev.cursor, c.rows) << "Up on the first row";
        dispatchKey(KeyDown);
        EXPECT_EQ(dev.cursor, 1) << "Down on the last row";
        dispatchKey(KeyDown);
        // Taken with row 2 selected, so a key that moved the cursor either way would change the
        // picture.
        const auto before = frame();
        dispatchKey(KeyExit);
        EXPECT_EQ(dev.cursor, 2);
        EXPECT_EQ(frame(), before) << "Exit only redraws";
        dispatchKey(KeyLeft);
        EXPECT_EQ(frame(), before);
    }
}

TEST_F(Pages, ModesListOpensTheChoosersWithTheRightAnswerSelected) {
    struct Case {
        uint8_t row;
        uint8_t view;  // the chooser's view byte after Enter
        uint8_t exitRow;
    };
    for (const auto& c : {Case{3, 0, 3}, Case{2, 0, 2}}) {
        // Set directly, which works because the list is showing: at the start of the test, and
        // again after the Exit that ends the first pass.
        dev.cursor = c.row;
        // Set beforehand, so the 0 expected after Enter can only come from entering the mode.
        dev.measurementHold = 1;
        dispatchKey(KeyEnter);
        EXPECT_EQ(dev.mode, c.row);
        EXPECT_EQ(dev.cursor, 2);
        EXPECT_EQ(dev.tabKeysActive, 0);
        EXPECT_EQ(dev.tabBarShown, 0);
        EXPECT_EQ(dev.measurementHold, 0) << "entering a mode runs the measurement";
        // The two answers lie side by side, so Left and Right choose between them while the
        // vertical keys and the first three softkeys change nothing.
        for (KeyCode k : {KeyUp, KeyDown, KeyF1, KeyF2, KeyF3}) {
            dispatchKey(k);
            EXPECT_EQ(dev.cursor, 2) << "key " << int(k);
            EXPECT_EQ(dev.mode, c.row);
        }
        dispatchKey(KeyLeft);
        EXPECT_EQ(dev.cursor, 1);
        dispatchKey(KeyLeft);
        EXPECT_EQ(dev.cursor, 1) << "no wrap";
        dispatchKey(KeyRight);
        EXPECT_EQ(dev.cursor, 2);
        dispatchKey(KeyExit);
        EXPECT_EQ(dev.mode, 0);
        EXPECT_EQ(dev.cursor, c.exitRow) << "the list shows the mode just left";
        EXPECT_EQ(dev.tabKeysActive, 1);
    }
}

TEST_F(Pages, DeviceChooserRecordsTheDevice) {
    dev.cursor = 2;
    dispatchKey(KeyEnter);
    // The chooser opens on answer 2; Left moves to answer 1, and Enter stores that number as the
    // device.
    dispatchKey(KeyLeft);
    dispatchKey(KeyEnter);
    EXPECT_EQ(dev.tdrDevice, 1) << "Probe";
}

TEST_F(Pages, ChoosersDrawOnlyBackAndTheirTags) {
    dev.cursor = 3;
    dispatchKey(KeyEnter);
    const auto rtn = frame();
    auto darkRedAt = [](int x, int y) { return dev.LcdFrame[pixelIndex(x, y)] == scaledPixel(DarkRed); };
    EXPECT_TRUE(darkRedAt(192, 150)) << "tag on the right for RTN";
    EXPECT_FALSE(darkRedAt(40, 150));
    dispatchKey(KeyLeft);
    EXPECT_TRUE(darkRedAt(40, 150)) << "the tag follows the selection";
    EXPECT_FALSE(darkRedAt(192, 150));
    // Exit returns to the Modes list, where the cursor can be set to row 2 for the other chooser.
    dispatchKey(KeyExit);
    dev.cursor = 2;
    dispatchKey(KeyEnter);
    dispatchKey(KeyLeft);
    EXPECT_TRUE(darkRedAt(40, 150) && darkRedAt(192, 150)) << "the device chooser shows both tags";
}

TEST_F(Pages, InfoPageShowsThePinWithLeadingZeros) {
    // One digit a byte, the first digit first.
    const uint8_t pin[4] = {0, 0, 4, 2};
    std::copy(pin, pin + 4, dev.settings.bluetoothPin);
    dispatchKey(KeyF4);
    const auto withPin = frame();
    // Changing one digit and comparing the two pictures locates its cell. The last digit has to
    // sit in the fourth place although two zeros lead, so a page that dropped them would fail.
    dev.settings.bluetoothPin[3] = 3;
    // Used here for its redraw: the new digit is in memory but not yet in the frame.
    dispatchKey(KeyEnter);
    const auto after = frame();
    // Only the last PIN digit's cell (x 64..71 on the row at y 65) differs.
    for (int y = 0; y < kLcdHeight; ++y)
        for (int x = 0; x < kLcdWidth; ++x) {
            const bool inCell = x >= 64 && x < 72 && y >= 64 && y <= 75;
            if (!inCell) {
                ASSERT_EQ(withPin[pixelIndex(x, y)], after[pixelIndex(x, y)]) << x << "," << y;
            }
        }
    EXPECT_NE(withPin, after);
}

}  // namespace
