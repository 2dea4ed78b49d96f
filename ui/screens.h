// Tab pages and mode choosers: each screen a renderer and a key handler.
#pragma once
#include <cstdint>

#include "core/keys.h"

void drawModesList();
uint8_t onModesListKey(KeyCode key);
void drawSettingsList();
uint8_t onSettingsListKey(KeyCode key);
void drawInfoPage();

void drawSaChooser();
uint8_t onSaChooserKey(KeyCode key);
void drawDeviceChooser();
uint8_t onDeviceChooserKey(KeyCode key);

// Back to tab level with the Modes list showing `row` selected (how every mode is left); the rows
// are numbered as the modes they open (Mode::CpdRadar .. Leakage).
void leaveModeTo(uint8_t row);
