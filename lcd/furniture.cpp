/*
 * Draws the fixed bands around a screen's content and a few overlays, taking band geometry and
 * text style from the shared dev state. Header and softkey bands go through PreparedPicture; where
 * fixed rows or columns in the drawing would not match the band's rectangle, they are drawn
 * directly. drawSoftkeys also writes state back: the cell edges and the mark of the top tab. Fills
 * come before frames and text, because later pixels replace earlier ones.
 */
#include "lcd/furniture.h"

#include <cstring>

#include "core/device_state.h"
#include "lcd/framebuffer.h"
#include "lcd/prepared.h"
#include "lcd/text.h"

// With the bar's top at 18 and the header's bottom at 155 this clears rows 19..154; both bands
// must still be drawn, or their old pixels stay.
void clearBetweenHeaderAndSoftkeys() { lcdClearRows(dev.softkeyBarRect.top + 1, dev.headerRect.bottom - 1); }

namespace {

void drawHeaderBand() {
    const LcdRect& h = dev.headerRect;
    lcdFillRect(h.left, h.bottom, h.right, h.top, LightBlue);
    lcdFrameRect(h.left, h.bottom, h.right, h.top, Black);
    drawBatteryIcon();
}

}  // namespace

// The band fills its rectangle and the battery sits inside it: a prepared picture.
void drawTabHeader() {
    static PreparedPicture picture;
    const LcdRect& h = dev.headerRect;
    picture.show(PictureKey().add(h), h.left, h.bottom, h.right, h.top, drawHeaderBand);
}

void drawTabHeaderWithTitle(const char* title, int leftLine, int rightLine) {
    const auto draw = [&] {
        drawHeaderBand();
        dev.textBoxWidth = 0;
        dev.textColour = 0;
        lcdDrawText(116, 158, TF_CENTER, title);
        if (leftLine == 0) return;
        lcdVLine(leftLine, 155, 173, Black);
        lcdVLine(rightLine, 155, 173, Black);
    };
    // The title and the lines lie inside the band where it spans the top 19 rows: a prepared
    // picture then; a band anywhere else is drawn as it is.
    const LcdRect& h = dev.headerRect;
    if (h.left != 0 || h.right != kLcdWidth - 1 || h.bottom != 155 || h.top != kLcdHeight - 1) {
        draw();
        return;
    }
    static PreparedPicture picture;
    picture.show(PictureKey().add(h).addText(title).add(leftLine).add(rightLine), h.left, h.bottom, h.right, h.top,
                 draw);
    // Repeats the reset done inside draw, so callers find the same text state even when the
    // picture is shown without running draw.
    dev.textBoxWidth = 0;
    dev.textColour = 0;
}

void drawBatteryIcon() {
    const int R = dev.headerRect.right, T = dev.headerRect.top;
    lcdFillRect(R - 22, T - 15, R - 5, T - 5, White);
    lcdFillRect(R - 22, T - 15, R - 10, T - 5, Grey);  // the charge never changes
    // The outline follows both fills because they cover its edge pixels. With R = 231 and T = 173
    // the case spans columns 209..226 and rows 158..168.
    lcdFrameRect(R - 22, T - 15, R - 5, T - 5, Black);
    lcdFillRect(R - 5, T - 12, R - 2, T - 8, Black);
}

// The sun, a slash and the loudspeaker (crossed out while muted) in place of a label.
static void drawBrightnessVolumeIcon(int X) {
    lcdDrawText(X, 4, 0, "  /");
    const int cx = X + 6;
    lcdCircle(cx, 9, 3, Black);
    // The x entries are offsets from cx, but the y entries are absolute rows around the sun's
    // centre row 9.
    static const int rays[8][4] = {
        {0, 4, 0, 2},   {0, 14, 0, 16}, {-5, 9, -7, 9},   {5, 9, 7, 9},
        {-3, 6, -5, 4}, {3, 6, 5, 4},   {-3, 12, -5, 14}, {3, 12, 5, 14},
    };
    for (const auto& r : rays) lcdStroke(cx + r[0], r[1], cx + r[2], r[3], 1.0f, Black);
    const int s = X + 27;
    lcdStroke(s, 6, s, 12, 3.0f, Black);
    lcdStroke(s + 1, 11, s + 6, 16, 1.0f, Black);
    lcdStroke(s + 1, 7, s + 6, 2, 1.0f, Black);
    lcdStroke(s + 7, 16, s + 7, 2, 1.0f, Black);
    if (dev.settings.volume == 0) {
        lcdStroke(s - 3, 2, s + 11, 16, 1.0f, Black);
        lcdStroke(s - 3, 16, s + 11, 2, 1.0f, Black);
    }
}

