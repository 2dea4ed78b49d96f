// The leakage detector's set-up page: the antenna frequencies F1 and F2, one of them selected, and
// its digit editor. Enter or F1 starts the measurement on the selected frequency.
#include <algorithm>
#include <cstring>

#include "core/device_state.h"
#include "core/screen_table.h"
#include "lcd/framebuffer.h"
#include "lcd/furniture.h"
#include "lcd/numbers.h"
#include "lcd/steppers.h"
#include "lcd/text.h"
#include "modes/chart.h"
#include "modes/entries.h"
#include "modes/leakage.h"

namespace {

int32_t& selectedFrequency() {
    return dev.cursor == LeakageFrequency::F1 ? dev.settings.leakageF1kHz : dev.settings.leakageF2kHz;
}

// " F1: 133.250 MHz ": always three digits before the point, a leading zero below 100 MHz.
void drawFrequencyRow(uint8_t row, int y) {
    const int32_t kHz = row == LeakageFrequency::F1 ? dev.settings.leakageF1kHz : dev.settings.leakageF2kHz;
    char text[32] = " ";
    std::strcat(text, kLeakageFrequencyNames[row == LeakageFrequency::F1 ? 0 : 1]);
    std::strcat(text, ": ");
    size_t n = std::strlen(text);
    if (kHz < 100000) text[n++] = '0';
    n += size_t(formatLeakageMHz(text + n, sizeof text - n, kHz));
    std::strcpy(text + n, " MHz ");
    lcdDrawText(116, y, TF_FRAME | TF_CENTER | (dev.cursor == row ? TF_SELECTED : 0), text);
}

// Measures on the selected row's frequency, from empty traces.
void startMeasuring() {
    dev.leakageView = LeakageView::Measurement;
    dev.leakageUseF2 = dev.cursor == LeakageFrequency::F1 ? LeakageFrequency::F1 : LeakageFrequency::F2;
    dev.maxHoldOn = 0;
    dev.refLevelDbmv = -20;
    dev.chartSpanDb = 80;
    drawLeakageAxis();  // sets the plot area
    dev.traceLength = dev.chartX1 - dev.chartX0;
    dev.measurementHold = 0;
    clearTrace(dev.traceLength, dev.liveTrace);
    clearTrace(dev.traceLength, dev.maxHoldTrace);
    // Another mode may have left the marker beyond this chart's 180 columns: until the first
    // sweep it then sits on the first column. A marker on the chart stays where it is.
    if (dev.markerPos >= dev.traceLength) dev.markerPos = 0;
    drawLeakageScreen();
}

// A key while a frequency is edited: Left and Right pick the digit, Up and Down step it, F3 and F4
// end the edit; every other key, Enter and Exit too, changes nothing.
void editKey(KeyCode key) {
    switch (key) {
    case KeyLeft:
        if (dev.digitCursor > 0) --dev.digitCursor;
        break;
    case KeyRight:
        if (dev.digitCursor < kLeakageDigits - 1) ++dev.digitCursor;
        break;
    case KeyUp:
    case KeyDown: selectedFrequency() = stepLeakageDigit(key, selectedFrequency(), dev.digitCursor); break;
    case KeyF3:
    case KeyF4: dev.editing = 0; break;
    default: break;
    }
}

}  // namespace

int formatLeakageMHz(char* out, size_t size, int32_t kHz) {
    // kHz x 0.001 is within 1e-12 of its three-decimal value for every int32, far from a rounding
    // half, so "%.3f" prints the exact thousandths: the integer digits give the same text.
    const bool negative = kHz < 0;
    const int64_t m = negative ? -int64_t(kHz) : int64_t(kHz);
    char whole[24];
    formatInt(whole, sizeof whole, m / 1000);
    const int frac = int(m % 1000);
    const char decimals[5] = {'.', char('0' + frac / 100), char('0' + frac / 10 % 10), char('0' + frac % 10), 0};
    char text[32];
    size_t n = 0;
    if (negative) text[n++] = '-';
    for (const char* p = whole; *p; ++p) text[n++] = *p;
    for (const char* p = decimals; *p; ++p) text[n++] = *p;
    text[n] = 0;
    if (size > 0) {
        const size_t keep = std::min(n, size - 1);
        std::memcpy(out, text, keep);
        out[keep] = 0;
    }
    return int(n);
}

int32_t stepLeakageDigit(KeyCode key, int32_t kHz, int digit) {
    uint8_t d[kLeakageDigits];
    splitDigits(std::clamp(kHz, kLeakageMinKHz, kLeakageMaxKHz), kLeakageDigits, d);
    if (digit >= 0 && digit < kLeakageDigits) {
        if (key == KeyUp && d[digit] < 9)
            ++d[digit];
        else if (key == KeyDown && d[digit] > 0)
            --d[digit];
    }
    return std::clamp(joinDigits(kLeakageDigits, d), kLeakageMinKHz, kLeakageMaxKHz);
}

void startLeakageSetup() {
    dev.cursor = 0;  // the F1 row
    dev.leakageView = LeakageView::Setup;
    drawLeakageSetup();
}

void drawLeakageSetup() {
    lcdClear();
    drawTabHeader();
    drawArrowTag(1, "Antenna", "");
    dev.textBoxWidth = 0;
    drawFrequencyRow(LeakageFrequency::F1, 80);
    drawFrequencyRow(LeakageFrequency::F2, 65);
    if (dev.editing) {
        // Under the edited digit of "nnn.nnn", skipping the decimal point.
        const int x = 89 + 8 * dev.digitCursor + (dev.digitCursor > 2 ? 8 : 0);
        lcdHLine(79 - 15 * dev.cursor, x, x + 5, White);
        dev.softkeyMarks[2] = DarkRed;  // "Edit" drawn selected
        drawSoftkeys("    ", "    ", "Edit", "Back");
        dev.softkeyMarks[2] = 0;
    } else {
        drawSoftkeys("Start", "    ", "Edit", "Back");
    }
}

uint8_t onLeakageSetupKey(KeyCode key) {
    if (dev.editing) {
        editKey(key);
        drawLeakageSetup();
        return 0;
    }
    switch (key) {
    case KeyExit:
    case KeyF4: leaveModeTo(Mode::Leakage); return 0;
    case KeyEnter:
    case KeyF1: startMeasuring(); return 0;
    case KeyF3:
        dev.editing = 1;
        dev.digitCursor = 0;
        break;
    case KeyUp: dev.cursor = LeakageFrequency::F1; break;
    case KeyDown: dev.cursor = LeakageFrequency::F2; break;
    default: break;
    }
    drawLeakageSetup();
    return 0;
}
