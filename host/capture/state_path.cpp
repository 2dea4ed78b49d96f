/*
 * Finds, checks and compares values inside a state document. A dotted path is split into steps and
 * followed through objects and lists, and an expected value is read from text, with a tolerance if
 * one is given. checkState joins the two for a single value, while compareState and updateState
 * share one recursive walk over a whole expected document. Failures come back as a false or
 * BadPath result with a message in `error`.
 */
#include "host/capture/state_path.h"

#include <charconv>
#include <cmath>

namespace {

// Digits only, so no sign and no trailing letters; from_chars alone would stop at the letter and
// read "1x" as 1.
bool isIndex(std::string_view s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos; }

// The path up to but not including step n, for messages: with markers, 0, level and n = 2 it gives
// "markers.0".
std::string joined(const std::vector<std::string>& steps, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += (i ? "." : "") + steps[i];
    return out;
}

const char* kindName(const JsonDoc& j) {
    return j.is_number() ? "a number" : j.is_string() ? "a text" : j.is_boolean() ? "true or false" : "a value";
}

// One walk of the keys `expected` holds through `actual`, for both uses: each leaf that differs
// goes into `differences`, and `updated` (where given) takes the shape of `expected` with the
// values of `actual`. A key the state does not have ends the walk.
bool walkAt(const JsonDoc& expected, const JsonDoc& actual, const std::string& at,
            std::vector<StateDifference>* differences, JsonDoc* updated, std::string& error) {
    if (expected.is_object() && actual.is_object()) {
        if (updated) *updated = JsonDoc::object();
        // Goes by the expected keys only, so keys that exist just in `actual` are neither reported
        // nor copied. That lets an expected document hold a small part of the state.
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            const std::string path = at.empty() ? it.key() : at + "." + it.key();
            const auto found = actual.find(it.key());
            if (found == actual.end()) {
                error = "unknown key '" + it.key() + "' at " + path;
                return false;
            }
            // Indexing creates the child in `updated` and the call fills it through the pointer,
            // which is finished with before the next key is added and could move it.
            if (!walkAt(it.value(), *found, path, differences, updated ? &(*updated)[it.key()] : nullptr, error))
                return false;
        }
        return true;
    }
    // Lists are walked element by element only when their lengths agree. Otherwise they fall
    // through to the comparison below, and the whole list is reported or taken over as one value.
    if (expected.is_array() && actual.is_array() && expected.size() == actual.size()) {
        if (updated) *updated = JsonDoc::array();
        for (size_t i = 0; i < expected.size(); ++i) {
            if (updated) updated->push_back(nullptr);
            if (!walkAt(expected[i], actual[i], (at.empty() ? "" : at + ".") + std::to_string(i), differences,
                        updated ? &updated->back() : nullptr, error))
                return false;
        }
        return true;
    }
    // A tolerance of -1 asks for exact equality. Values of different kinds, such as an object
    // expected where the state has null, also end up here.
    if (differences && !valueMatches(actual, ExpectedValue{expected, -1}))
        differences->push_back({at.empty() ? "(the whole state)" : at, expected, actual});
    if (updated) *updated = actual;
    return true;
}

}  // namespace

bool parseStatePath(std::string_view text, StatePath& path, std::string& error) {
    path = {std::string(text), {}};
    if (text.empty()) {
        error = "a path of the state is empty";
        return false;
    }
    size_t from = 0;
    for (;;) {
        const size_t dot = text.find('.', from);
        // "markers.0.level" gives three steps. A dot at the end leaves an empty last piece, so
        // "markers." is refused just like "a..b".
        const std::string_view step = text.substr(from, dot == std::string_view::npos ? std::string_view::npos : dot - from);
        if (step.empty()) {
            error = "empty step in the path '" + path.text + "'";
            return false;
        }
        path.steps.emplace_back(step);
        if (dot == std::string_view::npos) return true;
        from = dot + 1;
    }
}

bool findInState(const JsonDoc& doc, const StatePath& path, JsonDoc& value, std::string& error) {
    const JsonDoc* at = &doc;
    for (size_t i = 0; i < path.steps.size(); ++i) {
        const std::string& step = path.steps[i];
        // Keys that do not apply are null, so a path going on below one gives null, not an error:
        // markers.0.level is null on a screen without markers. The steps after that point are not
        // checked.
        if (at->is_null()) break;
        if (at->is_object()) {
            const auto found = at->find(step);
            if (found == at->end()) {
                error = "unknown key '" + step + "' in the path '" + path.text + "'";
                return false;
            }
            at = &*found;
        } else if (at->is_array()) {
            size_t index = 0;
            // The digits test comes first; from_chars then still fails for a number too large for
            // size_t, which is reported as not being an index.
            if (!isIndex(step) || std::from_chars(step.data(), step.data() + step.size(), index).ec != std::errc()) {
                error = joined(path.steps, i) + " is a list: '" + step + "' is not an index of it, in the path '" +
                        path.text + "'";
                return false;
            }
            if (index >= at->size()) {
                error = "index " + step + " out of range in the path '" + path.text + "': " + joined(path.steps, i) +
                        " holds " + std::to_string(at->size());
                return false;
            }
            at = &(*at)[index];
        } else {
            error = joined(path.steps, i) + " is " + kindName(*at) + ", with nothing inside, in the path '" +
                    path.text + "'";
            return false;
        }
    }
    value = at->is_null() ? JsonDoc() : *at;
    return true;
}

