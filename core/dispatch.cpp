/*
 * Turns each key or internal event into a call of the one handler that fits the navigation state
 * in dev. No current screen is stored: currentScreen works it out afresh for each key, reading
 * tab, then mode or settings page, then view, then page. The order in dispatchKey matters, because
 * the dialog and the tab keys may replace the key or change the state that this lookup reads.
 */
#include "core/dispatch.h"

#include "core/device_state.h"
#include "lcd/framebuffer.h"
#include "lcd/furniture.h"
#include "lcd/text.h"
#include "modes/cpd_radar.h"
#include "modes/fwd_analyzer.h"
#include "modes/leakage.h"
#include "modes/markers.h"
#include "modes/rtn_analyzer.h"
#include "modes/tdr.h"
#include "storage/settings.h"
#include "ui/pages.h"
#include "ui/screens.h"

// Screens not built yet route to nullptr: every key for them draws nothing and returns 0.
namespace {

// Whatever the key is, the page is only redrawn.
uint8_t infoPageKey(KeyCode) {
    drawInfoPage();
    return 0;
}

ScreenHandler settingsScreen() {
    switch (dev.settingsPage) {
    case SettingsPage::List: return onSettingsListKey;
    case SettingsPage::General: return onGeneralPageKey;
    case SettingsPage::Bluetooth: return onBluetoothPageKey;
    case SettingsPage::Calibration: return onCalibrationPageKey;
    case SettingsPage::Password: return onPasswordPageKey;
    default: return nullptr;
    }
}

// Each view has its own page byte, so a page left set in the view that is not open has no effect
// on the routing.
ScreenHandler cpdScreen() {
    switch (dev.cpdView) {
    case CpdView::Chooser: return onCpdChooserKey;  // also the attention question
    case CpdView::Active:
        switch (dev.activeCpdPage) {
        case ActiveCpdPage::None: return onActiveCpdKey;
        case ActiveCpdPage::Marker: return onActiveCpdMarkerKey;
        case ActiveCpdPage::TxLevel: return onActiveCpdTxLevelKey;
        default: return nullptr;
        }
    case CpdView::Passive:
        switch (dev.passiveCpdPage) {
        case PassiveCpdPage::None: return onPassiveCpdKey;
        case PassiveCpdPage::Marker: return onPassiveCpdMarkerKey;
        case PassiveCpdPage::Settings: return onPassiveCpdSettingsKey;
        default: return nullptr;
        }
    default: return nullptr;
    }
}

ScreenHandler tdrScreen() {
    switch (dev.tdrView) {
    case TdrView::DeviceChooser: return onDeviceChooserKey;
    case TdrView::Trace:
        switch (dev.tdrPage) {
        case TdrPage::None: return onTdrKey;
        case TdrPage::Marker: return onTdrMarkerKey;
        default: return nullptr;
        }
    // This view shares rtnPage and its handlers with the return analyzer; inTdrReturnView tells
    // the two apart by dev.mode.
    case TdrView::Spectrum:
        switch (dev.rtnPage) {  // the trace pop-up is never opened in this view
        case RtnPage::None: return onRtnSpectrumKey;
        case RtnPage::Marker: return onMarkerPopupKey;
        case RtnPage::Settings: return onSpectrumSettingsKey;
        default: return nullptr;
        }
    default: return nullptr;
    }
}

ScreenHandler analyzerScreen() {
    switch (dev.saView) {
    case SaView::Chooser: return onSaChooserKey;
    case SaView::Forward:
        switch (dev.fwdView) {
        case FwdView::Levels:
            switch (dev.fwdListPage) {
            case FwdListPage::None: return onChannelLevelsKey;
            case FwdListPage::Range: return onChannelRangeKey;
            default: return nullptr;
            }
        case FwdView::Table: return onChannelTableKey;
        case FwdView::Spectrum:
            switch (dev.fwdSpectrumPage) {
            case FwdSpectrumPage::None: return onFwdSpectrumKey;
            case FwdSpectrumPage::Marker: return onMarkerPopupKey;
            default: return nullptr;
            }
        default: return nullptr;
        }
    case SaView::Return:
        switch (dev.rtnPage) {
        case RtnPage::None: return onRtnSpectrumKey;
        case RtnPage::Marker: return onMarkerPopupKey;
        case RtnPage::Trace: return onTracePopupKey;
        case RtnPage::Settings: return onSpectrumSettingsKey;
        default: return nullptr;
        }
    default: return nullptr;
    }
}

ScreenHandler modesScreen() {
    switch (dev.mode) {
    case Mode::None: return onModesListKey;
    case Mode::CpdRadar: return cpdScreen();
    case Mode::Tdr: return tdrScreen();
    case Mode::SpectrumAnalyzer: return analyzerScreen();
    case Mode::Leakage:
        switch (dev.leakageView) {
        case LeakageView::Setup: return onLeakageSetupKey;
        case LeakageView::Measurement: return onLeakageKey;
        default: return nullptr;
        }
    default: return nullptr;
    }
}

}  // namespace

