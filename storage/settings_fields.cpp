/*
 * Walks the field table to turn the in-memory block into the 200-byte file image and back, and
 * keeps the rules that bind several fields together. Encoding and decoding share the two element
 * accessors, which find a value by its member offset, while the file offset serves only the image.
 * The pair and range rules change values in place and don't consult the table.
 */
#include "storage/settings_fields.h"

#include <cstring>

int32_t settingsValue(const SettingsBlock& s, const SettingsField& f, int i) {
    const auto* p = reinterpret_cast<const unsigned char*>(&s) + f.member + size_t(i) * f.size;
    if (f.size == 1) return *p;
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void setSettingsValue(SettingsBlock& s, const SettingsField& f, int i, int32_t value) {
    auto* p = reinterpret_cast<unsigned char*>(&s) + f.member + size_t(i) * f.size;
    if (f.size == 1)
        *p = uint8_t(value);
    else
        std::memcpy(p, &value, sizeof value);
}

const SettingsField* findSettingsField(const char* name) {
    for (const SettingsField& f : kSettingsFields)
        if (std::strcmp(f.name, name) == 0) return &f;
    return nullptr;
}

SettingsBlock factorySettings() {
    SettingsBlock s{};
    // The factory array has four entries, so later elements, as in the 134 reserved bytes, keep
    // the zero from the initializer.
    for (const SettingsField& f : kSettingsFields)
        for (int i = 0; i < f.count && i < 4; ++i) setSettingsValue(s, f, i, f.factory[i]);
    return s;
}

// The file is little-endian whatever the machine: each value byte by byte.
void encodeSettings(const SettingsBlock& s, uint8_t* out) {
    for (const SettingsField& f : kSettingsFields)
        for (int i = 0; i < f.count; ++i) {
            // Going through unsigned keeps the two's complement bits: -999 becomes 0xFFFFFC19,
            // stored as 19 FC FF FF.
            const uint32_t v = uint32_t(settingsValue(s, f, i));
            uint8_t* p = out + f.offset + i * f.size;
            for (int b = 0; b < f.size; ++b) p[b] = uint8_t(v >> (8 * b));
        }
}

void decodeSettings(const uint8_t* in, SettingsBlock& s) {
    for (const SettingsField& f : kSettingsFields)
        for (int i = 0; i < f.count; ++i) {
            const uint8_t* p = in + f.offset + i * f.size;
            uint32_t v = 0;
            for (int b = 0; b < f.size; ++b) v |= uint32_t(p[b]) << (8 * b);
            setSettingsValue(s, f, i, int32_t(v));
        }
}

namespace {

void clampU8(uint8_t& v, uint8_t lo, uint8_t hi) { v = v < lo ? lo : v > hi ? hi : v; }

}  // namespace

void keepBandPassPair(uint8_t& lowerMHz, uint8_t& upperMHz) {
    clampU8(lowerMHz, 8, 16);
    clampU8(upperMHz, 8, 16);
    if (lowerMHz >= upperMHz) lowerMHz = 8, upperMHz = 16;
}

void keepFrequencyIndexPair(uint8_t& lower, uint8_t& upper) {
    if (lower > 20) lower = 20;
    if (upper > 20) upper = 20;
    // Neighbours count as too close: 5 and 6 become 0 and 20, while 5 and 7 stay.
    if (lower + 1 >= upper) lower = 0, upper = 20;
}

void keepChannelRangeInPlan(SettingsBlock& s, int planChannels) {
    const int count = planChannels < 0 ? 0 : planChannels > kMaxChannels ? kMaxChannels : planChannels;
    const uint8_t last = uint8_t(count > 0 ? count - 1 : 0);
    if (s.fwdChannelMax >= count) s.fwdChannelMax = last;
    // The upper end is already inside the plan here, so this test bounds the lower one too. With
    // 100 channels, 120..139 first becomes 120..99, then 0..99.
    if (s.fwdChannelMin >= s.fwdChannelMax) s.fwdChannelMin = 0, s.fwdChannelMax = last;
    // Markers come last because they are clamped to the final range.
    clampU8(s.fwdListMarker1, s.fwdChannelMin, s.fwdChannelMax);
    clampU8(s.fwdListMarker2, s.fwdChannelMin, s.fwdChannelMax);
}
