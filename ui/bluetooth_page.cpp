// The Bluetooth page (switch, fixed name, pairing PIN) and the Password page that stands in front
// of the Calibration page.
#include <cstdio>

#include "core/config.h"
#include "core/device_state.h"
#include "lcd/framebuffer.h"
#include "lcd/furniture.h"
#include "lcd/steppers.h"
#include "lcd/text.h"
#include "ui/pages.h"

namespace {

const char* const kOnOff[2] = {" OFF ", " ON  "};
constexpr uint8_t kActivationRow = 1, kPinRow = 3;

// The key on the edited row; Exit and F1..F4 change nothing while editing.
void stepBluetoothRow(KeyCode key) {
    if (dev.cursor == kActivationRow) {
        stepClamp(key, dev.settings.bluetoothOn, 2);
    } else if (dev.cursor == kPinRow) {
        if (dev.digitCursor > 3) dev.digitCursor = 3;
        uint8_t& digit = dev.settings.bluetoothPin[dev.digitCursor];
        switch (key) {
        case KeyUp:
            if (digit < 9) ++digit;
            break;
        case KeyDown:
            if (digit > 0) --digit;
            break;
        case KeyRight:
            if (dev.digitCursor < 3) ++dev.digitCursor;
            break;
        case KeyLeft:
            if (dev.digitCursor > 0) --dev.digitCursor;
            break;
        default: break;
        }
    }
}

}  // namespace

void drawBluetoothPage() {
    const SettingsBlock& s = dev.settings;
    const int T = dev.headerRect.bottom;
    char pin[16];
    std::snprintf(pin, sizeof pin, " %d%d%d%d", s.bluetoothPin[0], s.bluetoothPin[1], s.bluetoothPin[2],
                  s.bluetoothPin[3]);
    lcdClear();
    drawTabHeader();
    lcdDrawText(116, T - 15, TF_CENTER, "Bluetooth:");

    dev.textBoxWidth = 112;
    dev.listStyle = dev.editing;
    drawListRows(0, T - 15, 3, dev.cursor - 1, kBluetoothRows);
    dev.listStyle = 0;

    if (!dev.editing) {
        dev.textBoxWidth = 120;  // from x 112 to the right edge
        const char* const values[3] = {s.bluetoothOn ? kOnOff[1] : kOnOff[0], " Tavrix+", pin};
        drawListRows(112, T - 15, 3, -1, values);
    } else if (dev.cursor == kActivationRow) {
        dev.textBoxWidth = 0;  // both choices, boxes as wide as their texts
        drawListRows(112, T - 15, 2, s.bluetoothOn, kOnOff);
    } else if (dev.cursor == kPinRow) {
        dev.textBoxWidth = 0;
        lcdDrawText(112, T - 60, TF_SELECTED | TF_FRAME, pin);
        const int x = 121 + 8 * dev.digitCursor;
        lcdHLine(T - 61, x, x + 5, White);
    }
    dev.textBoxWidth = 0;
    drawSoftkeys("", "", "", "Back");
}

uint8_t onBluetoothPageKey(KeyCode key) {
    switch (rowKey(key, {0, true, false})) {
    case RowKey::Leave: leavePageTo(SettingsPage::Bluetooth); return 0;
    case RowKey::EditStarted: dev.digitCursor = 0; break;
    case RowKey::Moved:
        // The Name row cannot be edited, so the cursor steps over it; no wrap-around.
        if (key == KeyDown && dev.cursor == kActivationRow) dev.cursor = kPinRow;
        if (key == KeyUp && dev.cursor == kPinRow) dev.cursor = kActivationRow;
        break;
    case RowKey::EditEnded:
    case RowKey::Edit: stepBluetoothRow(key); break;
    default: break;
    }
    drawBluetoothPage();
    return 0;
}

void drawPasswordPage() {
    // "Password:" and one character per position, "*" while not entered: 13 characters that start
    // at x 64, so the positions are at x 136, 144, 152 and 160.
    char text[16] = "Password:";
    for (int i = 0; i < 4; ++i) {
        const uint8_t d = dev.passwordEntry[i];
        text[9 + i] = d <= 9 ? char('0' + d) : '*';
    }
    text[13] = '\0';
    const int T = dev.headerRect.bottom;
    lcdClear();
    drawTabHeader();
    dev.textBoxWidth = 0;
    lcdDrawText(116, T - 60, TF_CENTER, text);
    const int x = 137 + 8 * dev.digitCursor;
    lcdHLine(T - 61, x, x + 5, Black);
    drawSoftkeys("", "", "", "Back");
}

uint8_t onPasswordPageKey(KeyCode key) {
    if (dev.digitCursor > 3) dev.digitCursor = 3;
    switch (key) {
    case KeyExit:
    case KeyF4: leavePageTo(SettingsPage::Calibration); return 0;
    case KeyEnter: {
        // A position not entered (kDigitNotEntered) never matches, so an unfinished entry is refused.
        bool match = true;
        for (int i = 0; i < 4; ++i) match = match && dev.passwordEntry[i] == calibrationAccessCode[size_t(i)];
        if (!match) break;  // no message; the entry and the underline stay
        dev.cursor = 1;
        dev.editing = 0;
        dev.digitCursor = 0;
        dev.settingsPage = SettingsPage::Calibration;
        drawCalibrationPage();
        return 0;
    }
    default:
        // Up and Down enter the digit under the cursor, Right moves on; Left does nothing, a
        // position once passed is not revisited.
        stepDigit(key, dev.passwordEntry[dev.digitCursor]);
        if (key == KeyRight && dev.digitCursor < 3) ++dev.digitCursor;
        break;
    }
    drawPasswordPage();
    return 0;
}
