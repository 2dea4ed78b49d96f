// Checks over the screen state (host/capture/screen_state.h): a path names one value of the
// document, and an expected value is compared with it; an expected document holding some of the
// keys is compared key by key. Used by the key scripts' expect and wait lines, and by anything else
// that asks whether the screen shows something.
//
// A path is keys and array indexes joined by dots, from the top of the document: `view`,
// `measurement.held`, `markers.0.level.value`, `settings.bluetoothPin.3`. An index is a whole
// number from 0. A path whose step goes into a null (a part that does not apply on the screen
// shown) names a null: the value is not there to compare, which is a difference, not an error.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "host/capture/json_value.h"

struct StatePath {
    std::string text;
    std::vector<std::string> steps;
};

// False, with the reason, for an empty path or an empty step ("markers..level").
bool parseStatePath(std::string_view text, StatePath& path, std::string& error);

// The value `path` names in `doc`: null (and true) where a step goes into a null. False, with the
// reason naming the path, for a key the object does not have, an index past the array's end, or a
// step into a number, text or truth value.
bool findInState(const JsonDoc& doc, const StatePath& path, JsonDoc& value, std::string& error);

// What a value is expected to be: a JSON value, or a bare word taken as text; a number may be
// given a tolerance, the largest difference that still matches.
struct ExpectedValue {
    JsonDoc value;
    double tolerance = -1;  // negative: exactly
};

// Reads an expected value from its text: a number, true, false, null, a "quoted text" with JSON's
// escapes, an object or array as JSON writes them, or one word without quotes (Modes, F1) read as
// that text; a number may be followed by a tolerance (`-12.3 0.05`). False, with the reason, for
// anything else (an empty value, words that need quotes, a bad quoted text, a negative tolerance).
bool parseExpectedValue(std::string_view text, ExpectedValue& expected, std::string& error);

// Whether `actual` is what is expected: numbers equal as numbers (1 and 1.0 are the same), or
// within the tolerance; everything else equal.
bool valueMatches(const JsonDoc& actual, const ExpectedValue& expected);

// The expected value as a script line writes it back: "TDR trace" quoted, -12.3 within 0.05.
std::string describeExpected(const ExpectedValue& expected);
// A value as the lines about differences show it, on one line.
std::string describeValue(const JsonDoc& value);

// The question of every caller: does the value at `path` in `state` match `expected`? False,
// with `error` set, where the path itself is wrong (see findInState); `actual` gets the value.
enum class StateCheck { Holds, Differs, BadPath };
StateCheck checkState(const JsonDoc& state, const StatePath& path, const ExpectedValue& expected, JsonDoc& actual,
                      std::string& error);

// One key of an expected document that the state does not match.
struct StateDifference {
    std::string path;
    JsonDoc expected, actual;
};

// Compares every key that `expected` holds with `actual`, recursively: an object holds some of the
// keys, an array is compared element by element (a different length is a difference of the whole
// array), anything else as valueMatches does without tolerance. False, with the reason, for a key
// the state does not have (a misspelt key would otherwise never be compared).
bool compareState(const JsonDoc& expected, const JsonDoc& actual, std::vector<StateDifference>& differences,
                  std::string& error);

// `expected` with every value it holds replaced by what `actual` holds there: the same keys, in
// the same order. False, with the reason, as compareState.
bool updateState(const JsonDoc& expected, const JsonDoc& actual, JsonDoc& updated, std::string& error);
