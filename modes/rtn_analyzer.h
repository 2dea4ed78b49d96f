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
