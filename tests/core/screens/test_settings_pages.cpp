// The settings pages as reached from the Settings list: each opens from its row, keeps the tab
// keys for itself, and returns to the list with its row selected.
#include <fstream>
#include <iterator>
#include <string>

#include "core/config.h"
#include "instrument_fixture.h"
#include "ui/pages.h"
#include "ui/screens.h"

namespace {

// Drives the settings pages with key presses and checks page number, cursor, tab flags, drawn
// frame and file bytes. SetUp powers on and presses F2, so a test begins on the Settings list;
// open() goes from there to a page, and Exit or F4 comes back. Since open() sends its Enter to the
// list, a test that visits several pages must leave one before it opens the next.
class SettingsPages : public InstrumentTest {
protected:
    void SetUp() override {
        InstrumentTest::SetUp();
        powerOn();
        dispatchKey(KeyF2);
    }
    // From the list at `row` to the page behind it; the Calibration row through its code.
    void open(uint8_t row, bool calibration) {
        dev.cursor = row;
        dispatchKey(KeyEnter);
        if (!calibration) return;
        // The digits go straight into the entry field instead of being typed, and the second Enter
        // submits them. Without this step row 3 stays on page 4.
        for (int i = 0; i < 4; ++i) {
            dev.passwordEntry[i] = calibrationAccessCode[size_t(i)];
        }
        dispatchKey(KeyEnter);
    }
    // Binary mode avoids newline translation, so size and offsets are those on disk. A file that
    // cannot be opened gives an empty string.
    std::string fileBytes() const {
        std::ifstream in(settingsFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(SettingsPages, EachPageOpensFromItsRowAndReturnsToIt) {
    struct Case {
        const char* name;
        uint8_t row;
        bool calibration;  // through the Password page
        uint8_t page;
    };
    const Case cases[] = {
        {"General", 1, false, 1},
        {"Bluetooth", 2, false, 2},
        {"Password", 3, false, 4},
        {"Calibration", 3, true, 3},
    };
    for (const auto& c : cases)
        for (KeyCode leave : {KeyExit, KeyF4}) {
            SCOPED_TRACE(std::string(c.name) + (leave == KeyExit ? " with Exit" : " with F4"));
            // open() moves the cursor without drawing, so an Enter that drew nothing would leave
            // exactly this frame on the display.
            dev.cursor = 1;
            drawSettingsList();
            const auto listAtRow1 = frame();
            open(c.row, c.calibration);
            ASSERT_EQ(dev.settingsPage, c.page);
            EXPECT_EQ(dev.cursor, 1);
            EXPECT_EQ(dev.editing, 0);
            EXPECT_EQ(dev.tabKeysActive, 0);
            EXPECT_EQ(dev.tabBarShown, 0);
            EXPECT_NE(frame(), listAtRow1) << "the page is drawn";
            for (KeyCode k : {KeyF1, KeyF2, KeyF3}) {
                dispatchKey(k);
                EXPECT_EQ(dev.topTab, 1) << "F keys belong to the page, key " << int(k);
                EXPECT_EQ(dev.settingsPage, c.page);
            }
            dispatchKey(leave);
            EXPECT_EQ(dev.settingsPage, 0);
            EXPECT_EQ(dev.cursor, c.row) << "the row just left is selected";
            EXPECT_EQ(dev.tabKeysActive, 1);
            EXPECT_EQ(dev.tabBarShown, 1);
            const auto shown = frame();
            drawSettingsList();
            EXPECT_EQ(shown, frame()) << "the Settings list is shown";
        }
}

TEST_F(SettingsPages, ExitWhileEditingStaysOnThePage) {
    // Rows 1 and 2 open the pages of the same number, so row is also the expected page. The second
    // Enter ends editing; only then does Exit return to the list, ready for the next round.
    for (uint8_t row : {1, 2}) {
        open(row, false);
        dispatchKey(KeyEnter);
        dispatchKey(KeyExit);
        dispatchKey(KeyF4);
        EXPECT_EQ(dev.settingsPage, row);
        EXPECT_EQ(dev.editing, 1);
        dispatchKey(KeyEnter);
        dispatchKey(KeyExit);
        EXPECT_EQ(dev.settingsPage, 0);
    }
    open(3, true);
    dispatchKey(KeyEnter);
    dispatchKey(KeyExit);
    EXPECT_EQ(dev.settingsPage, 3);
    EXPECT_EQ(dev.editing, 1);
}

// Edits live in memory until a save: leaving a page writes nothing, F4 at tab level does.
TEST_F(SettingsPages, EditsReachTheFileOnlyAtTheSave) {
    const std::string shipped = fileBytes();
    open(1, false);
    dispatchKey(KeyDown);
    dispatchKey(KeyEnter);
    dispatchKey(KeyUp);  // VOP 87 -> 88
    dispatchKey(KeyEnter);
    EXPECT_EQ(dev.settings.vopPercent, 88);
    dispatchKey(KeyExit);
    dispatchKey(KeyF1);
    dispatchKey(KeyF3);
    dispatchKey(KeyLeft);
    EXPECT_EQ(fileBytes(), shipped);
    dispatchKey(KeyF4);
    const std::string saved = fileBytes();
    // Fatal on a mismatch, because the indexes below would run past the end of a shorter file.
    ASSERT_EQ(saved.size(), 200u);
    EXPECT_EQ(uint8_t(saved[6]), 88) << "vopPercent";
    EXPECT_EQ(uint8_t(saved[3]), 6) << "brightness";
}

}  // namespace
