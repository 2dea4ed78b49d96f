#include "host/capture/screen_state.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/device_state.h"
#include "host/capture/json_value.h"
#include "host/capture/output_file.h"
#include "lcd/numbers.h"
#include "modes/chart.h"
#include "modes/cpd_radar.h"
#include "modes/fwd_analyzer.h"
#include "modes/leakage.h"
#include "modes/markers.h"
#include "modes/rtn_analyzer.h"
#include "modes/tdr.h"
#include "sim/cpd_gen.h"
#include "storage/settings_fields.h"

namespace {

// The parts of the document that depend on the screen, null until a screen fills them in.
struct Screen {
    Json tab, mode, view, page, dialog, selected, editing, digit, entry, measurement, markers, channelRange;
};

// A screen text as a name: the tilde (a narrow space) read as a space, the micro sign (code 1) as
// "u", the capital delta (code 5) as "Delta", runs of blanks as one, and the box padding at
// either end dropped.
std::string shown(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const std::string_view piece = c == '~'      ? " "
                                       : c == '\x01' ? "u"
                                       : c == '\x05' ? "Delta"
                                                     : std::string_view(&c, 1);
        for (const char p : piece) {
            if (p == ' ' && (out.empty() || out.back() == ' ')) continue;
            out += p;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

Json text(std::string_view t) { return Json::string(shown(t)); }

// One of `names` by a 0-based index, null outside them.
template <size_t N>
Json nameOf(const char* const (&names)[N], int index) {
    return index >= 0 && index < int(N) ? Json::string(names[index]) : Json();
}

// The selected row (1 = the top one) and its text; null when no row of `rows` is selected.
template <size_t N>
Json selectedRow(const char* const (&rows)[N], int row) {
    if (row < 1 || row > int(N)) return Json();
    return Json::object().add("row", Json::integer(row)).add("text", text(rows[row - 1])).oneLine();
}

Json quantity(Json value, const char* unit) {
    if (value.isNull()) return Json();
    return Json::object().add("value", std::move(value)).add("unit", Json::string(unit)).oneLine();
}

// A read-out text as the screen prints it, its unit text `suffix` at the end: the number before
// it, with `unit` beside. Null when the text is not a number (no level at all, for example).
Json readout(std::string_view t, std::string_view suffix, const char* unit) {
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    if (t.size() < suffix.size() || t.substr(t.size() - suffix.size()) != suffix) return Json();
    t.remove_suffix(suffix.size());
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    return quantity(Json::number(t), unit);
}

// A read-out of tenths, drawn as "%.0f" of the tenths with a comma glyph before the last digit.
Json tenthsReadout(double tenths, const char* unit) {
    char digits[48];
    formatRounded(digits, sizeof digits, tenths);
    std::string t = digits;
    const bool negative = !t.empty() && t[0] == '-';
    std::string magnitude = negative ? t.substr(1) : t;
    if (magnitude.size() == 1) magnitude = "0" + magnitude;
    magnitude.insert(magnitude.size() - 1, ".");
    return quantity(Json::number((negative ? "-" : "") + magnitude), unit);
}

Json wholeQuantity(long long v, const char* unit) { return quantity(Json::integer(v), unit); }

// The cable distance as formatDistance prints it: metres or feet.
Json distanceReadout(const char* t) {
    const Json feet = readout(t, "ft", "ft");
    return feet.isNull() ? readout(t, "m", "m") : feet;
}

const char* const kMarkerModes[3] = {"Off", "Max", "Normal"};
const char* const kOnOff[2] = {"On", "Off"};  // a byte that is 1 when the thing is off

// ---- Tab pages and settings pages ----

const char* const kTabs[4] = {"Modes", "Settings", "Brightness and volume", "Info"};
const char* const kModes[5] = {"", "CPD radar", "NTC TDR", "Spectrum analyzer", "Leakage detector"};
const char* const kModeRows[4] = {" CPD radar", " NTC TDR", " Spectrum analyzer", " Leakage detector"};
const char* const kSettingsRows[3] = {" General", " Bluetooth", " Calibration"};
const char* const kGeneralRows[6] = {"~Standard", "~VOP, %", "~Cable", "~Scale", "~RTN band", "~TX mode"};
const char* const kBluetoothRows[3] = {" Activation", " Name", " PIN"};
const char* const kCalibrationRows[6] = {"Tuner clk offset, Hz", "Passive CPD radar,\001s", "Active CPD radar, \001s",
                                         "RTN SA,           dB", "FWD SA,           dB",    "Leakage detector, dB"};

void describeSettingsTab(Screen& s) {
    s.editing = Json::boolean(dev.editing != 0);
    switch (dev.settingsPage) {
    case SettingsPage::List:
        s.view = Json::string("Settings list");
        s.selected = selectedRow(kSettingsRows, dev.cursor);
        s.editing = Json();
        break;
    case SettingsPage::General:
        s.view = Json::string("General");
        s.selected = selectedRow(kGeneralRows, dev.cursor);
        break;
    case SettingsPage::Bluetooth:
        s.view = Json::string("Bluetooth");
        s.selected = selectedRow(kBluetoothRows, dev.cursor);
        if (dev.editing && dev.cursor == 3) s.digit = Json::integer(dev.digitCursor > 3 ? 3 : dev.digitCursor);
        break;
    case SettingsPage::Calibration: {
        s.view = Json::string("Calibration");
        s.selected = selectedRow(kCalibrationRows, dev.cursor);
        const int last = dev.cursor <= 3 ? 2 : 1;  // three digits on rows 1..3, two on rows 4..6
        if (dev.editing && dev.cursor >= 1 && dev.cursor <= 6)
            s.digit = Json::integer(dev.digitCursor > last ? last : dev.digitCursor);
        break;
    }
    case SettingsPage::Password: {
        s.view = Json::string("Password");
        s.editing = Json::boolean(true);  // the code is entered digit by digit from the start
        s.digit = Json::integer(dev.digitCursor > 3 ? 3 : dev.digitCursor);
        std::string entry;
        for (const uint8_t d : dev.passwordEntry) entry += d <= 9 ? char('0' + d) : '*';
        s.entry = Json::string(entry);
        break;
    }
    default: s.editing = Json(); break;
    }
}

// ---- Charts ----

Json measurement(const char* refUnit) {
    return Json::object()
        .add("held", Json::boolean(dev.measurementHold != 0))
        .add("refLevel", wholeQuantity(dev.refLevelDbmv, refUnit));
}

// The M1, M2 and delta read-outs of a spectrum view, from the trace the markers read.
Json spectrumMarkers(const float* source, double fFirstMHz, double fLastMHz) {
    const SettingsBlock& st = dev.settings;
    const SpectrumMarkerTenths t = spectrumMarkerTenths(source, fFirstMHz, fLastMHz);
    Json list = Json::array();
    struct One {
        const char* name;
        uint8_t mode, column, active;
        double level, mhz;
    };
    const One ones[2] = {{"M1", st.marker1Mode, dev.markerPos, ActiveMarker::First, t.level1, t.mhz1},
                         {"M2", st.marker2Mode, dev.marker2Pos, ActiveMarker::Second, t.level2, t.mhz2}};
    for (const One& m : ones) {
        const bool on = m.mode != MarkerMode::Off;
        list.push(Json::object()
                      .add("name", Json::string(m.name))
                      .add("mode", nameOf(kMarkerModes, m.mode))
                      .add("column", on ? Json::integer(m.column) : Json())
                      .add("selected", Json::boolean(dev.activeMarker == m.active))
                      .add("level", on ? tenthsReadout(m.level, "dBmV") : Json())
                      .add("frequency", on ? tenthsReadout(m.mhz, "MHz") : Json()));
    }
    const bool delta = st.deltaMarkerOff == 0;
    list.push(Json::object()
                  .add("name", Json::string("Delta"))
                  .add("mode", nameOf(kOnOff, st.deltaMarkerOff))
                  .add("level", delta ? tenthsReadout(t.deltaLevel, "dB") : Json())
                  .add("frequency", delta ? tenthsReadout(t.deltaMHz, "MHz") : Json()));
    return list;
}

// The one marker of the TDR trace, the radars and the leakage chart, read out as "Mkr:".
Json singleMarker(uint8_t mode) {
    const bool on = mode != MarkerMode::Off;
    return Json::object()
        .add("name", Json::string("Mkr"))
        .add("mode", nameOf(kMarkerModes, mode))
        .add("column", on ? Json::integer(dev.markerPos) : Json());
}

// The Marker pop-up of the reflectogram and the radars: the marker's mode chosen at once.
void markerModePopup(Screen& s) {
    static const char* const kRows[3] = {"~OFF", "~Max", "~Normal"};
    s.page = Json::string("Marker");
    s.selected = selectedRow(kRows, dev.markerMode + 1);
}

void describeTdr(Screen& s) {
    static const char* const kDevices[2] = {"  Probe  ", " Amplifier "};
    switch (dev.tdrView) {
    case TdrView::DeviceChooser:
        s.view = Json::string("Device chooser");
        s.selected = selectedRow(kDevices, dev.cursor);
        return;
    case TdrView::Trace: {
        s.view = Json::string("TDR trace");
        if (dev.tdrPage == TdrPage::Marker) markerModePopup(s);
        s.measurement = measurement("dB")
                            .add("device", dev.tdrDevice == TdrDevice::Amplifier ? Json::string("Amplifier")
                                                                                 : Json::string("Probe"))
                            .add("span", wholeQuantity(dev.shortSpan == 1 ? 1 : 4, "us"));
        TdrReadout r;
        formatTdrReadout(r);
        const bool on = dev.markerMode != MarkerMode::Off;
        const bool max = dev.markerMode == MarkerMode::Max;
        s.markers = Json::array().push(singleMarker(dev.markerMode)
                                           .add("reflection", max ? Json::integer(dev.tdrPeakCursor) : Json())
                                           .add("level", on ? readout(r.level, "dB", "dB") : Json())
                                           .add("time", on ? readout(r.time, "\x01s", "us") : Json())
                                           .add("distance", on ? distanceReadout(r.distance) : Json()));
        return;
    }
    default: return;  // the return view: describeReturnSpectrum
    }
}

void describeReturnSpectrum(Screen& s) {
    static const char* const kPages[4] = {"", "Marker", "Trace", "Settings"};
    static const char* const kMarkerRows[3] = {"~Marker 1", "~Marker 2", "~Delta marker"};
    static const char* const kTraceRows[4] = {"~Max Hold", "~Fix Max Hold", "~Noise under QAM", "~Main trace"};
    static const char* const kSettingsRows[4] = {"~F min, MHz", "~F max, MHz", "~Ref.level, dBmV", "~Scale, dB"};
    static const char* const kTdrSettingsRows[4] = {"~F min, MHz", "~F max, MHz", "~Ref.level, dBmV",
                                                    "~TX level, dBmV"};
    const bool tdr = inTdrReturnView();
    s.view = Json::string("Return spectrum");
    if (dev.rtnPage != RtnPage::None && !(tdr && dev.rtnPage == RtnPage::Trace)) {
        s.page = nameOf(kPages, dev.rtnPage);
        s.editing = Json::boolean(dev.editing != 0);
        if (dev.rtnPage == RtnPage::Marker) s.selected = selectedRow(kMarkerRows, dev.cursor);
        if (dev.rtnPage == RtnPage::Trace) s.selected = selectedRow(kTraceRows, dev.cursor);
        if (dev.rtnPage == RtnPage::Settings)
            s.selected = tdr ? selectedRow(kTdrSettingsRows, dev.cursor) : selectedRow(kSettingsRows, dev.cursor);
    }
    Json traces = Json::object()
                      .add("live", Json::boolean(dev.rtnMainOff == 0))
                      .add("maxHold", Json::boolean(dev.rtnMaxHoldOff == 0));
    if (!tdr)
        traces.add("fixedMaxHold", Json::boolean(dev.rtnFixedOff == 0))
            .add("noiseUnderQam", Json::boolean(dev.rtnNoiseOff == 0));
    s.measurement = measurement("dBmV")
                        .add("scale", wholeQuantity(dev.chartSpanDb / 8, "dB/div"))
                        .add("fMin", wholeQuantity(rtnFirstMHz(), "MHz"))
                        .add("fMax", wholeQuantity(rtnLastMHz(), "MHz"))
                        .add("traces", std::move(traces));
    s.markers = spectrumMarkers(rtnMarkerSource(), rtnFirstMHz(), rtnLastMHz());
}

Json channelText(int c) { return fwdPlanChannels() > 0 ? text(dev.channelLabel[fwdPlanChannel(c)]) : Json(); }

void describeForward(Screen& s) {
    const SettingsBlock& st = dev.settings;
    s.channelRange = Json::object()
                         .add("first", Json::object()
                                           .add("index", Json::integer(st.fwdChannelMin))
                                           .add("label", channelText(st.fwdChannelMin))
                                           .oneLine())
                         .add("last", Json::object()
                                          .add("index", Json::integer(st.fwdChannelMax))
                                          .add("label", channelText(st.fwdChannelMax))
                                          .oneLine());
    s.measurement = measurement("dBmV").add("maxHold", Json::boolean(dev.maxHoldOn == 1));
    switch (dev.fwdView) {
    case FwdView::Levels: {
        s.view = Json::string("Channel levels");
        if (dev.fwdListPage == FwdListPage::Range) {
            static const char* const kRows[2] = {"~Ch. min", "~Ch. max"};
            s.page = Json::string("Channel range");
            s.selected = selectedRow(kRows, dev.cursor);
            s.editing = Json::boolean(dev.editing != 0);
        }
        FwdListReadout r;
        formatFwdListReadout(r);
        const bool plan = fwdPlanChannels() > 0;
        auto marker = [&](const char* name, uint8_t active, const char* channel, const char* level) {
            return Json::object()
                .add("name", Json::string(name))
                .add("selected", Json::boolean(dev.activeMarker == active))
                .add("channel", plan ? text(channel) : Json())
                .add("level", readout(level, "dBmV", "dBmV"));
        };
        s.markers = Json::array()
                        .push(marker("M1", ActiveMarker::First, r.name1, r.level1))
                        .push(marker("M2", ActiveMarker::Second, r.name2, r.level2))
                        .push(Json::object()
                                  .add("name", Json::string("Delta"))
                                  .add("level", readout(r.deltaLevel, "dB", "dB"))
                                  .add("frequency", readout(r.deltaMHz, "MHz", "MHz")));
        return;
    }
    case FwdView::Table: {
        s.view = Json::string("Channel table");
        // The cell texts are rebuilt by every draw of the table, the one shown last.
        const int rows = channelTableRows();
        Json table = Json::array();
        for (int i = 0; i < rows; ++i)
            table.push(Json::object()
                           .add("channel", text(dev.tunerRowLabel[i]))
                           .add("level", readout(dev.tunerRowLevel[i], "~dBmV", "dBmV"))
                           .add("mod", text(dev.tunerRowKind[i]))
                           .oneLine());
        if (dev.cursor < rows)
            s.selected = Json::object()
                             .add("row", Json::integer(dev.cursor + 1))
                             .add("text", text(dev.tunerRowLabel[dev.cursor]))
                             .oneLine();
        s.measurement.add("rows", std::move(table));
        return;
    }
    case FwdView::Spectrum: {
        s.view = Json::string("Channel spectrum");
        if (dev.fwdSpectrumPage == FwdSpectrumPage::Marker) {
            static const char* const kRows[3] = {"~Marker 1", "~Marker 2", "~Delta marker"};
            s.page = Json::string("Marker");
            s.selected = selectedRow(kRows, dev.cursor);
            s.editing = Json::boolean(dev.editing != 0);
        }
        const int c = fwdPlanChannel(dev.tunedChannel);
        s.measurement.add("channel", channelText(dev.tunedChannel))
            .add("mod", text(channelKindLabel(dev.channelKind[c])));
        s.markers =
            spectrumMarkers(liveOrMaxHold(), fwdSpectrumColumnMHz(0), fwdSpectrumColumnMHz(dev.traceLength - 1));
        return;
    }
    default: return;
    }
}

void describeAnalyzer(Screen& s) {
    static const char* const kAnswers[2] = {" FWD ", " RTN "};
    switch (dev.saView) {
    case SaView::Chooser:
        s.view = Json::string("FWD / RTN chooser");
        s.selected = selectedRow(kAnswers, dev.cursor);
        return;
    case SaView::Forward: describeForward(s); return;
    case SaView::Return: describeReturnSpectrum(s); return;
    default: return;
    }
}

void describeLeakage(Screen& s) {
    const SettingsBlock& st = dev.settings;
    if (dev.leakageView == LeakageView::Setup) {
        static const char* const kRows[2] = {"F1", "F2"};
        s.view = Json::string("Leakage set-up");
        s.selected = selectedRow(kRows, dev.cursor + 1);  // the cursor counts from 0 here
        s.editing = Json::boolean(dev.editing != 0);
        if (dev.editing) s.digit = Json::integer(dev.digitCursor);
        return;
    }
    if (dev.leakageView != LeakageView::Measurement) return;
    s.view = Json::string("Leakage measurement");
    const bool f2 = dev.leakageUseF2 == LeakageFrequency::F2;
    char mhz[24];
    formatLeakageMHz(mhz, sizeof mhz, f2 ? st.leakageF2kHz : st.leakageF1kHz);
    s.measurement = measurement("dBmV/m")
                        .add("maxHold", Json::boolean(dev.maxHoldOn == 1))
                        .add("frequency", Json::object()
                                              .add("name", Json::string(f2 ? "F2" : "F1"))
                                              .add("value", Json::number(mhz))
                                              .add("unit", Json::string("MHz"))
                                              .oneLine());
    const float* source = liveOrMaxHold();
    const long long uv = leakageMicrovoltsPerMetre(source[dev.markerPos < kTraceCapacity ? dev.markerPos : 0]);
    char level[40];
    formatInt(level, sizeof level, uv, "~\001V/m");
    s.markers = Json::array().push(singleMarker(MarkerMode::Max).add("level", readout(level, "~\001V/m", "uV/m")));
}

void describeCpd(Screen& s) {
    switch (dev.cpdView) {
    case CpdView::Chooser: {
        static const char* const kAnswers[2] = {" Active ", " Passive "};
        static const char* const kQuestion[2] = {" NO ", " YES "};
        s.view = Json::string("CPD radar chooser");
        if (dev.cpdWarningOpen == 1) {
            s.page = Json::string("Attention");
            s.selected = selectedRow(kQuestion, dev.cursor + 1);  // NO 0, YES 1
        } else {
            s.selected = selectedRow(kAnswers, dev.cursor);
        }
        return;
    }
    case CpdView::Active: {
        s.view = Json::string("Active CPD radar");
        if (dev.activeCpdPage == ActiveCpdPage::Marker) markerModePopup(s);
        if (dev.activeCpdPage == ActiveCpdPage::TxLevel) {
            static const char* const kLevels[3] = {" 40 dBmV", " 35 dBmV", " 30 dBmV"};
            s.page = Json::string("TX level");
            s.selected = selectedRow(kLevels, dev.settings.activeCpdTxLevel + 1);
        }
        s.measurement = measurement("dBmV").add("span", wholeQuantity(dev.shortSpan == 1 ? 1 : 5, "us"));
        break;
    }
    case CpdView::Passive: {
        s.view = Json::string("Passive CPD radar");
        if (dev.passiveCpdPage == PassiveCpdPage::Marker) markerModePopup(s);
        if (dev.passiveCpdPage == PassiveCpdPage::Settings) {
            static const char* const kRows[4] = {"~Delay scale, \x01s", "~BPF min, MHz", "~BPF max, MHz",
                                                 "~Noise suppression"};
            s.page = Json::string("Settings");
            s.selected = selectedRow(kRows, dev.cursor);
            s.editing = Json::boolean(dev.editing != 0);
        }
        const bool high = dev.cpdNoiseSuppression == NoiseSuppression::High;
        s.measurement = measurement("dBmV")
                            .add("zoom", Json::boolean(dev.slowRefresh == 1))
                            .add("span", wholeQuantity(static_cast<long long>(cpdSpanMicroseconds()), "us"))
                            .add("noiseSuppression", Json::string(high ? "High" : "Std"))
                            .add("averagedSweeps", high ? Json::integer(dev.cpdSweepCount) : Json());
        break;
    }
    default: return;
    }
    CpdReadout r;
    formatCpdReadout(dev.cpdView == CpdView::Active ? activeCpdMarkerDelayUs() : passiveCpdMarkerDelayUs(), r);
    const bool on = dev.markerMode != MarkerMode::Off;
    s.markers = Json::array().push(singleMarker(dev.markerMode)
                                       .add("delay", on ? readout(r.delay, "\x01s", "us") : Json())
                                       .add("distance", on ? distanceReadout(r.distance) : Json()));
}

void describeModesTab(Screen& s) {
    if (dev.mode == Mode::None) {
        s.view = Json::string("Modes list");
        s.selected = selectedRow(kModeRows, dev.cursor);
        return;
    }
    s.mode = nameOf(kModes, dev.mode);
    switch (dev.mode) {
    case Mode::CpdRadar: describeCpd(s); break;
    case Mode::Tdr:
        if (dev.tdrView == TdrView::Spectrum)
            describeReturnSpectrum(s);
        else
            describeTdr(s);
        break;
    case Mode::SpectrumAnalyzer: describeAnalyzer(s); break;
    case Mode::Leakage: describeLeakage(s); break;
    default: break;
    }
}

Json settingsObject() {
    Json out = Json::object();
    for (const SettingsField& f : kSettingsFields) {
        if (f.count == 1) {
            out.add(f.name, Json::integer(settingsValue(dev.settings, f, 0)));
            continue;
        }
        Json values = Json::array();
        for (int i = 0; i < f.count; ++i) values.push(Json::integer(settingsValue(dev.settings, f, i)));
        out.add(f.name, std::move(values));
    }
    return out;
}

}  // namespace

std::string screenStateJson() {
    Screen s;
    if (dev.poweredOn) {
        s.tab = nameOf(kTabs, dev.topTab);
        if (dev.topTab == Tab::Modes) describeModesTab(s);
        if (dev.topTab == Tab::Settings) describeSettingsTab(s);
        if (dev.topTab == Tab::BrightnessVolume) s.view = Json::string("Brightness and volume");
        if (dev.topTab == Tab::Info) s.view = Json::string("Info");
        if (dev.shutdownOpen == 1)
            s.dialog = Json::object()
                           .add("name", Json::string("Shut down"))
                           .add("selected", Json::string(dev.shutdownChoice == ShutdownChoice::Yes ? "YES" : "NO"))
                           .oneLine();
    }
    Json doc = Json::object();
    doc.add("poweredOn", Json::boolean(dev.poweredOn != 0))
        .add("tab", std::move(s.tab))
        .add("mode", std::move(s.mode))
        .add("view", std::move(s.view))
        .add("page", std::move(s.page))
        .add("dialog", std::move(s.dialog))
        .add("selected", std::move(s.selected))
        .add("editing", std::move(s.editing))
        .add("digit", std::move(s.digit))
        .add("entry", std::move(s.entry))
        .add("measurement", std::move(s.measurement))
        .add("markers", std::move(s.markers))
        .add("channelRange", std::move(s.channelRange))
        .add("settings", settingsObject());
    return doc.print() + "\n";
}

bool writeScreenState(const std::string& path, std::string& error) {
    const std::string suffix = ".json";
    if (path.size() <= suffix.size() || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0) {
        error = "state path must end in .json: " + path;
        return false;
    }
    const std::string text = screenStateJson();
    std::string why;
    if (writeOutputFile(path, text.data(), text.size(), why)) return true;
    error = cannotWrite(path, why);
    return false;
}
