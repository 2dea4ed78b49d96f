// CPD radar: the Active / Passive chooser with its attention question, the chart both radars
// share, the active radar and the passive radar, each with its pop-ups. The chooser's start,
// startCpdChooser, is in modes/entries.h.
#pragma once
#include <cstdint>

#include "core/device_state.h"
#include "core/keys.h"

// The texts the screens draw and the screen state reports, as drawn: the chooser's answers
// (Choice::Left, Right), the attention question's (CpdWarningChoice::No, Yes), the active radar's
// TX levels (activeCpdTxLevel 0..2), the passive radar's Settings rows and the noise suppressions
// (NoiseSuppression::High, Std).
inline constexpr const char* kCpdAnswers[2] = {" Active ", " Passive "};
inline constexpr const char* kCpdAttentionAnswers[2] = {" NO ", " YES "};
inline constexpr const char* kActiveCpdTxLevels[3] = {" 40 dBmV", " 35 dBmV", " 30 dBmV"};
inline constexpr const char* kPassiveCpdSettingsRows[4] = {"~Delay scale, \x01s", "~BPF min, MHz", "~BPF max, MHz",
                                                           "~Noise suppression"};
inline constexpr const char* kNoiseSuppressionTexts[2] = {"~High", " Std"};

uint8_t onCpdChooserKey(KeyCode key);
void drawCpdChooser();
uint8_t onCpdAttentionKey(KeyCode key);
void drawCpdWarning();

// The radar chart: plot area 26..206 by 33..137, a delay axis of six labels, 10 dB per grid row.
void drawCpdAxis();
// The zoom window's chart: +-2 us around cpdZoomCentre.
void drawCpdZoomAxis();

void startActiveCpd();
void drawActiveCpd();
uint8_t onActiveCpdKey(KeyCode key);
uint8_t onActiveCpdMarkerKey(KeyCode key);
uint8_t onActiveCpdTxLevelKey(KeyCode key);

void startPassiveCpd();
void drawPassiveCpd();
void drawPassiveCpdSettings();
// The rectangle the Settings pop-up fills (its frame included).
inline constexpr LcdRect kPassiveCpdSettingsRect = {34, 48, 208, 108};
uint8_t onPassiveCpdKey(KeyCode key);
uint8_t onPassiveCpdMarkerKey(KeyCode key);
uint8_t onPassiveCpdSettingsKey(KeyCode key);

// Shared by both radars.
// The start of a radar: its chart's plot area, one sample per column, the marker on the Max
// setting in the middle, an empty trace.
void startCpdChart();
// First step of a radar's main key handler: on refresh a Max marker goes to the trace's peak; a
// Normal marker moves with Left and Right. True when the key was such a move (nothing else to do).
bool updateCpdMarker(KeyCode key);
// The marker's triangle and its read-outs: the delay in us (calibration included) and the cable
// distance it stands for. Nothing while the marker is off.
void drawCpdMarker(double delayUs);
// The read-out texts of a marker delay, as drawn: "%.3f" us and formatDistance of it.
struct CpdReadout {
    char delay[32];
    char distance[24];
};
void formatCpdReadout(double delayUs, CpdReadout& out);
// The marker delays the radars read out, us, their calibrations included.
double activeCpdMarkerDelayUs();
double passiveCpdMarkerDelayUs();
// Up and Down on the Marker pop-up: the previous or next marker mode, no wrap.
void stepCpdMarkerMode(KeyCode key);
