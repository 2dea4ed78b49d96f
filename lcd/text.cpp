#include "lcd/text.h"

#include "core/vector_unit.h"
#ifdef TAVRIX_AVX2
#include <immintrin.h>
#endif

#include "lcd/font.h"
#include "lcd/framebuffer.h"

int textWidth(const char* text) {
    int w = 0;
    for (const char* c = text; *c; ++c) w += (*c == '~') ? 2 : 8;
    return w;
}

namespace {

#ifdef TAVRIX_AVX2
// A glyph row is eight pixels, 32 bytes: one masked store writes its ink, where a store per pixel
// waits on the frame's cache line again and again. The store mask of every row byte and the row
// bytes of every glyph from the top are made once at start: a row is then two loads and the
// store, also a row without ink (a test for it would be a coin toss).
// The stores are most of a glyph's time, and most glyphs (digits, capitals, most small letters)
// have no ink below the baseline: their last rows, the descenders' rows, are not stored at all.
constexpr int kBodyRows = 9;  // rows 0..8: every glyph's ink but the descenders

struct GlyphMasks {
    alignas(32) int32_t ink[256][8] = {};  // lane k set where bit 7 - k is
    uint8_t rows[kGlyphCount][kGlyphRows] = {};
    bool descends[kGlyphCount] = {};  // ink in a row from kBodyRows on
    GlyphMasks() {
        for (int b = 0; b < 256; ++b)
            for (int k = 0; k < 8; ++k) ink[b][k] = (b >> (7 - k)) & 1 ? -1 : 0;
        for (int c = 0; c < kGlyphCount; ++c)
            for (int r = 0; r < kGlyphRows; ++r) {
                rows[c][r] = glyphRow(static_cast<unsigned char>(c), r);
                if (r >= kBodyRows && rows[c][r]) descends[c] = true;
            }
    }
};
const GlyphMasks glyphMasks;

__attribute__((target("avx2"))) inline void glyphRowAvx2(uint32_t* at, __m256i colour, uint8_t bits) {
    const __m256i ink = _mm256_load_si256(reinterpret_cast<const __m256i*>(glyphMasks.ink[bits]));
    _mm256_maskstore_epi32(reinterpret_cast<int*>(at), ink, colour);
}

__attribute__((target("avx2"))) void drawGlyphRowsAvx2(uint32_t* topLeft, uint32_t w, unsigned char code) {
    const __m256i colour = _mm256_set1_epi32(int(w));
    const uint8_t* const rows = glyphMasks.rows[code];
    for (int r = 0; r < kBodyRows; ++r) glyphRowAvx2(topLeft + r * kLcdWidth, colour, rows[r]);
    if (!glyphMasks.descends[code]) return;
    for (int r = kBodyRows; r < kGlyphRows; ++r) glyphRowAvx2(topLeft + r * kLcdWidth, colour, rows[r]);
}
#endif

// The ink of one glyph in the stored pixel word w. A glyph wholly inside the LCD (the usual case) is
// drawn from its list of ink pixels, with no test per pixel.
void drawGlyphWord(int x, int y, uint32_t w, char ch) {
    if (ch == ' ') return;
    const unsigned char code = static_cast<unsigned char>(ch) & 0x7F;
    if (x >= 0 && x + 8 <= kLcdWidth && y - 1 >= 0 && y + 10 < kLcdHeight) {
        checkPixel(x, y + 10);
        checkPixel(x + 7, y - 1);
        uint32_t* const topLeft = dev.LcdFrame + pixelIndex(x, y + 10);
#ifdef TAVRIX_AVX2
        if (vectorUnit) {
            drawGlyphRowsAvx2(topLeft, w, code);
            return;
        }
#endif
        const uint16_t* const end = GlyphInkOffset + GlyphInkStart[code + 1];
        for (const uint16_t* o = GlyphInkOffset + GlyphInkStart[code]; o != end; ++o) topLeft[*o] = w;
        return;
    }
    // A label centred near an edge can reach past it; its pixels there are dropped instead of
    // landing at the other end of a neighbouring row.
    for (int r = 0; r < kGlyphRows; ++r) {
        const uint8_t bits = glyphRow(code, r);
        const int py = y + 10 - r;
        if (!bits || py < 0 || py >= kLcdHeight) continue;
        uint32_t* row = dev.LcdFrame + pixelIndex(0, py);
        for (int j = 7; j >= 0; --j) {
            const int px = x + 7 - j;
            if ((bits & (1u << j)) && px >= 0 && px < kLcdWidth) {
                checkPixel(px, py);
                row[px] = w;
            }
        }
    }
}

}  // namespace

void lcdDrawGlyph(int x, int y, uint8_t colour, char ch) { drawGlyphWord(x, y, scaledPixel(colour), ch); }

namespace {
DrawnTextHook gDrawnTextHook = nullptr;
}  // namespace

void setDrawnTextHook(DrawnTextHook hook) { gDrawnTextHook = hook; }

bool drawnTextHookSet() { return gDrawnTextHook != nullptr; }

void lcdDrawText(int x, int y, TextFlags flags, const char* text) {
    if (gDrawnTextHook) gDrawnTextHook(text);
    // Width and box width are bytes, as on the instrument: a text wider than 255 px wraps.
    uint8_t W = uint8_t(textWidth(text));
    uint8_t B = dev.textBoxWidth ? dev.textBoxWidth : W;
    int tx = x, bx = x;
    if (flags & TF_CENTER) {
        tx = x - W / 2;
        bx = x - B / 2;
    }
    if (flags & TF_RIGHT) {
        tx = x - W;
        bx = x - B;
    }
    if (tx + B >= kLcdWidth) B = uint8_t(231 - tx);
    uint8_t textCol;
    if (flags & TF_SELECTED) {
        textCol = White;
        uint8_t box = (flags & TF_SEL_GREEN) ? DarkGreen : (flags & TF_SEL_RED) ? Red : DarkRed;
        lcdFillRect(bx, y - 2, bx + B, y + 13, box);
    } else {
        textCol = (flags & TF_LIGHTGREY) ? uint8_t(LightGrey) : dev.textColour;
        if (flags & TF_WHITE_BOX) lcdFillRect(bx, y - 2, bx + B, y + 13, White);
    }
    const uint32_t ink = scaledPixel(textCol);
    int pen = tx;
    for (const char* c = text; *c; ++c) {
        if (*c == '~') {
            pen += 2;
            continue;
        }
        drawGlyphWord(pen, y, ink, *c);
        pen += 8;
    }
    if (flags & TF_FRAME) lcdFrameRect(bx, y - 2, bx + B, y + 13, Black);
}