// dev.mode matters only on the Modes tab and dev.settingsPage only on the Settings tab.
// filterTabKey changes neither when it switches tabs.
ScreenHandler currentScreen() {
    switch (dev.topTab) {
    case Tab::Modes: return modesScreen();
    case Tab::Settings: return settingsScreen();
    case Tab::BrightnessVolume: return onBrightnessVolumeKey;
    case Tab::Info: return infoPageKey;
    default: return nullptr;
    }
}

uint8_t dispatchKey(KeyCode key) {
    // Tested before shutdownOpen, so a request while the dialog is already open puts the choice
    // back on NO.
    if (key == KeyShutdownRequest) {
        dev.shutdownOpen = 1;
        dev.shutdownChoice = ShutdownChoice::No;
        drawShutdownDialog();
        return 0;
    }
    // An open dialog takes every other key. F1..F4 cannot switch tabs under it, and a KeyRefresh
    // redraws the dialog instead of the measurement.
    if (dev.shutdownOpen == 1) {
        uint8_t r = shutdownDialogKey(key);
        // KeyShow means the dialog has closed without a shut-down, so the key goes on as KeyShow
        // and the screen underneath is drawn again. Any other result ends here.
        if (r != KeyShow) return r;
        key = KeyShow;
    }
    // Must run before currentScreen, since it may change dev.topTab and with it the handler.
    key = filterTabKey(key);
    ScreenHandler h = currentScreen();
    return h ? h(key) : 0;
}

KeyCode filterTabKey(KeyCode key) {
    // Away from tab level F1..F4 pass through unchanged, for the current screen to use.
    if (dev.tabKeysActive == 0) return key;
    if (key >= KeyF1 && key <= KeyF4) {
        if (key == KeyF4) saveSettings();
        static_assert(KeyF4 - KeyF1 == Tab::Info - Tab::Modes, "F1..F4 select the tabs in order");
        // For example KeyF2 gives 0 + (8 - 7) = 1, the Settings tab.
        dev.topTab = uint8_t(Tab::Modes + (key - KeyF1));
        // The list-like screens share one cursor, so the new tab must not inherit the old tab's
        // row.
        dev.cursor = 1;
        // After a power cycle closed the Calibration page, its row is the one the list shows
        // (the list is all the Settings tab can show until this switch).
        if (dev.topTab == Tab::Settings && dev.settingsListRow != 0) {
            dev.cursor = dev.settingsListRow;
            // Used once: the next switch to Settings starts on row 1 again.
            dev.settingsListRow = 0;
        }
        // The new tab's handler gets KeyShow, so it does not take the F key as one of its own.
        return KeyShow;
    }
    return key;
}

uint8_t shutdownDialogKey(KeyCode key) {
    switch (key) {
    case KeyExit: dev.shutdownOpen = 0; return KeyShow;
    case KeyEnter:
        // Cleared for both answers, so the dialog does not stay open after a confirmed shut-down
        // either.
        dev.shutdownOpen = 0;
        if (dev.shutdownChoice == ShutdownChoice::No) return KeyShow;
        saveSettings();
        lcdBlackout();
        return ResultShutdown;
    case KeyLeft: dev.shutdownChoice = ShutdownChoice::No; break;
    case KeyRight: dev.shutdownChoice = ShutdownChoice::Yes; break;
    default: break;
    }
    // Left, Right and keys without a meaning here end in a redraw. The 0 keeps dispatchKey from
    // passing the key to the screen underneath.
    drawShutdownDialog();
    return 0;
}

void drawShutdownDialog() {
    lcdClear();
    drawTabHeader();
    // An earlier screen may have left a fixed width; 0 makes each box as wide as its text.
    dev.textBoxWidth = 0;
    // y counts upward, so subtracting moves down: with the header's bottom at 155 the question is
    // at y 110 and the answers are at 65.
    const int T = dev.headerRect.bottom;
    lcdDrawText(116, T - 45, TF_CENTER, "Shut down:");
    lcdDrawText(68, T - 90, TF_FRAME | TF_CENTER | (dev.shutdownChoice == ShutdownChoice::No ? TF_SELECTED : 0),
                " NO ");
    lcdDrawText(164, T - 90, TF_FRAME | TF_CENTER | (dev.shutdownChoice == ShutdownChoice::Yes ? TF_SELECTED : 0),
                " YES ");
    drawSoftkeys("Modes", "Settings", "****", "Info");
}
