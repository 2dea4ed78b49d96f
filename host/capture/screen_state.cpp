/*
 * Turns the global device state `dev` into one JSON document that describes the screen being
 * shown. screenState gathers the parts in a Screen whose members start null: the screen table
 * gives view, page, selected row and editing, and then one describe function, picked by the row's
 * read-out kind, adds digits, entries, measurement and markers. Marker values mostly come from the
 * same formatting functions the screen uses, and their texts are parsed back into numbers, so the
 * document repeats what is printed. The result is then written out key by key, printed, or saved
 * to a .json file. Nothing here locks `dev`, so it must not change while a document is built.
 */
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

// An object or an array built member by member, in order.
class Record {
public:
    // A Record starts as an empty object or an empty list and must be used as that kind: add is
    // for objects, push for lists.
    static Record object() { return Record(JsonDoc::object()); }
    static Record array() { return Record(JsonDoc::array()); }
    // Each builder has two forms. On a temporary it returns an rvalue, so a whole chain can end in
    // the conversion to JsonDoc below; on a named Record it returns an lvalue, so the variable can
    // be filled in a loop.
    Record&& add(const char* key, JsonDoc value) && {
        doc_[key] = std::move(value);
        return std::move(*this);
    }
    Record& add(const char* key, JsonDoc value) & {
        doc_[key] = std::move(value);
        return *this;
    }
    Record&& push(JsonDoc value) && {
        doc_.push_back(std::move(value));
        return std::move(*this);
    }
    Record& push(JsonDoc value) & {
        doc_.push_back(std::move(value));
        return *this;
    }
    // Moves the document out, so it works on rvalues only: a named Record has to be passed with
    // std::move, or returned by name, to become a JsonDoc.
    operator JsonDoc() && { return std::move(doc_); }

private:
    explicit Record(JsonDoc d) : doc_(std::move(d)) {}
    JsonDoc doc_;
};

JsonDoc integer(long long v) { return JsonDoc(v); }

// The parts of the document that depend on the screen, null until a screen fills them in.
struct Screen {
    // A describe function leaves a member alone when it does not apply. The null then reaches the
    // document as the key's value, so no key goes missing.
    JsonDoc tab, mode, view, page, dialog, selected, editing, digit, entry, measurement, markers, channelRange;
};

JsonDoc text(std::string_view t) { return jsonText(shownText(t)); }

// The name a label stands for: the label as shown, without the colon after it ("M1:" is M1).
JsonDoc labelName(std::string_view label) {
    // Only one colon is dropped, and only after shownText has removed the padding; with blanks
    // still behind it the colon would not be the last character.
    std::string name = shownText(label);
    if (!name.empty() && name.back() == ':') name.pop_back();
    return jsonText(name);
}

// One of `names` by a 0-based index, null outside them.
template <size_t N>
JsonDoc nameOf(const char* const (&names)[N], int index) {
    // N comes from the array itself, so the bound follows the table: with three names, index 2
    // gives the last one, and 3 or -1 gives null instead of reading outside.
    return index >= 0 && index < int(N) ? jsonText(names[index]) : JsonDoc();
}
// A screen text by a 0-based index as its name, null outside them.
template <size_t N>
JsonDoc shownOf(const char* const (&texts)[N], int index) {
    return index >= 0 && index < int(N) ? text(texts[index]) : JsonDoc();
}

JsonDoc quantity(JsonDoc value, const char* unit) {
    // A missing number makes the whole quantity null, not an object with a null value. The
    // read-out functions below rely on this to report "no level".
    if (value.is_null()) return JsonDoc();
    return Record::object().add("value", std::move(value)).add("unit", jsonText(unit));
}

// A read-out text as the screen prints it, its unit text `suffix` at the end: the number before
// it, with `unit` beside. Null when the text is not a number (no level at all, for example).
JsonDoc readout(std::string_view t, std::string_view suffix, const char* unit) {
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    // The suffix is compared with the raw screen text, before any glyph is translated, so callers
    // pass it in the screen's codes ("\x01s", "~dBmV") and give the plain unit separately. For
    // example "  -12.3dBmV " with suffix "dBmV" leaves "-12.3".
    if (t.size() < suffix.size() || t.substr(t.size() - suffix.size()) != suffix) return JsonDoc();
    t.remove_suffix(suffix.size());
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    return quantity(jsonNumber(t), unit);
}

