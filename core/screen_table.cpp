#include "core/screen_table.h"

#include <array>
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
using R = Readout;
using D = DeviceState;

// A screen's address: a byte that holds a value, a byte that holds any other value, and the
// bytes above the mode's own (the tab page or settings page, or the Modes tab and the mode).
constexpr AddressByte is(uint8_t D::*byte, uint8_t value) { return {byte, value, true}; }
constexpr AddressByte isNot(uint8_t D::*byte, uint8_t value) { return {byte, value, false}; }
template <class... Bytes>
constexpr ScreenAddress onTab(uint8_t tab, Bytes... more) {
    static_assert(1 + sizeof...(more) <= kAddressBytes, "kAddressBytes is the deepest address");
    return {{is(&D::topTab, tab), more...}, uint8_t(1 + sizeof...(more))};
}
template <class... Bytes>
constexpr ScreenAddress inMode(uint8_t mode, Bytes... more) {
    static_assert(2 + sizeof...(more) <= kAddressBytes, "kAddressBytes is the deepest address");
    return {{is(&D::topTab, Tab::Modes), is(&D::mode, mode), more...}, uint8_t(2 + sizeof...(more))};
}
constexpr ScreenAddress onSettingsPage(uint8_t page) { return onTab(Tab::Settings, is(&D::settingsPage, page)); }
constexpr ScreenAddress activeCpd(uint8_t page) {
    return inMode(Mode::CpdRadar, is(&D::cpdView, CpdView::Active), is(&D::activeCpdPage, page));
}
constexpr ScreenAddress passiveCpd(uint8_t page) {
    return inMode(Mode::CpdRadar, is(&D::cpdView, CpdView::Passive), is(&D::passiveCpdPage, page));
}
constexpr ScreenAddress tdrTrace(uint8_t page) {
    return inMode(Mode::Tdr, is(&D::tdrView, TdrView::Trace), is(&D::tdrPage, page));
}
constexpr ScreenAddress tdrReturn(uint8_t page) {  // the Trace pop-up is never opened in this view
    return inMode(Mode::Tdr, is(&D::tdrView, TdrView::Spectrum), is(&D::rtnPage, page));
}
template <class... Bytes>
constexpr ScreenAddress forward(uint8_t view, Bytes... page) {
    return inMode(Mode::SpectrumAnalyzer, is(&D::saView, SaView::Forward), is(&D::fwdView, view), page...);
}
constexpr ScreenAddress returnAnalyzer(uint8_t page) {
    return inMode(Mode::SpectrumAnalyzer, is(&D::saView, SaView::Return), is(&D::rtnPage, page));
}
constexpr ScreenAddress leakage(uint8_t view) { return inMode(Mode::Leakage, is(&D::leakageView, view)); }

