// The settings pages opened from the Settings list, and the brightness and volume overlay.
#pragma once
#include <cstdint>

#include "core/keys.h"

// The rows of the settings pages, as drawn (the micro sign is character 1 of the font): the
// names of the General page, the Bluetooth page and the Calibration page, top row first. Each
// Calibration name has 20 characters and fills its 160-pixel box.
inline constexpr const char* kGeneralRows[6] = {"~Standard", "~VOP, %", "~Cable", "~Scale", "~RTN band", "~TX mode"};
inline constexpr const char* kBluetoothRows[3] = {" Activation", " Name", " PIN"};
inline constexpr const char* kCalibrationRows[6] = {"Tuner clk offset, Hz",    "Passive CPD radar,\001s",
                                                    "Active CPD radar, \001s", "RTN SA,           dB",
                                                    "FWD SA,           dB",    "Leakage detector, dB"};

void drawGeneralPage();
uint8_t onGeneralPageKey(KeyCode key);
void drawBluetoothPage();
uint8_t onBluetoothPageKey(KeyCode key);
void drawPasswordPage();
uint8_t onPasswordPageKey(KeyCode key);
void drawCalibrationPage();
uint8_t onCalibrationPageKey(KeyCode key);
// The value text of Calibration row 1..6: a space, the sign column (a space, or "-" when
// negative), then the magnitude: row 1 three digits in Hz, rows 2 and 3 in microseconds with three
// decimals, rows 4..6 in dB with one decimal.
void formatCalibrationValue(int row, int32_t value, char* text, int size);
void drawBrightnessVolume();
uint8_t onBrightnessVolumeKey(KeyCode key);

// Back to tab level with the Settings list showing `row` selected (how every page is left); the
// rows are numbered as the pages they open (SettingsPage::General .. Calibration).
void leavePageTo(uint8_t row);
