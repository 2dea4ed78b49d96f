#include <cstdio>
#include <iterator>

#include "core/device_state.h"
#include "core/screen_table.h"
#include "lcd/framebuffer.h"
#include "lcd/furniture.h"
#include "lcd/steppers.h"
#include "lcd/text.h"
#include "ui/pages.h"
#include "ui/screens.h"

namespace {

// The rows in the order of their mode and page numbers: row r opens mode r, or settings page r.
static_assert(Mode::CpdRadar == 1 && std::size(kModeListRows) == Mode::Count - 1, "one Modes list row per mode");
static_assert(SettingsPage::General == 1 && SettingsPage::Calibration == 3, "Settings list rows");
constexpr uint8_t kModeRowCount = std::size(kModeListRows), kSettingsRowCount = std::size(kSettingsListRows);

void drawTabSoftkeys() { drawSoftkeys("Modes", "Settings", "****", "Info"); }

}  // namespace

void leavePageTo(uint8_t row) {
    dev.tabKeysActive = 1;
    dev.tabBarShown = 1;
    dev.cursor = row;
    dev.settingsPage = SettingsPage::List;
    drawSettingsList();
}

void drawModesList() {
    lcdClear();
    drawTabHeader();
    const int T = dev.headerRect.bottom;
    lcdDrawText(92, T - 30, TF_CENTER, "Modes:");
    dev.textBoxWidth = 152;
    drawListRows(16, T - 45, kModeRowCount, dev.cursor - 1, kModeListRows);
    dev.textBoxWidth = 0;
    drawTabSoftkeys();
}

uint8_t onModesListKey(KeyCode key) {
    switch (key) {
    case KeyUp:
    case KeyDown: stepWrap(key, dev.cursor, kModeRowCount); break;
    case KeyEnter: {
        if (dev.cursor < 1 || dev.cursor > kModeRowCount) break;
        dev.mode = dev.cursor;
        dev.tabKeysActive = 0;
        dev.tabBarShown = 0;
        dev.measurementHold = 0;
        dev.cpdWarningOpen = 0;
        dev.cpdSweepCount = 0;
        startScreen(firstScreenOfMode(dev.mode));
        return 0;
    }
    default: break;
    }
    drawModesList();
    return 0;
}

void drawSettingsList() {
    lcdClear();
    drawTabHeader();
    const int T = dev.headerRect.bottom;
    lcdDrawText(44, T - 15, 0, "Settings:");
    dev.textBoxWidth = 152;
    drawListRows(16, T - 15, kSettingsRowCount, dev.cursor - 1, kSettingsListRows);
    dev.textBoxWidth = 0;
    drawTabSoftkeys();
}

uint8_t onSettingsListKey(KeyCode key) {
    switch (key) {
    case KeyUp:
    case KeyDown: stepWrap(key, dev.cursor, kSettingsRowCount); break;
    case KeyEnter:
        if (dev.cursor < 1 || dev.cursor > kSettingsRowCount) break;
        dev.settingsPage = dev.cursor;
        // Pages open on their first row; the list row has to be copied to dev.settingsPage before
        // this.
        dev.cursor = 1;
        dev.tabKeysActive = 0;
        dev.tabBarShown = 0;
        if (dev.settingsPage == SettingsPage::General) {
            drawGeneralPage();
        } else if (dev.settingsPage == SettingsPage::Bluetooth) {
            drawBluetoothPage();
        } else {
            // The Calibration row asks for the access code first.
            dev.settingsPage = SettingsPage::Password;
            dev.digitCursor = 0;
            // Every digit is marked as not entered, so a code typed on an earlier visit is not
            // still there.
            for (auto& d : dev.passwordEntry) d = kDigitNotEntered;
            drawPasswordPage();
        }
        return 0;
    default: break;
    }
    drawSettingsList();
    return 0;
}

uint8_t onInfoPageKey(KeyCode) {
    drawInfoPage();
    return 0;
}

void drawInfoPage() {
    lcdClear();
    drawTabHeader();
    drawTabSoftkeys();
    const int T = dev.headerRect.bottom;
    const uint8_t* pin = dev.settings.bluetoothPin;
    char pinLine[32];
    // Each byte prints as one to three digits, so the longest line is 5 + 4 * 3 = 17 characters
    // and fits the buffer.
    std::snprintf(pinLine, sizeof pinLine, "PIN: %d%d%d%d", pin[0], pin[1], pin[2], pin[3]);
    const char* const lines[6] = {
        "Model    :ZNT-S",         "Firmware :02.03.03",     "Device ID:Drusk Tavrix+",
        "Techn ID :Drusk Tavrix+", "Bluetooth name:Tavrix+", pinLine,
    };
    // With the header bottom at 155, the lines run from y 140 down to 65.
    for (int i = 0; i < 6; ++i) lcdDrawText(0, T - 15 * (i + 1), 0, lines[i]);
}
