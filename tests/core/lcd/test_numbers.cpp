// The chart number texts are the C library's, character for character.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "lcd/numbers.h"

namespace {

// The format must take an int width, a double and a string, in that order, as "%*.0f%s" does.
std::string viaLibrary(const char* format, double v, const char* suffix, int width) {
    char text[96];
    std::snprintf(text, sizeof text, format, width, v, suffix);
    return text;
}

TEST(NumberText, RoundedMatchesPrintf) {
    const double inf = std::numeric_limits<double>::infinity();
    // Ties go to the even number, so 0.5 gives 0 while 1.5 and 2.5 both give 2, and -0.4 keeps its
    // sign as "-0". Adding 0.5 to 0.49999999999999994 rounds to 1.0, which catches rounding by
    // adding a half. 1e300 has 301 digits, so both texts are cut to 95 characters.
    const double values[] = {0.0,  -0.0,  0.5,   1.5,   2.5,    -0.5,   -1.5,  -2.5,     0.49999999999999994,
                             -0.4, -0.6,  9.6,   -9.6,  -5.4,   25.0,   -25.0, 99.5,     -100.0,
                             1e15, -1e15, 1e300, -1e300, inf,   -inf,   std::nan(""), 123456789.5, 0.1};
    for (int width : {0, 3, 6})
        for (const char* suffix : {"", "dB", "~dBmV"})
            for (double v : values) {
                char text[96];
                formatRounded(text, sizeof text, v, suffix, width);
                EXPECT_EQ(text, viaLibrary("%*.0f%s", v, suffix, width)) << "value " << v << " width " << width;
            }
}

TEST(NumberText, IntMatchesPrintf) {
    // The smallest long long has no positive counterpart, so negating it to get its digits would
    // overflow.
    const long long values[] = {0, 7, -7, 10, -10, 2147483647LL, -2147483648LL, std::numeric_limits<long long>::min(),
                                std::numeric_limits<long long>::max()};
    for (int width : {0, 3, 12})
        for (long long v : values) {
            char mine[96], theirs[96];
            formatInt(mine, sizeof mine, v, "MHz", width);
            std::snprintf(theirs, sizeof theirs, "%*lldMHz", width, v);
            EXPECT_STREQ(mine, theirs) << v;
        }
}

// A label copied as snprintf's "%s" copies it: whole, cut to the buffer, or nothing into none,
// with the length it had uncut.
TEST(NumberText, TextMatchesPrintf) {
    for (const char* text : {"", "2", "140/891", "  ~~QAM", "exactly fifteen", "sixteen letters!", "far longer than any cell"})
        for (size_t size : {size_t(0), size_t(1), size_t(5), size_t(16), size_t(40)}) {
            char mine[40], theirs[40];
            // Both buffers start out the same and are compared over all 40 bytes, so a write past
            // the terminator, or any write at size 0, shows up.
            std::memset(mine, 'x', sizeof mine);
            std::memset(theirs, 'x', sizeof theirs);
            const int a = formatText(mine, size, text), b = std::snprintf(theirs, size, "%s", text);
            EXPECT_EQ(a, b) << '"' << text << "\" into " << size;
            EXPECT_EQ(std::string(mine, sizeof mine), std::string(theirs, sizeof theirs)) << '"' << text << "\" into " << size;
        }
}

// A text longer than the buffer is cut and still ends, as snprintf's would.
TEST(NumberText, CutToTheBuffer) {
    // Filled without a terminator, so a missing one would be noticed. Five bytes hold four
    // characters: "-123456MHz" becomes "-123", and 98.7 is rounded first and then cut to "99dB".
    char text[5] = {'x', 'x', 'x', 'x', 'x'};
    formatInt(text, sizeof text, -123456, "MHz");
    EXPECT_STREQ(text, "-123");
    formatRounded(text, sizeof text, 98.7, "dBmV");
    EXPECT_STREQ(text, "99dB");
    formatRounded(text, 1, 5.0);
    EXPECT_STREQ(text, "");
}

}  // namespace
