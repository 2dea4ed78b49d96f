// Leakage detector: the set-up page of the two antenna frequencies and the measurement screen.
// drawLeakageSetup, the mode's entry, is declared with the other entries in modes/entries.h.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/keys.h"

uint8_t onLeakageSetupKey(KeyCode key);
void drawLeakageScreen();
void drawLeakageAxis();
uint8_t onLeakageKey(KeyCode key);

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