// A read-out of tenths, drawn as "%.0f" of the tenths with a comma glyph before the last digit.
JsonDoc tenthsReadout(double tenths, const char* unit) {
    // Works on the digits as text, so the rounding is the one formatRounded made and is not
    // repeated. 123 becomes "12.3"; -5 loses its sign, is padded to "05", becomes "0.5" and gets
    // the sign back as "-0.5".
    char digits[48];
    formatRounded(digits, sizeof digits, tenths);
    std::string t = digits;
    const bool negative = !t.empty() && t[0] == '-';
    std::string magnitude = negative ? t.substr(1) : t;
    // A single digit needs a zero before it, or the point would come first and "5" would turn into
    // ".5".
    if (magnitude.size() == 1) magnitude.insert(magnitude.begin(), '0');
    magnitude.insert(magnitude.end() - 1, '.');
    if (negative) magnitude.insert(magnitude.begin(), '-');
    return quantity(jsonNumber(magnitude), unit);
}

JsonDoc wholeQuantity(long long v, const char* unit) { return quantity(integer(v), unit); }

// The cable distance as formatDistance prints it: metres or feet.
JsonDoc distanceReadout(const char* t) {
    // The ending of the text tells which unit the formatter chose, so no setting is read here.
    // "120ft" matches at once; "36.5m" fails the "ft" test, gives null and is read as metres. Text
    // that fits neither stays null.
    const JsonDoc feet = readout(t, "ft", "ft");
    return feet.is_null() ? readout(t, "m", "m") : feet;
}

// The names the document gives to a marker's mode (MarkerMode) and to a switch byte that is 1
// when the thing is off.
const char* const kMarkerModes[3] = {"Off", "Max", "Normal"};
const char* const kOnOff[2] = {"On", "Off"};

// ---- What the screen table says: view, page, selected row, editing ----

void describeFromTable(const ScreenRow& row, Screen& s) {
    s.view = jsonText(row.view);
    if (row.page) s.page = jsonText(row.page);
    // The table decides whether editing applies: Flag follows the device's flag, Always is true
    // without looking at it, and for another value the key stays null, which is different from
    // false.
    if (row.editing == Editing::Flag) s.editing = JsonDoc(dev.editing != 0);
    if (row.editing == Editing::Always) s.editing = JsonDoc(true);
    // A screen without selectable rows has no `selected` function, so this test must come before
    // the call.
    if (!row.rows.selected) return;
    // The row number may have no text; `selected` then stays null as a whole instead of holding a
    // row without its text.
    const int selected = row.rows.selected();
    if (const char* t = screenRowText(row, selected))
        s.selected = Record::object().add("row", integer(selected)).add("text", text(t));
}

// ---- Settings pages ----

void describeBluetooth(Screen& s) {
    // The digit is a 0-based position in a four-digit field, reported only while row 3 is edited.
    // A cursor that has moved past the end counts as the last digit: 4 gives 3.
    if (dev.editing && dev.cursor == 3) s.digit = integer(dev.digitCursor > 3 ? 3 : dev.digitCursor);
}

void describeCalibration(Screen& s) {
    const int last = dev.cursor <= 3 ? 2 : 1;  // three digits on rows 1..3, two on rows 4..6
    // Rows outside 1..6 have no digits to report, so the key stays null there. The position is
    // held to the field's length: on row 5 a cursor of 2 is reported as 1.
    if (dev.editing && dev.cursor >= 1 && dev.cursor <= 6)
        s.digit = integer(dev.digitCursor > last ? last : dev.digitCursor);
}

void describePassword(Screen& s) {
    s.digit = integer(dev.digitCursor > 3 ? 3 : dev.digitCursor);
    std::string entry;
    // Bytes 0 to 9 are written as digits and any other value as a star, so 1, 2, 10 reads "12*".
    for (const uint8_t d : dev.passwordEntry) entry += d <= 9 ? char('0' + d) : '*';
    s.entry = jsonText(entry);
}

// ---- Charts ----

Record measurement(const char* refUnit) {
    // The common start of the measurement objects; callers chain their own keys onto the returned
    // temporary. The unit is a parameter because the same reference level is read as dBmV, dB or
    // dBmV/m depending on the screen.
    return Record::object()
        .add("held", JsonDoc(dev.measurementHold != 0))
        .add("refLevel", wholeQuantity(dev.refLevelDbmv, refUnit));
}

