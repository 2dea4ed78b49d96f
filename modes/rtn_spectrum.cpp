// The return spectrum view, shared by the return analyzer (spectrum analyzer mode) and the return
// view of the TDR: entries, the screen and its keys. The pop-ups live in rtn_popups.cpp.
#include "core/device_state.h"
#include "lcd/framebuffer.h"
#include "lcd/furniture.h"
#include "lcd/text.h"
#include "modes/chart.h"
#include "modes/entries.h"
#include "modes/markers.h"
#include "modes/rtn_analyzer.h"
#include "ui/screens.h"

namespace {

constexpr uint8_t kMarkerMax = 1;
constexpr uint8_t kMarkerNormal = 2;

// Every entry shows the live trace alone, with fresh live and max-hold buffers. The fixed
// snapshot keeps its contents for the next time it is switched on.
void showLiveTraceOnly() {
    dev.rtnMaxHoldOff = 1;
    dev.rtnFixedOff = 1;
    dev.rtnNoiseOff = 1;
    dev.rtnMainOff = 0;
    clearTrace(dev.traceLength, dev.liveTrace);
    clearTrace(dev.traceLength, dev.maxHoldTrace);
}

// The axis routine sets the plot area; the trace has one sample per plot column.
void layOutChart() {
    drawFrequencyAxis();
    dev.traceLength = dev.chartX1 - dev.chartX0;
}

}  // namespace

void restartRtnMaxHold() {
    clearTrace(dev.traceLength, dev.maxHoldTrace);
    mergeMaxHold(dev.traceLength, dev.liveTrace, dev.maxHoldTrace);
}

bool inTdrReturnView() { return dev.mode == 2; }

uint8_t& rtnFminIndexOfView() { return inTdrReturnView() ? dev.settings.tdrRtnFminIndex : dev.settings.rtnFminIndex; }

uint8_t& rtnFmaxIndexOfView() { return inTdrReturnView() ? dev.settings.tdrRtnFmaxIndex : dev.settings.rtnFmaxIndex; }

int rtnFirstMHz() {
    const int i = rtnFminIndexOfView();
    return i == 0 ? 2 : 5 * i;  // the band starts at 2 MHz, not 0
}

int rtnLastMHz() { return 5 * rtnFmaxIndexOfView(); }

void applyRtnChartSettings() {
    dev.refLevelDbmv = 10 * (2 - dev.settings.refLevelIndex);
    dev.chartSpanDb = dev.settings.rtnScaleIndex == 1 ? 80 : 40;
}

void enterRtnAnalyzer() {
    dev.saView = 2;
    applyRtnChartSettings();
    layOutChart();
    dev.markerPos = uint8_t(dev.traceLength / 2);
    dev.marker2Pos = uint8_t(dev.markerPos + 8);
    const SettingsBlock& s = dev.settings;
    dev.activeMarker = s.marker1Mode == kMarkerNormal && s.marker2Mode == kMarkerNormal ? 1 : 0;
    dev.rtnPage = 0;
    showLiveTraceOnly();
    // measurementHold stays: a hold set in the forward analyzer carries over through the chooser.
    drawRtnSpectrum();
}

void enterTdrSpectrum() {
    dev.tdrView = 2;
    dev.rtnPage = 0;
    dev.measurementHold = 0;
    SettingsBlock& s = dev.settings;
    s.rtnScaleIndex = 1;
    applyRtnChartSettings();
    layOutChart();
    dev.markerPos = dev.marker2Pos = uint8_t(dev.traceLength / 2);
    s.marker1Mode = kMarkerMax;
    s.marker2Mode = kMarkerNormal;
    s.deltaMarkerOff = 0;
    dev.activeMarker = 0;
    showLiveTraceOnly();
    drawRtnSpectrum();
}

void drawRtnSpectrum() {
    clearBetweenHeaderAndSoftkeys();
    drawTabHeader();
    dev.textBoxWidth = 0;
    dev.textColour = 0;
    lcdDrawText(116, 158, TF_CENTER, "RTN SA");
    lcdVLine(64, 155, 173, Black);
    lcdVLine(168, 155, 173, Black);
    lcdDrawText(0, 141, 0, "dBmV");
    drawFrequencyAxis();

    const float* source = dev.liveTrace;
    if (dev.rtnMainOff == 0) plotTrace(dev.liveTrace, Blue);
    if (dev.rtnMaxHoldOff == 0) {
        plotTrace(dev.maxHoldTrace, Magenta);
        source = dev.maxHoldTrace;
    }
    if (dev.rtnFixedOff == 0) plotTrace(dev.fixedMaxHoldTrace, DarkGreen);
    if (dev.rtnNoiseOff == 0) plotTrace(dev.noiseTrace, Black);
    // The markers read their source even while it is not drawn.
    drawMarkerReadouts(source, rtnFirstMHz(), rtnLastMHz());

    if (inTdrReturnView())
        drawSoftkeys("TDR", "Marker", dev.rtnMaxHoldOff == 1 ? "~~MaxON~~" : "MaxOFF", "Settings");
    else
        drawSoftkeys(dev.measurementHold ? "~~Run~~" : "Stop", "Marker", "Trace", "Settings");

    switch (dev.rtnPage) {
    case 1: drawMarkerPopup(); break;
    case 2: drawTracePopup(); break;
    case 3: drawSpectrumSettingsPopup(); break;
    default: break;
    }
}

uint8_t onRtnSpectrumKey(KeyCode key) {
    updateSpectrumMarkers(key, dev.rtnMaxHoldOff == 0);
    const bool tdr = inTdrReturnView();
    switch (key) {
    case KeyExit:
        if (tdr) {
            dev.cursor = dev.tdrDevice;
            dev.tdrView = 0;
            drawDeviceChooser();
        } else {
            dev.cursor = 2;
            dev.saView = 0;
            drawSaChooser();
        }
        return 0;
    case KeyF1:
        if (tdr) {
            enterTdr();
            return 0;
        }
        dev.measurementHold = dev.measurementHold ? 0 : 1;
        break;
    case KeyF2:
        dev.rtnPage = 1;
        dev.selectedSoftkey = 1;
        dev.cursor = 1;
        break;
    case KeyF3:
        if (tdr) {
            dev.rtnMaxHoldOff = dev.rtnMaxHoldOff ? 0 : 1;
            if (dev.rtnMaxHoldOff == 0) restartRtnMaxHold();
        } else {
            dev.rtnPage = 2;
            dev.selectedSoftkey = 2;
            dev.cursor = 1;
        }
        break;
    case KeyF4:
        dev.rtnPage = 3;
        dev.selectedSoftkey = 3;
        dev.cursor = 1;
        break;
    default: break;
    }
    drawRtnSpectrum();
    return 0;
}
