/*
 * Builds number texts from a sign and a magnitude instead of running printf formatting. formatInt
 * and formatRounded reduce their value to those two, digitsOf yields the digits, and finish pads,
 * appends the suffix and cuts to the buffer. Only non-finite or very large doubles go to snprintf.
 */
#include "lcd/numbers.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Writes sign and digits right-aligned in `width`, then the suffix, cut to fit.
int finish(char* out, size_t size, bool negative, const char* digits, int ndigits, const char* suffix, int width) {
    char text[64];
    int n = 0;
    const int body = ndigits + (negative ? 1 : 0);
    // Padding stops at 32 characters, so blanks, sign and up to 20 digits fit in text before the
    // suffix.
    for (int pad = width - body; pad > 0 && n < 32; --pad) text[n++] = ' ';
    if (negative) text[n++] = '-';
    for (int i = 0; i < ndigits; ++i) text[n++] = digits[i];
    // Keeps counting suffix characters that no longer fit, so the result is the uncut length.
    int length = n;
    for (const char* s = suffix; *s; ++s, ++length)
        if (n < int(sizeof text) - 1) text[n++] = *s;
    text[n] = '\0';
    if (size > 0) {
        const size_t keep = size_t(n) < size ? size_t(n) : size - 1;
        for (size_t i = 0; i < keep; ++i) out[i] = text[i];
        out[keep] = '\0';
    }
    return length;
}

// Decimal digits of a magnitude, most significant first; returns their count.
int digitsOf(unsigned long long m, char* digits) {
    char reversed[24];
    int n = 0;
    // Runs at least once, so zero yields the digit 0.
    do {
        reversed[n++] = char('0' + m % 10);
        m /= 10;
    } while (m != 0);
    for (int i = 0; i < n; ++i) digits[i] = reversed[n - 1 - i];
    return n;
}

}  // namespace

int formatInt(char* out, size_t size, long long v, const char* suffix, int width) {
    const bool negative = v < 0;
    // Negating as unsigned avoids signed overflow for the smallest long long.
    const unsigned long long m = negative ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    char digits[24];
    const int n = digitsOf(m, digits);
    return finish(out, size, negative, digits, n, suffix, width);
}

int formatRounded(char* out, size_t size, double v, const char* suffix, int width) {
    // Below this limit the rounded magnitude fits the integer cast exactly.
    if (!std::isfinite(v) || std::fabs(v) >= 9.0e15) {
        // Rare and long: the C library itself.
        char format[24];
        std::snprintf(format, sizeof format, "%%%d.0f%%s", width < 0 ? 0 : width > 32 ? 32 : width);
        return std::snprintf(out, size, format, v, suffix);
    }
    const double r = std::nearbyint(v);  // the default rounding mode: to nearest, halves to even
    // Taken from the sign bit because -0.3 rounds to -0, which a comparison with zero would miss.
    const bool negative = std::signbit(v);
    char digits[24];
    const int n = digitsOf(static_cast<unsigned long long>(std::fabs(r)), digits);
    return finish(out, size, negative, digits, n, suffix, width);
}

int formatText(char* out, size_t size, const char* text) {
    const size_t n = std::strlen(text);
    // Checked first, since size - 1 would wrap around at zero.
    if (size > 0) {
        const size_t kept = n < size - 1 ? n : size - 1;
        std::memcpy(out, text, kept);
        out[kept] = '\0';
    }
    return int(n);
}
