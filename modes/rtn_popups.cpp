// The Trace and Settings pop-ups of the return spectrum view. Both are pages of the view
// (rtnPage 2 and 3): they receive every key while open and end by redrawing the whole view.
#include <cstdio>
#include <cstring>

#include "core/device_state.h"
#include "core/popups.h"
#include "lcd/framebuffer.h"
#include "lcd/furniture.h"
#include "lcd/prepared.h"
#include "lcd/steppers.h"
#include "lcd/text.h"
#include "modes/rtn_analyzer.h"

namespace {

constexpr int kLabelColumnWidth = 123;      // px
constexpr int kValueColumnWidth = 27;       // px
constexpr int kValueColumnOffset = 131;     // px right of chartX0
constexpr uint8_t kMaxFrequencyIndex = 20;  // 100 MHz
constexpr uint8_t kPopupRows = 4;

const char* const kOnOff[2] = {"~ON", "~OFF"};
const char* const kRefLevels[5] = {"~ 20", "~ 10", "~  0", "~-10", "~-20"};
const char* const kScales[2] = {"~  5", "~ 10"};

void drawTraceBox(int x0, int y0, const uint8_t* flags);
void drawSettingsBox(int x0, int y0, bool tdr, const char* fmin, const char* fmax, const char* tx);

// The left column of row labels; while a value is edited its row is plain and the others dimmed.
void drawLabelColumn(const char* const* labels) {
    dev.textBoxWidth = kLabelColumnWidth;
    dev.listStyle = dev.editing;
    drawListRows(dev.chartX0 + 8, dev.chartY0 + 77, kPopupRows, dev.cursor - 1, labels);
    dev.listStyle = 0;
}

// A frequency right-aligned in three character cells after the leading tilde: "~  2", "~ 65".
void formatMHz(char* text, size_t size, int mhz) {
    std::snprintf(text, size, "~%s%d", mhz < 10 ? "  " : mhz < 100 ? " " : "", mhz);
}

// Up raises an index, Down lowers it, within 0..20; a step that leaves the range narrower than two
// steps (10 MHz) is taken back.
void stepFrequencyIndex(KeyCode key, uint8_t& index) {
    int step = 0;
    if (key == KeyDown && index > 0) step = -1;
    if (key == KeyUp && index < kMaxFrequencyIndex) step = 1;
    if (step == 0) return;
    index = uint8_t(index + step);
    if (rtnFminIndexOfView() + 1 >= rtnFmaxIndexOfView()) index = uint8_t(index - step);
}

void stepTraceRow(KeyCode key) {
    const bool upOrDown = key == KeyUp || key == KeyDown;
    switch (dev.cursor) {
    case 1:
        stepClamp(key, dev.rtnMaxHoldOff, 2);
        // Every Up or Down that leaves the max hold on starts it over from the current sweep.
        if (upOrDown && dev.rtnMaxHoldOff == 0) restartRtnMaxHold();
        break;
    case 2:
        stepClamp(key, dev.rtnFixedOff, 2);
        if (!upOrDown) break;
        if (dev.rtnMaxHoldOff == 1)
            dev.rtnFixedOff = 1;  // nothing to fix without a max hold
        else
            std::memcpy(dev.fixedMaxHoldTrace, dev.maxHoldTrace, sizeof(float) * size_t(dev.traceLength));
        break;
    case 3:
    case 4: {
        uint8_t& off = dev.cursor == 3 ? dev.rtnNoiseOff : dev.rtnMainOff;
        if (key == KeyUp) off = 0;
        if (key == KeyDown) off = 1;
        break;
    }
    default: break;
    }
}

void stepSettingsRow(KeyCode key) {
    SettingsBlock& s = dev.settings;
    switch (dev.cursor) {
    case 1: stepFrequencyIndex(key, rtnFminIndexOfView()); break;
    case 2: stepFrequencyIndex(key, rtnFmaxIndexOfView()); break;
    case 3: stepClamp(key, s.refLevelIndex, 5); break;
    case 4:
        if (inTdrReturnView())
            stepRange(key, s.tdrTxLevelIndex, 0, 4);
        else
            stepClamp(key, s.rtnScaleIndex, 2);
        break;
    default: break;
    }
}

}  // namespace

LcdRect tracePopupRect() { return {dev.chartX0 + 8, dev.chartY0 + 15, dev.chartX0 + 158, dev.chartY0 + 75}; }

void drawTracePopup() {
    const int x0 = dev.chartX0, y0 = dev.chartY0;
    const uint8_t flags[4] = {dev.rtnMaxHoldOff, dev.rtnFixedOff, dev.rtnNoiseOff, dev.rtnMainOff};
    // The box hides what lies under it and everything in it lies inside it: a prepared picture.
    static PreparedPicture picture;
    const LcdRect r = tracePopupRect();
    picture.show(PictureKey().add(x0).add(y0).add(flags).add(dev.editing).add(dev.cursor).add(dev.textColour), r.left,
                 r.bottom, r.right, r.top, [&] { drawTraceBox(x0, y0, flags); });
    dev.listStyle = 0;
    dev.textBoxWidth = 0;
}

