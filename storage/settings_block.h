// The persisted settings: a 200-byte little-endian record with no header.
#pragma once
#include <cstddef>
#include <cstdint>

// Byte layout of the settings file (integers little-endian, i32 two's complement, no padding).
// The same rows, with their limits, repair rules and factory values, drive the code: the table
// kSettingsFields in storage/settings_fields.h; a test holds this comment to it.
//   off width field                meaning
//    0   3   fileTag               tag bytes 1, 12, 11; never interpreted
//    3   1   brightness            LCD brightness step 0..7
//    4   1   volume                volume step 0..8 (0 = off)
//    5   1   tvStandard            0 NTSC, 1 PAL B/G, 2 PAL D/K
//    6   1   vopPercent            velocity of propagation, % (60..90)
//    7   1   cableType             cable type 0..10 (0 = RG 6)
//    8   1   distanceUnit          0 meter, 1 feet
//    9   1   rtnBand               return band: 0 42 MHz, 1 65 MHz, 2 85 MHz
//   10   1   txMode                0 continual, 1 single
//   11   1   bluetoothOn           0 off, 1 on
//   12   4   bluetoothPin          four decimal digits, first digit first
//   16   4   tunerClockOffsetHz    Hz, -999..999
//   20   4   passiveCpdDelayCal    thousandths of a us, -999..999
//   24   4   activeCpdDelayCal     thousandths of a us, -999..999
//   28   4   rtnSaLevelCal         tenths of a dB, -99..99
//   32   4   fwdSaLevelCal         tenths of a dB, -99..99
//   36   4   leakageLevelCal       tenths of a dB, -99..99
//   40   1   activeCpdTxLevel      0 40 dBmV, 1 35 dBmV, 2 30 dBmV
//   41   1   passiveCpdDelayScale  0 5 us, 1 25 us
//   42   1   passiveCpdBpfMinMHz   MHz, 8..16
//   43   1   passiveCpdBpfMaxMHz   MHz, 8..16
//   44   1   tdrRtnFminIndex       x 5 MHz (0 = 2 MHz), 0..20
//   45   1   tdrRtnFmaxIndex       x 5 MHz, 0..20
//   46   1   tdrTxLevelIndex       x 5 - 10 dBmV, 0..4
//   47   1   marker1Mode           0 off, 1 max, 2 normal
//   48   1   marker2Mode           same
//   49   1   deltaMarkerOff        0 delta read-out shown, 1 off
//   50   1   rtnFminIndex          x 5 MHz (0 = 2 MHz), 0..20
//   51   1   rtnFmaxIndex          x 5 MHz, 0..20
//   52   1   refLevelIndex         0 20, 1 10, 2 0, 3 -10, 4 -20 dBmV
//   53   1   rtnScaleIndex         0 5 dB, 1 10 dB per division
//   54   1   fwdChannelMin         channel index
//   55   1   fwdChannelMax         channel index
//   56   1   fwdListMarker1        channel index
//   57   1   fwdListMarker2        channel index
//   58   4   leakageF1kHz          kHz, 50000..999999
//   62   4   leakageF2kHz          kHz, 50000..999999
//   66 134   reserved              kept byte for byte
struct SettingsBlock {
    uint8_t fileTag[3];
    uint8_t brightness;
    uint8_t volume;
    uint8_t tvStandard;
    uint8_t vopPercent;
    uint8_t cableType;
    uint8_t distanceUnit;
    uint8_t rtnBand;
    uint8_t txMode;
    uint8_t bluetoothOn;
    uint8_t bluetoothPin[4];
    int32_t tunerClockOffsetHz;
    int32_t passiveCpdDelayCal;
    int32_t activeCpdDelayCal;
    int32_t rtnSaLevelCal;
    int32_t fwdSaLevelCal;
    int32_t leakageLevelCal;
    uint8_t activeCpdTxLevel;
    uint8_t passiveCpdDelayScale;
    uint8_t passiveCpdBpfMinMHz;
    uint8_t passiveCpdBpfMaxMHz;
    uint8_t tdrRtnFminIndex;
    uint8_t tdrRtnFmaxIndex;
    uint8_t tdrTxLevelIndex;
    uint8_t marker1Mode;
    uint8_t marker2Mode;
    uint8_t deltaMarkerOff;
    uint8_t rtnFminIndex;
    uint8_t rtnFmaxIndex;
    uint8_t refLevelIndex;
    uint8_t rtnScaleIndex;
    uint8_t fwdChannelMin;
    uint8_t fwdChannelMax;
    uint8_t fwdListMarker1;
    uint8_t fwdListMarker2;
    int32_t leakageF1kHz;
    int32_t leakageF2kHz;
    uint8_t reserved[134];
};

inline constexpr size_t kSettingsFileSize = 200;

// Values of the settings bytes that the instrument's logic tests. They are what the file holds,
// so none of them may change.
namespace TvStandard {
inline constexpr uint8_t Ntsc = 0, PalBg = 1, PalDk = 2;
}  // namespace TvStandard
namespace TxMode {
inline constexpr uint8_t Continual = 0, Single = 1;  // Single: one sweep per start
}  // namespace TxMode
namespace MarkerMode {
inline constexpr uint8_t Off = 0, Max = 1, Normal = 2;  // Max follows the peak; Normal is moved by hand
}  // namespace MarkerMode
namespace DelayScale {
inline constexpr uint8_t Us5 = 0, Us25 = 1;  // the passive CPD radar's delay span
}  // namespace DelayScale
static_assert(TvStandard::PalDk == 2 && TxMode::Single == 1 && MarkerMode::Normal == 2 && DelayScale::Us25 == 1,
              "stored in serv/settings");

// A return band frequency index (the F min and F max bytes): steps of 5 MHz, except index 0,
// which stands for 2 MHz, where the return band starts.
inline constexpr int frequencyIndexMHz(int index) { return index == 0 ? 2 : 5 * index; }

// The file image of a block and back; the in-memory struct has its own alignment, the file none.
void encodeSettings(const SettingsBlock& s, uint8_t out[kSettingsFileSize]);
void decodeSettings(const uint8_t in[kSettingsFileSize], SettingsBlock& s);