void drawSoftkeys(const char* l1, const char* l2, const char* l3, const char* l4) {
    const char* label[4] = {l1, l2, l3, l4};
    int w[4], g[4], W = 0;
    for (int i = 0; i < 4; ++i) W += (w[i] = textWidth(label[i]));
    // Even share of the spare width, before limits. Label widths 24, 24, 24, 80 give W = 152 and d
    // = 20; the wide label's gap becomes 6, the sum 66, and each narrow cell gains (80 - 66) / 3 =
    // 4. The gaps end as 24, 24, 24, 6.
    const int d = (232 - W) / 4;

    // Gaps: each cell aims at 58 px, a gap is never below 6; the slack of the cells that had to be
    // cut back is shared among the narrow ones.
    int sum = 0, narrow = 0;
    for (int i = 0; i < 4; ++i) {
        g[i] = d;
        if (w[i] + d >= 58) g[i] = 58 - w[i];
        if (g[i] < 6) g[i] = 6;
        sum += g[i];
        if (w[i] + g[i] < 58) ++narrow;
    }
    if (sum < 4 * d && narrow > 0) {
        const int extra = (4 * d - sum) / narrow;
        for (int i = 0; i < 4; ++i)
            if (w[i] + g[i] < 58) g[i] += extra;
    }
    int p[4], start[5];
    p[0] = g[0] / 2;
    // Half of each label's gap lies on either side of it. The widths above put the labels at 12,
    // 60, 108, 147 and the cell edges at 0, 48, 96, 144.
    for (int i = 0; i < 3; ++i) p[i + 1] = p[i] + w[i] + (g[i] + g[i + 1]) / 2;
    start[0] = 0;
    for (int i = 1; i < 4; ++i) start[i] = p[i] - g[i] / 2;
    start[4] = 231;

    const LcdRect& bar = dev.softkeyBarRect;
    uint8_t mark[4];
    // A copy, so that painting the top tab White does not alter the stored marks.
    std::memcpy(mark, dev.softkeyMarks, sizeof mark);
    const bool tabMarked = dev.tabBarShown == 1 && dev.topTab < Tab::Count;
    if (tabMarked) mark[dev.topTab] = White;
    const uint8_t sel = dev.selectedSoftkey;
    bool sep[4] = {false, true, true, true};
    if (sel != kNoSoftkey)
        for (int i = 1; i < 4; ++i) sep[i] = (i == sel || i == sel + 1);
    if (!*l1 && !*l2 && !*l3) sep[1] = sep[2] = false;
    if (!*l4) sep[3] = false;
    dev.softkeyCellX[0] = bar.left;
    for (int i = 1; i < 4; ++i) dev.softkeyCellX[i] = start[i];
    // Done after measuring, so hiding the other labels leaves p and start unchanged.
    if (sel != kNoSoftkey)
        for (int i = 0; i < 4; ++i)
            if (i != sel) label[i] = "";

    const auto draw = [&] {
        lcdFillRect(bar.left, bar.bottom, bar.right, bar.top, LightBlue);
        // Mark 0 means no fill. Adjacent fills share their edge column, which the separators drawn
        // later may cover.
        if (sel == kNoSoftkey)
            for (int i = 0; i < 4; ++i)
                if (mark[i]) lcdFillRect(start[i], 0, start[i + 1], 18, mark[i]);
        lcdFrameRect(bar.left, bar.bottom, bar.right, bar.top, Black);
        for (int i = 1; i < 4; ++i)
            if (sep[i]) lcdVLine(start[i], 0, 18, Black);
        for (int i = 0; i < 4; ++i) {
            if (i == 2 && std::strcmp(label[2], "****") == 0) {
                drawBrightnessVolumeIcon(p[2]);
                continue;
            }
            lcdDrawText(p[i], 3, mark[i] == DarkRed ? TF_SELECTED : 0, label[i]);
        }
    };
    // Everything above lies in rows 0..18 across the LCD: where the bar is that band, its pixels
    // follow from the labels, marks, selection, text style and volume alone.
    if (bar.left != 0 || bar.right != kLcdWidth - 1 || bar.bottom != 0 || bar.top != 18) {
        draw();
    } else {
        static PreparedPicture picture;
        PictureKey key;
        key.add(bar).add(mark).add(sel).add(dev.textColour).add(dev.textBoxWidth).add(dev.settings.volume);
        for (const char* l : label) key.addText(l);
        picture.show(key, bar.left, bar.bottom, bar.right, bar.top, draw);
    }
    // The stored mark is dropped once its tab is on top, so it does not reappear when another tab
    // takes over.
    if (tabMarked) dev.softkeyMarks[dev.topTab] = 0;
}

