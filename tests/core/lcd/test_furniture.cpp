/*
 * Draws the softkey bar, header band, list rows, pop-up box, arrow tag and marker flags into the
 * frame in `dev`, then compares chosen pixels with the expected colours. The result depends on the
 * call's arguments and on fields of `dev` such as marks, selection, volume and text style, so a
 * test sets those first, draws, and then reads the frame. Drawing also writes to `dev`: the cell
 * positions come back in it and the current tab's mark is cleared. The stepper tests at the end
 * need no frame and run tables of key presses and digit splits.
 */
#include <algorithm>
#include <cstring>
#include <cstdio>
#include <vector>

#include "lcd/font.h"
#include "lcd/furniture.h"
#include "lcd/steppers.h"
#include "lcd/text.h"
#include "lcd_fixture.h"

namespace {

// Rows count upwards from the bottom of the LCD, so the softkey bar lies on rows 0 to 18 and the
// header band on 155 to 173.
class Furniture : public LcdTest {
protected:
    // True when the glyph's ink is drawn in `colour` with its cell at (x, y).
    static bool glyphAt(char ch, int x, int y, uint8_t colour) {
        // Glyph row 0 is the top one and lands on y + 10, row 11 on y - 1. Blank glyph pixels are
        // passed over, so the background goes untested and a character without ink would match
        // anywhere.
        for (int r = 0; r < 12; ++r)
            for (int j = 0; j < 8; ++j)
                if ((glyphRow(uint8_t(ch), r) & (0x80 >> j)) && at(x + j, y + 10 - r) != scaledPixel(colour))
                    return false;
        return true;
    }
    // Columns of the bar's inner rows (1..17) that hold a full black separator.
    static std::vector<int> separators() {
        std::vector<int> xs;
        // Columns 0 and 231 are left out, where the black edge of the frame would count as a
        // separator.
        for (int x = 1; x < 231; ++x) {
            bool full = true;
            for (int y = 0; y <= 18; ++y) full = full && at(x, y) == scaledPixel(Black);
            if (full) xs.push_back(x);
        }
        return xs;
    }
};

// Labels take 8 columns a character and are centred: "Modes" is 40 wide, so in the cell from 0 to
// 58 it starts at 29 - 20 = 9; "Settings" is 64 wide, so between 58 and 128 it starts at 93 - 32 =
// 61.
TEST_F(Furniture, SoftkeyLayout) {
    struct Case {
        const char* l[4];
        int labelX[4];
        int cellX[4];
        std::vector<int> separators;
    };
    // Equal cells are 232 / 4 = 58 columns wide; the first case has an uneven split. In these
    // cases a line stands at a cell's left edge when that cell has a label: 174 is there for
    // "Back" and missing when the fourth label is empty.
    const Case cases[] = {
        {{"Modes", "Settings", "****", "Info"}, {9, 61, 137, 188}, {0, 58, 128, 179}, {58, 128, 179}},
        {{"", "", "", "Back"}, {29, 87, 145, 187}, {0, 58, 116, 174}, {174}},
        {{"Stop", "Mark", "Trace", "Back"}, {13, 71, 125, 187}, {0, 58, 116, 174}, {58, 116, 174}},
        {{"Stop", "Mark", "Trace", ""}, {13, 71, 125, 0}, {0, 58, 116, 174}, {58, 116}},
    };
    for (const auto& c : cases) {
        // gtest runs SetUp once per test, so it is called by hand for each case; otherwise pixels
        // left by the preceding case could satisfy a check.
        SetUp();
        dev.tabBarShown = 0;
        drawSoftkeys(c.l[0], c.l[1], c.l[2], c.l[3]);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(dev.softkeyCellX[i], c.cellX[i]) << c.l[3] << " cell " << i;
        EXPECT_EQ(separators(), c.separators) << c.l[0];
        for (int i = 0; i < 4; ++i) {
            // An empty label has no glyph to look for, which leaves its labelX unused, and "****"
            // is drawn as an icon instead of text.
            if (*c.l[i] && std::string(c.l[i]) != "****") {
                EXPECT_TRUE(glyphAt(c.l[i][0], c.labelX[i], 3, Black)) << c.l[i];
            }
        }
        EXPECT_EQ(at(230, 1), scaledPixel(LightBlue));
        EXPECT_EQ(at(231, 1), scaledPixel(Black)) << "frame on column 231";
    }
}

// White wins over the Green mark on the same cell, and drawing uses that mark up. The cell lies
// between the separators at 58 and 128, so columns 59 to 127 are its inside, while 57 and 129 show
// that the neighbours keep the bar's colour.
TEST_F(Furniture, CurrentTabCellIsWhiteAndItsMarkCleared) {
    dev.topTab = 1;
    dev.softkeyMarks[1] = Green;
    drawSoftkeys("Modes", "Settings", "****", "Info");
    for (int x = 59; x < 128; ++x) {
        const uint32_t p = at(x, 1);
        EXPECT_TRUE(p == scaledPixel(White) || p == scaledPixel(Black)) << x;
    }
    EXPECT_EQ(at(57, 1), scaledPixel(LightBlue));
    EXPECT_EQ(at(128, 1), scaledPixel(Black));
    EXPECT_EQ(at(129, 1), scaledPixel(LightBlue));
    EXPECT_EQ(dev.softkeyMarks[1], 0);
}

// A mark fills its cell with its colour, and DarkRed also turns the label white. With the tab bar
// off, drawing leaves the Green mark in place, unlike the mark of a current tab.
TEST_F(Furniture, MarkedCellsAndSelectedLabels) {
    dev.tabBarShown = 0;
    dev.softkeyMarks[0] = Green;
    dev.softkeyMarks[2] = DarkRed;
    drawSoftkeys("Stop", "Mark", "Trace", "Back");
    EXPECT_EQ(at(2, 1), scaledPixel(Green));
    EXPECT_TRUE(glyphAt('T', 125, 3, White)) << "a DarkRed mark selects its label";
    EXPECT_EQ(dev.softkeyMarks[0], Green) << "marks other than the tab's are kept";
}

// The two cells left of the selected one lose label, separator and mark fill, while the selected
// cell keeps a line on both sides, at 116 and 174.
TEST_F(Furniture, OneSelectedSoftkeyShowsOnlyItsLabel) {
    dev.tabBarShown = 0;
    dev.selectedSoftkey = 2;
    dev.softkeyMarks[0] = Green;
    drawSoftkeys("Stop", "Mark", "Trace", "Back");
    EXPECT_EQ(separators(), (std::vector<int>{116, 174}));
    EXPECT_TRUE(glyphAt('T', 125, 3, Black));
    EXPECT_EQ(at(2, 1), scaledPixel(LightBlue)) << "no cell fills while a pop-up is open";
    for (int x = 1; x < 116; ++x)
        for (int y = 1; y < 18; ++y) ASSERT_EQ(at(x, y), scaledPixel(LightBlue)) << x << "," << y;
}

TEST_F(Furniture, BrightnessIconCrossedOutOnlyWhenMuted) {
    // Collects the icon's black pixels for one volume. The bounds lie inside the third cell (128
    // to 179) and between rows 0 and 18, which keeps separators and frame out of the set.
    auto iconPixels = [&](uint8_t volume) {
        SetUp();
        dev.tabBarShown = 0;
        dev.settings.volume = volume;
        drawSoftkeys("Modes", "Settings", "****", "Info");
        PixelSet px;
        for (auto p : ofColour(Black))
            if (p.first > 130 && p.first < 176 && p.second > 0 && p.second < 18) px.insert(p);
        return px;
    };
    PixelSet on = iconPixels(5), off = iconPixels(0);
    // Offsets count from 137, the labelX of "****" in the layout test. The cross runs from 161 to
    // 175, just inside the bounds above.
    EXPECT_TRUE(on.count({137 + 6 + 3, 9})) << "sun circle";
    EXPECT_TRUE(glyphAt('/', 137 + 16, 4, Black));
    EXPECT_TRUE(on.count({137 + 27, 9})) << "loudspeaker body";
    EXPECT_FALSE(on.count({137 + 27 - 3, 2}));
    EXPECT_TRUE(off.count({137 + 27 - 3, 2}) && off.count({137 + 27 + 11, 2})) << "cross ends";
    // Muting adds the cross and takes no pixel of the icon away.
    for (auto p : on) EXPECT_TRUE(off.count(p));
}

// The probes on row 162 go right through the battery symbol. The test sets no charge itself, so
// the border between Grey and White rests on the state the fixture leaves.
TEST_F(Furniture, HeaderBandWithBattery) {
    drawTabHeader();
    EXPECT_EQ(at(100, 160), scaledPixel(LightBlue));
    EXPECT_EQ(at(231, 173), scaledPixel(Black));
    EXPECT_EQ(at(0, 155), scaledPixel(Black));
    EXPECT_EQ(at(215, 162), scaledPixel(Grey)) << "charge";
    EXPECT_EQ(at(223, 162), scaledPixel(White)) << "empty part";
    EXPECT_EQ(at(227, 162), scaledPixel(Black)) << "terminal";
    EXPECT_EQ(at(100, 154), kSentinel);
}

// The header and the softkey bar are kept as prepared pictures: after every change of what they
// show (a label's text in the same buffer, a mark, the selection, the text style, the volume, the
// brightness, a palette entry) and when nothing changed, the frame and the softkey cells are those
// of drawing them afresh (which a drawn-text hook forces), and every pixel of both bands is written.
TEST_F(Furniture, PreparedHeaderAndSoftkeysAreTheDrawnOnes) {
    // The label changes while its address stays the same, and "Tracf" even has the length of
    // "Trace", so comparing pointers or lengths would miss the change.
    char third[16] = "Trace";
    struct Step {
        const char* what;
        void (*apply)(char* third);
    };
    // The steps build on one another: `dev` is not reset between them, so a change stays in force
    // until a later step undoes it, as "text colour" ends the selection.
    const Step steps[] = {
        {"first", [](char*) {}},
        {"unchanged", [](char*) {}},
        {"label text", [](char* t) { std::snprintf(t, 16, "Tracf"); }},
        {"volume icon", [](char* t) { std::snprintf(t, 16, "****"), dev.settings.volume = 5; }},
        {"muted", [](char*) { dev.settings.volume = 0; }},
        {"mark", [](char*) { dev.softkeyMarks[1] = DarkRed; }},
        {"tab bar", [](char*) { dev.tabBarShown = 1, dev.topTab = 3; }},
        {"selection", [](char*) { dev.selectedSoftkey = 2; }},
        {"text colour", [](char*) { dev.selectedSoftkey = kNoSoftkey, dev.textColour = Red; }},
        {"box width", [](char*) { dev.textBoxWidth = 40; }},
        {"brightness", [](char*) { dev.brightnessFactor = 0.5; }},
        {"palette", [](char*) { dev.LcdPalette[LightBlue][0] = 7; }},
        {"unchanged again", [](char*) {}},
    };
    const auto draw = [&] {
        drawTabHeaderWithTitle("TITLE", 64, 168);
        drawTabHeader();
        drawSoftkeys("Run", "Marker", third, "Settings");
    };
    dev.tabBarShown = 0;
    dev.selectedSoftkey = kNoSoftkey;
    for (const Step& step : steps) {
        step.apply(third);
        // Drawing can change its own inputs, as when it clears the current tab's mark, so they are
        // saved here and put back before each pass.
        const uint8_t marks[4] = {dev.softkeyMarks[0], dev.softkeyMarks[1], dev.softkeyMarks[2], dev.softkeyMarks[3]};
        const uint8_t colour = dev.textColour, box = dev.textBoxWidth;
        for (uint32_t& p : dev.LcdFrame) p = kSentinel;
        // An empty hook is enough to force fresh drawing. It has to be gone before the passes
        // below, or they would bypass the pictures and compare drawing with itself.
        setDrawnTextHook([](const char*) {});
        draw();
        setDrawnTextHook(nullptr);
        const std::vector<uint32_t> drawn(dev.LcdFrame, dev.LcdFrame + kLcdPixels);
        // The cell positions are a result of drawSoftkeys besides the pixels, so they must also be
        // right when the bar is copied from a picture.
        const std::vector<int> cells(dev.softkeyCellX, dev.softkeyCellX + 4);
        for (int y = 0; y < kLcdHeight; ++y)
            for (int x = 0; x < kLcdWidth; ++x) {
                if (y > 18 && y < 155) continue;
                ASSERT_NE(at(x, y), kSentinel) << step.what << " at " << x << ", " << y;
            }
        // The same three times through the pictures: the first shows whether a picture kept for
        // other inputs is taken for these, the second keeps, the third copies in.
        for (int pass = 0; pass < 3; ++pass) {
            std::memcpy(dev.softkeyMarks, marks, sizeof marks);
            dev.textColour = colour, dev.textBoxWidth = box;
            for (uint32_t& p : dev.LcdFrame) p = kSentinel ^ 0xFF;  // what lay there does not show
            draw();
            // Untouched pixels go back to the sentinel, which the reference frame holds on rows 19
            // to 154; without this the comparison would fail between the bands.
            for (int i = 0; i < kLcdPixels; ++i) dev.LcdFrame[i] = dev.LcdFrame[i] == (kSentinel ^ 0xFF) ? kSentinel : dev.LcdFrame[i];
            EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), dev.LcdFrame)) << step.what << ", pass " << pass;
            EXPECT_EQ(std::vector<int>(dev.softkeyCellX, dev.softkeyCellX + 4), cells) << step.what;
        }
        // The last pass may have changed the inputs too, and the next step must start from those
        // of this one.
        std::memcpy(dev.softkeyMarks, marks, sizeof marks);
        dev.textColour = colour, dev.textBoxWidth = box;
    }
}

