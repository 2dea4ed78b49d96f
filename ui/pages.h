// The settings pages opened from the Settings list, and the brightness and volume overlay.
#pragma once
#include <cstdint>

#include "core/keys.h"

void drawGeneralPage();
uint8_t onGeneralPageKey(KeyCode key);
void drawBluetoothPage();
uint8_t onBluetoothPageKey(KeyCode key);
void drawPasswordPage();
uint8_t onPasswordPageKey(KeyCode key);
void drawCalibrationPage();
uint8_t onCalibrationPageKey(KeyCode key);
void drawBrightnessVolume();
uint8_t onBrightnessVolumeKey(KeyCode key);

// Back to tab level with the Settings list showing `row` selected (how every page is left).
void leavePageTo(unsigned char row);
