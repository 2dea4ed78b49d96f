// Leakage detector: the set-up page of the two antenna frequencies and the measurement screen.
// startLeakageSetup, the mode's start, is declared with the other starts in modes/entries.h.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/keys.h"

// The names of the two frequencies (LeakageFrequency::F1, F2): each set-up row reads " F1: ... MHz "
// and the chart names the frequency it measures on, "F1: ... MHz".
inline constexpr const char* kLeakageFrequencyNames[2] = {"F1", "F2"};

void drawLeakageSetup();
uint8_t onLeakageSetupKey(KeyCode key);
void drawLeakageScreen();
void drawLeakageAxis();
uint8_t onLeakageKey(KeyCode key);

// The unit after the marker's level, code 1 being the micro sign: "1234~\001V/m".
inline constexpr const char* kLeakageLevelUnit = "~\001V/m";

// Limits of the antenna frequencies, kHz (50.000 .. 999.999 MHz).
inline constexpr int32_t kLeakageMinKHz = 50000, kLeakageMaxKHz = 999999;
// Digits of a frequency on the set-up page, hundreds of MHz first, units of kHz last.
inline constexpr int kLeakageDigits = 6;

// Text of a frequency in MHz with three decimals, as "%.3f" prints kHz x 0.001 (for every int32
// kHz); `out` holds at least 16 characters. Returns the length.
int formatLeakageMHz(char* out, size_t size, int32_t kHz);
// The marker read-out of a level in dBmV/m: trunc(10^(v/20) x 1000) uV/m.
long long leakageMicrovoltsPerMetre(float dbmvPerMetre);
// One digit of a frequency stepped by Up or Down without wrap, the result kept within the limits.
int32_t stepLeakageDigit(KeyCode key, int32_t kHz, int digit);
