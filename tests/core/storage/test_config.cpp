// The access code option's value: exactly four decimal digits.
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "core/config.h"

namespace {

// The refused texts probe a digit check's edges: ':' follows '9' and '/' precedes '0' in ASCII,
// while " 123", "+123" and "-123" have the right length and would pass a general number parser.
TEST(AccessCode, ExactlyFourDigitsAreTaken) {
    struct Case {
        std::string_view text;
        bool ok;
        std::array<uint8_t, 4> code;  // the result; untouched (9 9 9 9) when refused
    };
    const Case cases[] = {
        {"4321", true, {4, 3, 2, 1}},  {"0000", true, {0, 0, 0, 0}},   {"0709", true, {0, 7, 0, 9}},
        {"123", false, {9, 9, 9, 9}},  {"12345", false, {9, 9, 9, 9}}, {"", false, {9, 9, 9, 9}},
        {"12a4", false, {9, 9, 9, 9}}, {" 123", false, {9, 9, 9, 9}},  {"-123", false, {9, 9, 9, 9}},
        {"+123", false, {9, 9, 9, 9}}, {"12:4", false, {9, 9, 9, 9}},  {"12/4", false, {9, 9, 9, 9}},
    };
    for (const auto& c : cases) {
        // Refilled for each case with 9 9 9 9, so digits written before a refusal show up.
        std::array<uint8_t, 4> code{9, 9, 9, 9};
        EXPECT_EQ(parseAccessCode(c.text, code), c.ok) << "'" << c.text << "'";
        EXPECT_EQ(code, c.code) << "'" << c.text << "'";
    }
}

}  // namespace
