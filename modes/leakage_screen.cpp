// The leakage detector's measurement screen: the sweep in dBmV/m, max hold, and the peak marker
// read out in uV/m.
#include <cmath>
#include <cstring>

#include "core/device_state.h"
#include "core/popups.h"
#include "lcd/framebuffer.h"
#include "lcd/furniture.h"
#include "lcd/numbers.h"
#include "lcd/text.h"
#include "modes/chart.h"
#include "modes/leakage.h"

namespace {

constexpr int kReadoutY = 141;  // the line of read-outs above the plot

// "F1: 133.250 MHz" or "F2: ...": the frequency the user chose; the sweep is the same for both.
void drawFrequencyLabel() {
    const bool f2 = dev.leakageUseF2 == LeakageFrequency::F2;
    char text[32];
    std::strcpy(text, kLeakageFrequencyNames[f2 ? 1 : 0]);
    std::strcat(text, ": ");
    const size_t n = std::strlen(text);
    const int m =
        formatLeakageMHz(text + n, sizeof text - n, f2 ? dev.settings.leakageF2kHz : dev.settings.leakageF1kHz);
    std::strcpy(text + n + size_t(m), " MHz");
    lcdDrawText(116, 20, TF_CENTER, text);
}

void drawMarkerReadout(const float* source) {
    lcdDrawText(56, kReadoutY, 0, kMkrLabel);
    char text[32];
    formatInt(text, sizeof text, leakageMicrovoltsPerMetre(source[dev.markerPos]), kLeakageLevelUnit);
    lcdDrawText(152, kReadoutY, TF_RIGHT | TF_WHITE_BOX, text);
}

}  // namespace

long long leakageMicrovoltsPerMetre(float dbmvPerMetre) {
    const double uv = std::pow(10.0, double(dbmvPerMetre) / 20) * 1000;
    // Toward zero; a level no trace reaches is kept to what an int64 holds.
    if (!(uv < 9.0e18)) return std::isnan(uv) ? 0 : 9000000000000000000LL;
    return static_cast<long long>(uv);
}

void drawLeakageAxis() {
    setPlotArea(206);
    drawVerticalGrid(71, 45, 3);
    drawFrequencyLabel();
    drawLevelGridAndFrame(dev.refLevelDbmv);
}

void drawLeakageScreen() {
    drawChartTitle("Leakage detector", 0, 0);
    lcdDrawText(0, kReadoutY, 0, "dBmV/m");
    drawLeakageAxis();

    const float* source = plotLiveAndMaxHold();
    drawPeakMarker(source);
    drawMarkerReadout(source);
    lcdDrawText(206, kReadoutY, TF_RIGHT | TF_WHITE_BOX, "0~Hz");

    if (dev.maxHoldOn == 1) dev.softkeyMarks[2] = Green;
    drawSoftkeys(runStopLabel(), "F1/F2", "Max Hold", "Back");
    dev.softkeyMarks[2] = 0;
}

uint8_t onLeakageKey(KeyCode key) {
    switch (key) {
    case KeyExit:
    case KeyF4:
        dev.leakageView = LeakageView::Setup;
        drawLeakageSetup();
        return 0;
    case KeyF1: toggleMeasurementHold(); break;
    case KeyF2:
        dev.leakageUseF2 = dev.leakageUseF2 == LeakageFrequency::F2 ? LeakageFrequency::F1 : LeakageFrequency::F2;
        break;
    case KeyF3:
        dev.maxHoldOn = dev.maxHoldOn ? 0 : 1;
        if (dev.maxHoldOn == 1) {  // max hold starts from the sweep on screen
            clearTrace(dev.traceLength, dev.maxHoldTrace);
            mergeMaxHold(dev.traceLength, dev.liveTrace, dev.maxHoldTrace);
        }
        break;
    case KeyRefresh:
        // After every sweep the marker goes to the highest column, the first one on ties.
        if (dev.maxHoldOn == 1) {
            mergeMaxHold(dev.traceLength, dev.liveTrace, dev.maxHoldTrace);
            dev.markerPos = uint8_t(indexOfMax(dev.traceLength, dev.maxHoldTrace));
        } else {
            dev.markerPos = uint8_t(indexOfMax(dev.traceLength, dev.liveTrace));
        }
        break;
    default: break;
    }
    drawLeakageScreen();
    return 0;
}