// Rows are 15 high with one shared border line, here on rows 93, 78, 63 and 48. The selected index
// counts from 0, so 1 is " B". The leading space moves the first ink from column 16 to 24.
TEST_F(Furniture, ListRowsShareBordersAndMarkTheSelection) {
    const char* labels[4] = {" A", " B", " C", " D"};
    dev.textBoxWidth = 152;
    drawListRows(16, 110, 4, 1, labels);
    EXPECT_TRUE(glyphAt('B', 24, 80, White));
    EXPECT_TRUE(glyphAt('A', 24, 95, Black));
    EXPECT_EQ(at(100, 79), scaledPixel(DarkRed));
    EXPECT_EQ(at(100, 93), scaledPixel(Black)) << "border between rows 1 and 2";
    EXPECT_EQ(at(100, 48), scaledPixel(Black)) << "bottom of the last row";
    SetUp();
    dev.textBoxWidth = 152;
    // In this style the selection shows in the text alone: black for the selected row, LightGrey
    // for the other, with no DarkRed fill.
    dev.listStyle = 1;
    drawListRows(16, 110, 4, 1, labels);
    EXPECT_TRUE(glyphAt('B', 24, 80, Black));
    EXPECT_TRUE(glyphAt('A', 24, 95, LightGrey));
    EXPECT_TRUE(ofColour(DarkRed).empty());
}

