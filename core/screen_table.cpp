#include "core/screen_table.h"

#include <iterator>

#include "core/device_state.h"
#include "modes/chart.h"
#include "modes/cpd_radar.h"
#include "modes/entries.h"
#include "modes/fwd_analyzer.h"
#include "modes/leakage.h"
#include "modes/markers.h"
#include "modes/rtn_analyzer.h"
#include "modes/tdr.h"
#include "sim/cpd_gen.h"
#include "sim/leakage_gen.h"
#include "sim/spectrum_gen.h"
#include "sim/tdr_gen.h"
#include "ui/pages.h"
#include "ui/screens.h"

namespace {

// Which row of a list is selected, 1 = the top one.
int cursorRow() { return dev.cursor; }
int cursorFromZero() { return dev.cursor + 1; }  // the leakage set-up, the attention question
int markerModeRow() { return dev.markerMode + 1; }
int txLevelRow() { return dev.settings.activeCpdTxLevel + 1; }
int tableRowCount() { return channelTableRows(); }
const char* tableRowText(int i) { return dev.tunerRowLabel[i]; }

template <size_t N>
constexpr ScreenRows rowsOf(const char* const (&texts)[N], int (*selected)()) {
    static_assert(N < 256);
    return {texts, uint8_t(N), nullptr, nullptr, selected};
}
constexpr ScreenRows kNoRows{};
constexpr ScreenRows kChannelTableRows{nullptr, 0, tableRowCount, tableRowText, cursorFromZero};

constexpr Tick kNone = Tick::None, kMeasure = Tick::Measurement, kSpectrum = Tick::Spectrum;
constexpr Editing kNoEdit = Editing::None, kEdit = Editing::Flag;

using S = ScreenId;
// clang-format off
constexpr ScreenRow kScreens[] = {
    // id, view, page, keys, draw, tick, generator, editing, rows, start
    {S::ModesList, "Modes list", nullptr, onModesListKey, drawModesList, kNone, nullptr, kNoEdit,
     rowsOf(kModeListRows, cursorRow), nullptr},
    {S::SettingsList, "Settings list", nullptr, onSettingsListKey, drawSettingsList, kNone, nullptr, kNoEdit,
     rowsOf(kSettingsListRows, cursorRow), nullptr},
    {S::GeneralPage, "General", nullptr, onGeneralPageKey, drawGeneralPage, kNone, nullptr, kEdit,
     rowsOf(kGeneralRows, cursorRow), nullptr},
    {S::BluetoothPage, "Bluetooth", nullptr, onBluetoothPageKey, drawBluetoothPage, kNone, nullptr, kEdit,
     rowsOf(kBluetoothRows, cursorRow), nullptr},
    {S::PasswordPage, "Password", nullptr, onPasswordPageKey, drawPasswordPage, kNone, nullptr, Editing::Always,
     kNoRows, nullptr},
    {S::CalibrationPage, "Calibration", nullptr, onCalibrationPageKey, drawCalibrationPage, kNone, nullptr, kEdit,
     rowsOf(kCalibrationRows, cursorRow), nullptr},
    {S::BrightnessVolume, "Brightness and volume", nullptr, onBrightnessVolumeKey, drawBrightnessVolume, kNone,
     nullptr, kNoEdit, kNoRows, nullptr},
    {S::InfoPage, "Info", nullptr, onInfoPageKey, drawInfoPage, kNone, nullptr, kNoEdit, kNoRows, nullptr},

    {S::CpdChooser, "CPD radar chooser", nullptr, onCpdChooserKey, drawCpdChooser, kNone, nullptr, kNoEdit,
     rowsOf(kCpdAnswers, cursorRow), startCpdChooser},
    {S::CpdAttention, "CPD radar chooser", "Attention", onCpdAttentionKey, drawCpdWarning, kNone, nullptr,
     kNoEdit, rowsOf(kCpdAttentionAnswers, cursorFromZero), nullptr},
    {S::ActiveCpd, "Active CPD radar", nullptr, onActiveCpdKey, drawActiveCpd, kMeasure, generateCpdTrace, kNoEdit,
     kNoRows, startActiveCpd},
    {S::ActiveCpdMarker, "Active CPD radar", "Marker", onActiveCpdMarkerKey, drawActiveCpd, kMeasure,
     generateCpdTrace, kNoEdit, rowsOf(kMarkerModeRows, markerModeRow), nullptr},
    {S::ActiveCpdTxLevel, "Active CPD radar", "TX level", onActiveCpdTxLevelKey, drawActiveCpd, kMeasure,
     generateCpdTrace, kNoEdit, rowsOf(kActiveCpdTxLevels, txLevelRow), nullptr},
    {S::PassiveCpd, "Passive CPD radar", nullptr, onPassiveCpdKey, drawPassiveCpd, kMeasure, generateCpdTrace,
     kNoEdit, kNoRows, startPassiveCpd},
    {S::PassiveCpdMarker, "Passive CPD radar", "Marker", onPassiveCpdMarkerKey, drawPassiveCpd, kMeasure,
     generateCpdTrace, kNoEdit, rowsOf(kMarkerModeRows, markerModeRow), nullptr},
    {S::PassiveCpdSettings, "Passive CPD radar", "Settings", onPassiveCpdSettingsKey, drawPassiveCpd, kMeasure,
     generateCpdTrace, kEdit, rowsOf(kPassiveCpdSettingsRows, cursorRow), nullptr},

    {S::TdrDeviceChooser, "Device chooser", nullptr, onDeviceChooserKey, drawDeviceChooser, kNone, nullptr,
     kNoEdit, rowsOf(kTdrDeviceAnswers, cursorRow), startDeviceChooser},
    {S::TdrTrace, "TDR trace", nullptr, onTdrKey, drawTdr, kMeasure, generateTdrTrace, kNoEdit, kNoRows, enterTdr},
    {S::TdrMarker, "TDR trace", "Marker", onTdrMarkerKey, drawTdr, kMeasure, generateTdrTrace, kNoEdit,
     rowsOf(kMarkerModeRows, markerModeRow), nullptr},
    {S::TdrReturn, "Return spectrum", nullptr, onRtnSpectrumKey, drawRtnSpectrum, kSpectrum, generateReturnSpectrum,
     kNoEdit, kNoRows, enterTdrSpectrum},
    {S::TdrReturnMarker, "Return spectrum", "Marker", onMarkerPopupKey, drawRtnSpectrum, kSpectrum,
     generateReturnSpectrum, kEdit, rowsOf(kMarkerPopupRows, cursorRow), nullptr},
    {S::TdrReturnSettings, "Return spectrum", "Settings", onSpectrumSettingsKey, drawRtnSpectrum, kSpectrum,
     generateReturnSpectrum, kEdit, rowsOf(kTdrSpectrumSettingsRows, cursorRow), nullptr},

    {S::SaChooser, "FWD / RTN chooser", nullptr, onSaChooserKey, drawSaChooser, kNone, nullptr, kNoEdit,
     rowsOf(kSaChooserAnswers, cursorRow), startSaChooser},
    // The levels also feed the channel table, which holds the measurement while it is open.
    {S::ChannelLevels, "Channel levels", nullptr, onChannelLevelsKey, drawChannelLevels, kMeasure,
     generateChannelLevels, kNoEdit, kNoRows, enterFwdAnalyzer},
    {S::ChannelRange, "Channel levels", "Channel range", onChannelRangeKey, drawChannelLevels, kMeasure,
     generateChannelLevels, kEdit, rowsOf(kChannelRangeRows, cursorRow), nullptr},
    {S::ChannelTable, "Channel table", nullptr, onChannelTableKey, drawChannelTable, kMeasure, generateChannelLevels,
     kNoEdit, kChannelTableRows, nullptr},
    {S::ChannelSpectrum, "Channel spectrum", nullptr, onFwdSpectrumKey, drawFwdSpectrum, kMeasure,
     generateChannelSpectrum, kNoEdit, kNoRows, nullptr},
    {S::ChannelSpectrumMarker, "Channel spectrum", "Marker", onMarkerPopupKey, drawFwdSpectrum, kMeasure,
     generateChannelSpectrum, kEdit, rowsOf(kMarkerPopupRows, cursorRow), nullptr},
    {S::ReturnSpectrum, "Return spectrum", nullptr, onRtnSpectrumKey, drawRtnSpectrum, kSpectrum,
     generateReturnSpectrum, kNoEdit, kNoRows, enterRtnAnalyzer},
    {S::ReturnMarker, "Return spectrum", "Marker", onMarkerPopupKey, drawRtnSpectrum, kSpectrum,
     generateReturnSpectrum, kEdit, rowsOf(kMarkerPopupRows, cursorRow), nullptr},
    {S::ReturnTrace, "Return spectrum", "Trace", onTracePopupKey, drawRtnSpectrum, kSpectrum, generateReturnSpectrum,
     kEdit, rowsOf(kTracePopupRows, cursorRow), nullptr},
    {S::ReturnSettings, "Return spectrum", "Settings", onSpectrumSettingsKey, drawRtnSpectrum, kSpectrum,
     generateReturnSpectrum, kEdit, rowsOf(kSpectrumSettingsRows, cursorRow), nullptr},

    {S::LeakageSetup, "Leakage set-up", nullptr, onLeakageSetupKey, drawLeakageSetup, kNone, nullptr, kEdit,
     rowsOf(kLeakageFrequencyNames, cursorFromZero), startLeakageSetup},
    {S::LeakageMeasurement, "Leakage measurement", nullptr, onLeakageKey, drawLeakageScreen, kMeasure,
     generateLeakageTrace, kNoEdit, kNoRows, nullptr},
};
// clang-format on

// One row per screen, in the order of the enumeration. (That each row is complete, with a handler,
// a drawing and a generator where a tick feeds it, is a test's: the sanitizers make function
// addresses no constant expression.)
constexpr bool rowsInOrder() {
    for (size_t i = 0; i < std::size(kScreens); ++i)
        if (kScreens[i].id != ScreenId(i) || kScreens[i].view == nullptr) return false;
    return true;
}
static_assert(std::size(kScreens) == kScreenCount, "every screen has its row");
static_assert(rowsInOrder(), "rows in the order of ScreenId");

constexpr ScreenRow kNoScreenRow{kNoScreen, nullptr, nullptr, nullptr, nullptr,
                                 kNone,     nullptr, kNoEdit, kNoRows, nullptr};

// The first screen of each mode, in Mode order.
constexpr ScreenId kModeFirstScreens[] = {S::ModesList, S::CpdChooser, S::TdrDeviceChooser, S::SaChooser,
                                          S::LeakageSetup};
static_assert(std::size(kModeFirstScreens) == Mode::Count, "every mode has its first screen");

// ---- The walk of the tab, mode, view and page bytes ----

ScreenId settingsScreen() {
    switch (dev.settingsPage) {
    case SettingsPage::List: return S::SettingsList;
    case SettingsPage::General: return S::GeneralPage;
    case SettingsPage::Bluetooth: return S::BluetoothPage;
    case SettingsPage::Calibration: return S::CalibrationPage;
    case SettingsPage::Password: return S::PasswordPage;
    default: return kNoScreen;
    }
}

ScreenId cpdScreen() {
    switch (dev.cpdView) {
    case CpdView::Chooser: return dev.cpdWarningOpen == 1 ? S::CpdAttention : S::CpdChooser;
    case CpdView::Active:
        switch (dev.activeCpdPage) {
        case ActiveCpdPage::None: return S::ActiveCpd;
        case ActiveCpdPage::Marker: return S::ActiveCpdMarker;
        case ActiveCpdPage::TxLevel: return S::ActiveCpdTxLevel;
        default: return kNoScreen;
        }
    case CpdView::Passive:
        switch (dev.passiveCpdPage) {
        case PassiveCpdPage::None: return S::PassiveCpd;
        case PassiveCpdPage::Marker: return S::PassiveCpdMarker;
        case PassiveCpdPage::Settings: return S::PassiveCpdSettings;
        default: return kNoScreen;
        }
    default: return kNoScreen;
    }
}

ScreenId tdrScreen() {
    switch (dev.tdrView) {
    case TdrView::DeviceChooser: return S::TdrDeviceChooser;
    case TdrView::Trace:
        switch (dev.tdrPage) {
        case TdrPage::None: return S::TdrTrace;
        case TdrPage::Marker: return S::TdrMarker;
        default: return kNoScreen;
        }
    case TdrView::Spectrum:
        switch (dev.rtnPage) {  // the Trace pop-up is never opened in this view
        case RtnPage::None: return S::TdrReturn;
        case RtnPage::Marker: return S::TdrReturnMarker;
        case RtnPage::Settings: return S::TdrReturnSettings;
        default: return kNoScreen;
        }
    default: return kNoScreen;
    }
}

ScreenId forwardScreen() {
    switch (dev.fwdView) {
    case FwdView::Levels:
        switch (dev.fwdListPage) {
        case FwdListPage::None: return S::ChannelLevels;
        case FwdListPage::Range: return S::ChannelRange;
        default: return kNoScreen;
        }
    case FwdView::Table: return S::ChannelTable;
    case FwdView::Spectrum:
        switch (dev.fwdSpectrumPage) {
        case FwdSpectrumPage::None: return S::ChannelSpectrum;
        case FwdSpectrumPage::Marker: return S::ChannelSpectrumMarker;
        default: return kNoScreen;
        }
    default: return kNoScreen;
    }
}

ScreenId analyzerScreen() {
    switch (dev.saView) {
    case SaView::Chooser: return S::SaChooser;
    case SaView::Forward: return forwardScreen();
    case SaView::Return:
        switch (dev.rtnPage) {
        case RtnPage::None: return S::ReturnSpectrum;
        case RtnPage::Marker: return S::ReturnMarker;
        case RtnPage::Trace: return S::ReturnTrace;
        case RtnPage::Settings: return S::ReturnSettings;
        default: return kNoScreen;
        }
    default: return kNoScreen;
    }
}

}  // namespace

