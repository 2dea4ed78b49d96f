// The Calibration page: six signed corrections, edited digit by digit, F1 changing the sign.
//
// A value is shown as its sign and the digits of its magnitude, and Up and Down act on those
// digits: the digit under the cursor goes up or down by one as shown (no wrap), the sign is kept,
// so on -0.123 Up on the first decimal gives -0.223 and Down gives -0.023. A magnitude brought to
// zero gives 0, which has no sign; F1 makes a value negative again. The magnitude has as many
// digits as the row edits, so the value never leaves the row's limits.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "core/device_state.h"
#include "lcd/framebuffer.h"
#include "lcd/furniture.h"
#include "lcd/steppers.h"
#include "lcd/text.h"
#include "ui/pages.h"

namespace {

// Row r's name is kCalibrationRows[r - 1].
struct CalibrationRow {
    int32_t SettingsBlock::*field;
    uint8_t digits;  // digits of the magnitude; the limits are +-(10^digits - 1)
};

constexpr uint8_t kRowCount = 6;
static_assert(std::size(kCalibrationRows) == kRowCount);
const CalibrationRow kRows[kRowCount] = {
    {&SettingsBlock::tunerClockOffsetHz, 3},  // Hz
    {&SettingsBlock::passiveCpdDelayCal, 3},  // 0.001 us
    {&SettingsBlock::activeCpdDelayCal, 3},   // 0.001 us
    {&SettingsBlock::rtnSaLevelCal, 2},       // 0.1 dB
    {&SettingsBlock::fwdSaLevelCal, 2},       // 0.1 dB
    {&SettingsBlock::leakageLevelCal, 2},     // 0.1 dB
};

int32_t limitOf(const CalibrationRow& r) { return r.digits == 3 ? 999 : 99; }

// y of row r (1..6): 143, 128, 113, 98, 83, 68; the first row's box reaches into the header.
int rowY(int r) { return dev.headerRect.bottom + 3 - 15 * r; }

// Left end of the underline under digit `d` of row r's value text.
int underlineX(int r, int d) {
    if (r == 2 || r == 3) return 192 + 8 * d;    // the three decimals after "0."
    return 176 + 8 * d + (r >= 4 && d ? 8 : 0);  // skipping the decimal point of rows 4..6
}

// Up raises, Down lowers the digit `d` of the magnitude; the sign stays.
void stepMagnitudeDigit(KeyCode key, int32_t& value, const CalibrationRow& r, int d) {
    const int32_t limit = limitOf(r);
    const bool negative = value < 0;
    const int32_t magnitude = std::min<int64_t>(negative ? -int64_t(value) : value, limit);
    uint8_t digit[3];
    splitDigits(magnitude, r.digits, digit);
    if (key == KeyUp && digit[d] < 9)
        ++digit[d];
    else if (key == KeyDown && digit[d] > 0)
        --digit[d];
    else
        return;
    const int32_t m = joinDigits(r.digits, digit);
    value = std::clamp(negative ? -m : m, -limit, limit);
}

// The key on the edited row: Up and Down the digit, Left and Right the cursor, F1 the sign.
void stepCalibrationRow(KeyCode key, const CalibrationRow& r) {
    int32_t& value = dev.settings.*r.field;
    const int32_t limit = limitOf(r);
    const uint8_t last = uint8_t(r.digits - 1);
    if (dev.digitCursor > last) dev.digitCursor = last;
    switch (key) {
    case KeyUp:
    case KeyDown: stepMagnitudeDigit(key, value, r, dev.digitCursor); break;
    case KeyLeft:
        if (dev.digitCursor > 0) --dev.digitCursor;
        break;
    case KeyRight:
        if (dev.digitCursor < last) ++dev.digitCursor;
        break;
    case KeyF1: value = -std::clamp(value, -limit, limit); break;  // the "-" softkey
    default: break;                                                // Exit and the rest change nothing while editing
    }
}

}  // namespace

void formatCalibrationValue(int row, int32_t value, char* text, int size) {
    // The sign column: a space for zero and positive values, the minus sign for negative ones, so
    // the first digit always sits at character 2.
    const char sign = value < 0 ? '-' : ' ';
    const int64_t m = value < 0 ? -int64_t(value) : value;
    const long long whole = m / (row == 2 || row == 3 ? 1000 : 10);
    if (row == 1)
        std::snprintf(text, size_t(size), " %c%03lld", sign, static_cast<long long>(m));
    else if (row == 2 || row == 3)
        std::snprintf(text, size_t(size), " %c%lld.%03lld", sign, whole, static_cast<long long>(m % 1000));
    else
        std::snprintf(text, size_t(size), " %c%lld.%lld", sign, whole, static_cast<long long>(m % 10));
}

void drawCalibrationPage() {
    const int T = dev.headerRect.bottom;
    lcdClear();
    drawTabHeader();
    lcdDrawText(116, T + 3, TF_CENTER, "Calibration");

    // The selected name stays white on DarkRed while its value is edited.
    dev.textBoxWidth = 160;
    dev.listStyle = 0;
    drawListRows(0, T + 3, 6, dev.cursor - 1, kCalibrationRows);

    dev.textBoxWidth = 72;  // from x 160 to the right edge
    char texts[6][24];
    const char* values[6];
    for (int i = 0; i < 6; ++i) {
        formatCalibrationValue(i + 1, dev.settings.*kRows[i].field, texts[i], sizeof texts[i]);
        values[i] = texts[i];
    }
    if (!dev.editing) {
        drawListRows(160, T + 3, 6, -1, values);
        dev.textBoxWidth = 0;
        drawSoftkeys("", "", "", "Back");
        return;
    }
    const int r = dev.cursor;
    if (r >= 1 && r <= 6) {
        const int d = std::min<int>(dev.digitCursor, kRows[r - 1].digits - 1);
        lcdDrawText(160, rowY(r), TF_SELECTED | TF_FRAME, values[r - 1]);
        const int x = underlineX(r, d);
        lcdHLine(rowY(r) - 1, x, x + 5, White);
    }
    dev.textBoxWidth = 0;
    drawSoftkeys("-", "", "", "Back");
}

uint8_t onCalibrationPageKey(KeyCode key) {
    // F4 only ends editing; the next F4 leaves the page.
    switch (rowKey(key, {kRowCount, true, true})) {
    case RowKey::Leave: leavePageTo(SettingsPage::Calibration); return 0;
    case RowKey::EditStarted: dev.digitCursor = 0; break;
    case RowKey::Edit:
        if (dev.cursor >= 1 && dev.cursor <= kRowCount) stepCalibrationRow(key, kRows[dev.cursor - 1]);
        break;
    default: break;
    }
    drawCalibrationPage();
    return 0;
}
