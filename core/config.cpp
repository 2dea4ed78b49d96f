/*
 * Holds the access code and parses text into one.
 */
#include "core/config.h"

std::array<uint8_t, 4> calibrationAccessCode = kDefaultAccessCode;

bool parseAccessCode(std::string_view text, std::array<uint8_t, 4>& code) {
    if (text.size() != code.size()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    // Every character has been checked by now, so a rejected text never leaves `code` half
    // written.
    for (size_t i = 0; i < code.size(); ++i) code[i] = uint8_t(text[i] - '0');
    return true;
}
