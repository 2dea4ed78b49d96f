// The General page: stepping and limits of each setting, and what the value column shows while a
// setting is edited and while none is.
#include <array>
#include <string>
#include <vector>

#include "instrument_fixture.h"
#include "lcd/framebuffer.h"
#include "ui/pages.h"

namespace {

// Opens the page as a user would: F2 selects the Settings tab with the cursor on row 1, and Enter
// opens that row. The tests then set fields of dev directly and use keys to act on them or to
// redraw.
class GeneralPage : public InstrumentTest {
protected:
    void SetUp() override {
        InstrumentTest::SetUp();
        powerOn();
        dispatchKey(KeyF2);
        dispatchKey(KeyEnter);  // " General"
    }
    static uint32_t at(int x, int y) { return dev.LcdFrame[pixelIndex(x, y)]; }
    // Both ranges include their ends. The colour goes through scaledPixel because the frame holds
    // colours already scaled by the brightness factor.
    static bool inkIn(int x0, int x1, int y0, int y1, uint8_t colour) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (at(x, y) == scaledPixel(colour)) return true;
        return false;
    }
};

// Indexed by the cursor row, 1 to 6, so the order has to follow the rows on the page. Entry 0 is a
// filler and must not be dereferenced.
uint8_t SettingsBlock::*const kField[7] = {
    nullptr,
    &SettingsBlock::tvStandard,
    &SettingsBlock::vopPercent,
    &SettingsBlock::cableType,
    &SettingsBlock::distanceUnit,
    &SettingsBlock::rtnBand,
    &SettingsBlock::txMode,
};

// y grows upward in these coordinates, so a row further down the page has the smaller y.
int rowY(int r) { return 140 - 15 * r; }  // 125, 110, 95, 80, 65, 50

TEST_F(GeneralPage, OpensOnTheFirstRowAndRowsWrap) {
    EXPECT_EQ(dev.settingsPage, 1);
    EXPECT_EQ(dev.cursor, 1);
    EXPECT_EQ(dev.editing, 0);
    EXPECT_EQ(dev.tabKeysActive, 0);
    dispatchKey(KeyUp);
    EXPECT_EQ(dev.cursor, 6) << "Up on the first row selects \"~TX mode\"";
    dispatchKey(KeyDown);
    EXPECT_EQ(dev.cursor, 1);
    for (KeyCode k : {KeyLeft, KeyRight, KeyF1, KeyF2, KeyF3}) {
        dispatchKey(k);
        EXPECT_EQ(dev.cursor, 1) << "key " << int(k);
        EXPECT_EQ(dev.settingsPage, 1);
        EXPECT_EQ(dev.topTab, 1);
    }
}

// Each case writes the start value, opens the row with Enter, sends its keys and closes it with
// Enter. The second Enter matters to the next case too: while a row is still being edited, Enter
// would close it instead of opening the new one.
TEST_F(GeneralPage, EditingStepsEachSettingWithinItsRange) {
    struct Case {
        int row;
        uint8_t start;
        std::vector<KeyCode> keys;
        uint8_t expected;
    };
    // One Up more than the ten steps from 0 to 10, so the last has to stop at the limit.
    const std::vector<KeyCode> up11(11, KeyUp);
    // Down raises the index in rows 1, 4, 5 and 6, where the options are listed downwards, but
    // lowers the value in rows 2 and 3. Row 2 runs from 60 to 90: from 89, three Ups give 90, 90
    // and 90.
    const Case cases[] = {
        {1, 0, {KeyDown}, 1},  // the option below
        {1, 1, {KeyUp}, 0},
        {1, 0, {KeyUp}, 0},  // no wrap at the first option
        {1, 2, {KeyDown}, 2},
        {2, 75, {KeyUp}, 76},
        {2, 75, {KeyDown}, 74},
        {2, 90, {KeyUp}, 90},
        {2, 60, {KeyDown}, 60},
        {2, 89, {KeyUp, KeyUp, KeyUp}, 90},
        {3, 0, {KeyDown}, 0},  // " RG 6" is the first
        {3, 0, up11, 10},      // eleven Ups end at " 1125"
        {3, 5, {KeyDown}, 4},
        {4, 0, {KeyDown}, 1},
        {4, 1, {KeyDown}, 1},
        {4, 1, {KeyUp}, 0},
        {5, 0, {KeyDown, KeyDown, KeyDown}, 2},
        {5, 2, {KeyUp}, 1},
        {6, 0, {KeyDown}, 1},
        {6, 1, {KeyDown}, 1},
        {6, 1, {KeyUp, KeyUp}, 0},
        // Exit, Left, Right and the softkeys change nothing while editing, F4 does not leave.
        {2, 75, {KeyExit, KeyLeft, KeyRight, KeyF1, KeyF2, KeyF3, KeyF4, KeyRefresh}, 75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + " from " + std::to_string(c.start));
        dev.cursor = uint8_t(c.row);
        dev.settings.*kField[c.row] = c.start;
        dispatchKey(KeyEnter);
        // Fatal, because outside editing Up and Down move the cursor and the checks below would be
        // about another row.
        ASSERT_EQ(dev.editing, 1);
        for (KeyCode k : c.keys) dispatchKey(k);
        // Checked before the closing Enter: the field changes with each step, and Enter merely
        // ends the editing.
        EXPECT_EQ(dev.settings.*kField[c.row], c.expected) << "changed in memory at once";
        EXPECT_EQ(dev.editing, 1);
        EXPECT_EQ(dev.settingsPage, 1);
        EXPECT_EQ(dev.cursor, c.row) << "the row stays while editing";
        dispatchKey(KeyEnter);
        EXPECT_EQ(dev.editing, 0);
        EXPECT_EQ(dev.settings.*kField[c.row], c.expected) << "Enter keeps the value";
    }
}

