#include "invariants.h"

#include <cmath>
#include <cstring>

#include "core/device_state.h"
#include "core/screen_table.h"
#include "fuzz_support.h"
#include "modes/cpd_radar.h"
#include "modes/fwd_analyzer.h"
#include "modes/leakage.h"
#include "modes/markers.h"
#include "modes/rtn_analyzer.h"
#include "modes/tdr.h"
#include "storage/settings_fields.h"

namespace {

// Both ends are allowed, and the offending value itself becomes the detail that is printed.
void inRange(long long v, long long lo, long long hi, const char* what) { need(v >= lo && v <= hi, what, v); }

// Lower and upper frequency index of a return spectrum: both at most 20, at least two steps apart.
void frequencyPair(uint8_t lo, uint8_t hi, const char* what) { need(hi <= 20 && lo + 1 < hi, what, lo * 100 + hi); }

void checkScreen() {
    const DeviceState& d = dev;
    const ScreenId id = currentScreenId();
    need(id != kNoScreen, "a powered instrument always has a screen for its keys",
         d.topTab * 10000 + d.mode * 1000 + d.settingsPage * 100 + d.saView * 10 + d.tdrView);
    const ScreenRow& s = screenRow(id);
    need(s.onKey != nullptr, "every screen has a key handler", int(id));
    // Where the screen has rows, the selected one is among them; an empty channel table keeps
    // its cursor on the first place.
    if (s.rows.selected) {
        const int rows = screenRowCount(s);
        inRange(rows, 0, 255, "row count");
        inRange(s.rows.selected(), 1, rows > 0 ? rows : 1, s.page ? s.page : s.view);
    }
    // The Name row of the Bluetooth page cannot be edited, so the cursor never rests on it.
    if (id == ScreenId::BluetoothPage) need(d.cursor != 2, "Bluetooth page cursor", d.cursor);
    if (id == ScreenId::CalibrationPage && d.editing)
        inRange(d.digitCursor, 0, d.cursor <= 3 ? 2 : 1, "Calibration digit cursor");
    if (id == ScreenId::PasswordPage) inRange(d.digitCursor, 0, 3, "Password digit cursor");

    const int channels = fwdPlanChannels();
    const int first = fwdPlanChannel(d.settings.fwdChannelMin), last = fwdPlanChannel(d.settings.fwdChannelMax);
    if (id == ScreenId::ChannelTable) {
        const int rows = channelTableRows();
        inRange(rows, 0, 8, "channel table rows");
        if (rows > 0) inRange(d.tunerTopChannel, first, last - rows + 1, "channel table first row");
    }
    // The screens drawn as one chart, whatever pop-up is open over it.
    const bool fwdSpectrum = s.draw == drawFwdSpectrum;
    const bool spectrum = fwdSpectrum || s.draw == drawRtnSpectrum;
    if (fwdSpectrum) {
        need(channels > 0, "a channel spectrum needs a plan", channels);
        inRange(d.tunedChannel, first, last, "tuned channel");
    }
    if (spectrum) {
        need(d.traceLength == d.chartX1 - d.chartX0, "spectrum trace has one sample per plot column", d.traceLength);
        inRange(d.markerPos, 0, d.traceLength - 1, "marker 1 column");
        inRange(d.marker2Pos, 0, d.traceLength - 1, "marker 2 column");
        inRange(d.activeMarker, 0, 2, "selected marker");
    }
    if (s.draw == drawTdr) {
        // The narrow chart from 0 to -80 dB, one finite sample per column, the marker on it.
        need(d.chartX0 == 26 && d.chartX1 == 206 && d.traceLength == 180, "TDR chart",
             d.chartX1 * 1000 + d.traceLength);
        need(d.refLevelDbmv == 0 && d.chartSpanDb == 80, "TDR levels", d.refLevelDbmv * 1000 + d.chartSpanDb);
        inRange(d.markerPos, 0, d.traceLength - 1, "TDR marker column");
        for (int i = 0; i < d.traceLength; ++i) need(std::isfinite(d.liveTrace[i]), "TDR trace value finite", i);
        // The reflections found, in increasing columns, none within 10 columns of the end.
        for (int i = 0; i < d.tdrPeakCount; ++i)
            inRange(d.tdrPeakIndex[i], i == 0 ? 0 : d.tdrPeakIndex[i - 1] + 1, d.traceLength - 11,
                    "TDR reflection column");
    }
    // The TDR return view keeps the 10 dB scale its entry sets: its Settings pop-up edits the TX
    // level instead.
    if (inTdrReturnView() && spectrum) {
        need(d.settings.rtnScaleIndex == 1 && d.chartSpanDb == 80, "TDR return view scale", d.chartSpanDb);
        for (int i = 0; i < d.traceLength; ++i)
            need(std::isfinite(d.liveTrace[i]) && std::isfinite(d.noiseTrace[i]), "TDR return trace finite", i);
    }
    // CPD radar: the chart of either radar.
    const bool activeRadar = s.draw == drawActiveCpd;
    const bool passiveRadar = s.draw == drawPassiveCpd;
    if (activeRadar || passiveRadar) {
        need(d.traceLength == 180 && d.chartX0 == 26 && d.chartX1 == 206, "CPD chart of 180 columns", d.traceLength);
        inRange(d.markerPos, 0, d.traceLength - 1, "CPD marker column");
        for (int i = 0; i < d.traceLength; ++i) {
            need(std::isfinite(d.liveTrace[i]) && d.liveTrace[i] <= 0, "CPD trace level finite and at most 0 dB", i);
            need(std::isfinite(d.cpdSum[i]), "CPD sum finite", i);
        }
    }
    if (activeRadar) need(d.slowRefresh == 0, "the active radar sweeps on the fast tick", d.slowRefresh);
    // Std keeps no average, except while the Settings pop-up edits the noise suppression: the
    // value changes with each step there, and the average is dropped when Enter confirms it (the
    // radar is held meanwhile, and the count is drawn only under High).
    const bool editingNoise = d.passiveCpdPage == PassiveCpdPage::Settings && d.editing;
    if (passiveRadar && d.cpdNoiseSuppression == NoiseSuppression::Std && !editingNoise)
        need(d.cpdSweepCount == 0, "no average under Std", d.cpdSweepCount);

    // Back from the channel spectrum no list marker is selected (0) until Up or Down picks one.
    if (s.draw == drawChannelLevels) inRange(d.activeMarker, 0, 2, "selected list marker");

    // Leakage detector: the six digits of the edited frequency; on the measurement screen the
    // narrow chart, the marker on it and finite levels in both traces.
    if (id == ScreenId::LeakageSetup && d.editing)
        inRange(d.digitCursor, 0, kLeakageDigits - 1, "leakage digit cursor");
    if (id == ScreenId::LeakageMeasurement) {
        need(d.chartX0 == 26 && d.chartX1 == 206, "leakage chart columns", d.chartX0 * 1000 + d.chartX1);
        need(d.traceLength == d.chartX1 - d.chartX0, "leakage trace has one sample per plot column", d.traceLength);
        inRange(d.markerPos, 0, d.traceLength - 1, "leakage marker column");
        inRange(d.leakageUseF2, 0, 1, "leakage frequency named");
        for (int i = 0; i < d.traceLength; ++i) {
            need(std::isfinite(d.liveTrace[i]), "leakage live level finite", i);
            need(std::isfinite(d.maxHoldTrace[i]), "leakage max-hold level finite", i);
        }
    }
}

}  // namespace

