// JSON documents through nlohmann's library (ordered_json: object keys stay in the order they
// were added or read), and the one printed layout of every document a run writes: two-space
// indentation, arrays of plain values on one line, short records on one line where the document's
// layout asks for it.
#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

using JsonDoc = nlohmann::ordered_json;

// Which objects print on one line: `key` is the object's key in its parent, or for an element of
// an array the array's key ("" at the top).
using JsonOneLine = bool (*)(std::string_view key, const JsonDoc& object);

// How strings print the characters from 127 up: as \uXXXX, so that the text is plain ASCII, or,
// from 128 up, as the UTF-8 they are (for texts a person wrote, such as a scenario's).
enum class JsonChars { Ascii, Utf8 };

// `doc` with `indent` leading levels of two spaces on continuation lines, no newline at the end.
// Control characters and DEL always print as escapes.
std::string printJson(const JsonDoc& doc, JsonOneLine oneLine = nullptr, int indent = 0,
                      JsonChars chars = JsonChars::Ascii);

// A screen text, whose bytes are not UTF-8, as a JSON string: byte N is the character U+00NN.
JsonDoc jsonText(std::string_view bytes);

// A number given as its text ("-12.3", "5"), null unless the text is a number as JSON writes one:
// an optional minus, no leading zeros, an optional fraction, no exponent, no "inf" or "nan". A
// fraction makes it a floating-point number, printed in its shortest form ("133.250" is 133.25).
JsonDoc jsonNumber(std::string_view text);
