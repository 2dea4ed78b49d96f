/*
 * Passes each key or tick through up to three stages, where a stage either consumes it or hands on
 * a key, KeyShow when the screen has to be drawn afresh. The open shut-down dialog comes first, so
 * the tab keys and the screen beneath get nothing until it closes. The stages share their state
 * through dev.
 */
#include "core/dispatch.h"

#include "core/device_state.h"
#include "core/screen_table.h"
#include "lcd/framebuffer.h"
#include "lcd/furniture.h"
#include "lcd/text.h"
#include "storage/settings.h"

uint8_t dispatchKey(KeyCode key) {
    if (key == KeyShutdownRequest) {
        dev.shutdownOpen = 1;
        dev.shutdownChoice = ShutdownChoice::No;
        drawShutdownDialog();
        return 0;
    }
    if (dev.shutdownOpen == 1) {
        uint8_t r = shutdownDialogKey(key);
        // While the dialog stays open its 0 ends the dispatch, so a KeyRefresh redraws the dialog
        // and not the screen beneath.
        if (r != KeyShow) return r;
        key = KeyShow;
    }
    // Must run before the row lookup, because a tab switch changes topTab, which decides the row.
    key = filterTabKey(key);
    // Screens not built yet have no handler: every key for them draws nothing and returns 0.
    const ScreenHandler h = currentScreenRow().onKey;
    return h ? h(key) : 0;
}

KeyCode filterTabKey(KeyCode key) {
    if (dev.tabKeysActive == 0) return key;
    if (key >= KeyF1 && key <= KeyF4) {
        if (key == KeyF4) saveSettings();
        static_assert(KeyF4 - KeyF1 == Tab::Info - Tab::Modes, "F1..F4 select the tabs in order");
        // KeyF3 is 9, so 0 + (9 - 7) gives 2, the brightness and volume tab.
        dev.topTab = uint8_t(Tab::Modes + (key - KeyF1));
        dev.cursor = 1;
        // After a power cycle closed the Calibration page, its row is the one the list shows
        // (the list is all the Settings tab can show until this switch).
        if (dev.topTab == Tab::Settings && dev.settingsListRow != 0) {
            dev.cursor = dev.settingsListRow;
            // Used once: later switches start at row 1 again.
            dev.settingsListRow = 0;
        }
        return KeyShow;
    }
    return key;
}

uint8_t shutdownDialogKey(KeyCode key) {
    switch (key) {
    case KeyExit: dev.shutdownOpen = 0; return KeyShow;
    case KeyEnter:
        dev.shutdownOpen = 0;
        if (dev.shutdownChoice == ShutdownChoice::No) return KeyShow;
        saveSettings();
        lcdBlackout();
        // Returns before the redraw below, so the frame stays black for the caller.
        return ResultShutdown;
    case KeyLeft: dev.shutdownChoice = ShutdownChoice::No; break;
    case KeyRight: dev.shutdownChoice = ShutdownChoice::Yes; break;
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
    lcdDrawText(116, T - 45, TF_CENTER, kShutdownQuestion);
    lcdDrawText(68, T - 90, TF_FRAME | TF_CENTER | (dev.shutdownChoice == ShutdownChoice::No ? TF_SELECTED : 0),
                kShutdownAnswers[ShutdownChoice::No]);
    lcdDrawText(164, T - 90, TF_FRAME | TF_CENTER | (dev.shutdownChoice == ShutdownChoice::Yes ? TF_SELECTED : 0),
                kShutdownAnswers[ShutdownChoice::Yes]);
    drawSoftkeys("Modes", "Settings", "****", "Info");
}
