#include "host/capture/screen_state.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>

#include "core/device_state.h"
#include "core/dispatch.h"
#include "core/screen_table.h"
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
#include "ui/screens.h"

namespace {

// The parts of the document that depend on the screen, null until a screen fills them in.
struct Screen {
    Json tab, mode, view, page, dialog, selected, editing, digit, entry, measurement, markers, channelRange;
};

Json text(std::string_view t) { return Json::string(shownText(t)); }

// The name a label stands for: the label as shown, without the colon after it ("M1:" is M1).
Json labelName(std::string_view label) {
    std::string name = shownText(label);
    if (!name.empty() && name.back() == ':') name.pop_back();
    return Json::string(name);
}

// One of `names` by a 0-based index, null outside them.
template <size_t N>
Json nameOf(const char* const (&names)[N], int index) {
    return index >= 0 && index < int(N) ? Json::string(names[index]) : Json();
}
// A screen text by a 0-based index as its name, null outside them.
template <size_t N>
Json shownOf(const char* const (&texts)[N], int index) {
    return index >= 0 && index < int(N) ? text(texts[index]) : Json();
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

// The names the document gives to a marker's mode (MarkerMode) and to a switch byte that is 1
// when the thing is off.
const char* const kMarkerModes[3] = {"Off", "Max", "Normal"};
const char* const kOnOff[2] = {"On", "Off"};

// ---- What the screen table says: view, page, selected row, editing ----

void describeFromTable(const ScreenRow& row, Screen& s) {
    s.view = Json::string(row.view);
    if (row.page) s.page = Json::string(row.page);
    if (row.editing == Editing::Flag) s.editing = Json::boolean(dev.editing != 0);
    if (row.editing == Editing::Always) s.editing = Json::boolean(true);
    if (!row.rows.selected) return;
    const int selected = row.rows.selected();
    if (const char* t = screenRowText(row, selected))
        s.selected = Json::object().add("row", Json::integer(selected)).add("text", text(t)).oneLine();
}

// ---- Settings pages ----

void describeBluetooth(Screen& s) {
    if (dev.editing && dev.cursor == 3) s.digit = Json::integer(dev.digitCursor > 3 ? 3 : dev.digitCursor);
}

void describeCalibration(Screen& s) {
    const int last = dev.cursor <= 3 ? 2 : 1;  // three digits on rows 1..3, two on rows 4..6
    if (dev.editing && dev.cursor >= 1 && dev.cursor <= 6)
        s.digit = Json::integer(dev.digitCursor > last ? last : dev.digitCursor);
}

void describePassword(Screen& s) {
    s.digit = Json::integer(dev.digitCursor > 3 ? 3 : dev.digitCursor);
    std::string entry;
    for (const uint8_t d : dev.passwordEntry) entry += d <= 9 ? char('0' + d) : '*';
    s.entry = Json::string(entry);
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
        const char* label;
        uint8_t mode, column, active;
        double level, mhz;
    };
    const One ones[2] = {{kMarkerLabels[0], st.marker1Mode, dev.markerPos, ActiveMarker::First, t.level1, t.mhz1},
                         {kMarkerLabels[1], st.marker2Mode, dev.marker2Pos, ActiveMarker::Second, t.level2, t.mhz2}};
    for (const One& m : ones) {
        const bool on = m.mode != MarkerMode::Off;
        list.push(Json::object()
                      .add("name", labelName(m.label))
                      .add("mode", nameOf(kMarkerModes, m.mode))
                      .add("column", on ? Json::integer(m.column) : Json())
                      .add("selected", Json::boolean(dev.activeMarker == m.active))
                      .add("level", on ? tenthsReadout(m.level, "dBmV") : Json())
                      .add("frequency", on ? tenthsReadout(m.mhz, "MHz") : Json()));
    }
    const bool delta = st.deltaMarkerOff == 0;
    list.push(Json::object()
                  .add("name", labelName(kMarkerLabels[2]))
                  .add("mode", nameOf(kOnOff, st.deltaMarkerOff))
                  .add("level", delta ? tenthsReadout(t.deltaLevel, "dB") : Json())
                  .add("frequency", delta ? tenthsReadout(t.deltaMHz, "MHz") : Json()));
    return list;
}

// The one marker of the TDR trace, the radars and the leakage chart, read out after "Mkr:".
Json singleMarker(uint8_t mode) {
    const bool on = mode != MarkerMode::Off;
    return Json::object()
        .add("name", labelName(kMkrLabel))
        .add("mode", nameOf(kMarkerModes, mode))
        .add("column", on ? Json::integer(dev.markerPos) : Json());
}

void describeTdrTrace(Screen& s) {
    static_assert(TdrDevice::Probe == 1 && TdrDevice::Amplifier == 2, "the chooser's answers");
    s.measurement = measurement("dB")
                        .add("device", shownOf(kTdrDeviceAnswers, dev.tdrDevice == TdrDevice::Amplifier ? 1 : 0))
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
}

// The return analyzer and the return view of the TDR, which has no fixed max hold or noise trace.
void describeReturnSpectrum(Screen& s) {
    const bool tdr = inTdrReturnView();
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

// Every forward view: the channel range and the measurement.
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
}

void describeChannelLevels(Screen& s) {
    describeForward(s);
    FwdListReadout r;
    formatFwdListReadout(r);
    const bool plan = fwdPlanChannels() > 0;
    auto marker = [&](const char* label, uint8_t active, const char* channel, const char* level) {
        return Json::object()
            .add("name", labelName(label))
            .add("selected", Json::boolean(dev.activeMarker == active))
            .add("channel", plan ? text(channel) : Json())
            .add("level", readout(level, "dBmV", "dBmV"));
    };
    s.markers = Json::array()
                    .push(marker(kMarkerLabels[0], ActiveMarker::First, r.name1, r.level1))
                    .push(marker(kMarkerLabels[1], ActiveMarker::Second, r.name2, r.level2))
                    .push(Json::object()
                              .add("name", labelName(kMarkerLabels[2]))
                              .add("level", readout(r.deltaLevel, "dB", "dB"))
                              .add("frequency", readout(r.deltaMHz, "MHz", "MHz")));
}

void describeChannelTable(Screen& s) {
    describeForward(s);
    // The cell texts are rebuilt by every draw of the table, the one shown last.
    const int rows = channelTableRows();
    Json table = Json::array();
    for (int i = 0; i < rows; ++i)
        table.push(Json::object()
                       .add("channel", text(dev.tunerRowLabel[i]))
                       .add("level", readout(dev.tunerRowLevel[i], "~dBmV", "dBmV"))
                       .add("mod", text(dev.tunerRowKind[i]))
                       .oneLine());
    s.measurement.add("rows", std::move(table));
}

void describeChannelSpectrum(Screen& s) {
    describeForward(s);
    const int c = fwdPlanChannel(dev.tunedChannel);
    s.measurement.add("channel", channelText(dev.tunedChannel)).add("mod", text(channelKindLabel(dev.channelKind[c])));
    s.markers = spectrumMarkers(liveOrMaxHold(), fwdSpectrumColumnMHz(0), fwdSpectrumColumnMHz(dev.traceLength - 1));
}

void describeLeakageSetup(Screen& s) {
    if (dev.editing) s.digit = Json::integer(dev.digitCursor);
}

void describeLeakageMeasurement(Screen& s) {
    const SettingsBlock& st = dev.settings;
    const bool f2 = dev.leakageUseF2 == LeakageFrequency::F2;
    char mhz[24];
    formatLeakageMHz(mhz, sizeof mhz, f2 ? st.leakageF2kHz : st.leakageF1kHz);
    s.measurement = measurement("dBmV/m")
                        .add("maxHold", Json::boolean(dev.maxHoldOn == 1))
                        .add("frequency", Json::object()
                                              .add("name", Json::string(kLeakageFrequencyNames[f2 ? 1 : 0]))
                                              .add("value", Json::number(mhz))
                                              .add("unit", Json::string("MHz"))
                                              .oneLine());
    const float* source = liveOrMaxHold();
    const long long uv = leakageMicrovoltsPerMetre(source[dev.markerPos < kTraceCapacity ? dev.markerPos : 0]);
    char level[40];
    formatInt(level, sizeof level, uv, kLeakageLevelUnit);
    s.markers =
        Json::array().push(singleMarker(MarkerMode::Max).add("level", readout(level, kLeakageLevelUnit, "uV/m")));
}

// Both radars: the marker's delay and the distance it stands for.
void describeCpdMarker(Screen& s, double delayUs) {
    CpdReadout r;
    formatCpdReadout(delayUs, r);
    const bool on = dev.markerMode != MarkerMode::Off;
    s.markers = Json::array().push(singleMarker(dev.markerMode)
                                       .add("delay", on ? readout(r.delay, "\x01s", "us") : Json())
                                       .add("distance", on ? distanceReadout(r.distance) : Json()));
}

void describeActiveCpd(Screen& s) {
    s.measurement = measurement("dBmV").add("span", wholeQuantity(dev.shortSpan == 1 ? 1 : 5, "us"));
    describeCpdMarker(s, activeCpdMarkerDelayUs());
}

void describePassiveCpd(Screen& s) {
    const bool high = dev.cpdNoiseSuppression == NoiseSuppression::High;
    s.measurement = measurement("dBmV")
                        .add("zoom", Json::boolean(dev.slowRefresh == 1))
                        .add("span", wholeQuantity(static_cast<long long>(cpdSpanMicroseconds()), "us"))
                        .add("noiseSuppression", shownOf(kNoiseSuppressionTexts, high ? 0 : 1))
                        .add("averagedSweeps", high ? Json::integer(dev.cpdSweepCount) : Json());
    describeCpdMarker(s, passiveCpdMarkerDelayUs());
}

// What each kind of read-out adds to a screen's table row: digits, entries, measurements and
// markers; nullptr where the row says it all.
using Describe = void (*)(Screen&);
struct ReadoutDescription {
    Readout readout;
    Describe describe;
};
constexpr ReadoutDescription kReadouts[] = {
    {Readout::None, nullptr},
    {Readout::Bluetooth, describeBluetooth},
    {Readout::Password, describePassword},
    {Readout::Calibration, describeCalibration},
    {Readout::ActiveCpd, describeActiveCpd},
    {Readout::PassiveCpd, describePassiveCpd},
    {Readout::TdrTrace, describeTdrTrace},
    {Readout::ReturnSpectrum, describeReturnSpectrum},
    {Readout::ChannelLevels, describeChannelLevels},
    {Readout::ChannelTable, describeChannelTable},
    {Readout::ChannelSpectrum, describeChannelSpectrum},
    {Readout::LeakageSetup, describeLeakageSetup},
    {Readout::LeakageMeasurement, describeLeakageMeasurement},
};
constexpr bool readoutsInOrder() {
    for (size_t i = 0; i < std::size(kReadouts); ++i)
        if (kReadouts[i].readout != Readout(i)) return false;
    return true;
}
static_assert(std::size(kReadouts) == size_t(Readout::Count), "every read-out has its description");
static_assert(readoutsInOrder(), "descriptions in the order of Readout");

void describeScreen(Screen& s) {
    s.tab = nameOf(kTabNames, dev.topTab);
    if (dev.topTab == Tab::Modes && dev.mode != Mode::None) s.mode = shownOf(kModeListRows, dev.mode - 1);
    const ScreenId id = currentScreenId();
    if (id == kNoScreen) return;
    const ScreenRow& row = screenRow(id);
    describeFromTable(row, s);
    if (const Describe d = kReadouts[size_t(row.readout)].describe) d(s);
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

std::string shownText(std::string_view text) {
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

std::string screenStateJson() {
    Screen s;
    if (dev.poweredOn) {
        describeScreen(s);
        if (dev.shutdownOpen == 1)
            s.dialog = Json::object()
                           .add("name", labelName(kShutdownQuestion))
                           .add("selected", text(kShutdownAnswers[dev.shutdownChoice == ShutdownChoice::Yes ? 1 : 0]))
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
