// The instrument's one bitmap font: 128 glyphs of 8 x 12 pixels.
#pragma once
#include <array>
#include <cstdint>

// Stored layout, 12 bytes per glyph: six pairs of rows from the top of the glyph down; in each pair
// the first byte is the lower row and the second the upper row (so each pair read as a little-endian
// 16-bit word holds the upper row in its high byte). In a row byte bit 7 is the leftmost pixel.
inline constexpr int kGlyphRows = 12;
inline constexpr int kGlyphBytes = 12;
inline constexpr int kGlyphCount = 128;

extern const std::array<uint8_t, kGlyphCount * kGlyphBytes> SmallFont;

// Row r (0 = top) of glyph ch as a byte with bit 7 the leftmost pixel.
constexpr uint8_t glyphRow(unsigned char ch, int r) {
    const uint8_t* g = SmallFont.data() + (ch & 0x7F) * kGlyphBytes;
    return g[(r / 2) * 2 + ((r & 1) ? 0 : 1)];
}

// The ink of glyph ch as offsets in LcdFrame from the glyph's top-left pixel (row r from the top,
// column c at r * kLcdWidth + c), so that a glyph inside the LCD is drawn by writing its ink alone:
// GlyphInkOffset[GlyphInkStart[ch] .. GlyphInkStart[ch + 1]).
extern const uint16_t* const GlyphInkStart;   // kGlyphCount + 1 entries
extern const uint16_t* const GlyphInkOffset;
