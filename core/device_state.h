// The one record of the emulated instrument. Fixed-capacity arrays only: nothing is allocated.
#pragma once
#include <cstdint>

#include "core/navigation.h"
#include "storage/settings_block.h"

inline constexpr int kLcdWidth = 232;
inline constexpr int kLcdHeight = 174;
inline constexpr int kLcdPixels = kLcdWidth * kLcdHeight;
inline constexpr int kLcdBytes = kLcdPixels * 4;  // 161,472
inline constexpr int kMaxChannels = 150;
inline constexpr int kChannelLabelSize = 16;  // 15 characters and the terminating zero
inline constexpr int kTraceCapacity = 232;
inline constexpr int kTdrPeakCapacity = 16;  // reflections the TDR keeps per sweep

// Left, bottom, right, top in LCD coordinates (y counted upward from the bottom row).
struct LcdRect {
    int32_t left, bottom, right, top;
};

struct DeviceState {
    SettingsBlock settings;

    // Navigation and dialogs.
    uint8_t topTab;           // Tab: 0 Modes, 1 Settings, 2 brightness/volume overlay, 3 Info
    uint8_t tabKeysActive;    // 1 = F1..F4 switch tabs
    uint8_t cursor;           // row or item of the current list-like screen
    uint8_t editing;          // 1 while a value of the current page is edited
    uint8_t digitCursor;      // digit being edited, 0 = leftmost
    uint8_t mode;             // Mode: 0 Modes list, 1 CPD radar, 2 NTC TDR, 3 spectrum analyzer, 4 leakage
    uint8_t settingsPage;     // SettingsPage: 0 list, 1 General, 2 Bluetooth, 3 Calibration, 4 Password
    uint8_t measurementHold;  // 1 = refresh ticks do nothing
    uint8_t slowRefresh;      // 1 = measurements refresh on the 2000 ms tick
    uint8_t shutdownOpen;
    uint8_t shutdownChoice;   // 0 NO, 1 YES
    uint8_t settingsListRow;  // 0, or the Settings list row the next switch to the Settings tab selects

    // Power.
    uint8_t poweredOn;

    // Views and pages of the modes, used for routing; their values are named in core/navigation.h.
    uint8_t cpdView;
    uint8_t activeCpdPage;
    uint8_t passiveCpdPage;
    uint8_t leakageView;
    uint8_t tdrView;
    uint8_t tdrPage;
    uint8_t saView;
    uint8_t fwdView;
    uint8_t fwdListPage;
    uint8_t fwdSpectrumPage;
    uint8_t rtnPage;

    // Mode state touched when a mode is entered.
    uint8_t cpdWarningOpen;
    uint8_t cpdSweepCount;
    uint8_t tdrDevice;  // TdrDevice: 1 probe, 2 amplifier
    uint8_t maxHoldOn;
    uint8_t passwordEntry[4];  // 10 = digit not entered yet

    // Spectrum analyzer: markers, channel table and return spectrum traces.
    uint8_t activeMarker;     // ActiveMarker: 0 none selected, 1 or 2
    uint8_t markerPos;        // trace column of marker 1
    uint8_t marker2Pos;       // trace column of marker 2
    int16_t tunerTopChannel;  // channel in the first row of the channel table
    uint8_t tunedChannel;     // channel of the channel spectrum
    int32_t tunedLevel;       // whole dBmV of the tuned channel when its spectrum opened
    int32_t refTrackLevel;    // level the automatic reference level follows
    char tunerRowLabel[8][kChannelLabelSize];
    char tunerRowLevel[8][kChannelLabelSize];
    char tunerRowKind[8][kChannelLabelSize];
    uint8_t rtnMaxHoldOff;  // 1 = max-hold trace hidden
    uint8_t rtnFixedOff;    // 1 = fixed max-hold trace hidden
    uint8_t rtnNoiseOff;    // 1 = noise trace hidden
    uint8_t rtnMainOff;     // 1 = live trace hidden