// clang-format off
constexpr ScreenRow kScreens[] = {
    // id, address, view, page, keys, draw, tick, generator, editing, read-out, rows, start
    {S::ModesList, inMode(Mode::None),
     "Modes list", nullptr, onModesListKey, drawModesList, kNone, nullptr, kNoEdit, R::None,
     rowsOf(kModeListRows, cursorRow), nullptr},
    {S::SettingsList, onSettingsPage(SettingsPage::List),
     "Settings list", nullptr, onSettingsListKey, drawSettingsList, kNone, nullptr, kNoEdit, R::None,
     rowsOf(kSettingsListRows, cursorRow), nullptr},
    {S::GeneralPage, onSettingsPage(SettingsPage::General),
     "General", nullptr, onGeneralPageKey, drawGeneralPage, kNone, nullptr, kEdit, R::None,
     rowsOf(kGeneralRows, cursorRow), nullptr},
    {S::BluetoothPage, onSettingsPage(SettingsPage::Bluetooth),
     "Bluetooth", nullptr, onBluetoothPageKey, drawBluetoothPage, kNone, nullptr, kEdit, R::Bluetooth,
     rowsOf(kBluetoothRows, cursorRow), nullptr},
    {S::PasswordPage, onSettingsPage(SettingsPage::Password),
     "Password", nullptr, onPasswordPageKey, drawPasswordPage, kNone, nullptr, Editing::Always, R::Password,
     kNoRows, nullptr},
    {S::CalibrationPage, onSettingsPage(SettingsPage::Calibration),
     "Calibration", nullptr, onCalibrationPageKey, drawCalibrationPage, kNone, nullptr, kEdit, R::Calibration,
     rowsOf(kCalibrationRows, cursorRow), nullptr},
    {S::BrightnessVolume, onTab(Tab::BrightnessVolume),
     "Brightness and volume", nullptr, onBrightnessVolumeKey, drawBrightnessVolume, kNone, nullptr, kNoEdit, R::None,
     kNoRows, nullptr},
    {S::InfoPage, onTab(Tab::Info),
     "Info", nullptr, onInfoPageKey, drawInfoPage, kNone, nullptr, kNoEdit, R::None,
     kNoRows, nullptr},

    // The attention question stands over the chooser while cpdWarningOpen is 1; any other value
    // is the chooser alone.
    {S::CpdChooser, inMode(Mode::CpdRadar, is(&D::cpdView, CpdView::Chooser), isNot(&D::cpdWarningOpen, 1)),
     "CPD radar chooser", nullptr, onCpdChooserKey, drawCpdChooser, kNone, nullptr, kNoEdit, R::None,
     rowsOf(kCpdAnswers, cursorRow), startCpdChooser},
    {S::CpdAttention, inMode(Mode::CpdRadar, is(&D::cpdView, CpdView::Chooser), is(&D::cpdWarningOpen, 1)),
     "CPD radar chooser", "Attention", onCpdAttentionKey, drawCpdWarning, kNone, nullptr, kNoEdit, R::None,
     rowsOf(kCpdAttentionAnswers, cursorFromZero), nullptr},
    {S::ActiveCpd, activeCpd(ActiveCpdPage::None),
     "Active CPD radar", nullptr, onActiveCpdKey, drawActiveCpd, kMeasure, generateCpdTrace, kNoEdit, R::ActiveCpd,
     kNoRows, startActiveCpd},
    {S::ActiveCpdMarker, activeCpd(ActiveCpdPage::Marker),
     "Active CPD radar", "Marker", onActiveCpdMarkerKey, drawActiveCpd, kMeasure, generateCpdTrace, kNoEdit,
     R::ActiveCpd, rowsOf(kMarkerModeRows, markerModeRow), nullptr},
    {S::ActiveCpdTxLevel, activeCpd(ActiveCpdPage::TxLevel),
     "Active CPD radar", "TX level", onActiveCpdTxLevelKey, drawActiveCpd, kMeasure, generateCpdTrace, kNoEdit,
     R::ActiveCpd, rowsOf(kActiveCpdTxLevels, txLevelRow), nullptr},
    {S::PassiveCpd, passiveCpd(PassiveCpdPage::None),
     "Passive CPD radar", nullptr, onPassiveCpdKey, drawPassiveCpd, kMeasure, generateCpdTrace, kNoEdit,
     R::PassiveCpd, kNoRows, startPassiveCpd},
    {S::PassiveCpdMarker, passiveCpd(PassiveCpdPage::Marker),
     "Passive CPD radar", "Marker", onPassiveCpdMarkerKey, drawPassiveCpd, kMeasure, generateCpdTrace, kNoEdit,
     R::PassiveCpd, rowsOf(kMarkerModeRows, markerModeRow), nullptr},
    {S::PassiveCpdSettings, passiveCpd(PassiveCpdPage::Settings),
     "Passive CPD radar", "Settings", onPassiveCpdSettingsKey, drawPassiveCpd, kMeasure, generateCpdTrace, kEdit,
     R::PassiveCpd, rowsOf(kPassiveCpdSettingsRows, cursorRow), nullptr},

    {S::TdrDeviceChooser, inMode(Mode::Tdr, is(&D::tdrView, TdrView::DeviceChooser)),
     "Device chooser", nullptr, onDeviceChooserKey, drawDeviceChooser, kNone, nullptr, kNoEdit, R::None,
     rowsOf(kTdrDeviceAnswers, cursorRow), startDeviceChooser},
    {S::TdrTrace, tdrTrace(TdrPage::None),
     "TDR trace", nullptr, onTdrKey, drawTdr, kMeasure, generateTdrTrace, kNoEdit, R::TdrTrace,
     kNoRows, enterTdr},
    {S::TdrMarker, tdrTrace(TdrPage::Marker),
     "TDR trace", "Marker", onTdrMarkerKey, drawTdr, kMeasure, generateTdrTrace, kNoEdit, R::TdrTrace,
     rowsOf(kMarkerModeRows, markerModeRow), nullptr},
    {S::TdrReturn, tdrReturn(RtnPage::None),
     "Return spectrum", nullptr, onRtnSpectrumKey, drawRtnSpectrum, kSpectrum, generateReturnSpectrum, kNoEdit,
     R::ReturnSpectrum, kNoRows, enterTdrSpectrum},
    {S::TdrReturnMarker, tdrReturn(RtnPage::Marker),
     "Return spectrum", "Marker", onMarkerPopupKey, drawRtnSpectrum, kSpectrum, generateReturnSpectrum, kEdit,
     R::ReturnSpectrum, rowsOf(kMarkerPopupRows, cursorRow), nullptr},
    {S::TdrReturnSettings, tdrReturn(RtnPage::Settings),
     "Return spectrum", "Settings", onSpectrumSettingsKey, drawRtnSpectrum, kSpectrum, generateReturnSpectrum, kEdit,
     R::ReturnSpectrum, rowsOf(kTdrSpectrumSettingsRows, cursorRow), nullptr},

    {S::SaChooser, inMode(Mode::SpectrumAnalyzer, is(&D::saView, SaView::Chooser)),
     "FWD / RTN chooser", nullptr, onSaChooserKey, drawSaChooser, kNone, nullptr, kNoEdit, R::None,
     rowsOf(kSaChooserAnswers, cursorRow), startSaChooser},
    // The levels also feed the channel table, which holds the measurement while it is open.
    {S::ChannelLevels, forward(FwdView::Levels, is(&D::fwdListPage, FwdListPage::None)),
     "Channel levels", nullptr, onChannelLevelsKey, drawChannelLevels, kMeasure, generateChannelLevels, kNoEdit,
     R::ChannelLevels, kNoRows, enterFwdAnalyzer},
    {S::ChannelRange, forward(FwdView::Levels, is(&D::fwdListPage, FwdListPage::Range)),
     "Channel levels", "Channel range", onChannelRangeKey, drawChannelLevels, kMeasure, generateChannelLevels, kEdit,
     R::ChannelLevels, rowsOf(kChannelRangeRows, cursorRow), nullptr},
    {S::ChannelTable, forward(FwdView::Table),
     "Channel table", nullptr, onChannelTableKey, drawChannelTable, kMeasure, generateChannelLevels, kNoEdit,
     R::ChannelTable, kChannelTableRows, nullptr},
    {S::ChannelSpectrum, forward(FwdView::Spectrum, is(&D::fwdSpectrumPage, FwdSpectrumPage::None)),
     "Channel spectrum", nullptr, onFwdSpectrumKey, drawFwdSpectrum, kMeasure, generateChannelSpectrum, kNoEdit,
     R::ChannelSpectrum, kNoRows, nullptr},
    {S::ChannelSpectrumMarker, forward(FwdView::Spectrum, is(&D::fwdSpectrumPage, FwdSpectrumPage::Marker)),
     "Channel spectrum", "Marker", onMarkerPopupKey, drawFwdSpectrum, kMeasure, generateChannelSpectrum, kEdit,
     R::ChannelSpectrum, rowsOf(kMarkerPopupRows, cursorRow), nullptr},
    {S::ReturnSpectrum, returnAnalyzer(RtnPage::None),
     "Return spectrum", nullptr, onRtnSpectrumKey, drawRtnSpectrum, kSpectrum, generateReturnSpectrum, kNoEdit,
     R::ReturnSpectrum, kNoRows, enterRtnAnalyzer},
    {S::ReturnMarker, returnAnalyzer(RtnPage::Marker),
     "Return spectrum", "Marker", onMarkerPopupKey, drawRtnSpectrum, kSpectrum, generateReturnSpectrum, kEdit,
     R::ReturnSpectrum, rowsOf(kMarkerPopupRows, cursorRow), nullptr},
    {S::ReturnTrace, returnAnalyzer(RtnPage::Trace),
     "Return spectrum", "Trace", onTracePopupKey, drawRtnSpectrum, kSpectrum, generateReturnSpectrum, kEdit,
     R::ReturnSpectrum, rowsOf(kTracePopupRows, cursorRow), nullptr},
    {S::ReturnSettings, returnAnalyzer(RtnPage::Settings),
     "Return spectrum", "Settings", onSpectrumSettingsKey, drawRtnSpectrum, kSpectrum, generateReturnSpectrum, kEdit,
     R::ReturnSpectrum, rowsOf(kSpectrumSettingsRows, cursorRow), nullptr},

    {S::LeakageSetup, leakage(LeakageView::Setup),
     "Leakage set-up", nullptr, onLeakageSetupKey, drawLeakageSetup, kNone, nullptr, kEdit, R::LeakageSetup,
     rowsOf(kLeakageFrequencyNames, cursorFromZero), startLeakageSetup},
    {S::LeakageMeasurement, leakage(LeakageView::Measurement),
     "Leakage measurement", nullptr, onLeakageKey, drawLeakageScreen, kMeasure, generateLeakageTrace, kNoEdit,
     R::LeakageMeasurement, kNoRows, nullptr},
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

constexpr ScreenRow kNoScreenRow{kNoScreen, {},      nullptr, nullptr, nullptr, nullptr,
                                 kNone,     nullptr, kNoEdit, R::None, kNoRows, nullptr};

// The first screen of each mode, in Mode order.
constexpr ScreenId kModeFirstScreens[] = {S::ModesList, S::CpdChooser, S::TdrDeviceChooser, S::SaChooser,
                                          S::LeakageSetup};
static_assert(std::size(kModeFirstScreens) == Mode::Count, "every mode has its first screen");

// ---- The search of the addresses ----

// Every address begins with the tab byte, and on the Modes tab the mode byte after it, each
// holding a value in range: the index below finds a screen's rows by them.
constexpr bool addressesBeginWithTabAndMode() {
    for (const ScreenRow& r : kScreens) {
        const ScreenAddress& a = r.address;
        if (a.count == 0 || a.count > kAddressBytes) return false;
        if (a.bytes[0].byte != &D::topTab || !a.bytes[0].equal || a.bytes[0].value >= Tab::Count) return false;
        if (a.bytes[0].value != Tab::Modes) continue;
        if (a.count < 2 || a.bytes[1].byte != &D::mode || !a.bytes[1].equal || a.bytes[1].value >= Mode::Count)
            return false;
    }
    return true;
}
static_assert(addressesBeginWithTabAndMode(), "an address begins with topTab, then on the Modes tab the mode");

// Whether some state of the bytes holds both addresses: no byte is asked for two values, or for
// a value and for anything but it.
constexpr bool canBothHold(const ScreenAddress& a, const ScreenAddress& b) {
    for (uint8_t i = 0; i < a.count; ++i)
        for (uint8_t j = 0; j < b.count; ++j) {
            const AddressByte &x = a.bytes[i], &y = b.bytes[j];
            if (x.byte != y.byte || (!x.equal && !y.equal)) continue;
            if (x.equal && y.equal ? x.value != y.value : x.value == y.value) return false;
        }
    return true;
}
constexpr bool addressesDistinct() {
    for (size_t i = 0; i < std::size(kScreens); ++i)
        for (size_t j = i + 1; j < std::size(kScreens); ++j)
            if (canBothHold(kScreens[i].address, kScreens[j].address)) return false;
    return true;
}
static_assert(addressesDistinct(), "no two screens' addresses hold at once");

// The rows [first, end) of one tab page (Settings, Brightness and volume, Info) or of one mode:
// a lookup scans that range alone, the bytes the range stands for already decided.
struct RowRange {
    uint8_t first = 0, end = 0;
};
constexpr bool rowOnTab(const ScreenRow& r, uint8_t tab) { return r.address.bytes[0].value == tab; }
constexpr bool rowInMode(const ScreenRow& r, uint8_t mode) {
    return rowOnTab(r, Tab::Modes) && r.address.bytes[1].value == mode;
}
template <size_t N, class In>
constexpr std::array<RowRange, N> rangesOf(In in) {
    std::array<RowRange, N> out{};
    for (size_t k = 0; k < N; ++k) {
        size_t i = 0;
        while (i < std::size(kScreens) && !in(kScreens[i], uint8_t(k))) ++i;
        size_t end = i;
        while (end < std::size(kScreens) && in(kScreens[end], uint8_t(k))) ++end;
        out[k] = {uint8_t(i), uint8_t(end)};
    }
    return out;
}
// The Modes tab's entry is empty: its rows are found by the mode.
constexpr auto kTabRows =
    rangesOf<Tab::Count>([](const ScreenRow& r, uint8_t tab) { return tab != Tab::Modes && rowOnTab(r, tab); });
constexpr auto kModeRows = rangesOf<Mode::Count>([](const ScreenRow& r, uint8_t mode) { return rowInMode(r, mode); });

// Each range holds every row of its tab page or mode (so they stand together in the table), and
// every tab page and mode has a screen.
constexpr bool rangesWhole() {
    for (size_t i = 0; i < std::size(kScreens); ++i) {
        const ScreenRow& r = kScreens[i];
        const RowRange g =
            rowOnTab(r, Tab::Modes) ? kModeRows[r.address.bytes[1].value] : kTabRows[r.address.bytes[0].value];
        if (i < g.first || i >= g.end) return false;
    }
    for (uint8_t t = 0; t < Tab::Count; ++t)
        if (t != Tab::Modes && kTabRows[t].first == kTabRows[t].end) return false;
    for (const RowRange& g : kModeRows)
        if (g.first == g.end) return false;
    return true;
}
static_assert(rangesWhole(), "the rows of a tab page or a mode stand together");

// Below a mode, the rows of each value of its view byte, where every address of the mode names
// that byte third (all but the Modes list): a lookup then scans one view's screens.
inline constexpr uint8_t kViewValues = 4;
struct ModeIndex {
    uint8_t D::*view = nullptr;  // nullptr: the mode's rows are scanned whole
    RowRange views[kViewValues] = {};
};
constexpr std::array<ModeIndex, Mode::Count> indexViews() {
    std::array<ModeIndex, Mode::Count> out{};
    for (uint8_t m = 0; m < Mode::Count; ++m) {
        const RowRange g = kModeRows[m];
        uint8_t D::*view = kScreens[g.first].address.bytes[2].byte;
        for (uint8_t i = g.first; i < g.end; ++i) {
            const ScreenAddress& a = kScreens[i].address;
            if (a.count < 3 || a.bytes[2].byte != view || !a.bytes[2].equal || a.bytes[2].value >= kViewValues)
                view = nullptr;
        }
        if (!view) continue;
        out[m].view = view;
        for (uint8_t v = 0; v < kViewValues; ++v) {
            uint8_t i = g.first;
            while (i < g.end && kScreens[i].address.bytes[2].value != v) ++i;
            uint8_t end = i;
            while (end < g.end && kScreens[end].address.bytes[2].value == v) ++end;
            out[m].views[v] = {i, end};
        }
    }
    return out;
}
constexpr auto kModeViews = indexViews();

// Each view's range holds every row of that view.
constexpr bool viewsWhole() {
    for (uint8_t m = 0; m < Mode::Count; ++m) {
        if (!kModeViews[m].view) continue;
        for (uint8_t i = kModeRows[m].first; i < kModeRows[m].end; ++i) {
            const RowRange v = kModeViews[m].views[kScreens[i].address.bytes[2].value];
            if (i < v.first || i >= v.end) return false;
        }
    }
    return true;
}
static_assert(viewsWhole(), "the rows of a view stand together");

// The screen of `range` whose address holds from its byte `from` on, or kNoScreen.
ScreenId search(RowRange range, uint8_t from) {
    for (uint8_t i = range.first; i < range.end; ++i) {
        const ScreenAddress& a = kScreens[i].address;
        uint8_t k = from;
        while (k < a.count && (dev.*a.bytes[k].byte == a.bytes[k].value) == a.bytes[k].equal) ++k;
        if (k == a.count) return ScreenId(i);
    }
    return kNoScreen;
}

}  // namespace

// Past the tab byte, the mode byte and the view byte, which the index decides.
ScreenId modeScreenId() {
    if (dev.mode >= Mode::Count) return kNoScreen;
    const ModeIndex& m = kModeViews[dev.mode];
    if (!m.view) return search(kModeRows[dev.mode], 2);
    const uint8_t view = dev.*m.view;
    return view < kViewValues ? search(m.views[view], 3) : kNoScreen;
}

ScreenId currentScreenId() {
    if (dev.topTab == Tab::Modes) return modeScreenId();
    return dev.topTab < Tab::Count ? search(kTabRows[dev.topTab], 1) : kNoScreen;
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
