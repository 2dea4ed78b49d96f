// The chart both CPD radars share: its axes, the marker with its read-outs and the Marker pop-up.
#include <cstdio>

#include "core/device_state.h"
#include "lcd/framebuffer.h"
#include "lcd/furniture.h"
#include "lcd/numbers.h"
#include "lcd/steppers.h"
#include "lcd/text.h"
#include "modes/chart.h"
#include "modes/cpd_radar.h"

namespace {

constexpr int kLabelY = 20;  // delay labels below the plot

// The columns the Max marker searches: traceLength inside the buffer, at least one.
int markerColumns() {
    const int n = dev.traceLength;
    return n < 1 ? 1 : n > kTraceCapacity ? kTraceCapacity : n;
}

}  // namespace

void drawCpdAxis() {
    setPlotArea(206);
    drawVerticalGrid(62, 36, 4);
    // Six labels, one per grid line and edge: 0..1 us in steps of 0.2 on the active radar's short
    // span, else 0..5 us, or 0..25 us on the passive radar's long delay scale.
    static const char* const kShortSpanLabels[6] = {"0", "0.2", "0.4", "0.6", "0.8", "1"};
    const bool active = dev.cpdView == CpdView::Active;
    const int perStep = !active && dev.settings.passiveCpdDelayScale == DelayScale::Us25 ? 5 : 1;
    char text[8];
    for (int k = 0; k <= 5; ++k) {
        const char* label = text;
        if (active && dev.shortSpan == 1)
            label = kShortSpanLabels[k];
        else
            formatInt(text, sizeof text, perStep * k);
        if (k < 5)
            lcdDrawText(26 + 36 * k, kLabelY, TF_CENTER, label);
        else
            lcdDrawText(206, kLabelY, TF_RIGHT, label);
    }
    lcdDrawText(206, kLabelY, 0, "\x01s");  // the unit right of the chart's edge
    drawLevelGridAndFrame(0);               // the radars keep 0 dB at the top
}

void drawCpdZoomAxis() {
    setPlotArea(206);
    drawVerticalGrid(71, 45, 3);
    lcdDrawText(116, kLabelY, TF_CENTER, "High Res. Zoom +/-2~\x01s");
    drawLevelGridAndFrame(0);  // the radars keep 0 dB at the top
}

void startCpdChart() {
    dev.markerMode = MarkerMode::Max;
    drawCpdAxis();  // for its plot area
    dev.traceLength = dev.chartX1 - dev.chartX0;
    dev.markerPos = uint8_t(dev.traceLength / 2);
    clearTrace(dev.traceLength, dev.liveTrace);
}

bool updateCpdMarker(KeyCode key) {
    if (key == KeyRefresh && dev.markerMode == MarkerMode::Max)
        dev.markerPos = uint8_t(indexOfMax(markerColumns(), dev.liveTrace));  // the first column on ties
    if (dev.markerMode != MarkerMode::Normal || (key != KeyLeft && key != KeyRight)) return false;
    if (key == KeyLeft && dev.markerPos > 0) --dev.markerPos;
    if (key == KeyRight && dev.markerPos + 1 < dev.traceLength) ++dev.markerPos;
    return true;
}

void formatCpdReadout(double delayUs, CpdReadout& out) {
    std::snprintf(out.delay, sizeof out.delay, "%.3f\x01s", delayUs);  // code 1: the micro sign
    formatDistance(delayUs, out.distance);
}

void drawCpdMarker(double delayUs) {
    if (dev.markerMode == MarkerMode::Off) return;
    drawPeakMarker(dev.liveTrace);
    dev.textBoxWidth = 0;
    lcdDrawText(136, 141, 0, kMkrLabel);
    CpdReadout r;
    formatCpdReadout(delayUs, r);
    lcdDrawText(232, 141, TF_RIGHT | TF_WHITE_BOX, r.delay);
    lcdDrawText(232, 129, TF_RIGHT | TF_WHITE_BOX, r.distance);
}

void stepCpdMarkerMode(KeyCode key) { stepClamp(key, dev.markerMode, 3); }
