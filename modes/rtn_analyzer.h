// The return spectrum: the return analyzer and the return view of the TDR.
#pragma once
#include <cstdint>

#include "core/keys.h"

void enterTdrSpectrum();
void drawRtnSpectrum();
uint8_t onRtnSpectrumKey(KeyCode key);
void drawTracePopup();
uint8_t onTracePopupKey(KeyCode key);
void drawSpectrumSettingsPopup();
uint8_t onSpectrumSettingsKey(KeyCode key);

// True while the return view of the TDR shows; otherwise the return analyzer does.
bool inTdrReturnView();
// F min and F max indices of the view showing (each a step of 5 MHz, F min index 0 meaning 2 MHz).
uint8_t& rtnFminIndexOfView();
uint8_t& rtnFmaxIndexOfView();
// MHz of the first and of the last trace column of the view showing.
int rtnFirstMHz();
int rtnLastMHz();
// Reference level and dB span of the chart from the settings.
void applyRtnChartSettings();
// The max-hold trace starts over from the live sweep on screen.
void restartRtnMaxHold();
