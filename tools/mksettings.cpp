// mksettings: compiles readable settings into the 200-byte settings file the instrument loads.
//
// Usage: mksettings SOURCE.txt OUTFILE
//
// Source: one "field = value" per line, the field named as in SettingsBlock; array fields take
// their values separated by spaces ("bluetoothPin = 1 2 3 4"). Text from '#' to the end of a line
// is a comment; blank lines are ignored. Fields not given keep their factory value (the table of
// fields in storage/settings_fields.h), so a file that differs from the factory settings in a few
// fields needs only those lines.
//
// Every value must already be one that loading keeps unchanged: each field inside the range the
// load repairs it into, and the pairs consistent (band-pass min below max, frequency index pairs
// at least two steps apart, the delta marker off while a marker is off, the forward channel range
// increasing with both list markers inside it). The channel range is checked against the table
// capacity of 150 only; the plan of the chosen standard may be shorter.
//
// Errors print "SOURCE:LINE: reason" and exit with status 1; the output file is then not written.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "storage/settings_fields.h"

namespace {

using Field = SettingsField;

struct SourceError {
    int line;  // 0: not tied to a line
    std::string reason;
};

size_t indexOf(const char* name) { return size_t(findSettingsField(name) - kSettingsFields); }

// An optionally signed decimal integer, the whole token.
bool parseInteger(const std::string& text, int64_t& value) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size()) return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
        if (v > 10'000'000'000) return false;
    }
    value = negative ? -v : v;
    return true;
}

std::string rangeText(const Field& f) { return std::to_string(f.min) + ".." + std::to_string(f.max); }

class SettingsSource {
public:
    SettingsSource() : block_(factorySettings()) {}

    void parse(std::istream& in) {
        std::string raw;
        for (int line = 1; std::getline(in, raw); ++line) parseLine(raw.substr(0, raw.find('#')), line);
        checkPairs();
    }

    const SettingsBlock& block() const { return block_; }

private:
    SettingsBlock block_;
    int lineOf_[kSettingsFieldCount] = {};  // 0: not given

    void parseLine(const std::string& text, int line) {
        const size_t equals = text.find('=');
        std::istringstream left(text.substr(0, equals));
        std::string name, extra;
        if (!(left >> name)) {
            if (equals != std::string::npos) throw SourceError{line, "missing field name before '='"};
            return;  // blank or comment only
        }
        if (equals == std::string::npos) throw SourceError{line, "expected \"field = value\""};
        if (left >> extra) throw SourceError{line, "field name \"" + name + " " + extra + "\" has a space"};
        const Field* f = findSettingsField(name.c_str());
        if (!f) throw SourceError{line, "unknown field \"" + name + "\""};
        int& given = lineOf_[f - kSettingsFields];
        if (given) throw SourceError{line, name + " already set on line " + std::to_string(given)};
        given = line;

        std::istringstream right(text.substr(equals + 1));
        std::vector<int64_t> values;
        for (std::string token; right >> token;) {
            int64_t v;
            if (!parseInteger(token, v)) throw SourceError{line, name + ": \"" + token + "\" is not an integer"};
            if (v < f->min || v > f->max) throw SourceError{line, name + ": " + token + " is outside " + rangeText(*f)};
            values.push_back(v);
        }
        // The reserved bytes may be given in part: the rest keep their factory value.
        const bool partialAllowed = f->repair == RepairRule::Kept;
        if (values.empty() || int(values.size()) > f->count || (!partialAllowed && int(values.size()) != f->count))
            throw SourceError{line, name + " takes " + (partialAllowed ? "up to " : "") + std::to_string(f->count) +
                                        (f->count == 1 ? " value" : " values") + ", found " +
                                        std::to_string(values.size())};
        for (size_t i = 0; i < values.size(); ++i) setSettingsValue(block_, *f, int(i), int32_t(values[i]));
        if (std::strcmp(f->name, "fileTag") == 0 && (values[0] != 1 || values[1] != 12 || values[2] != 11))
            throw SourceError{line, "fileTag is always 1 12 11 (loading sets it so)"};
    }

    int64_t value(const char* name) const { return settingsValue(block_, *findSettingsField(name), 0); }
    // The line of the later of two fields, where a conflict between them is reported.
    int lineOf(const char* a, const char* b) const {
        const int la = lineOf_[indexOf(a)], lb = lineOf_[indexOf(b)];
        return la > lb ? la : lb;
    }
    void require(bool ok, const char* a, const char* b, const std::string& reason) const {
        if (!ok) throw SourceError{lineOf(a, b), reason};
    }

    void checkPairs() const {
        require(value("passiveCpdBpfMinMHz") < value("passiveCpdBpfMaxMHz"), "passiveCpdBpfMinMHz",
                "passiveCpdBpfMaxMHz", "passiveCpdBpfMinMHz must be below passiveCpdBpfMaxMHz");
        require(value("tdrRtnFminIndex") + 1 < value("tdrRtnFmaxIndex"), "tdrRtnFminIndex", "tdrRtnFmaxIndex",
                "tdrRtnFmaxIndex must be at least 2 above tdrRtnFminIndex");
        require(value("rtnFminIndex") + 1 < value("rtnFmaxIndex"), "rtnFminIndex", "rtnFmaxIndex",
                "rtnFmaxIndex must be at least 2 above rtnFminIndex");
        const bool markerOff = value("marker1Mode") == 0 || value("marker2Mode") == 0;
        require(!markerOff || value("deltaMarkerOff") == 1, "deltaMarkerOff",
                value("marker1Mode") == 0 ? "marker1Mode" : "marker2Mode",
                "deltaMarkerOff must be 1 while a marker is off");
        const int64_t lo = value("fwdChannelMin"), hi = value("fwdChannelMax");
        require(lo < hi, "fwdChannelMin", "fwdChannelMax", "fwdChannelMin must be below fwdChannelMax");
        for (const char* marker : {"fwdListMarker1", "fwdListMarker2"})
            require(value(marker) >= lo && value(marker) <= hi, marker, "fwdChannelMax",
                    std::string(marker) + " must lie in fwdChannelMin..fwdChannelMax");
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: mksettings SOURCE.txt OUTFILE\n";
        return 2;
    }
    const std::string source = argv[1], output = argv[2];
    std::ifstream in(source);
    if (!in) {
        std::cerr << source << ": cannot open\n";
        return 1;
    }
    SettingsSource settings;
    try {
        settings.parse(in);
    } catch (const SourceError& e) {
        std::cerr << source << (e.line ? ":" + std::to_string(e.line) : std::string()) << ": " << e.reason << "\n";
        return 1;
    }
    uint8_t image[kSettingsFileSize];
    encodeSettings(settings.block(), image);
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image), sizeof image);
    out.close();
    if (!out) {
        std::cerr << output << ": cannot write\n";
        return 1;
    }
    return 0;
}