bool parseExpectedValue(std::string_view text, ExpectedValue& expected, std::string& error) {
    expected = {};
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    if (text.empty()) {
        error = "no value to expect";
        return false;
    }
    // A number and its tolerance: two words, both numbers.
    const size_t gap = text.find_first_of(" \t");
    // The blanks at both ends are gone, so a gap means there is a second word. "-12.3 0.5" is read
    // as -12.3 with tolerance 0.5 and accepts -12.8 to -11.8.
    if (gap != std::string_view::npos) {
        const std::string_view first = text.substr(0, gap);
        std::string_view second = text.substr(gap);
        while (!second.empty() && (second.front() == ' ' || second.front() == '\t')) second.remove_prefix(1);
        const JsonDoc number = jsonNumber(first);
        // With three words or a first word that is not a number this is skipped, which lets lists,
        // objects and quoted texts with blanks reach the JSON parser.
        if (number.is_number() && second.find_first_of(" \t") == std::string_view::npos) {
            const JsonDoc tolerance = jsonNumber(second);
            if (!tolerance.is_number() || tolerance.get<double>() < 0) {
                error = "bad tolerance '" + std::string(second) + "': a number from 0 up";
                return false;
            }
            expected.value = number;
            expected.tolerance = tolerance.get<double>();
            return true;
        }
    }
    const char c = text.front();
    const bool json = c == '"' || c == '[' || c == '{' || c == '-' || (c >= '0' && c <= '9') || text == "true" ||
                      text == "false" || text == "null";
    if (json) {
        // The last argument turns exceptions off, so bad input gives a discarded value to test
        // for.
        expected.value = JsonDoc::parse(text.begin(), text.end(), nullptr, false);
        if (!expected.value.is_discarded()) return true;
        // Only an opening quote or bracket shows that JSON was meant. A word that merely starts
        // with a digit, such as 4us, goes on and is taken as plain text.
        if (c == '"' || c == '[' || c == '{') {
            error = "bad value " + std::string(text) + " (a quoted text, list or object as JSON writes it)";
            return false;
        }
    }
    if (gap != std::string_view::npos) {
        error = "a value of more than one word needs quotes: " + std::string(text);
        return false;
    }
    expected.value = std::string(text);
    return true;
}

bool valueMatches(const JsonDoc& actual, const ExpectedValue& expected) {
    if (actual.is_number() && expected.value.is_number()) {
        const double a = actual.get<double>(), e = expected.value.get<double>();
        // The limit itself still matches, and a tolerance of 0 compares the two as doubles.
        if (expected.tolerance >= 0) return std::fabs(a - e) <= expected.tolerance;
        return actual == expected.value;  // exact also for integers beyond a double's precision
    }
    return actual == expected.value;
}

std::string describeValue(const JsonDoc& value) {
    // Prints on one line and replaces bytes that are not valid UTF-8, where the default setting
    // would throw.
    return value.dump(-1, ' ', false, JsonDoc::error_handler_t::replace);
}

std::string describeExpected(const ExpectedValue& expected) {
    std::string out = describeValue(expected.value);
    if (expected.tolerance >= 0) out += " within " + describeValue(JsonDoc(expected.tolerance));
    return out;
}

StateCheck checkState(const JsonDoc& state, const StatePath& path, const ExpectedValue& expected, JsonDoc& actual,
                      std::string& error) {
    // `actual` is set whenever the path is found, also for Differs, so the caller can show it; for
    // BadPath it is left as it was.
    if (!findInState(state, path, actual, error)) return StateCheck::BadPath;
    return valueMatches(actual, expected) ? StateCheck::Holds : StateCheck::Differs;
}

bool compareState(const JsonDoc& expected, const JsonDoc& actual, std::vector<StateDifference>& differences,
                  std::string& error) {
    // True means the walk reached the end, not that the documents agree: the caller has to look at
    // `differences`, which is added to and not cleared first.
    return walkAt(expected, actual, "", &differences, nullptr, error);
}

bool updateState(const JsonDoc& expected, const JsonDoc& actual, JsonDoc& updated, std::string& error) {
    // `updated` is built while the other two are being read, so it must be a separate object, and
    // after a false result it may be only partly filled.
    return walkAt(expected, actual, "", nullptr, &updated, error);
}