ScreenId modeScreenId() {
    switch (dev.mode) {
    case Mode::None: return S::ModesList;
    case Mode::CpdRadar: return cpdScreen();
    case Mode::Tdr: return tdrScreen();
    case Mode::SpectrumAnalyzer: return analyzerScreen();
    case Mode::Leakage:
        switch (dev.leakageView) {
        case LeakageView::Setup: return S::LeakageSetup;
        case LeakageView::Measurement: return S::LeakageMeasurement;
        default: return kNoScreen;
        }
    default: return kNoScreen;
    }
}

ScreenId currentScreenId() {
    switch (dev.topTab) {
    case Tab::Modes: return modeScreenId();
    case Tab::Settings: return settingsScreen();
    case Tab::BrightnessVolume: return S::BrightnessVolume;
    case Tab::Info: return S::InfoPage;
    default: return kNoScreen;
    }
}

const ScreenRow& screenRow(ScreenId id) { return id < ScreenId::Count ? kScreens[size_t(id)] : kNoScreenRow; }

int screenRowCount(const ScreenRow& s) { return s.rows.liveCount ? s.rows.liveCount() : s.rows.count; }

const char* screenRowText(const ScreenRow& s, int row) {
    if (row < 1 || row > screenRowCount(s)) return nullptr;
    return s.rows.liveText ? s.rows.liveText(row - 1) : s.rows.texts[row - 1];
}

ScreenId firstScreenOfMode(uint8_t mode) { return mode < Mode::Count ? kModeFirstScreens[mode] : kNoScreen; }

void startScreen(ScreenId id) {
    if (void (*start)() = screenRow(id).start) start();
}

void showScreen(ScreenId id) {
    if (void (*draw)() = screenRow(id).draw) draw();
}

void leaveModeTo(uint8_t row) {
    dev.tabKeysActive = 1;
    dev.tabBarShown = 1;
    dev.mode = Mode::None;
    dev.cursor = row;
    showScreen(S::ModesList);
}
