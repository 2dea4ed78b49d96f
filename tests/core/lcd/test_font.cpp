// Tests of the SmallFont glyph table: stored layout, which codes carry ink, and the metrics that
// keep capitals, lower case, descenders and wide characters lined up on the LCD.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "lcd/font.h"

namespace {

constexpr unsigned char kMicro = 1;
constexpr unsigned char kDelta = 5;

// Every code that has a glyph; all others must be blank. Codes 1..5 are the micro sign, the plug,
// the 1 and 2 markers and the capital delta.
const std::string kInked = std::string("\x01\x02\x03\x04\x05") + "!#%&()*+,-./0123456789:<=>?@" +
                           "ABCDEFGHIJKLMNOPQRSTUVWXYZ]^abcdefghijklmnopqrstuvwxyz";

// The only characters whose ink reaches the rightmost column.
const std::string kWide = std::string("MNWmwy4") + "#%&@" + static_cast<char>(kDelta);

std::string describe(unsigned char ch) {
    if (ch > 32 && ch < 127) return std::string("'") + static_cast<char>(ch) + "'";
    return "code " + std::to_string(ch);
}

bool inked(unsigned char ch) {
    for (int r = 0; r < kGlyphRows; ++r)
        if (glyphRow(ch, r) != 0) return true;
    return false;
}

int topRow(unsigned char ch) {
    for (int r = 0; r < kGlyphRows; ++r)
        if (glyphRow(ch, r) != 0) return r;
    return -1;
}

int bottomRow(unsigned char ch) {
    for (int r = kGlyphRows - 1; r >= 0; --r)
        if (glyphRow(ch, r) != 0) return r;
    return -1;
}

// OR of all rows: bit 7 set means the leftmost column carries ink somewhere.
uint8_t columnsUsed(unsigned char ch) {
    uint8_t used = 0;
    for (int r = 0; r < kGlyphRows; ++r) used |= glyphRow(ch, r);
    return used;
}

TEST(SmallFont, ReferenceGlyphsMatchRowByRow) {
    struct Case {
        unsigned char ch;
        std::array<uint8_t, kGlyphRows> rows;
    };
    const Case cases[] = {
        {'0', {0x3C, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x3C, 0x00, 0x00, 0x00}},
        {'1', {0x18, 0x38, 0x78, 0x18, 0x18, 0x18, 0x18, 0x18, 0x7E, 0x00, 0x00, 0x00}},
        {'A', {0x18, 0x3C, 0x66, 0x66, 0x66, 0x7E, 0x66, 0x66, 0x66, 0x00, 0x00, 0x00}},
        {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x38, 0x38, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases)
        for (int r = 0; r < kGlyphRows; ++r) EXPECT_EQ(glyphRow(c.ch, r), c.rows[r]) << describe(c.ch) << " row " << r;
}

TEST(SmallFont, StoresRowPairsLowerRowFirst) {
    const uint8_t zero[kGlyphBytes] = {0x66, 0x3C, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x00, 0x3C, 0x00, 0x00};
    for (int i = 0; i < kGlyphBytes; ++i) EXPECT_EQ(SmallFont['0' * kGlyphBytes + i], zero[i]) << "byte " << i;
}

TEST(SmallFont, ExactlyTheListedCodesCarryInk) {
    for (int code = 0; code < kGlyphCount; ++code) {
        const auto ch = static_cast<unsigned char>(code);
        const bool listed = kInked.find(static_cast<char>(ch)) != std::string::npos;
        EXPECT_EQ(inked(ch), listed) << describe(ch);
    }
}

TEST(SmallFont, InkedGlyphsAreDistinct) {
    // Capital O and the digit zero share one shape; any other repeat is a copied picture.
    for (size_t i = 0; i < kInked.size(); ++i) {
        for (size_t j = i + 1; j < kInked.size(); ++j) {
            const auto a = static_cast<unsigned char>(kInked[i]);
            const auto b = static_cast<unsigned char>(kInked[j]);
            if (a == '0' && b == 'O') continue;
            bool same = true;
            for (int r = 0; r < kGlyphRows && same; ++r) same = glyphRow(a, r) == glyphRow(b, r);
            EXPECT_FALSE(same) << describe(a) << " and " << describe(b);
        }
    }
}

TEST(SmallFont, VerticalExtentFollowsCharacterClass) {
    struct Case {
        const char* what;
        std::string chars;
        int top;
        int bottom;
    };
    const Case cases[] = {
        {"capitals", "ABCDEFGHIJKLMNOPRSTUVWXYZ", 0, 8},
        {"Q with its tail", "Q", 0, 10},
        {"digits", "0123456789", 0, 8},
        {"x-height lower case", "acemnorsuvwxz", 2, 8},
        {"ascenders", "bdfhkl", 0, 8},
        {"t", "t", 1, 8},
        {"dotted i", "i", 0, 8},
        {"descenders from x-height", std::string("gpqy") + static_cast<char>(kMicro), 2, 11},
        {"dotted j", "j", 0, 11},
        {"full stop", ".", 7, 8},
        {"comma", ",", 7, 10},
        {"capital delta", std::string(1, static_cast<char>(kDelta)), 0, 8},
    };
    for (const Case& c : cases) {
        for (char ch : c.chars) {
            const auto u = static_cast<unsigned char>(ch);
            EXPECT_EQ(topRow(u), c.top) << c.what << ": " << describe(u);
            EXPECT_EQ(bottomRow(u), c.bottom) << c.what << ": " << describe(u);
        }
    }
}

TEST(SmallFont, LeftmostColumnBlankExceptPercent) {
    for (int code = 0; code < kGlyphCount; ++code) {
        const auto ch = static_cast<unsigned char>(code);
        if (ch == '%') continue;
        EXPECT_EQ(columnsUsed(ch) & 0x80, 0) << describe(ch);
    }
}

TEST(SmallFont, RightmostColumnOnlyInWideCharacters) {
    for (int code = 0; code < kGlyphCount; ++code) {
        const auto ch = static_cast<unsigned char>(code);
        const bool wide = kWide.find(static_cast<char>(ch)) != std::string::npos;
        EXPECT_EQ((columnsUsed(ch) & 0x01) != 0, wide) << describe(ch);
    }
}

}  // namespace
