// Every screen and pop-up of the instrument by name, and one row per screen saying what it is:
// its key handler, its drawing, which tick feeds it and with which generator, its rows as drawn,
// how the screen state names it and what it reads out, and the navigation bytes that select it.
// Routing, the refresh, the screen state and the fuzz checks read this table; currentScreenId,
// a search of its addresses, is the one place that reads the tab, mode, view and page bytes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/device_state.h"
#include "core/keys.h"

enum class ScreenId : uint8_t {
    // Tab pages and settings pages.
    ModesList,
    SettingsList,
    GeneralPage,
    BluetoothPage,
    PasswordPage,
    CalibrationPage,
    BrightnessVolume,
    InfoPage,
    // CPD radar.
    CpdChooser,
    CpdAttention,
    ActiveCpd,
    ActiveCpdMarker,
    ActiveCpdTxLevel,
    PassiveCpd,
    PassiveCpdMarker,
    PassiveCpdSettings,
    // NTC TDR and its return view.
    TdrDeviceChooser,
    TdrTrace,
    TdrMarker,
    TdrReturn,
    TdrReturnMarker,
    TdrReturnSettings,
    // Spectrum analyzer: the chooser, the forward views and the return analyzer.
    SaChooser,
    ChannelLevels,
    ChannelRange,
    ChannelTable,
    ChannelSpectrum,
    ChannelSpectrumMarker,
    ReturnSpectrum,
    ReturnMarker,
    ReturnTrace,
    ReturnSettings,
    // Leakage detector.
    LeakageSetup,
    LeakageMeasurement,
    Count,
};
// What currentScreenId gives where the bytes name no screen (only a damaged state does).
inline constexpr ScreenId kNoScreen = ScreenId::Count;
inline constexpr size_t kScreenCount = size_t(ScreenId::Count);

// The screen state's name of each tab (Tab::Modes .. Info).
inline constexpr const char* kTabNames[4] = {"Modes", "Settings", "Brightness and volume", "Info"};

using ScreenHandler = uint8_t (*)(KeyCode);
using RefreshGenerator = void (*)();

// The tick that feeds a screen new data: none, the measurement tick (500 ms, or 2000 ms while
// slowRefresh), or the 100 ms spectrum tick.
enum class Tick : uint8_t { None, Measurement, Spectrum };

// What the screen state reports as "editing": nothing (null), the editing byte, or always true
// (the access code is entered digit by digit from the start).
enum class Editing : uint8_t { None, Flag, Always };

// The rows of a list-like screen, the texts exactly as the screen draws them, top row first.
// Rows made afresh at each draw (the channel table) give their count and texts through functions.
struct ScreenRows {
    const char* const* texts = nullptr;
    uint8_t count = 0;
    int (*liveCount)() = nullptr;
    const char* (*liveText)(int index) = nullptr;  // index 0 = the top row
    // The selected row, 1 = the top one; 0 where none is (a screen without rows has no function).
    int (*selected)() = nullptr;
};

// What the screen state reads out of a screen beyond its row: its digits, entries, measurement
// and markers. A pop-up reads out what the view under it does.
enum class Readout : uint8_t {
    None,
    Bluetooth,
    Password,
    Calibration,
    ActiveCpd,
    PassiveCpd,
    TdrTrace,
    ReturnSpectrum,  // the return analyzer and the return view of the TDR
    ChannelLevels,
    ChannelTable,
    ChannelSpectrum,
    LeakageSetup,
    LeakageMeasurement,
    Count,
};

// One condition of a screen's address: a navigation byte and the value it holds, or with `equal`
// false any value but that one.
struct AddressByte {
    uint8_t DeviceState::*byte = nullptr;
    uint8_t value = 0;
    bool equal = true;
};

// The navigation bytes that select a screen: topTab first, then on the Modes tab the mode, then
// the mode's view and page bytes. Bytes it does not name may hold anything. No two screens'
// addresses can hold at once.
inline constexpr size_t kAddressBytes = 5;  // the deepest: tab, mode, analyzer view, forward view, page
struct ScreenAddress {
    AddressByte bytes[kAddressBytes];
    uint8_t count = 0;
};

struct ScreenRow {
    ScreenId id;
    ScreenAddress address;
    const char* view;  // the screen state's "view"
    const char* page;  // its "page": the pop-up or question over the view, or nullptr
    ScreenHandler onKey;
    void (*draw)();  // the whole screen as it stands, pop-up included
    Tick tick;
    RefreshGenerator generator;  // nullptr exactly where tick is None
    Editing editing;
    Readout readout;
    ScreenRows rows;
    // How the Modes list or a chooser opens the screen (its view bytes set, then drawn), or
    // nullptr where only its own screens lead to it.
    void (*start)();
};

// The screen whose address the tab, mode, view and page bytes hold (a pop-up is a screen of its
// own), or kNoScreen. The shut-down dialog stands in front of whichever screen this is.
ScreenId currentScreenId();
// The screen of the mode open (the Modes list when none is), whichever tab is marked: the
// addresses below the tab byte. The ticks feed this screen.
ScreenId modeScreenId();
const ScreenRow& screenRow(ScreenId id);  // kNoScreen has a row of nothing: no handler, no tick
inline const ScreenRow& currentScreenRow() { return screenRow(currentScreenId()); }

// Rows of a screen now and the text of row `row` (1 = top); nullptr outside them.
int screenRowCount(const ScreenRow& s);
const char* screenRowText(const ScreenRow& s, int row);

// The first screen of a measurement mode (Mode::CpdRadar .. Leakage), the one the Modes list
// opens; Mode::None gives the Modes list.
ScreenId firstScreenOfMode(uint8_t mode);

// Opens a screen through its start column (nothing where it has none).
void startScreen(ScreenId id);
// Draws a screen through its draw column, once its bytes are set: how a view hands over to a
// screen of another folder (a mode's exit back to its chooser).
void showScreen(ScreenId id);
// Back to tab level with the Modes list showing `row` selected (how every mode is left); the rows
// are numbered as the modes they open (Mode::CpdRadar .. Leakage).
void leaveModeTo(uint8_t row);
