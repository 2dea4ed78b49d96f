// Configuration of the instrument that is not part of its settings file.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

// The four digits that open the Calibration page from the Password page.
inline constexpr std::array<uint8_t, 4> kDefaultAccessCode{4, 3, 2, 1};
extern std::array<uint8_t, 4> calibrationAccessCode;

// Reads exactly four decimal digits ("0427"); false, with `code` untouched, for anything else.
bool parseAccessCode(std::string_view text, std::array<uint8_t, 4>& code);