// The longest line has 25 characters, 200 columns; with margins the frame runs from 12 to 220,
// centred on 116. Each line is centred by itself, so the single "x" starts at 116 - 4 = 112.
TEST_F(Furniture, PopupBoxIsCentredOnItsLongestLine) {
    const char* lines[5] = {"1234567890123456789012345", "x", "", "y", "z"};
    drawPopupBox(148, Yellow, 5, lines);
    PixelSet frame = ofColour(Black);
    EXPECT_TRUE(frame.count({12, 65}) && frame.count({220, 148}));
    EXPECT_EQ(at(11, 100), kSentinel);
    EXPECT_EQ(at(221, 100), kSentinel);
    EXPECT_EQ(at(13, 66), scaledPixel(Yellow));
    EXPECT_TRUE(glyphAt('x', 112, 118, Black));
}

// The tip is one pixel at column 192. Twelve rows lower the head reaches 6 columns to either side,
// and the shaft below it is 7 wide, 189 to 195. "RTN" is 24 wide, so it starts at 192 - 12 = 180.
TEST_F(Furniture, ArrowTagPointsUpUnderTheHeader) {
    drawArrowTag(2, "RTN", "");
    PixelSet red = ofColour(DarkRed);
    EXPECT_TRUE(red.count({192, 152}));
    EXPECT_FALSE(red.count({191, 152}));
    EXPECT_TRUE(red.count({186, 140}) && red.count({198, 140}));
    EXPECT_TRUE(red.count({189, 127}) && red.count({195, 139}));
    EXPECT_FALSE(red.count({196, 130}));
    EXPECT_TRUE(glyphAt('R', 180, 112, Black));
}

