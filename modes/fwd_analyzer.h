// Forward spectrum analyzer: channel levels, channel table and channel spectrum.
#pragma once
#include <cstdint>

#include "core/keys.h"

// The rows of the channel range pop-up, as drawn: the first and the last channel of the range.
inline constexpr const char* kChannelRangeRows[2] = {"~Ch. min", "~Ch. max"};

void drawChannelLevels();
void drawChannelRangePopup();
uint8_t onChannelLevelsKey(KeyCode key);
uint8_t onChannelRangeKey(KeyCode key);
void drawChannelTable();
uint8_t onChannelTableKey(KeyCode key);
void openChannelSpectrum();
void drawFwdSpectrum();
uint8_t onFwdSpectrumKey(KeyCode key);
// Frequency of trace column p of the channel spectrum, MHz: column traceLength / 2 is the tuned
// channel's centre, column 0 five MHz below it.
double fwdSpectrumColumnMHz(int p);

// The texts of the channel levels' marker read-outs, as drawn: each marker's "Ch" and channel
// name and its level ("%.0fdBmV"), and their differences ("%dMHz", "%.0fdB"). An empty plan has
// no channel to read: all texts are then empty.
struct FwdListReadout {
    char name1[24], level1[24];
    char name2[24], level2[24];
    char deltaMHz[24], deltaLevel[24];
};
void formatFwdListReadout(FwdListReadout& out);

// Channels of the loaded plan that the tables hold: 0 for an empty plan, never above 150.
int fwdPlanChannels();
// Channel c moved into the loaded plan (0 when the plan is empty), safe to index the tables.
int fwdPlanChannel(int c);
// Rows of the channel table: the channels of the range, at most eight; none for an empty plan.
int channelTableRows();
