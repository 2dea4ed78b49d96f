// Number texts exactly as snprintf writes them for "%d" and "%.0f" (and a text for "%s"), at a
// fraction of its cost:
// charts print a dozen numbers on every redraw. Each writes a NUL-terminated text of at least
// `width` characters (padded with blanks on the left, as "%3.0f"), followed by `suffix`, cut to
// fit `size`, and returns the length it would have had uncut.
#pragma once
#include <cstddef>

int formatInt(char* out, size_t size, long long v, const char* suffix = "", int width = 0);
// Nearest integer, halves to even, as the C library rounds; a negative value that rounds to zero
// keeps its sign ("-0"), and non-finite values read "inf", "-inf", "nan", "-nan".
int formatRounded(char* out, size_t size, double v, const char* suffix = "", int width = 0);
// The text itself, as snprintf(out, size, "%s", text) writes it: labels copied into a screen's rows.
int formatText(char* out, size_t size, const char* text);
