// The return spectrum: the return analyzer and the return view of the TDR.
#pragma once
#include <cstdint>

#include "core/device_state.h"
#include "core/keys.h"

// The row texts of the pop-ups, as drawn: the Trace pop-up (rtnMaxHoldOff, rtnFixedOff,
// rtnNoiseOff, rtnMainOff) and the Settings pop-up of the return analyzer and of the TDR's
// return view, whose last row sets the TX level instead of the scale.
inline constexpr const char* kTracePopupRows[4] = {"~Max Hold", "~Fix Max Hold", "~Noise under QAM", "~Main trace"};
inline constexpr const char* kSpectrumSettingsRows[4] = {"~F min, MHz", "~F max, MHz", "~Ref.level, dBmV",
                                                         "~Scale, dB"};
inline constexpr const char* kTdrSpectrumSettingsRows[4] = {"~F min, MHz", "~F max, MHz", "~Ref.level, dBmV",
                                                            "~TX level, dBmV"};

void enterTdrSpectrum();
void drawRtnSpectrum();
uint8_t onRtnSpectrumKey(KeyCode key);
void drawTracePopup();
uint8_t onTracePopupKey(KeyCode key);
void drawSpectrumSettingsPopup();
// The rectangles the Trace and the Settings pop-up fill (their frame included).
LcdRect tracePopupRect();
LcdRect spectrumSettingsPopupRect();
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
