/*
 * Checks text drawing on the LCD pixel by pixel: what a string inks, how wide it is, where
 * alignment puts it, and which box and frame go with it. The drawing tests call lcdDrawText or
 * lcdDrawGlyph, then compare the pixels read back through the fixture, whole or by colour, with
 * sets built from the font's own rows. Expected ink thus follows the font, while cell size,
 * spacing and box edges are fixed here as numbers. Text colour and box width in dev have to be set
 * before the draw, and loops call SetUp so that each case starts afresh.
 */
#include "lcd/font.h"
#include "lcd/text.h"
#include "core/vector_unit.h"
#include "lcd_fixture.h"

namespace {

class Text : public LcdTest {
protected:
    // The pixels a glyph inks when its cell starts at (x, y).
    static PixelSet glyphInk(char ch, int x, int y) {
        PixelSet s;
        // Font rows run from the top down while y grows upwards: row 0 lands on y + 10 and row 11
        // on y - 1, one below the given y. Bit 0x80 is the leftmost column, so a glyph at (0, 140)
        // can ink x 0 to 7 and y 139 to 150.
        for (int r = 0; r < 12; ++r)
            for (int j = 0; j < 8; ++j)
                if (glyphRow(uint8_t(ch), r) & (0x80 >> j)) s.insert({x + j, y + 10 - r});
        return s;
    }
    static PixelSet unite(std::initializer_list<PixelSet> sets) {
        PixelSet u;
        for (const auto& s : sets) u.insert(s.begin(), s.end());
        return u;
    }
};

TEST_F(Text, PlainTextInksOnlyItsGlyphCells) {
    lcdDrawText(0, 140, 0, "Model");
    PixelSet px = written();
    // With no pixels at all the loop below would pass without checking anything.
    ASSERT_FALSE(px.empty());
    for (auto [x, y] : px) {
        EXPECT_TRUE(y >= 139 && y <= 150 && x >= 0 && x <= 39) << x << "," << y;
    }
    EXPECT_EQ(px, ofColour(Black));
    EXPECT_EQ(px, unite({glyphInk('M', 0, 140), glyphInk('o', 8, 140), glyphInk('d', 16, 140), glyphInk('e', 24, 140),
                         glyphInk('l', 32, 140)}));
}

TEST_F(Text, WidthCountsTildesAsTwoPixels) {
    // Eight letters of 8 px and a tilde of 2 px make 66; in the last string four tildes and three
    // letters make 8 + 24 = 32.
    EXPECT_EQ(textWidth("~Standard"), 66);
    EXPECT_EQ(textWidth(""), 0);
    EXPECT_EQ(textWidth("~~Run~~"), 32);
    lcdDrawText(10, 50, 0, "~S");
    EXPECT_EQ(written(), glyphInk('S', 12, 50));
}

TEST_F(Text, SpaceAdvancesWithoutInk) {
    lcdDrawText(10, 50, 0, "A B");
    EXPECT_EQ(written(), unite({glyphInk('A', 10, 50), glyphInk('B', 26, 50)}));
}

TEST_F(Text, AlignmentMovesTextAndBox) {
    struct Case {
        uint32_t flags;
        int textStart;
    };
    // Centred text starts at 116 - 24 = 92 and right-aligned text at 116 - 48 = 68. With both
    // flags set, right alignment wins.
    const Case cases[] = {{TF_CENTER, 92}, {TF_RIGHT, 68}, {TF_CENTER | TF_RIGHT, 68}, {0, 116}};
    for (const auto& c : cases) {
        SetUp();
        lcdDrawText(116, 130, c.flags, "Modes:");  // 48 px wide
        EXPECT_EQ(written(), unite({glyphInk('M', c.textStart, 130), glyphInk('o', c.textStart + 8, 130),
                                    glyphInk('d', c.textStart + 16, 130), glyphInk('e', c.textStart + 24, 130),
                                    glyphInk('s', c.textStart + 32, 130), glyphInk(':', c.textStart + 40, 130)}))
            << "flags " << c.flags;
    }
}

TEST_F(Text, SelectedFramedRowOfFixedWidth) {
    // The frame's right line lies at 16 + 152 = 168, whatever the text's own width.
    dev.textBoxWidth = 152;
    lcdDrawText(16, 95, TF_SELECTED | TF_FRAME, " NTC TDR");
    PixelSet letters = ofColour(White), box = ofColour(DarkRed), frame = ofColour(Black);
    EXPECT_EQ(letters, unite({glyphInk('N', 24, 95), glyphInk('T', 32, 95), glyphInk('C', 40, 95),
                              glyphInk('T', 56, 95), glyphInk('D', 64, 95), glyphInk('R', 72, 95)}));
    PixelSet inside = rect(17, 94, 167, 107);  // inside the frame lines
    for (auto p : inside) EXPECT_TRUE(box.count(p) || letters.count(p)) << p.first << "," << p.second;
    PixelSet outline;
    for (int x = 16; x <= 168; ++x) outline.insert({x, 93}), outline.insert({x, 108});
    for (int y = 93; y <= 108; ++y) outline.insert({16, y}), outline.insert({168, y});
    EXPECT_EQ(frame, outline);
    EXPECT_EQ(written(), unite({letters, box, frame}));
}

TEST_F(Text, BoxColours) {
    struct Case {
        uint32_t flags;
        uint8_t box;
    };
    // Green wins when both selection colours are set, and TF_WHITE_BOX fills a box without
    // TF_SELECTED.
    const Case cases[] = {
        {TF_SELECTED, DarkRed},
        {TF_SELECTED | TF_SEL_RED, Red},
        {TF_SELECTED | TF_SEL_GREEN, DarkGreen},
        {TF_SELECTED | TF_SEL_RED | TF_SEL_GREEN, DarkGreen},
        {TF_WHITE_BOX, White},
    };
    for (const auto& c : cases) {
        SetUp();
        // A tilde has width but no ink, so the box, 2 px wide here, is all that shows.
        lcdDrawText(20, 50, c.flags, "~");
        dev.textBoxWidth = 0;
        EXPECT_EQ(written(), ofColour(c.box)) << "flags " << c.flags;
        EXPECT_EQ(written(), rect(20, 48, 21, 62)) << "flags " << c.flags;
    }
}

TEST_F(Text, DimmedAndColouredText) {
    lcdDrawText(10, 50, TF_LIGHTGREY, "A");
    EXPECT_EQ(ofColour(LightGrey), glyphInk('A', 10, 50));
    SetUp();
    dev.textColour = Red;
    lcdDrawText(10, 50, 0, "A");
    EXPECT_EQ(ofColour(Red), glyphInk('A', 10, 50));
    SetUp();
    dev.textColour = Red;
    lcdDrawText(10, 50, TF_SELECTED, "A");
    EXPECT_EQ(ofColour(White), glyphInk('A', 10, 50)) << "selected text is always white";
}

TEST_F(Text, EmptyTextDrawsOnlyABoxOfFixedWidth) {
    lcdDrawText(10, 50, TF_SELECTED | TF_FRAME, "");
    EXPECT_TRUE(written().empty());
    dev.textBoxWidth = 20;
    lcdDrawText(10, 50, TF_FRAME, "");
    PixelSet frame = ofColour(Black);
    // Opposite corners of the frame: x runs from 10 to 10 + 20, y from 50 - 2 to 50 + 13.
    EXPECT_TRUE(frame.count({10, 48}) && frame.count({30, 63}));
    EXPECT_EQ(written(), frame);
}

TEST_F(Text, BoxIsCutAtTheRightEdge) {
    dev.textBoxWidth = 100;
    lcdDrawText(200, 50, TF_SELECTED, "");
    PixelSet box = ofColour(DarkRed);
    EXPECT_EQ(box, rect(200, 48, 230, 62));
}

// A label centred near an edge reaches past it: only its pixels on the LCD are drawn, none wrap
// round to the other side of a neighbouring row.
// Both ways of drawing a glyph inside the LCD, with vector stores and without, ink exactly its
// bits: every glyph, in two opposite corners a glyph can reach and in the middle.
TEST_F(Text, EveryGlyphInksItsBitsWithAndWithoutVectorStores) {
    struct Place {
        int x, y;
    };
    for (VectorUnit unit : kVectorUnits) {
        useVectorUnit(unit);
        // The first two places are the extremes at which a whole cell fits: y 1 puts the lowest
        // row on 0, and (224, 163) ends at column 231 and row 173.
        for (const Place p : {Place{0, 1}, Place{224, 163}, Place{101, 77}})
            for (int code = 0; code < kGlyphCount; ++code) {
                SetUp();
                lcdDrawGlyph(p.x, p.y, Magenta, char(code));
                ASSERT_EQ(written(), glyphInk(char(code), p.x, p.y))
                    << vectorUnitName(unit) << ", code " << code << " at " << p.x << "," << p.y;
            }
    }
    useVectorUnit(VectorUnit::Avx512);
}

TEST_F(Text, GlyphsPastAnEdgeKeepOnlyTheirPixelsOnTheLcd) {
    struct Case {
        int x, y;
    } cases[] = {{-3, 20}, {228, 20}, {-7, 100}, {100, -1}, {100, 164}, {-5, 164}};
    for (const Case& c : cases) {
        SetUp();
        lcdDrawGlyph(c.x, c.y, Black, 'M');
        PixelSet expected;
        for (auto [x, y] : glyphInk('M', c.x, c.y))
            if (x >= 0 && x < kLcdWidth && y >= 0 && y < kLcdHeight) expected.insert({x, y});
        EXPECT_EQ(written(), expected) << c.x << "," << c.y;
        // Keeps the comparison from passing on two empty sets; at x -7 only the glyph's last
        // column is left on the LCD.
        EXPECT_FALSE(expected.empty());
    }
}

}  // namespace
