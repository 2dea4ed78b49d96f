// Stand-in for the forward analyzer while it is being built: the chooser stays.
#include "core/device_state.h"
#include "modes/entries.h"
#include "modes/fwd_analyzer.h"
#include "ui/screens.h"

// The screen draws and key handlers below all end here: saView is cleared before the chooser is
// drawn, so any key they receive, Exit included, leads back to the chooser.
void enterFwdAnalyzer() {
    dev.saView = 0;
    drawSaChooser();
}
void drawChannelLevels() { enterFwdAnalyzer(); }
void drawChannelRangePopup() {}
uint8_t onChannelLevelsKey(KeyCode) {
    drawChannelLevels();
    return 0;
}
uint8_t onChannelRangeKey(KeyCode) {
    drawChannelLevels();
    return 0;
}
void drawChannelTable() { enterFwdAnalyzer(); }
uint8_t onChannelTableKey(KeyCode) {
    drawChannelTable();
    return 0;
}
// Touches neither saView nor the display; the chooser comes back only through drawFwdSpectrum or a
// key handler.
void openChannelSpectrum() {}
void drawFwdSpectrum() { enterFwdAnalyzer(); }
uint8_t onFwdSpectrumKey(KeyCode) {
    drawFwdSpectrum();
    return 0;
}
