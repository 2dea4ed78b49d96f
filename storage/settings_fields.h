// The fields of the settings file, one row each in file order. Encoding, decoding and repairing
// the 200 bytes, tools/mksettings and the fuzz checks all read this one table, so a field is
// added, or looked up, in one place.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/device_state.h"
#include "storage/settings_block.h"

// How a field is repaired after a load. Comparisons are on the field's own type.
enum class RepairRule : uint8_t {
    Kept,           // never interpreted: written back exactly as read
    FileTag,        // set to 1, 12, 11
    Clamp,          // brought into min..max
    AboveMax,       // a value above max becomes `replacement`
    DeltaMarker,    // as AboveMax, then 1 (off) while either marker is off: no pair to compare
    BandPass,       // this field and the next: the band-pass pair (keepBandPassPair)
    FrequencyPair,  // this field and the next: a frequency index pair (keepFrequencyIndexPair)
    ChannelRange,   // this field and the next three: the channel range (keepChannelRangeInPlan)
    WithPrevious,   // repaired together with an earlier field, by that field's rule
};

struct SettingsField {
    const char* name;
    uint8_t offset;    // in the file
    uint8_t size;      // bytes of one value: 1 (u8) or 4 (i32, little-endian, two's complement)
    uint8_t count;     // values: 1, or the length of an array field
    size_t member;     // offset of the field in the in-memory SettingsBlock
    int32_t min, max;  // the range a repaired value lies in
    RepairRule repair;
    int32_t replacement;  // AboveMax, DeltaMarker: what a value above max becomes
    int32_t factory[4];   // factory value of each element; elements past the fourth are 0
    const char* meaning;
};

#define TAVRIX_FIELD(name, off, size, count, lo, hi, rule, repl, factory, meaning)                               \
    SettingsField {                                                                                              \
#name, off, size, count, offsetof(SettingsBlock, name), lo, hi, RepairRule::rule, repl, factory, meaning \
    }
#define TAVRIX_VALUES(...) \
    { __VA_ARGS__ }

