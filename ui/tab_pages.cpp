#include <cstdio>

#include "core/device_state.h"
#include "lcd/framebuffer.h"
#include "lcd/furniture.h"
#include "lcd/steppers.h"
#include "lcd/text.h"
#include "modes/entries.h"
#include "ui/pages.h"
#include "ui/screens.h"

namespace {

const char* const kModeRows[4] = {" CPD radar", " NTC TDR", " Spectrum analyzer", " Leakage detector"};
const char* const kSettingsRows[3] = {" General", " Bluetooth", " Calibration"};

void drawTabSoftkeys() { drawSoftkeys("Modes", "Settings", "****", "Info"); }

}  // namespace

void leaveModeTo(uint8_t row) {
    dev.tabKeysActive = 1;
    dev.tabBarShown = 1;
    dev.mode = 0;
    dev.cursor = row;
    drawModesList();
}

void leavePageTo(unsigned char row) {
    dev.tabKeysActive = 1;
    dev.tabBarShown = 1;
    dev.cursor = row;
    dev.settingsPage = 0;
    drawSettingsList();
}

void drawModesList() {
    lcdClear();
    drawTabHeader();
    const int T = dev.headerRect.bottom;
    lcdDrawText(92, T - 30, TF_CENTER, "Modes:");
    dev.textBoxWidth = 152;
    drawListRows(16, T - 45, 4, dev.cursor - 1, kModeRows);
    dev.textBoxWidth = 0;
    drawTabSoftkeys();
}

uint8_t onModesListKey(KeyCode key) {
    switch (key) {
    case KeyUp:
    case KeyDown: stepWrap(key, dev.cursor, 4); break;
    case KeyEnter: {
        if (dev.cursor < 1 || dev.cursor > 4) break;
        dev.mode = dev.cursor;
        dev.tabKeysActive = 0;
        dev.tabBarShown = 0;
        dev.measurementHold = 0;
        dev.cpdWarningOpen = 0;
        dev.cpdSweepCount = 0;
        switch (dev.mode) {
        case 1:
            dev.cursor = 2;
            dev.cpdView = 0;
            dev.refLevelDbmv = 0;
            dev.chartSpanDb = 80;
            drawCpdChooser();
            return 0;
        case 2:
            dev.cursor = 2;
            dev.tdrView = 0;
            drawDeviceChooser();
            return 0;
        case 3:
            dev.cursor = 2;
            dev.saView = 0;
            drawSaChooser();
            return 0;
        default:
            dev.cursor = 0;
            dev.leakageView = 0;
            drawLeakageSetup();
            return 0;
        }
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
    drawListRows(16, T - 15, 3, dev.cursor - 1, kSettingsRows);
    dev.textBoxWidth = 0;
    drawTabSoftkeys();
}

uint8_t onSettingsListKey(KeyCode key) {
    switch (key) {
    case KeyUp:
    case KeyDown: stepWrap(key, dev.cursor, 3); break;
    case KeyEnter:
        if (dev.cursor < 1 || dev.cursor > 3) break;
        dev.settingsPage = dev.cursor;
        dev.cursor = 1;
        dev.tabKeysActive = 0;
        dev.tabBarShown = 0;
        if (dev.settingsPage == 1) {
            drawGeneralPage();
        } else if (dev.settingsPage == 2) {
            drawBluetoothPage();
        } else {
            // The Calibration row asks for the access code first.
            dev.settingsPage = 4;
            dev.digitCursor = 0;
            for (auto& d : dev.passwordEntry) d = 10;
            drawPasswordPage();
        }
        return 0;
    default: break;
    }
    drawSettingsList();
    return 0;
}

void drawInfoPage() {
    lcdClear();
    drawTabHeader();
    drawTabSoftkeys();
    const int T = dev.headerRect.bottom;
    const uint8_t* pin = dev.settings.bluetoothPin;
    char pinLine[32];
    std::snprintf(pinLine, sizeof pinLine, "PIN: %d%d%d%d", pin[0], pin[1], pin[2], pin[3]);
    const char* const lines[6] = {
        "Model    :ZNT-S",         "Firmware :02.03.03",     "Device ID:Drusk Tavrix+",
        "Techn ID :Drusk Tavrix+", "Bluetooth name:Tavrix+", pinLine,
    };
    for (int i = 0; i < 6; ++i) lcdDrawText(0, T - 15 * (i + 1), 0, lines[i]);
}