enum Box { None, Framed, Selected };

// The value box of row r as the right edge (x 231) and the fill left of it show it.
Box valueBox(int r) {
    const int y = rowY(r) + 5;
    // The edge decides first, so a row without its black edge counts as None whatever its fill.
    if (dev.LcdFrame[pixelIndex(231, y)] != scaledPixel(Black)) return None;
    return dev.LcdFrame[pixelIndex(226, y)] == scaledPixel(DarkRed) ? Selected : Framed;
}

TEST_F(GeneralPage, ValueColumnShowsAllValuesOrTheOptionsOfTheEditedRow) {
    struct Case {
        int row;
        uint8_t value;
        std::array<Box, 6> boxes;  // rows 1..6 of the value column while editing
    };
    // For the listed options the selected box is the first option's row plus the value. Row 4 with
    // value 1 lists its two options in rows 4 and 5 and selects 5. Row 5 has three options and
    // would need a row 7, so the list starts at row 4, and value 0 selects row 4. Rows 2 and 3
    // show the current value alone, in their own row.
    const Case cases[] = {
        {1, 1, {Framed, Selected, Framed, None, None, None}},  // the three standards in rows 1..3
        {2, 70, {None, Selected, None, None, None, None}},
        {3, 4, {None, None, Selected, None, None, None}},
        {4, 1, {None, None, None, Framed, Selected, None}},
        {5, 0, {None, None, None, Selected, Framed, Framed}},  // one row up: rows 4..6
        {6, 1, {None, None, None, None, Framed, Selected}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        dev.cursor = uint8_t(c.row);
        dev.settings.*kField[c.row] = c.value;
        // The cursor and the value were written behind the page's back, so it has to be redrawn
        // before its pixels are read.
        dispatchKey(KeyRefresh);
        for (int r = 1; r <= 6; ++r) {
            EXPECT_EQ(valueBox(r), Framed) << "not editing, value row " << r;
            const bool selected = at(120, rowY(r) + 5) == scaledPixel(DarkRed);
            EXPECT_EQ(selected, r == c.row) << "name row " << r;
        }
        EXPECT_EQ(at(174, 9), scaledPixel(Black)) << "the separator before \"Back\"";

        dispatchKey(KeyEnter);
        for (int r = 1; r <= 6; ++r) {
            EXPECT_EQ(valueBox(r), c.boxes[size_t(r - 1)]) << "editing, value row " << r;
            const int y = rowY(r);
            // The edited name plain, the others dimmed.
            EXPECT_NE(at(120, y + 5), scaledPixel(DarkRed)) << "name row " << r;
            // Light grey ink marks a dimmed name and black ink the edited one; checking both
            // colours catches a name drawn in neither.
            EXPECT_EQ(inkIn(1, 127, y - 1, y + 10, LightGrey), r != c.row) << "name row " << r;
            EXPECT_EQ(inkIn(1, 127, y - 1, y + 10, Black), r == c.row) << "name row " << r;
        }
        EXPECT_FALSE(inkIn(1, 230, 1, 17, Black)) << "an empty softkey bar without separators";
        // Ends the editing, so the next case starts from the view with all values.
        dispatchKey(KeyEnter);
    }
}

}  // namespace
