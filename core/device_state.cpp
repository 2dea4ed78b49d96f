/*
 * Holds the one instrument record and returns its navigation to the Modes list.
 */
#include "core/device_state.h"

DeviceState dev{};

// settingsPage and the views and pages inside the modes keep their values.
void resetNavigation() {
    dev.topTab = Tab::Modes;
    dev.tabKeysActive = 1;
    dev.tabBarShown = 1;
    dev.cursor = 1;
    dev.editing = 0;
    dev.mode = Mode::None;
    dev.shutdownOpen = 0;
    dev.headerRect = {0, 155, 231, 173};
    dev.softkeyBarRect = {0, 0, 231, 18};
    dev.textColour = 0;
    dev.textBoxWidth = 0;
    dev.listStyle = 0;
    for (auto& m : dev.softkeyMarks) m = 0;
    dev.selectedSoftkey = kNoSoftkey;
}