// The M1, M2 and delta read-outs of a spectrum view, from the trace the markers read.
Record spectrumMarkers(const float* source, double fFirstMHz, double fLastMHz) {
    // The two frequencies must be those of the first and last column of `source`, since the marker
    // frequencies are worked out from them. Levels and frequencies come back in tenths, which is
    // why they go through tenthsReadout.
    const SettingsBlock& st = dev.settings;
    const SpectrumMarkerTenths t = spectrumMarkerTenths(source, fFirstMHz, fLastMHz);
    Record list = Record::array();
    struct One {
        const char* label;
        uint8_t mode, column, active;
        double level, mhz;
    };
    // Both markers go through one loop, so their entries get the same keys. The label, mode,
    // column and active code in a row must belong to the same marker.
    const One ones[2] = {{kMarkerLabels[0], st.marker1Mode, dev.markerPos, ActiveMarker::First, t.level1, t.mhz1},
                         {kMarkerLabels[1], st.marker2Mode, dev.marker2Pos, ActiveMarker::Second, t.level2, t.mhz2}};
    for (const One& m : ones) {
        // A marker that is off keeps its entry, with name, mode and selected, and only its column
        // and values become null. Its place in the list therefore stays fixed, and a path such as
        // markers.1.level works in either case.
        const bool on = m.mode != MarkerMode::Off;
        list.push(Record::object()
                      .add("name", labelName(m.label))
                      .add("mode", nameOf(kMarkerModes, m.mode))
                      .add("column", on ? integer(m.column) : JsonDoc())
                      .add("selected", JsonDoc(dev.activeMarker == m.active))
                      .add("level", on ? tenthsReadout(m.level, "dBmV") : JsonDoc())
                      .add("frequency", on ? tenthsReadout(m.mhz, "MHz") : JsonDoc()));
    }
    // The byte is stored the other way round: 0 means shown, and kOnOff turns that 0 into "On".
    // The delta entry has no column or selected key.
    const bool delta = st.deltaMarkerOff == 0;
    list.push(Record::object()
                  .add("name", labelName(kMarkerLabels[2]))
                  .add("mode", nameOf(kOnOff, st.deltaMarkerOff))
                  .add("level", delta ? tenthsReadout(t.deltaLevel, "dB") : JsonDoc())
                  .add("frequency", delta ? tenthsReadout(t.deltaMHz, "MHz") : JsonDoc()));
    return list;
}

// The one marker of the TDR trace, the radars and the leakage chart, read out after "Mkr:".
Record singleMarker(uint8_t mode) {
    // The mode is an argument and not read from `dev`, because the leakage chart passes a fixed
    // Max. Callers append the read-outs that belong to their own trace.
    const bool on = mode != MarkerMode::Off;
    return Record::object()
        .add("name", labelName(kMkrLabel))
        .add("mode", nameOf(kMarkerModes, mode))
        .add("column", on ? integer(dev.markerPos) : JsonDoc());
}

void describeTdrTrace(Screen& s) {
    // Ties the device codes to the order of the answers: code 1 is answer 0 and code 2 is answer
    // 1. The choice below tests only for Amplifier, so any other code is shown as the first
    // answer.
    static_assert(TdrDevice::Probe == 1 && TdrDevice::Amplifier == 2, "the chooser's answers");
    s.measurement = measurement("dB")
                        .add("device", shownOf(kTdrDeviceAnswers, dev.tdrDevice == TdrDevice::Amplifier ? 1 : 0))
                        .add("span", wholeQuantity(dev.shortSpan == 1 ? 1 : 4, "us"));
    TdrReadout r;
    formatTdrReadout(r);
    const bool on = dev.markerMode != MarkerMode::Off;
    // The reflection number is given only in Max mode; in Normal mode the marker has a column,
    // level, time and distance, but `reflection` is null.
    const bool max = dev.markerMode == MarkerMode::Max;
    s.markers = Record::array().push(singleMarker(dev.markerMode)
                                       .add("reflection", max ? integer(dev.tdrPeakCursor) : JsonDoc())
                                       .add("level", on ? readout(r.level, "dB", "dB") : JsonDoc())
                                       .add("time", on ? readout(r.time, "\x01s", "us") : JsonDoc())
                                       .add("distance", on ? distanceReadout(r.distance) : JsonDoc()));
}