// The single fields are checked first from the same table the storage uses, then the rules that
// link two fields, which a table of separate limits cannot express. planChannels sets the upper
// end of the channel range.
void checkSettingsRanges(const SettingsBlock& s, int planChannels) {
    // Every value inside its field's limits, the tag as it is always set; then the pairs.
    for (const SettingsField& f : kSettingsFields) {
        // A field may hold several values, and each element must meet the same limits. Only the
        // file tag is compared element by element with its factory value.
        for (int i = 0; i < f.count; ++i) {
            const int32_t v = settingsValue(s, f, i);
            if (f.repair == RepairRule::FileTag)
                need(v == f.factory[i], "file tag", v);
            else
                inRange(v, f.min, f.max, f.name);
        }
    }
    // Equal edges fail too, since the band would have no width.
    need(s.passiveCpdBpfMinMHz < s.passiveCpdBpfMaxMHz, "band-pass edges",
         s.passiveCpdBpfMinMHz * 100 + s.passiveCpdBpfMaxMHz);
    // The detail shows both indices: 5 and 20 print as 520. A pair of 0 and 1 fails, 0 and 2
    // passes.
    frequencyPair(s.tdrRtnFminIndex, s.tdrRtnFmaxIndex, "TDR return frequency pair");
    // This holds one way only: with both markers on, the delta marker may be on or off.
    if (s.marker1Mode == MarkerMode::Off || s.marker2Mode == MarkerMode::Off)
        need(s.deltaMarkerOff == 1, "delta marker off without two markers");
    frequencyPair(s.rtnFminIndex, s.rtnFmaxIndex, "return analyzer frequency pair");
    // A plan of 140 channels ends at index 139; an empty plan is treated as ending at 0.
    const int last = planChannels > 0 ? planChannels - 1 : 0;
    inRange(s.fwdChannelMax, 0, last, "fwdChannelMax");
    // The range must span at least two channels, except for 0..0, the only range that fits an
    // empty plan or a plan of one channel.
    need(s.fwdChannelMin < s.fwdChannelMax || (s.fwdChannelMin == 0 && s.fwdChannelMax == 0), "fwdChannelMin",
         s.fwdChannelMin * 1000 + s.fwdChannelMax);
    // The markers are tested after the range because it supplies their limits.
    inRange(s.fwdListMarker1, s.fwdChannelMin, s.fwdChannelMax, "fwdListMarker1");
    inRange(s.fwdListMarker2, s.fwdChannelMin, s.fwdChannelMax, "fwdListMarker2");
}

