// The C++ library of Debian's emscripten has std::from_chars and std::to_chars for whole numbers
// only. The scenario program's JSON numbers and its TOML reader need them for double too; these
// do the same through the C library (whose locale in WebAssembly is always "C"). Included ahead
// of every source of the scenario program, which also tells toml++ to use them: its fallback,
// string streams, would bring the whole locale library into the WebAssembly.
#pragma once
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

#if !defined(__cpp_lib_to_chars)
namespace std {
// The longest prefix of [first, last) that is a number, as strtod reads it (the same set as
// from_chars's general format, plus a leading '+' and hexadecimal, which callers check before).
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    const std::string copy(first, last);  // strtod needs the terminating zero
    char* end = nullptr;
    const double v = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str()) return {first, errc::invalid_argument};
    value = v;
    return {first + (end - copy.c_str()), errc()};
}

inline to_chars_result to_chars(char* first, char* last, double value, chars_format, int precision) {
    const int n = std::snprintf(first, size_t(last - first), "%.*g", precision, value);
    if (n < 0 || n >= last - first) return {last, errc::value_too_large};
    return {first + n, errc()};
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
    return to_chars(first, last, value, format, 17);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return to_chars(first, last, value, chars_format::general, 17);
}
}  // namespace std
#endif
