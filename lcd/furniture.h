// The frame every screen shares: header band, softkey bar, list rows, arrow tags, pop-up boxes
// and marker flags.
#pragma once
#include <cstdint>

void drawTabHeader();
// The tab header with `title` centred in it, between two Black lines through the band at x =
// leftLine and rightLine (none when leftLine is 0); leaves text boxes and colours plain.
void drawTabHeaderWithTitle(const char* title, int leftLine, int rightLine);
// lcdClear for a screen that draws both the tab header and the softkey bar: those two bands are
// left alone, since drawTabHeader and drawSoftkeys paint every pixel of them.
void clearBetweenHeaderAndSoftkeys();
void drawBatteryIcon();
// Four labels for F1..F4; "" leaves a softkey without function, "****" draws the sun and
// loudspeaker icon in the third cell.
void drawSoftkeys(const char* l1, const char* l2, const char* l3, const char* l4);
void drawListRows(int x, int yTop, int count, int selected, const char* const* labels);
void drawArrowTag(int side, const char* caption, const char* caption2);
void drawPopupBox(int yTop, uint8_t colour, int count, const char* const* lines);
void drawMarkerFlag(int x, int y, char ch, bool boxed);