// Rows go downward 15 pixels apart, the first at yTop - 15. Style 0 flags the selected row, style
// 1 greys the others; a selected index outside the list leaves every row unselected.
void drawListRows(int x, int yTop, int count, int selected, const char* const* labels) {
    for (int i = 0; i < count; ++i) {
        uint32_t flags = TF_FRAME;
        if (i == selected)
            flags |= dev.listStyle == 0 ? TF_SELECTED : 0;
        else
            flags |= dev.listStyle == 1 ? TF_LIGHTGREY : 0;
        lcdDrawText(x, yTop - 15 * (i + 1), flags, labels[i]);
    }
}

void drawArrowTag(int side, const char* caption, const char* caption2) {
    const int X = side == 1 ? 40 : 192;
    const int B = dev.headerRect.bottom;
    // A triangle with its tip up, widening from 1 to 13 columns. For B = 155 it covers rows 152
    // down to 140, where the shaft's top row overlaps its base.
    for (int i = 0; i <= 12; ++i) lcdHLine(B - 3 - i, X - i / 2, X + i / 2, DarkRed);
    lcdFillRect(X - 3, B - 28, X + 4, B - 15, DarkRed);
    lcdDrawText(X, B - 43, TF_CENTER, caption);
    if (*caption2) lcdDrawText(X, B - 58, TF_CENTER, caption2);
}

void drawPopupBox(int yTop, uint8_t colour, int count, const char* const* lines) {
    int L = 0;
    for (int i = 0; i < count; ++i) {
        int n = int(std::strlen(lines[i]));
        if (n > L) L = n;
    }
    // Centres the box on column 116, counting 8 pixels per character. L = 20 gives columns
    // 32..200; from 28 characters on, the box takes the full LCD width.
    int left = (28 - L) * 8 / 2;
    if (left < 0) left = 0;
    int right = 232 - left;
    if (right >= 232) right = 231;
    const int bottom = yTop - 15 * count - 8;
    lcdFillRect(left, bottom, right, yTop, colour);
    lcdFrameRect(left, bottom, right, yTop, Black);
    for (int i = 0; i < count; ++i) lcdDrawText(116, yTop - 15 * (i + 1), TF_CENTER, lines[i]);
}

void drawMarkerFlag(int x, int y, char ch, bool boxed) {
    const uint8_t F = ch == '2' ? DarkGreen : Red;
    // A wedge with its tip at y + 2, widening upward from 1 to 7 columns; the box then covers its
    // top row, so the glyph must come last.
    for (int i = 0; i <= 3; ++i) lcdHLine(y + 2 + i, x - i, x + i, F);
    uint8_t colour = F;
    if (boxed) {
        lcdFillRect(x - 3, y + 5, x + 4, y + 17, F);
        colour = White;
    }
    lcdDrawGlyph((ch == '1' && boxed) ? x - 3 : x - 4, y + 5, colour, ch);
}
