// Tab pages and mode choosers: each screen a renderer and a key handler.
#pragma once
#include <cstdint>

#include "core/keys.h"

// The texts the screens draw and the screen state reports, as drawn: the rows of the Modes list
// (in Mode order from Mode::CpdRadar; each row without its leading blank is the mode's name) and
// of the Settings list (SettingsPage::General .. Calibration), and the answers of the two choosers
// (Choice::Left, Right).
inline constexpr const char* kModeListRows[4] = {" CPD radar", " NTC TDR", " Spectrum analyzer", " Leakage detector"};
inline constexpr const char* kSettingsListRows[3] = {" General", " Bluetooth", " Calibration"};
inline constexpr const char* kSaChooserAnswers[2] = {" FWD ", " RTN "};
inline constexpr const char* kTdrDeviceAnswers[2] = {"  Probe  ", " Amplifier "};

void drawModesList();
uint8_t onModesListKey(KeyCode key);
void drawSettingsList();
uint8_t onSettingsListKey(KeyCode key);
void drawInfoPage();
uint8_t onInfoPageKey(KeyCode key);

// The choosers of the spectrum analyzer and of the TDR, and how the Modes list opens them.
void startSaChooser();
void drawSaChooser();
uint8_t onSaChooserKey(KeyCode key);
void startDeviceChooser();
void drawDeviceChooser();
uint8_t onDeviceChooserKey(KeyCode key);