inline constexpr SettingsField kSettingsFields[] = {
    TAVRIX_FIELD(fileTag, 0, 1, 3, 0, 255, FileTag, 0, TAVRIX_VALUES(1, 12, 11),
                 "tag bytes 1, 12, 11; never interpreted"),
    TAVRIX_FIELD(brightness, 3, 1, 1, 0, 7, AboveMax, 7, {7}, "LCD brightness step 0..7"),
    TAVRIX_FIELD(volume, 4, 1, 1, 0, 8, AboveMax, 8, {5}, "volume step 0..8 (0 = off)"),
    TAVRIX_FIELD(tvStandard, 5, 1, 1, 0, TvStandard::PalDk, AboveMax, TvStandard::Ntsc, {TvStandard::Ntsc},
                 "0 NTSC, 1 PAL B/G, 2 PAL D/K"),
    TAVRIX_FIELD(vopPercent, 6, 1, 1, 60, 90, Clamp, 0, {87}, "velocity of propagation, % (60..90)"),
    TAVRIX_FIELD(cableType, 7, 1, 1, 0, 10, AboveMax, 0, {0}, "cable type 0..10 (0 = RG 6)"),
    TAVRIX_FIELD(distanceUnit, 8, 1, 1, 0, 1, AboveMax, 0, {0}, "0 meter, 1 feet"),
    TAVRIX_FIELD(rtnBand, 9, 1, 1, 0, 2, AboveMax, 0, {0}, "return band: 0 42 MHz, 1 65 MHz, 2 85 MHz"),
    TAVRIX_FIELD(txMode, 10, 1, 1, 0, TxMode::Single, AboveMax, TxMode::Continual, {TxMode::Continual},
                 "0 continual, 1 single"),
    TAVRIX_FIELD(bluetoothOn, 11, 1, 1, 0, 1, AboveMax, 0, {0}, "0 off, 1 on"),
    TAVRIX_FIELD(bluetoothPin, 12, 1, 4, 0, 9, AboveMax, 9, TAVRIX_VALUES(1, 2, 3, 4),
                 "four decimal digits, first digit first"),
    TAVRIX_FIELD(tunerClockOffsetHz, 16, 4, 1, -999, 999, Clamp, 0, {0}, "Hz, -999..999"),
    TAVRIX_FIELD(passiveCpdDelayCal, 20, 4, 1, -999, 999, Clamp, 0, {0}, "thousandths of a us, -999..999"),
    TAVRIX_FIELD(activeCpdDelayCal, 24, 4, 1, -999, 999, Clamp, 0, {0}, "thousandths of a us, -999..999"),
    TAVRIX_FIELD(rtnSaLevelCal, 28, 4, 1, -99, 99, Clamp, 0, {0}, "tenths of a dB, -99..99"),
    TAVRIX_FIELD(fwdSaLevelCal, 32, 4, 1, -99, 99, Clamp, 0, {0}, "tenths of a dB, -99..99"),
    TAVRIX_FIELD(leakageLevelCal, 36, 4, 1, -99, 99, Clamp, 0, {0}, "tenths of a dB, -99..99"),
    TAVRIX_FIELD(activeCpdTxLevel, 40, 1, 1, 0, 2, AboveMax, 0, {0}, "0 40 dBmV, 1 35 dBmV, 2 30 dBmV"),
    TAVRIX_FIELD(passiveCpdDelayScale, 41, 1, 1, 0, 1, AboveMax, 1, {0}, "0 5 us, 1 25 us"),
    TAVRIX_FIELD(passiveCpdBpfMinMHz, 42, 1, 1, 8, 16, BandPass, 0, {8}, "MHz, 8..16"),
    TAVRIX_FIELD(passiveCpdBpfMaxMHz, 43, 1, 1, 8, 16, WithPrevious, 0, {16}, "MHz, 8..16"),
    TAVRIX_FIELD(tdrRtnFminIndex, 44, 1, 1, 0, 20, FrequencyPair, 0, {1}, "x 5 MHz (0 = 2 MHz), 0..20"),
    TAVRIX_FIELD(tdrRtnFmaxIndex, 45, 1, 1, 0, 20, WithPrevious, 0, {13}, "x 5 MHz, 0..20"),
    TAVRIX_FIELD(tdrTxLevelIndex, 46, 1, 1, 0, 4, AboveMax, 2, {2}, "x 5 - 10 dBmV, 0..4"),
    TAVRIX_FIELD(marker1Mode, 47, 1, 1, 0, MarkerMode::Normal, AboveMax, MarkerMode::Off, {MarkerMode::Max},
                 "0 off, 1 max, 2 normal"),
    TAVRIX_FIELD(marker2Mode, 48, 1, 1, 0, MarkerMode::Normal, AboveMax, MarkerMode::Off, {MarkerMode::Normal}, "same"),
    TAVRIX_FIELD(deltaMarkerOff, 49, 1, 1, 0, 1, DeltaMarker, 1, {0}, "0 delta read-out shown, 1 off"),
    TAVRIX_FIELD(rtnFminIndex, 50, 1, 1, 0, 20, FrequencyPair, 0, {1}, "x 5 MHz (0 = 2 MHz), 0..20"),
    TAVRIX_FIELD(rtnFmaxIndex, 51, 1, 1, 0, 20, WithPrevious, 0, {13}, "x 5 MHz, 0..20"),
    TAVRIX_FIELD(refLevelIndex, 52, 1, 1, 0, 4, AboveMax, 0, {1}, "0 20, 1 10, 2 0, 3 -10, 4 -20 dBmV"),
    TAVRIX_FIELD(rtnScaleIndex, 53, 1, 1, 0, 1, AboveMax, 0, {1}, "0 5 dB, 1 10 dB per division"),
    TAVRIX_FIELD(fwdChannelMin, 54, 1, 1, 0, kMaxChannels - 1, ChannelRange, 0, {0}, "channel index"),
    TAVRIX_FIELD(fwdChannelMax, 55, 1, 1, 0, kMaxChannels - 1, WithPrevious, 0, {139}, "channel index"),
    TAVRIX_FIELD(fwdListMarker1, 56, 1, 1, 0, kMaxChannels - 1, WithPrevious, 0, {1}, "channel index"),
    TAVRIX_FIELD(fwdListMarker2, 57, 1, 1, 0, kMaxChannels - 1, WithPrevious, 0, {60}, "channel index"),
    TAVRIX_FIELD(leakageF1kHz, 58, 4, 1, 50000, 999999, Clamp, 0, {133250}, "kHz, 50000..999999"),
    TAVRIX_FIELD(leakageF2kHz, 62, 4, 1, 50000, 999999, Clamp, 0, {138000}, "kHz, 50000..999999"),
    TAVRIX_FIELD(reserved, 66, 1, 134, 0, 255, Kept, 0, {0}, "kept byte for byte"),
};
#undef TAVRIX_FIELD
#undef TAVRIX_VALUES

inline constexpr size_t kSettingsFieldCount = sizeof kSettingsFields / sizeof kSettingsFields[0];

// The rows lie end to end from offset 0 to the end of the file, each inside its member.
constexpr bool settingsFieldsTile() {
    size_t next = 0;
    for (const SettingsField& f : kSettingsFields) {
        if (f.offset != next || (f.size != 1 && f.size != 4) || f.count == 0) return false;
        next += size_t(f.size) * f.count;
    }
    return next == kSettingsFileSize;
}
static_assert(settingsFieldsTile(), "every byte of the settings file belongs to exactly one field");
static_assert(kSettingsFieldCount <= 64, "repairSettings reports the repaired fields as bits of a u64");

// Element i of a field, read from or written into a block in memory.
int32_t settingsValue(const SettingsBlock& s, const SettingsField& f, int i);
void setSettingsValue(SettingsBlock& s, const SettingsField& f, int i, int32_t value);
// The row of a field by name, or nullptr.
const SettingsField* findSettingsField(const char* name);
// The block as it leaves the factory: each field at its factory value.
SettingsBlock factorySettings();

// The three pair rules of the repair, each named after what it keeps.
// The passive CPD radar's band-pass edges, MHz: both in 8..16 and the lower below the upper;
// otherwise the whole band 8..16.
void keepBandPassPair(uint8_t& lowerMHz, uint8_t& upperMHz);
// A frequency index pair: both at most 20 and at least two steps apart; otherwise 0..20.
void keepFrequencyIndexPair(uint8_t& lower, uint8_t& upper);
// The forward channel range and both list markers inside a plan of `planChannels` channels. An
// empty plan gives the range 0..0, so that no index ever leaves the 150-entry tables.
void keepChannelRangeInPlan(SettingsBlock& s, int planChannels);