// The return analyzer and the return view of the TDR, which has no fixed max hold or noise trace.
void describeReturnSpectrum(Screen& s) {
    const bool tdr = inTdrReturnView();
    Record traces = Record::object()
                      .add("live", JsonDoc(dev.rtnMainOff == 0))
                      .add("maxHold", JsonDoc(dev.rtnMaxHoldOff == 0));
    // In the TDR's return view these two keys are left out altogether, not set to null, so the
    // traces object has two keys there and four in the analyzer.
    if (!tdr)
        traces.add("fixedMaxHold", JsonDoc(dev.rtnFixedOff == 0))
            .add("noiseUnderQam", JsonDoc(dev.rtnNoiseOff == 0));
    // The scale is the chart's span divided by eight: a span of 80 dB gives 10 dB/div. `traces` is
    // a named Record and has to be moved to convert.
    s.measurement = measurement("dBmV")
                        .add("scale", wholeQuantity(dev.chartSpanDb / 8, "dB/div"))
                        .add("fMin", wholeQuantity(rtnFirstMHz(), "MHz"))
                        .add("fMax", wholeQuantity(rtnLastMHz(), "MHz"))
                        .add("traces", std::move(traces));
    // Takes the same two limits as fMin and fMax above, so the marker frequencies agree with the
    // range reported beside them.
    s.markers = spectrumMarkers(rtnMarkerSource(), rtnFirstMHz(), rtnLastMHz());
}

// Takes an index within the channel plan and maps it to the label table itself, so callers must
// not map it first. With an empty plan it gives null and leaves the mapping alone.
JsonDoc channelText(int c) { return fwdPlanChannels() > 0 ? text(dev.channelLabel[fwdPlanChannel(c)]) : JsonDoc(); }

// Every forward view: the channel range and the measurement.
void describeForward(Screen& s) {
    const SettingsBlock& st = dev.settings;
    // The stored indices are given even when the plan is empty; only the labels become null then.
    s.channelRange = Record::object()
                         .add("first", Record::object()
                                           .add("index", integer(st.fwdChannelMin))
                                           .add("label", channelText(st.fwdChannelMin))
                                           )
                         .add("last", Record::object()
                                          .add("index", integer(st.fwdChannelMax))
                                          .add("label", channelText(st.fwdChannelMax))
                                          );
    // Replaces the whole measurement, so the screens that add keys of their own call
    // describeForward first and add afterwards.
    s.measurement = measurement("dBmV").add("maxHold", JsonDoc(dev.maxHoldOn == 1));
}

void describeChannelLevels(Screen& s) {
    describeForward(s);
    FwdListReadout r;
    formatFwdListReadout(r);
    // With no channels in the plan the name texts are not used and `channel` is null. The levels
    // need no such test, because readout gives null for text that is not a number.
    const bool plan = fwdPlanChannels() > 0;
    auto marker = [&](const char* label, uint8_t active, const char* channel, const char* level) {
        return Record::object()
            .add("name", labelName(label))
            .add("selected", JsonDoc(dev.activeMarker == active))
            .add("channel", plan ? text(channel) : JsonDoc())
            .add("level", readout(level, "dBmV", "dBmV"));
    };
    s.markers = Record::array()
                    .push(marker(kMarkerLabels[0], ActiveMarker::First, r.name1, r.level1))
                    .push(marker(kMarkerLabels[1], ActiveMarker::Second, r.name2, r.level2))
                    .push(Record::object()
                              .add("name", labelName(kMarkerLabels[2]))
                              .add("level", readout(r.deltaLevel, "dB", "dB"))
                              .add("frequency", readout(r.deltaMHz, "MHz", "MHz")));
}

void describeChannelTable(Screen& s) {
    describeForward(s);
    // The cell texts are rebuilt by every draw of the table, the one shown last.
    const int rows = channelTableRows();
    // The suffix has the tilde in front because the level cells are read in screen codes, where a
    // narrow space separates number and unit.
    Record table = Record::array();
    for (int i = 0; i < rows; ++i)
        table.push(Record::object()
                       .add("channel", text(dev.tunerRowLabel[i]))
                       .add("level", readout(dev.tunerRowLevel[i], "~dBmV", "dBmV"))
                       .add("mod", text(dev.tunerRowKind[i]))
                       );
    // Adds to the object describeForward made, next to held, refLevel and maxHold. Called before
    // it, this key would be overwritten.
    s.measurement["rows"] = std::move(table);
}

