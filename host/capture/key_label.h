// What people read of a key and a time: the key's name as the skin labels it, and a time in
// seconds as short as it goes. Header only, so that every host library can say them alike (the
// manual's key words, a scenario's lines and report).
#pragma once
#include <cstdint>
#include <string>

// The name of key k (0..10) as the skin labels it; "no key" for any other number.
inline const char* keyLabel(int key) {
    static const char* const kLabels[11] = {"power", "Exit", "Enter", "Left", "Right", "Down",
                                            "Up",    "F1",   "F2",    "F3",   "F4"};
    return key >= 0 && key < 11 ? kLabels[key] : "no key";
}

// A time of ms (not negative) in seconds, with no trailing zero: "14.5 s", "60 s", "0.25 s".
inline std::string secondsText(int64_t ms) {
    std::string s = std::to_string(ms / 1000);
    if (const int64_t part = ms % 1000) {
        std::string digits = std::to_string(1000 + part).substr(1);  // three digits
        while (digits.back() == '0') digits.pop_back();
        s += "." + digits;
    }
    return s + " s";
}
