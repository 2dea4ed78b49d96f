/*
 * Prints nlohmann JSON trees in one fixed layout and makes JSON strings and numbers out of raw
 * text. printJson walks the tree through printTo, which calls itself for each child and appends to
 * a single output string. Strings and keys go through printString, which decodes their UTF-8 and
 * escapes what must not stand as it is; numbers, booleans and null are left to the library's dump.
 * jsonText and jsonNumber go the other way, from bytes to values a tree can hold. No state is kept
 * between calls.
 */
#include "host/capture/json_value.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The scan must end exactly at the end of the text: "-0.5" passes, while "", "-", "01", "1." and
// "1e5" fail, the last because it stops at the e.
bool isJsonNumber(std::string_view t) {
    size_t i = 0;
    if (i < t.size() && t[i] == '-') ++i;
    if (i >= t.size() || !isDigit(t[i])) return false;
    if (t[i] == '0' && i + 1 < t.size() && isDigit(t[i + 1])) return false;  // no leading zeros
    while (i < t.size() && isDigit(t[i])) ++i;
    if (i < t.size() && t[i] == '.') {
        if (++i >= t.size() || !isDigit(t[i])) return false;
        while (i < t.size() && isDigit(t[i])) ++i;
    }
    return i == t.size();
}

// Two bytes are enough because the caller passes single byte values, up to 0xff: 0xe9 becomes c3
// a9.
void appendUtf8(std::string& out, unsigned c) {
    if (c < 0x80) {
        out += char(c);
    } else {
        out += char(0xc0 | (c >> 6));
        out += char(0x80 | (c & 0x3f));
    }
}

void appendEscape(std::string& out, unsigned unit) {
    static const char kHex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 15];
}

// The next character of UTF-8 text at i (nlohmann keeps only valid UTF-8 in its strings).
unsigned nextCodePoint(const std::string& s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    // The lead byte tells how many bytes follow, and the mask keeps its own payload bits. For e2
    // 82 ac, extra is 2 and the mask 0x0f, and the result is 0x20ac.
    const int extra = b >= 0xf0 ? 3 : b >= 0xe0 ? 2 : 1;
    unsigned c = b & (0x3f >> extra);
    for (int k = 0; k < extra && i < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3f);
    return c;
}

void printString(std::string& out, const std::string& s, bool utf8) {
    out += '"';
    for (size_t i = 0; i < s.size();) {
        const size_t start = i;
        const unsigned c = nextCodePoint(s, i);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (utf8 && c >= 0x80) {
                // Copies the character's own bytes, from start to where nextCodePoint left i.
                out.append(s, start, i - start);
            } else if (c < 0x20 || c >= 0x7f) {
                if (c > 0xffff) {
                    appendEscape(out, 0xd800 + ((c - 0x10000) >> 10));
                    appendEscape(out, 0xdc00 + ((c - 0x10000) & 0x3ff));
                } else {
                    appendEscape(out, c);
                }
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
}

bool isPlain(const JsonDoc& j) { return !j.is_object() && !j.is_array(); }

void printTo(std::string& out, const JsonDoc& j, std::string_view key, JsonOneLine oneLine, int indent, bool flat,
             bool utf8) {
    if (j.is_string()) {
        printString(out, j.get_ref<const std::string&>(), utf8);
        return;
    }
    if (isPlain(j)) {
        out += j.dump();
        return;
    }
    const bool object = j.is_object();
    out += object ? '{' : '[';
    if (!j.empty()) {
        if (!flat) {
            if (object) {
                // Without a callback an object spreads over lines. Once flat is true it is handed
                // down to the children, so nothing inside a one-line record breaks the line.
                flat = oneLine && oneLine(key, j);
            } else {
                flat = true;  // arrays of plain values (the settings' byte arrays) print on one line
                for (const JsonDoc& e : j)
                    if (!isPlain(e)) flat = false;
            }
        }
        std::string inner;
        if (!flat) inner.append(1, '\n').append(size_t(2 * (indent + 1)), ' ');
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            out += first ? "" : flat ? ", " : ",";
            first = false;
            out += inner;
            if (object) {
                printString(out, it.key(), utf8);
                out += ": ";
            }
            // An array hands on its own key, so the callback can tell the records of a list by the
            // list's name.
            printTo(out, it.value(), object ? std::string_view(it.key()) : key, oneLine, indent + 1, flat, utf8);
        }
        if (!flat) out.append(1, '\n').append(size_t(2 * indent), ' ');
    }
    out += object ? '}' : ']';
}

}  // namespace

std::string printJson(const JsonDoc& doc, JsonOneLine oneLine, int indent, JsonChars chars) {
    std::string out;
    printTo(out, doc, "", oneLine, indent, false, chars == JsonChars::Utf8);
    return out;
}

JsonDoc jsonText(std::string_view bytes) {
    std::string utf8;
    utf8.reserve(bytes.size());
    // The cast comes first because char may be signed, and a byte such as 0xe9 would otherwise
    // turn into a huge code.
    for (const char b : bytes) appendUtf8(utf8, static_cast<unsigned char>(b));
    return JsonDoc(std::move(utf8));
}

JsonDoc jsonNumber(std::string_view text) {
    if (!isJsonNumber(text)) return nullptr;
    const char* first = text.data();
    const char* last = first + text.size();
    if (text.find('.') != std::string_view::npos) {
        double v = 0;
#if defined(__cpp_lib_to_chars)
        if (std::from_chars(first, last, v).ec == std::errc()) return v;
#else
        // The C++ library of Debian's emscripten reads no floating-point number with from_chars;
        // strtod reads a checked JSON number the same way (the page never changes the C locale).
        const std::string copy(text);
        char* end = nullptr;
        errno = 0;
        v = std::strtod(copy.c_str(), &end);
        if (end == copy.c_str() + copy.size() && errno != ERANGE) return v;
#endif
        return nullptr;
    }
    long long v = 0;
    // The text is already checked, so the error code alone decides. A whole number too large for
    // long long gives null, not a rounded value.
    if (std::from_chars(first, last, v).ec == std::errc()) return v;
    return nullptr;
}
