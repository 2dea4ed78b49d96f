// The channel spectrum: 10 MHz around the picked channel with the two spectrum markers.
#include "core/device_state.h"
#include "core/popups.h"
#include "lcd/framebuffer.h"
#include "lcd/furniture.h"
#include "lcd/text.h"
#include "modes/chart.h"
#include "modes/fwd_analyzer.h"
#include "modes/markers.h"

namespace {

constexpr double kHalfSpanMHz = 5.0;  // the columns cover the channel centre +- 5 MHz

void restartMaxHold() {
    clearTrace(dev.traceLength, dev.maxHoldTrace);
    mergeMaxHold(dev.traceLength, dev.liveTrace, dev.maxHoldTrace);
}

// A level in whole dBmV, truncated toward zero; a level no generator makes cannot overflow it.
int32_t wholeDbmv(float v) {
    constexpr float kLimit = 1.0e6f;
    if (!(v > -kLimit)) return -int32_t(kLimit);  // also no level at all (NaN)
    return v < kLimit ? int32_t(v) : int32_t(kLimit);
}

// The table row that shows the tuned channel, inside the table.
uint8_t tableRowOfTunedChannel() {
    const int row = dev.tunedChannel - dev.tunerTopChannel, rows = channelTableRows();
    return uint8_t(row < 0 || rows == 0 ? 0 : row >= rows ? rows - 1 : row);
}

}  // namespace

double fwdSpectrumColumnMHz(int p) {
    const int half = dev.traceLength / 2;
    const double centre = dev.channelCentreMHz[fwdPlanChannel(dev.tunedChannel)];
    return half > 0 ? centre + (p - half) * kHalfSpanMHz / half : centre;
}

void openChannelSpectrum() {
    // The selected row's channel, kept inside the range and the plan whatever the settings say.
    const int first = fwdPlanChannel(dev.settings.fwdChannelMin), last = fwdPlanChannel(dev.settings.fwdChannelMax);
    int c = dev.tunerTopChannel + dev.cursor;
    if (c > last) c = last;
    if (c < first) c = first;
    dev.tunedChannel = uint8_t(c);
    dev.tunedLevel = wholeDbmv(dev.channelLevel[c]);
    dev.refTrackLevel = -100;
    dev.fwdView = FwdView::Spectrum;
    dev.fwdSpectrumPage = FwdSpectrumPage::None;
    dev.maxHoldOn = 0;
    dev.refLevelDbmv = 30;
    dev.chartSpanDb = 80;
    drawChannelAxis();
    dev.traceLength = dev.chartX1 - dev.chartX0;
    dev.markerPos = dev.marker2Pos = uint8_t(dev.traceLength / 2);
    // Every opening starts with marker 1 on the peak, marker 2 at the centre and the delta shown.
    SettingsBlock& s = dev.settings;
    s.marker1Mode = MarkerMode::Max;
    s.marker2Mode = MarkerMode::Normal;
    s.deltaMarkerOff = 0;
    dev.activeMarker = ActiveMarker::None;
    clearTrace(dev.traceLength, dev.liveTrace);
    clearTrace(dev.traceLength, dev.maxHoldTrace);
}

void drawFwdSpectrum() {
    clearBetweenHeaderAndSoftkeys();
    drawTabHeader();
    lcdDrawText(116, dev.headerRect.bottom + 3, TF_CENTER, "FWD spectrum");
    lcdDrawText(0, 141, 0, "dBmV");
    drawChannelAxis();
    const float* source = plotLiveAndMaxHold();
    drawMarkerReadouts(source, fwdSpectrumColumnMHz(0), fwdSpectrumColumnMHz(dev.traceLength - 1));
    if (dev.maxHoldOn == 1) dev.softkeyMarks[2] = Green;
    drawSoftkeys(runStopLabel(), "Marker", "Max Hold", "List");
    dev.softkeyMarks[2] = 0;
    if (dev.fwdSpectrumPage == FwdSpectrumPage::Marker) drawMarkerPopup();
}

uint8_t onFwdSpectrumKey(KeyCode key) {
    updateSpectrumMarkers(key, dev.maxHoldOn == 1);
    switch (key) {
    case KeyF1: toggleMeasurementHold(); break;
    case KeyF2:
        dev.cursor = 1;  // the Marker 1 row
        openPopup(dev.fwdSpectrumPage, FwdSpectrumPage::Marker, 1);
        break;
    case KeyF3:
        dev.maxHoldOn = dev.maxHoldOn ? 0 : 1;
        if (dev.maxHoldOn == 1) restartMaxHold();
        break;
    case KeyExit:
    case KeyF4:
        // Back to the table with its rows and selection as they were; the levels stay held there.
        // The Marker pop-up borrowed the cursor, so the row comes back from the tuned channel.
        dev.fwdView = FwdView::Table;
        dev.measurementHold = 1;
        dev.cursor = tableRowOfTunedChannel();
        drawChannelTable();
        return 0;
    default: break;
    }
    drawFwdSpectrum();
    return 0;
}
