// mkplan: compiles a readable channel plan into the binary plan file the instrument loads.
//
// Usage: mkplan SOURCE.txt OUTFILE
//
// Source: one channel per line, "NAME  CARRIER_MHZ", for example "S21  471.25". The name is 1..3
// printable ASCII characters without spaces; the vision carrier is a decimal number of MHz with
// at most 3 decimals, so it is a whole number of kHz, from 0.001 to 30000 MHz (what the instrument
// loads: storage/channel_plan.h). Text from '#' to the end of a line is a
// comment; blank lines are ignored. Channels must be listed in order of rising carrier, each name
// once, at most 150 channels (the instrument's table size).
//
// Output (little-endian, no padding): i32 channel count, then per channel 8 bytes: the name in 3
// bytes (zero-padded when shorter), the i32 carrier in kHz and one zero byte.
//
// Errors print "SOURCE:LINE: reason" and exit with status 1; the output file is then not written.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "storage/channel_plan.h"

namespace {

constexpr int kMaxChannels = 150;
constexpr int kMaxNameLength = 3;

struct Channel {
    std::string name;
    int32_t carrierKHz;
    int line;
};

struct SourceError {
    int line;
    std::string reason;
};

// "471.25" -> 471250 kHz, from the decimal text itself so no binary rounding enters. Accepts
// digits with an optional point and up to 3 decimals; nothing else.
std::optional<int32_t> parseMHzToKHz(const std::string& text) {
    int64_t whole = 0, fraction = 0;
    int wholeDigits = 0, decimals = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++wholeDigits) {
        whole = whole * 10 + (text[i] - '0');
        if (whole > INT32_MAX / 1000) return std::nullopt;
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++decimals) {
            if (decimals == 3) return std::nullopt;
            fraction = fraction * 10 + (text[i] - '0');
        }
        if (decimals == 0) return std::nullopt;
    }
    if (i != text.size() || wholeDigits == 0) return std::nullopt;
    for (int d = decimals; d < 3; ++d) fraction *= 10;
    const int64_t kHz = whole * 1000 + fraction;
    if (kHz > INT32_MAX) return std::nullopt;
    return int32_t(kHz);
}

std::string formatKHz(int32_t kHz) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%03d", kHz / 1000, kHz % 1000);
    return text;
}

bool validName(const std::string& name) {
    for (char c : name)
        if (c < '!' || c > '~') return false;
    return true;
}

// Reads the whole source; the first fault ends the reading.
std::vector<Channel> parseSource(std::istream& in) {
    std::vector<Channel> channels;
    std::string raw;
    for (int line = 1; std::getline(in, raw); ++line) {
        const std::string text = raw.substr(0, raw.find('#'));
        std::istringstream fields(text);
        std::string name, carrier, extra;
        if (!(fields >> name)) continue;  // blank or comment only
        if (!(fields >> carrier)) throw SourceError{line, "expected NAME CARRIER_MHZ, found only \"" + name + "\""};
        if (fields >> extra) throw SourceError{line, "unexpected \"" + extra + "\" after the carrier"};
        if (name.size() > kMaxNameLength) throw SourceError{line, "name \"" + name + "\" is longer than 3 characters"};
        if (!validName(name)) throw SourceError{line, "name \"" + name + "\" is not printable ASCII"};
        const std::optional<int32_t> kHz = parseMHzToKHz(carrier);
        if (!kHz)
            throw SourceError{line, "carrier \"" + carrier +
                                        "\" is not a frequency in MHz with at most 3 decimals below 2147483.648"};
        if (*kHz < kMinCarrierKHz) throw SourceError{line, "carrier is 0 MHz"};
        if (*kHz > kMaxCarrierKHz)
            throw SourceError{line, "carrier " + formatKHz(*kHz) + " MHz is above " + formatKHz(kMaxCarrierKHz) +
                                        " MHz, more than the instrument shows"};
        for (const Channel& c : channels)
            if (c.name == name)
                throw SourceError{line, "name \"" + name + "\" already used on line " + std::to_string(c.line)};
        if (!channels.empty() && *kHz <= channels.back().carrierKHz)
            throw SourceError{line, "carrier " + formatKHz(*kHz) + " MHz is not above the previous channel's " +
                                        formatKHz(channels.back().carrierKHz) + " MHz"};
        if (int(channels.size()) == kMaxChannels)
            throw SourceError{line, "more than " + std::to_string(kMaxChannels) + " channels"};
        channels.push_back({name, *kHz, line});
    }
    return channels;
}

void putI32(std::vector<uint8_t>& out, int32_t v) {
    const uint32_t u = uint32_t(v);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(u >> shift));
}

std::vector<uint8_t> encodePlan(const std::vector<Channel>& channels) {
    std::vector<uint8_t> out;
    putI32(out, int32_t(channels.size()));
    for (const Channel& c : channels) {
        for (int i = 0; i < kMaxNameLength; ++i) out.push_back(i < int(c.name.size()) ? uint8_t(c.name[i]) : 0);
        putI32(out, c.carrierKHz);
        out.push_back(0);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: mkplan SOURCE.txt OUTFILE\n";
        return 2;
    }
    const std::string source = argv[1], output = argv[2];
    std::ifstream in(source);
    if (!in) {
        std::cerr << source << ": cannot open\n";
        return 1;
    }
    std::vector<Channel> channels;
    try {
        channels = parseSource(in);
    } catch (const SourceError& e) {
        std::cerr << source << ":" << e.line << ": " << e.reason << "\n";
        return 1;
    }
    if (in.bad()) {
        std::cerr << source << ": read error\n";
        return 1;
    }
    const std::vector<uint8_t> bytes = encodePlan(channels);
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
        std::cerr << output << ": cannot write\n";
        return 1;
    }
    return 0;
}
