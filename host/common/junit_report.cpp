/*
 * Builds the whole report as one string from the finished results, in two passes: the first counts
 * failures and errors, because the opening tags carry the totals, and the second writes a test
 * case for each result. Script text and paths reach the XML through xmlEscaped, directly or by way
 * of attribute(), and it relies on validSequence to tell which bytes may stay.
 */
#include "host/common/junit_report.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace {

// The length of the UTF-8 sequence starting at s[i] that XML 1.0 may hold, or 0.
size_t validSequence(const std::string& s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t b = byte(i);
    if (b < 0x80) return (b >= 0x20 || b == '\t' || b == '\n' || b == '\r') ? 1 : 0;
    // 0x80 to 0xC1 cannot start a sequence: they are continuation bytes, or leads that could only
    // spell ASCII in two bytes.
    const size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    // The length is checked before the loop below reads on, so a sequence cut off by the end of
    // the text is refused.
    if (n == 0 || b > 0xF4 || i + n > s.size()) return 0;
    // The shift leaves the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    uint32_t cp = b & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (byte(i + k) & 0x3F);
    }
    // The smallest code point that needs n bytes, indexed by n; anything below it is an overlong
    // form, such as E0 80 80 for 0.
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF) return 0;
    return n;
}

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", s);
    return text;
}

std::string attribute(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + xmlEscaped(value, true) + "\"";
}

// Without a newline find gives npos, and substr then returns the whole text.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

std::string xmlEscaped(const std::string& text, bool inAttribute) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t n = validSequence(text, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Only one byte is skipped, so good text right after a bad byte is kept; the surrogate
            // ED A0 80 becomes three replacement characters.
            ++i;
            continue;
        }
        // The cases are all ASCII, where n is 1; a longer sequence starts with a byte that matches
        // none of them and is copied whole by the default.
        switch (text[i]) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        // A reader turns a raw carriage return into a newline, and a raw newline or tab inside an
        // attribute into a space: references keep them.
        case '\r': out += "&#13;"; break;
        case '\n': out += inAttribute ? "&#10;" : "\n"; break;
        case '\t': out += inAttribute ? "&#9;" : "\t"; break;
        default: out.append(text, i, n);
        }
        i += n;
    }
    return out;
}

std::string junitReport(const std::vector<TestCaseResult>& cases, const JunitRun& run) {
    size_t failures = 0, errors = 0;
    for (const TestCaseResult& c : cases) {
        failures += c.outcome == TestCaseResult::Outcome::Failed;
        errors += c.outcome == TestCaseResult::Outcome::Error;
    }
    // The single suite holds every case, so both opening tags share these totals.
    const std::string counts = attribute("tests", std::to_string(cases.size())) +
                               attribute("failures", std::to_string(failures)) +
                               attribute("errors", std::to_string(errors)) + attribute("skipped", "0") +
                               attribute("time", seconds(run.seconds));
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml += "<testsuites" + attribute("name", "tavrix-sim --test") + counts + ">\n";
    xml += "  <testsuite" + attribute("name", "key scripts") + counts + attribute("timestamp", run.timestamp) +
           attribute("hostname", run.hostname) + attribute("id", "0") + attribute("package", "tavrix-sim") + ">\n";
    xml += "    <properties/>\n";
    for (const TestCaseResult& c : cases) {
        const std::filesystem::path p(c.path);
        // `keys/menu.txt` gives the class name `keys` and the name `menu.txt`; a bare `menu.txt`
        // gets `.`, so the class name is not empty.
        const std::string folder = p.parent_path().empty() ? "." : p.parent_path().generic_string();
        xml += "    <testcase" + attribute("classname", folder) + attribute("name", p.filename().string()) +
               attribute("file", c.path) + attribute("time", seconds(c.seconds));
        if (c.outcome == TestCaseResult::Outcome::Passed && c.output.empty()) {
            xml += "/>\n";
            continue;
        }
        xml += ">\n";
        if (c.outcome != TestCaseResult::Outcome::Passed) {
            const char* element = c.outcome == TestCaseResult::Outcome::Failed ? "failure" : "error";
            xml += std::string("      <") + element + attribute("message", firstLine(c.message)) +
                   attribute("type", element) + ">" + xmlEscaped(c.message, false) + "</" + element + ">\n";
        }
        if (!c.output.empty()) xml += "      <system-out>" + xmlEscaped(c.output, false) + "</system-out>\n";
        xml += "    </testcase>\n";
    }
    xml += "    <system-out/>\n    <system-err/>\n  </testsuite>\n</testsuites>\n";
    return xml;
}