// An 8-column digit centred on column 100 starts at 96, as the unboxed 2 does. Its cell ends on
// row 65, so row 66 would show a box around it.
TEST_F(Furniture, MarkerFlags) {
    drawMarkerFlag(100, 50, '1', true);
    EXPECT_EQ(ofColour(Red).count({100, 52}), 1u);
    EXPECT_EQ(ofColour(Red).count({97, 55}), 1u);
    EXPECT_TRUE(glyphAt('1', 97, 55, White)) << "boxed 1 moves right by one";
    SetUp();
    drawMarkerFlag(100, 50, '2', false);
    EXPECT_TRUE(glyphAt('2', 96, 55, DarkGreen));
    EXPECT_EQ(at(97, 66), kSentinel) << "no box";
}

TEST(Steppers, StepOnUpAndDownOnly) {
    struct Case {
        const char* name;
        KeyCode key;
        int op;  // 0 wrap, 1 clamp, 2 digit, 3 range
        uint8_t value, a, b;
        uint8_t expected;
    };
    // Up means the preceding entry for wrap (1 to a) and clamp (0 to a - 1), but a greater value
    // for digit and range (a to b). An unset digit, 10, steps as if it were 0: up gives 1, down
    // gives 9.
    const Case cases[] = {
        {"wrap up from first", KeyUp, 0, 1, 4, 0, 4},
        {"wrap down from last", KeyDown, 0, 4, 4, 0, 1},
        {"wrap down", KeyDown, 0, 2, 4, 0, 3},
        {"wrap ignores left", KeyLeft, 0, 2, 4, 0, 2},
        {"clamp down at last", KeyDown, 1, 2, 3, 0, 2},
        {"clamp up at first", KeyUp, 1, 0, 3, 0, 0},
        {"clamp down", KeyDown, 1, 0, 3, 0, 1},
        {"digit up from unset", KeyUp, 2, 10, 0, 0, 1},
        {"digit down from unset", KeyDown, 2, 10, 0, 0, 9},
        {"digit up from 9", KeyUp, 2, 9, 0, 0, 0},
        {"digit down from 0", KeyDown, 2, 0, 0, 0, 9},
        {"digit ignores enter", KeyEnter, 2, 4, 0, 0, 4},
        {"range down to min", KeyDown, 3, 8, 8, 16, 8},
        {"range up to max", KeyUp, 3, 16, 8, 16, 16},
        {"range up", KeyUp, 3, 9, 8, 16, 10},
    };
    for (const auto& c : cases) {
        uint8_t v = c.value;
        switch (c.op) {
        case 0: stepWrap(c.key, v, c.a); break;
        case 1: stepClamp(c.key, v, c.a); break;
        case 2: stepDigit(c.key, v); break;
        default: stepRange(c.key, v, c.a, c.b); break;
        }
        EXPECT_EQ(v, c.expected) << c.name;
    }
    // The result tells whether the key was up or down, not whether the value moved: down at the
    // last entry, 2 of 0 to 2, still returns 1.
    uint8_t v = 2;
    EXPECT_EQ(stepClamp(KeyDown, v, 3), 1);
    EXPECT_EQ(stepClamp(KeyUp, v, 3), 1);
    EXPECT_EQ(stepClamp(KeyEnter, v, 3), 0);
}

TEST(Steppers, DigitsSplitAndJoin) {
    const int32_t values[] = {7, 0, 999, 123456, 50000};
    for (int32_t value : values) {
        uint8_t d[6];
        splitDigits(value, 6, d);
        EXPECT_EQ(joinDigits(6, d), value);
    }
    // Splitting and joining would agree in any digit order, so the order is pinned here: most
    // significant first, padded with zeros.
    uint8_t d[3];
    splitDigits(7, 3, d);
    EXPECT_EQ(d[0], 0);
    EXPECT_EQ(d[1], 0);
    EXPECT_EQ(d[2], 7);
}

}  // namespace
