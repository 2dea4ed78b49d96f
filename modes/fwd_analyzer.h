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

// Channels of the loaded plan that the tables hold: 0 for an empty plan, never above 150.
int fwdPlanChannels();
// Channel c moved into the loaded plan (0 when the plan is empty), safe to index the tables.
int fwdPlanChannel(int c);
// Rows of the channel table: the channels of the range, at most eight; none for an empty plan.
int channelTableRows();