// Meant to be called between events, when drawing has finished and the temporary drawing
// parameters are back at rest. The checks down to the power test also apply to an instrument that
// is off.
void checkDeviceState() {
    const DeviceState& d = dev;
    inRange(d.topTab, 0, 3, "topTab");
    inRange(d.tabKeysActive, 0, 1, "tabKeysActive");
    need(d.tabBarShown == d.tabKeysActive, "tabBarShown follows tabKeysActive", d.tabBarShown);
    // Tested only at tab level, because once a mode is entered from the list topTab can stay 0
    // with a non-zero mode.
    if (d.tabKeysActive == 1 && d.topTab == 0) need(d.mode == 0, "the Modes tab at tab level shows the Modes list");
    inRange(d.editing, 0, 1, "editing");
    inRange(d.digitCursor, 0, 5, "digitCursor");  // the leakage frequencies have six digits
    inRange(d.mode, 0, 4, "mode");
    inRange(d.settingsPage, 0, 4, "settingsPage");
    need(d.settingsListRow == 0 || d.settingsListRow == SettingsPage::Calibration, "settingsListRow",
         d.settingsListRow);
    inRange(d.measurementHold, 0, 1, "measurementHold");
    inRange(d.slowRefresh, 0, 1, "slowRefresh");
    inRange(d.shutdownOpen, 0, 1, "shutdownOpen");
    inRange(d.shutdownChoice, 0, 1, "shutdownChoice");
    inRange(d.poweredOn, 0, 1, "poweredOn");
    inRange(d.cpdView, 0, 2, "cpdView");
    inRange(d.activeCpdPage, 0, 2, "activeCpdPage");
    inRange(d.passiveCpdPage, 0, 2, "passiveCpdPage");
    inRange(d.leakageView, 0, 1, "leakageView");
    inRange(d.tdrView, 0, 2, "tdrView");
    inRange(d.tdrPage, 0, 1, "tdrPage");
    inRange(d.saView, 0, 2, "saView");
    inRange(d.fwdView, 0, 2, "fwdView");
    inRange(d.fwdListPage, 0, 1, "fwdListPage");
    inRange(d.fwdSpectrumPage, 0, 1, "fwdSpectrumPage");
    inRange(d.rtnPage, 0, 3, "rtnPage");
    for (uint8_t e : d.passwordEntry) inRange(e, 0, 10, "password position");
    inRange(d.maxHoldOn, 0, 1, "maxHoldOn");
    inRange(d.tdrDevice, 0, 2, "tdrDevice");
    for (uint8_t off : {d.rtnMaxHoldOff, d.rtnFixedOff, d.rtnNoiseOff, d.rtnMainOff})
        inRange(off, 0, 1, "trace switch");
    inRange(d.shortSpan, 0, 1, "shortSpan");
    inRange(d.markerMode, 0, 2, "markerMode");
    inRange(d.tdrPeakCount, 0, kTdrPeakCapacity, "tdrPeakCount");
    // The cursor must be a valid index even when no reflection has been found, so its limit is the
    // capacity and not the count.
    inRange(d.tdrPeakCursor, 0, kTdrPeakCapacity - 1, "tdrPeakCursor");
    inRange(d.tdrSeekFirstPeak, 0, 1, "tdrSeekFirstPeak");
    // Every slot is checked, including those past tdrPeakCount, so a stale entry is still a valid
    // trace index.
    for (int32_t column : d.tdrPeakIndex) inRange(column, 0, kTraceCapacity - 1, "TDR reflection list column");
    inRange(d.cpdWarningOpen, 0, 1, "cpdWarningOpen");
    inRange(d.cpdSweepCount, 0, 7, "cpdSweepCount: an average of at most seven sweeps");
    inRange(d.cpdNoiseSuppression, 0, 1, "cpdNoiseSuppression");
    // The exact comparison lets only these two constants through, not a value computed close to
    // them. The detail is in thousandths: 0.8 prints as 800.
    need(d.cpdZoomCentre == 0.0 || d.cpdZoomCentre == 0.8, "cpdZoomCentre", int(d.cpdZoomCentre * 1000));

    // Drawing parameters every screen puts back after drawing.
    need(d.selectedSoftkey == 255 || d.selectedSoftkey <= 3, "selectedSoftkey", d.selectedSoftkey);
    for (uint8_t m : d.softkeyMarks) need(m == 0, "softkey marks are cleared after drawing", m);
    need(d.textBoxWidth == 0, "text box width is put back after drawing", d.textBoxWidth);
    need(d.listStyle == 0, "list style is put back after drawing", d.listStyle);
    need(d.textColour == 0, "text colour is put back after drawing", d.textColour);

    // Chart geometry and traces stay inside the LCD and the buffers.
    inRange(d.traceLength, 0, kTraceCapacity, "traceLength");
    // With both far edges at 0 no chart has been set up yet, and the ordering tests would fail on
    // that state.
    if (d.chartX1 != 0 || d.chartY1 != 0) {
        need(d.chartX0 >= 0 && d.chartX0 < d.chartX1 && d.chartX1 < kLcdWidth, "plot columns",
             d.chartX0 * 1000 + d.chartX1);
        need(d.chartY0 >= 0 && d.chartY0 < d.chartY1 && d.chartY1 < kLcdHeight, "plot rows",
             d.chartY0 * 1000 + d.chartY1);
    }

    // The channel tables: at most 150 channels, every label a text inside its 16 bytes.
    inRange(d.channelCount, 0, kMaxChannels, "channelCount");
    // memchr stops at the end of the entry, whereas strlen would run on into the next one if the
    // terminator were lost.
    for (int i = 0; i < kMaxChannels; ++i)
        need(std::memchr(d.channelLabel[i], 0, kChannelLabelSize) != nullptr, "channel label ends inside its entry", i);
    for (int i = 0; i < 8; ++i) {
        need(std::memchr(d.tunerRowLabel[i], 0, kChannelLabelSize) != nullptr, "table row label", i);
        need(std::memchr(d.tunerRowLevel[i], 0, kChannelLabelSize) != nullptr, "table row level", i);
        need(std::memchr(d.tunerRowKind[i], 0, kChannelLabelSize) != nullptr, "table row kind", i);
    }

    // With the power off, the brightness, the settings and the current screen are not held to
    // these rules.
    if (!d.poweredOn) return;
    // Brightness 7 must give 0.3 + 0.7 = 1.0; the tolerance absorbs rounding in the floating-point
    // sum.
    need(std::fabs(d.brightnessFactor - (0.3 + 0.1 * d.settings.brightness)) < 1e-9, "brightnessFactor",
         d.settings.brightness);
    // The settings go first because checkScreen takes its channel limits from them, so a bad range
    // is reported as such and not as a wrong cursor or table row.
    checkSettingsRanges(d.settings, fwdPlanChannels());
    checkScreen();
}
