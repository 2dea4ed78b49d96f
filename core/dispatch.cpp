#include "core/dispatch.h"

#include "core/device_state.h"
#include "lcd/framebuffer.h"
#include "lcd/furniture.h"
#include "lcd/text.h"
#include "modes/fwd_analyzer.h"
#include "modes/markers.h"
#include "modes/rtn_analyzer.h"
#include "storage/settings.h"
#include "ui/pages.h"
#include "ui/screens.h"

// Screens not built yet route to nullptr: every key for them draws nothing and returns 0.
namespace {

uint8_t infoPageKey(KeyCode) {
    drawInfoPage();
    return 0;
}

ScreenHandler settingsScreen() {
    switch (dev.settingsPage) {
    case 0: return onSettingsListKey;
    case 1: return onGeneralPageKey;
    case 2: return onBluetoothPageKey;
    case 3: return onCalibrationPageKey;
    case 4: return onPasswordPageKey;
    default: return nullptr;
    }
}

ScreenHandler cpdScreen() {
    switch (dev.cpdView) {
    case 0: return nullptr;  // CPD chooser
    case 1:
        switch (dev.activeCpdPage) {
        case 0: return nullptr;  // active CPD radar
        case 1: return nullptr;  // active CPD marker pop-up
        case 2: return nullptr;  // active CPD TX level pop-up
        default: return nullptr;
        }
    case 2:
        switch (dev.passiveCpdPage) {
        case 0: return nullptr;  // passive CPD radar
        case 1: return nullptr;  // passive CPD marker pop-up
        case 2: return nullptr;  // passive CPD settings pop-up
        default: return nullptr;
        }
    default: return nullptr;
    }
}

ScreenHandler tdrScreen() {
    switch (dev.tdrView) {
    case 0: return onDeviceChooserKey;
    case 1:
        switch (dev.tdrPage) {
        case 0: return nullptr;  // TDR trace
        case 1: return nullptr;  // TDR marker pop-up
        default: return nullptr;
        }
    case 2:
        switch (dev.rtnPage) {  // the trace pop-up is never opened in this view
        case 0: return onRtnSpectrumKey;
        case 1: return onMarkerPopupKey;
        case 3: return onSpectrumSettingsKey;
        default: return nullptr;
        }
    default: return nullptr;
    }
}

ScreenHandler analyzerScreen() {
    switch (dev.saView) {
    case 0: return onSaChooserKey;
    case 1:
        switch (dev.fwdView) {
        case 0:
            switch (dev.fwdListPage) {
            case 0: return onChannelLevelsKey;
            case 1: return onChannelRangeKey;
            default: return nullptr;
            }
        case 1: return onChannelTableKey;
        case 2:
            switch (dev.fwdSpectrumPage) {
            case 0: return onFwdSpectrumKey;
            case 1: return onMarkerPopupKey;
            default: return nullptr;
            }
        default: return nullptr;
        }
    case 2:
        switch (dev.rtnPage) {
        case 0: return onRtnSpectrumKey;
        case 1: return onMarkerPopupKey;
        case 2: return onTracePopupKey;
        case 3: return onSpectrumSettingsKey;
        default: return nullptr;
        }
    default: return nullptr;
    }
}

ScreenHandler modesScreen() {
    switch (dev.mode) {
    case 0: return onModesListKey;
    case 1: return cpdScreen();
    case 2: return tdrScreen();
    case 3: return analyzerScreen();
    case 4:
        switch (dev.leakageView) {
        case 0: return nullptr;  // leakage set-up page
        case 1: return nullptr;  // leakage measurement
        default: return nullptr;
        }
    default: return nullptr;
    }
}

}  // namespace

ScreenHandler currentScreen() {
    switch (dev.topTab) {
    case 0: return modesScreen();
    case 1: return settingsScreen();
    case 2: return onBrightnessVolumeKey;
    case 3: return infoPageKey;
    default: return nullptr;
    }
}

uint8_t dispatchKey(KeyCode key) {
    if (key == KeyShutdownRequest) {
        dev.shutdownOpen = 1;
        dev.shutdownChoice = 0;
        drawShutdownDialog();
        return 0;
    }
    if (dev.shutdownOpen == 1) {
        uint8_t r = shutdownDialogKey(key);
        if (r != KeyShow) return r;
        key = KeyShow;
    }
    key = filterTabKey(key);
    ScreenHandler h = currentScreen();
    return h ? h(key) : 0;
}

KeyCode filterTabKey(KeyCode key) {
    if (dev.tabKeysActive == 0) return key;
    if (key >= KeyF1 && key <= KeyF4) {
        if (key == KeyF4) saveSettings();
        dev.topTab = uint8_t(key - KeyF1);
        dev.cursor = 1;
        return KeyShow;
    }
    return key;
}

uint8_t shutdownDialogKey(KeyCode key) {
    switch (key) {
    case KeyExit: dev.shutdownOpen = 0; return KeyShow;
    case KeyEnter:
        dev.shutdownOpen = 0;
        if (dev.shutdownChoice == 0) return KeyShow;
        saveSettings();
        lcdBlackout();
        return ResultShutdown;
    case KeyLeft: dev.shutdownChoice = 0; break;
    case KeyRight: dev.shutdownChoice = 1; break;
    default: break;
    }
    drawShutdownDialog();
    return 0;
}

void drawShutdownDialog() {
    lcdClear();
    drawTabHeader();
    dev.textBoxWidth = 0;
    const int T = dev.headerRect.bottom;
    lcdDrawText(116, T - 45, TF_CENTER, "Shut down:");
    lcdDrawText(68, T - 90, TF_FRAME | TF_CENTER | (dev.shutdownChoice == 0 ? TF_SELECTED : 0), " NO ");
    lcdDrawText(164, T - 90, TF_FRAME | TF_CENTER | (dev.shutdownChoice == 1 ? TF_SELECTED : 0), " YES ");
    drawSoftkeys("Modes", "Settings", "****", "Info");
}
