// mksettings: compiles readable settings into the 200-byte settings file the instrument loads.
//
// Usage: mksettings SOURCE.txt OUTFILE
//
// Source: one "field = value" per line, the field named as in SettingsBlock; array fields take
// their values separated by spaces ("bluetoothPin = 1 2 3 4"). Text from '#' to the end of a line
// is a comment; blank lines are ignored. Fields not given stay 0, except fileTag, which is 1 12 11.
//
// Every value must already be one that loading keeps unchanged: each field inside the range the
// load repairs it into, and the pairs consistent (band-pass min below max, frequency index pairs
// at least two steps apart, the delta marker off while a marker is off, the forward channel range
// increasing with both list markers inside it). The channel range is checked against the table
// capacity of 150 only; the plan of the chosen standard may be shorter.
//
// Errors print "SOURCE:LINE: reason" (or "SOURCE: reason" for a field left out) and exit with
// status 1; the output file is then not written.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "storage/settings_block.h"

namespace {

enum class Width { U8, I32 };

struct Field {
    const char* name;
    size_t offset;  // within the in-memory SettingsBlock
    Width width;
    int count;       // values in the field; reserved accepts fewer (the rest stay 0)
    int64_t lo, hi;  // range each value must lie in
};

#define FIELD(name, width, count, lo, hi) \
    Field { #name, offsetof(SettingsBlock, name), Width::width, count, lo, hi }

// The fields in file order, with the ranges the load repairs them into.
constexpr Field kFields[] = {
    FIELD(fileTag, U8, 3, 0, 255),  // only 1 12 11 survives a load; checked separately
    FIELD(brightness, U8, 1, 0, 7),
    FIELD(volume, U8, 1, 0, 8),
    FIELD(tvStandard, U8, 1, 0, 2),
    FIELD(vopPercent, U8, 1, 60, 90),
    FIELD(cableType, U8, 1, 0, 10),
    FIELD(distanceUnit, U8, 1, 0, 1),
    FIELD(rtnBand, U8, 1, 0, 2),
    FIELD(txMode, U8, 1, 0, 1),
    FIELD(bluetoothOn, U8, 1, 0, 1),
    FIELD(bluetoothPin, U8, 4, 0, 9),
    FIELD(tunerClockOffsetHz, I32, 1, -999, 999),
    FIELD(passiveCpdDelayCal, I32, 1, -999, 999),
    FIELD(activeCpdDelayCal, I32, 1, -999, 999),
    FIELD(rtnSaLevelCal, I32, 1, -99, 99),
    FIELD(fwdSaLevelCal, I32, 1, -99, 99),
    FIELD(leakageLevelCal, I32, 1, -99, 99),
    FIELD(activeCpdTxLevel, U8, 1, 0, 2),
    FIELD(passiveCpdDelayScale, U8, 1, 0, 1),
    FIELD(passiveCpdBpfMinMHz, U8, 1, 8, 16),
    FIELD(passiveCpdBpfMaxMHz, U8, 1, 8, 16),
    FIELD(tdrRtnFminIndex, U8, 1, 0, 20),
    FIELD(tdrRtnFmaxIndex, U8, 1, 0, 20),
    FIELD(tdrTxLevelIndex, U8, 1, 0, 4),
    FIELD(marker1Mode, U8, 1, 0, 2),
    FIELD(marker2Mode, U8, 1, 0, 2),
    FIELD(deltaMarkerOff, U8, 1, 0, 1),
    FIELD(rtnFminIndex, U8, 1, 0, 20),
    FIELD(rtnFmaxIndex, U8, 1, 0, 20),
    FIELD(refLevelIndex, U8, 1, 0, 4),
    FIELD(rtnScaleIndex, U8, 1, 0, 1),
    FIELD(fwdChannelMin, U8, 1, 0, 149),
    FIELD(fwdChannelMax, U8, 1, 0, 149),
    FIELD(fwdListMarker1, U8, 1, 0, 149),
    FIELD(fwdListMarker2, U8, 1, 0, 149),
    FIELD(leakageF1kHz, I32, 1, 50000, 999999),
    FIELD(leakageF2kHz, I32, 1, 50000, 999999),
    FIELD(reserved, U8, 134, 0, 255),
};
#undef FIELD

constexpr size_t fileBytes() {
    size_t n = 0;
    for (const Field& f : kFields) n += size_t(f.count) * (f.width == Width::U8 ? 1 : 4);
    return n;
}
static_assert(fileBytes() == kSettingsFileSize, "every byte of the settings file has a field");

constexpr size_t kFieldCount = sizeof kFields / sizeof kFields[0];

struct SourceError {
    int line;  // 0: not tied to a line
    std::string reason;
};

int64_t get(const SettingsBlock& s, const Field& f, int index) {
    const auto* base = reinterpret_cast<const unsigned char*>(&s) + f.offset;
    if (f.width == Width::U8) return base[index];
    int32_t v;
    std::memcpy(&v, base + 4 * index, 4);
    return v;
}

void set(SettingsBlock& s, const Field& f, int index, int64_t value) {
    auto* base = reinterpret_cast<unsigned char*>(&s) + f.offset;
    if (f.width == Width::U8) {
        base[index] = uint8_t(value);
    } else {
        const int32_t v = int32_t(value);
        std::memcpy(base + 4 * index, &v, 4);
    }
}

const Field* findField(const std::string& name) {
    for (const Field& f : kFields)
        if (name == f.name) return &f;
    return nullptr;
}

size_t indexOf(const char* name) {
    for (size_t i = 0; i < kFieldCount; ++i)
        if (std::strcmp(kFields[i].name, name) == 0) return i;
    return kFieldCount;
}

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

std::string rangeText(const Field& f) { return std::to_string(f.lo) + ".." + std::to_string(f.hi); }

class SettingsSource {
public:
    SettingsSource() {
        std::memset(&block_, 0, sizeof block_);
        block_.fileTag[0] = 1, block_.fileTag[1] = 12, block_.fileTag[2] = 11;
    }

    void parse(std::istream& in) {
        std::string raw;
        for (int line = 1; std::getline(in, raw); ++line) parseLine(raw.substr(0, raw.find('#')), line);
        checkLeftOut();
        checkPairs();
    }

    const SettingsBlock& block() const { return block_; }

private:
    SettingsBlock block_;
    int lineOf_[kFieldCount] = {};  // 0: not given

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
        const Field* f = findField(name);
        if (!f) throw SourceError{line, "unknown field \"" + name + "\""};
        int& given = lineOf_[f - kFields];
        if (given) throw SourceError{line, name + " already set on line " + std::to_string(given)};
        given = line;

        std::istringstream right(text.substr(equals + 1));
        std::vector<int64_t> values;
        for (std::string token; right >> token;) {
            int64_t v;
            if (!parseInteger(token, v)) throw SourceError{line, name + ": \"" + token + "\" is not an integer"};
            if (v < f->lo || v > f->hi) throw SourceError{line, name + ": " + token + " is outside " + rangeText(*f)};
            values.push_back(v);
        }
        const bool partialAllowed = std::strcmp(f->name, "reserved") == 0;
        if (values.empty() || int(values.size()) > f->count || (!partialAllowed && int(values.size()) != f->count))
            throw SourceError{line, name + " takes " + (partialAllowed ? "up to " : "") + std::to_string(f->count) +
                                        (f->count == 1 ? " value" : " values") + ", found " +
                                        std::to_string(values.size())};
        for (size_t i = 0; i < values.size(); ++i) set(block_, *f, int(i), values[i]);
        if (std::strcmp(f->name, "fileTag") == 0 && (values[0] != 1 || values[1] != 12 || values[2] != 11))
            throw SourceError{line, "fileTag is always 1 12 11 (loading sets it so)"};
    }

    // A field left out is 0, which must be a value the load keeps too.
    void checkLeftOut() const {
        for (size_t i = 0; i < kFieldCount; ++i) {
            const Field& f = kFields[i];
            if (!lineOf_[i] && (0 < f.lo || 0 > f.hi))
                throw SourceError{0, std::string(f.name) + " not set, and 0 is outside " + rangeText(f)};
        }
    }

    int64_t value(const char* name) const { return get(block_, kFields[indexOf(name)], 0); }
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
