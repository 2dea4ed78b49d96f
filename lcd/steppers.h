// Small value steppers of the key handlers. They react to KeyUp and KeyDown only.
#pragma once
#include <cstdint>

#include "core/keys.h"

// 1-based cursor 1..max with wrap: Up goes back, Down goes on.
void stepWrap(KeyCode key, uint8_t& value, uint8_t max);
// 0-based option 0..count-1 without wrap; returns 1 for Up and Down (also at a limit).
uint8_t stepClamp(KeyCode key, uint8_t& value, uint8_t count);
// One decimal digit with wrap; 10 means not entered yet and counts as 0.
void stepDigit(KeyCode key, uint8_t& digit);
// Down decreases down to min, Up increases up to max.
void stepRange(KeyCode key, uint8_t& value, uint8_t min, uint8_t max);
// The len decimal digits of value, most significant first (leading zeros kept).
void splitDigits(int32_t value, int len, uint8_t* digits);
int32_t joinDigits(int len, const uint8_t* digits);
