// A small JSON document built in memory and printed deterministically: object keys in the order
// they were added, two-space indentation, numbers kept as the exact text they were given.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Json {
public:
    Json() = default;  // null
    static Json boolean(bool b);
    static Json integer(long long v);
    // A number given as its text; null unless the text is a JSON number ("-12.3", "-0", "5").
    static Json number(std::string_view text);
    static Json string(std::string_view text);
    static Json object();
    static Json array();

    // Adds a member to an object (in order) or an element to an array; returns *this.
    Json& add(std::string_view key, Json value);
    Json& push(Json value);
    // Printed on one line however it is nested: short records such as {"value": 1, "unit": "us"}.
    Json& oneLine();

    bool isNull() const { return kind_ == Kind::Null; }
    // The document with `indent` leading levels of two spaces on continuation lines, no newline.
    std::string print(int indent = 0) const;

private:
    enum class Kind { Null, Scalar, Object, Array };
    Kind kind_ = Kind::Null;
    std::string scalar_;                                 // the printed text of a boolean, number or string
    std::vector<std::pair<std::string, Json>> members_;  // keys empty in an array
    bool oneLine_ = false;

    bool printsOnOneLine() const;
    // flat: inside a value printed on one line.
    void printTo(std::string& out, int indent, bool flat) const;
};

// `text` as a JSON string literal, quotes included: '"', '\' and control characters escaped, and
// every byte from 127 up written as \u00XX (the channel plan's texts are bytes, not UTF-8).
std::string jsonString(std::string_view text);

// Whether `text` is a number as JSON writes one: an optional minus, no leading zeros, an optional
// fraction; no exponent, no "inf" or "nan".
bool isJsonNumber(std::string_view text);
