// The return spectrum view, shared by the return analyzer (spectrum analyzer mode) and the return
// view of the TDR: entries, the screen and its keys. The pop-ups live in rtn_popups.cpp.
#include "core/device_state.h"
#include "core/popups.h"
#include "core/screen_table.h"
#include "lcd/framebuffer.h"
#include "lcd/furniture.h"
#include "lcd/text.h"
#include "modes/chart.h"
#include "modes/entries.h"
#include "modes/markers.h"
#include "modes/rtn_analyzer.h"

namespace {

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

const float* rtnMarkerSource() { return dev.rtnMaxHoldOff == 0 ? dev.maxHoldTrace : dev.liveTrace; }

int rtnFirstMHz() { return frequencyIndexMHz(rtnFminIndexOfView()); }

int rtnLastMHz() { return frequencyIndexMHz(rtnFmaxIndexOfView()); }

void applyRtnChartSettings() {
    dev.refLevelDbmv = 10 * (2 - dev.settings.refLevelIndex);
    dev.chartSpanDb = dev.settings.rtnScaleIndex == 1 ? 80 : 40;
}

void enterRtnAnalyzer() {
    dev.saView = SaView::Return;
    applyRtnChartSettings();
    layOutChart();
    dev.markerPos = uint8_t(dev.traceLength / 2);
    dev.marker2Pos = uint8_t(dev.markerPos + 8);
    const SettingsBlock& s = dev.settings;
    const bool bothNormal = s.marker1Mode == MarkerMode::Normal && s.marker2Mode == MarkerMode::Normal;
    dev.activeMarker = bothNormal ? ActiveMarker::First : ActiveMarker::None;
    dev.rtnPage = RtnPage::None;
    showLiveTraceOnly();
    // measurementHold stays: a hold set in the forward analyzer carries over through the chooser.
    drawRtnSpectrum();
}

void enterTdrSpectrum() {
    dev.tdrView = TdrView::Spectrum;
    dev.rtnPage = RtnPage::None;
    dev.measurementHold = 0;
    SettingsBlock& s = dev.settings;
    s.rtnScaleIndex = 1;
    applyRtnChartSettings();
    layOutChart();
    dev.markerPos = dev.marker2Pos = uint8_t(dev.traceLength / 2);
    s.marker1Mode = MarkerMode::Max;
    s.marker2Mode = MarkerMode::Normal;
    s.deltaMarkerOff = 0;
    dev.activeMarker = ActiveMarker::None;
    showLiveTraceOnly();
    drawRtnSpectrum();
}

namespace {

// The rectangle the open pop-up fills, none for no pop-up.
LcdRect popupRect() {
    switch (dev.rtnPage) {
    case RtnPage::Marker: return markerPopupRect();
    case RtnPage::Trace: return tracePopupRect();
    case RtnPage::Settings: return spectrumSettingsPopupRect();
    default: return {0, 0, -1, -1};
    }
}

// Everything under the pop-up: the chart, its traces and read-outs, the softkeys.
void drawChart() {
    drawChartTitle("RTN SA", 64, 168);
    lcdDrawText(0, 141, 0, "dBmV");
    drawFrequencyAxis();

    if (dev.rtnMainOff == 0) plotTrace(dev.liveTrace, Blue);
    if (dev.rtnMaxHoldOff == 0) plotTrace(dev.maxHoldTrace, Magenta);
    if (dev.rtnFixedOff == 0) plotTrace(dev.fixedMaxHoldTrace, DarkGreen);
    if (dev.rtnNoiseOff == 0) plotTrace(dev.noiseTrace, Black);
    // The markers read their source even while it is not drawn.
    drawMarkerReadouts(rtnMarkerSource(), rtnFirstMHz(), rtnLastMHz());

    if (inTdrReturnView())
        drawSoftkeys("TDR", "Marker", dev.rtnMaxHoldOff == 1 ? "~~MaxON~~" : "MaxOFF", "Settings");
    else
        drawSoftkeys(runStopLabel(), "Marker", "Trace", "Settings");
}

}  // namespace

void drawRtnSpectrum() {
    {
        // An open pop-up fills its rectangle: the chart leaves out what it can there.
        LcdCovered covered(popupRect());
        drawChart();
    }
    switch (dev.rtnPage) {
    case RtnPage::Marker: drawMarkerPopup(); break;
    case RtnPage::Trace: drawTracePopup(); break;
    case RtnPage::Settings: drawSpectrumSettingsPopup(); break;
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
            dev.tdrView = TdrView::DeviceChooser;
            showScreen(ScreenId::TdrDeviceChooser);
        } else {
            dev.cursor = SaView::Return;
            dev.saView = SaView::Chooser;
            showScreen(ScreenId::SaChooser);
        }
        return 0;
    case KeyF1:
        if (tdr) {
            enterTdr();
            return 0;
        }
        toggleMeasurementHold();
        break;
    case KeyF2:
        openPopup(dev.rtnPage, RtnPage::Marker, 1);
        dev.cursor = 1;
        break;
    case KeyF3:
        if (tdr) {
            dev.rtnMaxHoldOff = dev.rtnMaxHoldOff ? 0 : 1;
            if (dev.rtnMaxHoldOff == 0) restartRtnMaxHold();
        } else {
            openPopup(dev.rtnPage, RtnPage::Trace, 2);
            dev.cursor = 1;
        }
        break;
    case KeyF4:
        openPopup(dev.rtnPage, RtnPage::Settings, 3);
        dev.cursor = 1;
        break;
    default: break;
    }
    drawRtnSpectrum();
    return 0;
}
