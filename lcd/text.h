// Text in the 8 x 12 font, with the optional box behind it.
#pragma once
#include <cstdint>

// TextFlags: the flag word of lcdDrawText.
using TextFlags = uint32_t;
inline constexpr TextFlags TF_SELECTED = 0x1;      // filled box (DarkRed unless SEL_RED/SEL_GREEN), White text
inline constexpr TextFlags TF_CENTER = 0x4;        // x is the centre of text and box
inline constexpr TextFlags TF_RIGHT = 0x8;         // x is the right end (wins over TF_CENTER)
inline constexpr TextFlags TF_LIGHTGREY = 0x20;    // unselected text dimmed
inline constexpr TextFlags TF_FRAME = 0x100;       // Black frame around the box, drawn after the text
inline constexpr TextFlags TF_SEL_RED = 0x400;     // with TF_SELECTED: Red box
inline constexpr TextFlags TF_SEL_GREEN = 0x800;   // with TF_SELECTED: DarkGreen box (wins over TF_SEL_RED)
inline constexpr TextFlags TF_WHITE_BOX = 0x1000;  // unselected: the box is filled White first

// Width in pixels: 8 per character, 2 per tilde (the narrow space).
int textWidth(const char* text);

// Draws the ink of one glyph; (x, y) is the left end of its baseline area (rows y-1..y+10).
void lcdDrawGlyph(int x, int y, uint8_t colour, char ch);
void lcdDrawText(int x, int y, TextFlags flags, const char* text);
// For tests: a function lcdDrawText calls with every text before it draws it, or nullptr (the
// start) for none.
using DrawnTextHook = void (*)(const char* text);
void setDrawnTextHook(DrawnTextHook hook);
// Whether such a hook is set: prepared pictures then draw every time, so that it sees every text.
bool drawnTextHookSet();