namespace {

void drawTraceBox(int x0, int y0, const uint8_t* flags) {
    lcdFillRect(x0 + 8, y0 + 15, x0 + 158, y0 + 75, White);
    lcdFrameRect(x0 + 8, y0 + 15, x0 + 158, y0 + 75, Black);
    drawLabelColumn(kTracePopupRows);

    const int x = x0 + kValueColumnOffset;
    dev.textBoxWidth = kValueColumnWidth;
    if (dev.editing && dev.cursor >= 1 && dev.cursor <= 4) {
        // The two choices start beside the edited row; for the last row they end beside it.
        const int yTop = dev.cursor == 4 ? y0 + 47 : y0 + 92 - 15 * dev.cursor;
        drawListRows(x, yTop, 2, flags[dev.cursor - 1], kOnOff);
    } else {
        const char* const values[4] = {kOnOff[flags[0] & 1], kOnOff[flags[1] & 1], kOnOff[flags[2] & 1],
                                       kOnOff[flags[3] & 1]};
        drawListRows(x, y0 + 77, 4, -1, values);
    }
    dev.textBoxWidth = 0;
}

}  // namespace

uint8_t onTracePopupKey(KeyCode key) {
    switch (rowKey(key, {kPopupRows, false, false})) {
    case RowKey::Leave: closePopup(dev.rtnPage); break;
    case RowKey::EditEnded:
        // Enter closes the pop-up; the row step still runs for it.
        closePopup(dev.rtnPage);
        stepTraceRow(key);
        break;
    case RowKey::Edit: stepTraceRow(key); break;
    default: break;
    }
    drawRtnSpectrum();
    return 0;
}

LcdRect spectrumSettingsPopupRect() { return {dev.chartX0 + 8, dev.chartY0, dev.chartX0 + 158, dev.chartY0 + 75}; }

void drawSpectrumSettingsPopup() {
    const SettingsBlock& s = dev.settings;
    const bool tdr = inTdrReturnView();
    char fmin[8], fmax[8], tx[8];
    formatMHz(fmin, sizeof fmin, rtnFirstMHz());
    formatMHz(fmax, sizeof fmax, rtnLastMHz());
    std::snprintf(tx, sizeof tx, "~%d", 5 * s.tdrTxLevelIndex - 10);  // dBmV

    const int x0 = dev.chartX0, y0 = dev.chartY0;
    PictureKey key;
    key.add(x0).add(y0).add(tdr).add(s.refLevelIndex).add(s.rtnScaleIndex).add(dev.editing).add(dev.cursor);
    key.add(dev.textColour).addText(fmin).addText(fmax).addText(tx);
    static PreparedPicture picture;
    const LcdRect r = spectrumSettingsPopupRect();
    picture.show(key, r.left, r.bottom, r.right, r.top, [&] { drawSettingsBox(x0, y0, tdr, fmin, fmax, tx); });
    dev.listStyle = 0;
    dev.textBoxWidth = 0;
}

namespace {

void drawSettingsBox(int x0, int y0, bool tdr, const char* fmin, const char* fmax, const char* tx) {
    const SettingsBlock& s = dev.settings;
    lcdFillRect(x0 + 8, y0, x0 + 158, y0 + 75, White);
    lcdFrameRect(x0 + 8, y0, x0 + 158, y0 + 75, Black);
    drawLabelColumn(tdr ? kTdrSpectrumSettingsRows : kSpectrumSettingsRows);

    const int x = x0 + kValueColumnOffset;
    dev.textBoxWidth = kValueColumnWidth;
    const TextFlags edited = TF_FRAME | TF_SELECTED;
    const uint8_t ref = s.refLevelIndex < 5 ? s.refLevelIndex : 0;
    const uint8_t scale = s.rtnScaleIndex & 1;
    if (dev.editing && dev.cursor == 1) {
        lcdDrawText(x, y0 + 62, edited, fmin);
    } else if (dev.editing && dev.cursor == 2) {
        lcdDrawText(x, y0 + 47, edited, fmax);
    } else if (dev.editing && dev.cursor == 3) {
        drawListRows(x, y0 + 77, 5, ref, kRefLevels);  // the fifth choice below the last label
    } else if (dev.editing && dev.cursor == 4) {
        if (tdr)
            lcdDrawText(x, y0 + 17, edited, tx);
        else
            drawListRows(x, y0 + 47, 2, scale, kScales);
    } else {
        const char* const values[4] = {fmin, fmax, kRefLevels[ref], tdr ? tx : kScales[scale]};
        drawListRows(x, y0 + 77, 4, -1, values);
    }
    dev.textBoxWidth = 0;
}

}  // namespace

uint8_t onSpectrumSettingsKey(KeyCode key) {
    switch (rowKey(key, {kPopupRows, false, false})) {
    case RowKey::Leave:
        closePopup(dev.rtnPage);
        applyRtnChartSettings();
        break;
    case RowKey::EditEnded:
        closePopup(dev.rtnPage);
        applyRtnChartSettings();
        stepSettingsRow(key);
        break;
    case RowKey::Edit: stepSettingsRow(key); break;
    default: break;
    }
    // The pop-up shows a new reference level or scale at once; the chart takes it when it closes.
    drawRtnSpectrum();
    return 0;
}