void describeChannelSpectrum(Screen& s) {
    describeForward(s);
    // `c` is the mapped channel, needed to index channelKind directly. channelText on the next
    // line gets the unmapped tunedChannel, because it does the mapping itself; handing it `c`
    // would map twice.
    const int c = fwdPlanChannel(dev.tunedChannel);
    s.measurement["channel"] = channelText(dev.tunedChannel);
    s.measurement["mod"] = text(channelKindLabel(dev.channelKind[c]));
    // The last column is traceLength - 1, so the two frequencies belong to the ends of the trace
    // actually held.
    s.markers = spectrumMarkers(liveOrMaxHold(), fwdSpectrumColumnMHz(0), fwdSpectrumColumnMHz(dev.traceLength - 1));
}

void describeLeakageSetup(Screen& s) {
    if (dev.editing) s.digit = integer(dev.digitCursor);
}

void describeLeakageMeasurement(Screen& s) {
    const SettingsBlock& st = dev.settings;
    // One flag picks both the stored frequency and its name, so the two cannot disagree.
    const bool f2 = dev.leakageUseF2 == LeakageFrequency::F2;
    char mhz[24];
    formatLeakageMHz(mhz, sizeof mhz, f2 ? st.leakageF2kHz : st.leakageF1kHz);
    s.measurement = measurement("dBmV/m")
                        .add("maxHold", JsonDoc(dev.maxHoldOn == 1))
                        .add("frequency", Record::object()
                                              .add("name", jsonText(kLeakageFrequencyNames[f2 ? 1 : 0]))
                                              .add("value", jsonNumber(mhz))
                                              .add("unit", jsonText("MHz"))
                                              );
    const float* source = liveOrMaxHold();
    // The marker position is checked against the trace's capacity before it is used as an index; a
    // position beyond it reads column 0.
    const long long uv = leakageMicrovoltsPerMetre(source[dev.markerPos < kTraceCapacity ? dev.markerPos : 0]);
    char level[40];
    // The level is formatted with kLeakageLevelUnit and parsed with the same constant as its
    // suffix, so a change of that text keeps both sides matched. The unit in the document is the
    // separate plain "uV/m".
    formatInt(level, sizeof level, uv, kLeakageLevelUnit);
    s.markers =
        Record::array().push(singleMarker(MarkerMode::Max).add("level", readout(level, kLeakageLevelUnit, "uV/m")));
}

// Both radars: the marker's delay and the distance it stands for.
void describeCpdMarker(Screen& s, double delayUs) {
    // The delay comes from the caller, since the two radars work it out differently; formatting
    // and the rule that an off marker has null values are shared here.
    CpdReadout r;
    formatCpdReadout(delayUs, r);
    const bool on = dev.markerMode != MarkerMode::Off;
    s.markers = Record::array().push(singleMarker(dev.markerMode)
                                       .add("delay", on ? readout(r.delay, "\x01s", "us") : JsonDoc())
                                       .add("distance", on ? distanceReadout(r.distance) : JsonDoc()));
}

void describeActiveCpd(Screen& s) {
    s.measurement = measurement("dBmV").add("span", wholeQuantity(dev.shortSpan == 1 ? 1 : 5, "us"));
    describeCpdMarker(s, activeCpdMarkerDelayUs());
}

void describePassiveCpd(Screen& s) {
    // The averaged sweep count goes with High suppression only and is null otherwise. High is
    // answer 0 of the texts, and anything else is answer 1.
    const bool high = dev.cpdNoiseSuppression == NoiseSuppression::High;
    s.measurement = measurement("dBmV")
                        .add("zoom", JsonDoc(dev.slowRefresh == 1))
                        .add("span", wholeQuantity(static_cast<long long>(cpdSpanMicroseconds()), "us"))
                        .add("noiseSuppression", shownOf(kNoiseSuppressionTexts, high ? 0 : 1))
                        .add("averagedSweeps", high ? integer(dev.cpdSweepCount) : JsonDoc());
    describeCpdMarker(s, passiveCpdMarkerDelayUs());
}