    // TDR.
    uint8_t shortSpan;  // 1 = the trace covers 1 us instead of 4 us (5 us on the active CPD radar)
    // MarkerMode of the one marker of the TDR and CPD radar charts: 0 off, 1 on a peak found by the
    // chart, 2 moved by hand.
    uint8_t markerMode;
    uint8_t tdrPeakCount;      // reflections found in the last sweep, 0..16
    uint8_t tdrPeakCursor;     // entry of the reflection list the Max marker is on, at least 1
    uint8_t tdrSeekFirstPeak;  // 1 = the next refresh puts the Max marker on reflection 1
    // The reflection list, in increasing column order; entries beyond tdrPeakCount keep what
    // earlier sweeps found there.
    int32_t tdrPeakIndex[kTdrPeakCapacity];  // trace column
    float tdrPeakLevel[kTdrPeakCapacity];    // dB

    // CPD radar.
    uint8_t cpdNoiseSuppression;  // NoiseSuppression: 0 High (averaging), 1 Std
    double cpdZoomCentre;         // us: the delay of the zoom window's middle column, set by its sweeps

    // Leakage detector.
    uint8_t leakageUseF2;  // LeakageFrequency: the antenna frequency named on the chart

    // Drawing parameters.
    LcdRect headerRect;
    LcdRect softkeyBarRect;
    uint8_t textColour;
    uint8_t textBoxWidth;  // px; 0 = as wide as the text
    uint8_t listStyle;     // 1 = selected row plain, others dimmed
    int32_t softkeyCellX[4];
    uint8_t softkeyMarks[4];  // per cell: 0 plain, else the fill colour (2 also selects the label)
    uint8_t selectedSoftkey;  // 0..3, or kNoSoftkey
    uint8_t tabBarShown;

    // Display. Each pixel is one 32-bit word 0x00RRGGBB, so in memory (little-endian) its bytes
    // are blue, green, red, 0; rows from the top row of the LCD downward.
    uint32_t LcdFrame[kLcdPixels];
    uint8_t LcdPalette[16][3];  // red, green, blue
    double brightnessFactor;

    // Chart geometry.
    int32_t chartX0, chartY0, chartX1, chartY1;
    int32_t traceLength;
    int32_t refLevelDbmv;  // dBmV at the top grid line
    int32_t chartSpanDb;   // dB covered by the plot height

    // Channel plan.
    int32_t channelCount;
    int16_t channelCentreMHz[kMaxChannels];
    char channelLabel[kMaxChannels][kChannelLabelSize];

    // Measurement buffers.
    float liveTrace[kTraceCapacity];
    float maxHoldTrace[kTraceCapacity];
    float fixedMaxHoldTrace[kTraceCapacity];
    float cpdSum[kTraceCapacity];
    float noiseTrace[kTraceCapacity];
    float channelLevel[kMaxChannels];    // dBmV
    float channelMaxHold[kMaxChannels];  // dBmV
    uint8_t channelKind[kMaxChannels];   // ChannelKind: 0 noise, 1 analog, 2 QAM, 3 OFDM
};

extern DeviceState dev;

// Power-on values of navigation, dialog and drawing parameters; nothing else.
void resetNavigation();

// The return spectrum screens, their pop-ups and the return sweep serve two views: the return
// view of the TDR while the TDR is the mode, otherwise the return analyzer. This is the one place
// that tells them apart.
inline bool inTdrReturnView() { return dev.mode == Mode::Tdr; }
// F min and F max frequency indices of that view (see frequencyIndexMHz).
inline uint8_t& rtnFminIndexOfView() {
    return inTdrReturnView() ? dev.settings.tdrRtnFminIndex : dev.settings.rtnFminIndex;
}
inline uint8_t& rtnFmaxIndexOfView() {
    return inTdrReturnView() ? dev.settings.tdrRtnFmaxIndex : dev.settings.rtnFmaxIndex;
}
