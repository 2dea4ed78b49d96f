// Stand-in for the return spectrum while it is being built: the chooser stays.
#include "core/device_state.h"
#include "modes/entries.h"
#include "modes/rtn_analyzer.h"
#include "ui/screens.h"

void enterRtnAnalyzer() {
    dev.saView = 0;
    drawSaChooser();
}
void enterTdrSpectrum() {}
void drawRtnSpectrum() { enterRtnAnalyzer(); }
uint8_t onRtnSpectrumKey(KeyCode) {
    drawRtnSpectrum();
    return 0;
}
void drawTracePopup() {}
uint8_t onTracePopupKey(KeyCode) {
    drawRtnSpectrum();
    return 0;
}
void drawSpectrumSettingsPopup() {}
uint8_t onSpectrumSettingsKey(KeyCode) {
    drawRtnSpectrum();
    return 0;
}
