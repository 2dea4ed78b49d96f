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

// Which of the two views shows, and its frequency pair: inTdrReturnView and rtnFminIndexOfView /
// rtnFmaxIndexOfView beside DeviceState.
// MHz of the first and of the last trace column of the view showing.
int rtnFirstMHz();
int rtnLastMHz();
// The trace the markers read: the max-hold one while it is on, else the live one.
const float* rtnMarkerSource();
// Reference level and dB span of the chart from the settings.
void applyRtnChartSettings();
// The max-hold trace starts over from the live sweep on screen.
void restartRtnMaxHold();
