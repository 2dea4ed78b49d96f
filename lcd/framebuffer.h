// Palette, brightness and the drawing primitives over LcdFrame.
//
// Coordinates: x is the column 0..231 from the left, y the row 0..173 counted upward from the bottom
// (buffer row 173 - y). Only lcdFrameRect clips; every other primitive trusts its caller.
#pragma once
#include <cstdint>

#include "core/device_state.h"

enum LcdColour : uint8_t {
    Black = 0,
    White = 1,
    DarkRed = 2,
    Red = 3,
    Green = 4,
    Blue = 5,
    LightBlue = 6,
    DarkGreen = 7,
    LightGrey = 8,
    Yellow = 9,
    LightYellow = 10,
    Grey = 11,
    Magenta = 12,
};

inline constexpr int pixelIndex(int x, int y) { return (kLcdHeight - 1 - y) * kLcdWidth + x; }

// Builds with TAVRIX_CHECK_PIXELS (the fuzz targets) stop at the first pixel a primitive writes
// outside the LCD; everywhere else the check compiles to nothing.
#ifdef TAVRIX_CHECK_PIXELS
[[noreturn]] void lcdPixelOutside(int x, int y);
inline void checkPixel(int x, int y) {
    if (unsigned(x) >= unsigned(kLcdWidth) || unsigned(y) >= unsigned(kLcdHeight)) lcdPixelOutside(x, y);
}
#else
inline void checkPixel(int, int) {}
#endif

// Packs red in bits 0..7, green 8..15, blue 16..23 (the colour argument of lcdPutPixel).
inline constexpr uint32_t packRgb(uint8_t r, uint8_t g, uint8_t b) {
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
}
uint32_t paletteRgb(uint8_t colour);
// The stored pixel word of a palette colour at the current brightness.
uint32_t scaledPixel(uint8_t colour);

void initPalette();
void lcdClear();
// lcdClear for rows y0..y1 only (inside the LCD).
void lcdClearRows(int y0, int y1);
void lcdBlackout();
void lcdPutPixel(int index, uint32_t rgb);
void lcdVLine(int x, int y0, int y1, uint8_t colour);
void lcdHLine(int y, int x0, int x1, uint8_t colour);
void lcdLine(int x0, int y0, int x1, int y1, uint8_t colour);
// Joins (x0 + i, rows[i]) to the next point for i < count - 1: the same pixels as one lcdLine per
// pair, with one palette lookup for all of them.
void lcdPolyline(int x0, const int* rows, int count, uint8_t colour);
// Columns x0 .. x0 + count - 1: column x0 + j from row bottom[j] up to top[j] (none where top[j] is
// below bottom[j]) in colour[j], as lcdVLine draws each, eight columns at a time on the vector unit.
void lcdBars(int x0, int count, const int* bottom, const int* top, const uint8_t* colour);
void lcdFrameRect(int x0, int y0, int x1, int y1, uint8_t colour);
void lcdFillRect(int x0, int y0, int x1, int y1, uint8_t colour);
void lcdCircle(int cx, int cy, int radius, uint8_t colour);
void lcdThickLine(bool transposed, int x0, int y0, int x1, int y1, float width, uint8_t colour);
void lcdStroke(int x0, int y0, int x1, int y1, float width, uint8_t colour);

// A covered rectangle: columns x0..x1 and rows y0..y1 (inclusive) that a drawing later in the same
// event overwrites completely, such as an opaque pop-up over its chart. While a view holds one,
// lcdClear, lcdClearRows, lcdFillRect, lcdHLine, lcdVLine (and lcdFrameRect through them),
// lcdPolyline and lcdBars leave out pixels inside it (every
// pixel outside it is the same as without it); every other primitive draws there as usual. It must
// end before the drawing that covers it starts. An empty rectangle (x1 < x0 or y1 < y0) covers
// nothing; the rectangle is clipped to the LCD. One at a time: a new one replaces the one it
// finds until it ends.
class LcdCovered {
public:
    LcdCovered(int x0, int y0, int x1, int y1);
    explicit LcdCovered(const LcdRect& r) : LcdCovered(r.left, r.bottom, r.right, r.top) {}
    ~LcdCovered();
    LcdCovered(const LcdCovered&) = delete;
    LcdCovered& operator=(const LcdCovered&) = delete;

private:
    LcdRect before_;
    bool wasOn_;
};
