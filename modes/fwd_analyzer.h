// Forward spectrum analyzer: channel levels, channel table and channel spectrum.
#pragma once
#include <cstdint>

#include "core/keys.h"

void drawChannelLevels();
void drawChannelRangePopup();
uint8_t onChannelLevelsKey(KeyCode key);
uint8_t onChannelRangeKey(KeyCode key);
void drawChannelTable();
uint8_t onChannelTableKey(KeyCode key);
void openChannelSpectrum();
void drawFwdSpectrum();
uint8_t onFwdSpectrumKey(KeyCode key);