// What each kind of read-out adds to a screen's table row: digits, entries, measurements and
// markers; nullptr where the row says it all.
using Describe = void (*)(Screen&);
struct ReadoutDescription {
    Readout readout;
    Describe describe;
};
// Looked up by position, with the Readout value as the index. A new read-out needs its row at the
// matching place, even if that row holds nullptr; the two assertions below stop the build when one
// is absent or out of place.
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
// Runs in the compiler and compares each row's tag with its index: row 1 must be tagged with the
// Readout whose value is 1. The size check alone would let two swapped rows through.
constexpr bool readoutsInOrder() {
    for (size_t i = 0; i < std::size(kReadouts); ++i)
        if (kReadouts[i].readout != Readout(i)) return false;
    return true;
}
static_assert(std::size(kReadouts) == size_t(Readout::Count), "every read-out has its description");
static_assert(readoutsInOrder(), "descriptions in the order of Readout");

void describeScreen(Screen& s) {
    s.tab = nameOf(kTabNames, dev.topTab);
    // Modes count from 1 and the list rows from 0, so mode 1 is named by row 0.
    if (dev.topTab == Tab::Modes && dev.mode != Mode::None) s.mode = shownOf(kModeListRows, dev.mode - 1);
    const ScreenId id = currentScreenId();
    // Tab and mode are already set here, so a screen without a table row still reports them while
    // the other members stay null.
    if (id == kNoScreen) return;
    const ScreenRow& row = screenRow(id);
    describeFromTable(row, s);
    // The table has filled view, page, selected and editing by now; the describe functions set
    // other members, so they do not overwrite it.
    if (const Describe d = kReadouts[size_t(row.readout)].describe) d(s);
}

JsonDoc settingsObject() {
    Record out = Record::object();
    for (const SettingsField& f : kSettingsFields) {
        // A field with one element is written as a plain number and any other as a list, so a
        // reader can tell them apart by type.
        if (f.count == 1) {
            out.add(f.name, integer(settingsValue(dev.settings, f, 0)));
            continue;
        }
        Record values = Record::array();
        for (int i = 0; i < f.count; ++i) values.push(integer(settingsValue(dev.settings, f, i)));
        out.add(f.name, std::move(values));
    }
    return out;
}

}  // namespace

std::string shownText(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // The one-character view points at the loop's own copy `c`, which lives until the end of
        // this pass, long enough for the loop below.
        const std::string_view piece = c == '~'      ? " "
                                       : c == '\x01' ? "u"
                                       : c == '\x05' ? "Delta"
                                                     : std::string_view(&c, 1);
        for (const char p : piece) {
            // Drops a blank at the start or after another blank. Glyphs are replaced first, so a
            // tilde counts as a blank here: "~~M1:~ 5" becomes "M1: 5".
            if (p == ' ' && (out.empty() || out.back() == ' ')) continue;
            out += p;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

JsonDoc screenState() {
    Screen s;
    if (dev.poweredOn) {
        describeScreen(s);
        // The question lies over the current screen, so the rest of the document still describes
        // what is underneath.
        if (dev.shutdownOpen == 1)
            s.dialog = Record::object()
                           .add("name", labelName(kShutdownQuestion))
                           .add("selected", text(kShutdownAnswers[dev.shutdownChoice == ShutdownChoice::Yes ? 1 : 0]));
    }
    Record doc = Record::object();
    // With the power off, the members were left null and only poweredOn and the settings carry
    // values.
    doc.add("poweredOn", JsonDoc(dev.poweredOn != 0))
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
    return doc;
}

// Short records print on one line: a value with its unit, the selected row, the dialog, either
// end of the channel range and each row of the channel table.
bool stateRecordOnOneLine(std::string_view key, const JsonDoc& object) {
    // Any object with a unit qualifies whatever its key is, which covers quantities such as span
    // as well as the leakage frequency with its extra name.
    if (object.contains("unit")) return true;
    for (const char* k : {"selected", "dialog", "first", "last", "rows"})
        if (key == k) return true;
    return false;
}

std::string printState(const JsonDoc& doc) { return printJson(doc, stateRecordOnOneLine) + "\n"; }

std::string screenStateJson() { return printState(screenState()); }

bool writeScreenState(const std::string& path, std::string& error) {
    const std::string suffix = ".json";
    // The length test refuses a bare ".json" and also keeps the subtraction from wrapping around
    // on shorter paths. The comparison is exact, so ".JSON" is refused too.
    if (path.size() <= suffix.size() || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0) {
        error = "state path must end in .json: " + path;
        return false;
    }
    // The whole text is built before any file is opened, so the write needs nothing more from the
    // device.
    const std::string text = screenStateJson();
    std::string why;
    if (writeOutputFile(path, text.data(), text.size(), why)) return true;
    error = cannotWrite(path, why);
    return false;
}
