// The TDR trace view: return loss against round-trip time, the marker on a reflection or moved by
// hand, its read-outs, and the Marker pop-up over the chart.
#include <cstdio>

#include "core/device_state.h"
#include "core/popups.h"
#include "core/screen_table.h"
#include "lcd/framebuffer.h"
#include "lcd/furniture.h"
#include "lcd/steppers.h"
#include "lcd/text.h"
#include "modes/chart.h"
#include "modes/entries.h"
#include "modes/rtn_analyzer.h"
#include "modes/tdr.h"

namespace {

constexpr int kReadoutY = 141;   // just above the plot (chartY1 + 4)
constexpr int kDistanceY = 129;  // inside the top of the plot (chartY1 - 8)

// The marker's sample, kept inside the buffer whatever the column.
float markerLevel() { return dev.liveTrace[dev.markerPos < kTraceCapacity ? dev.markerPos : kTraceCapacity - 1]; }

// Left and Right of the Max marker: from reflection to reflection, never back onto entry 0 (the
// first peak of the trace, normally the launch pulse). The cursor stays where it is when a sweep
// finds fewer reflections: the marker then shows the entry an earlier sweep left there.
void stepMaxMarker(KeyCode key) {
    if (key == KeyLeft && dev.tdrPeakCursor > 0) --dev.tdrPeakCursor;
    if (key == KeyRight && dev.tdrPeakCursor < dev.tdrPeakCount - 1) ++dev.tdrPeakCursor;
    if (dev.tdrPeakCursor == 0) dev.tdrPeakCursor = 1;
    if (dev.tdrPeakCursor >= kTdrPeakCapacity) dev.tdrPeakCursor = kTdrPeakCapacity - 1;  // inside the list
    dev.markerPos = uint8_t(dev.tdrPeakIndex[dev.tdrPeakCursor]);
}

void stepNormalMarker(KeyCode key) {
    if (key == KeyLeft && dev.markerPos > 0) --dev.markerPos;
    if (key == KeyRight && dev.markerPos + 1 < dev.traceLength) ++dev.markerPos;
}

// Round-trip time of the marker column, us: the chart spans 1 us or 4 us.
double markerTimeUs() {
    if (dev.traceLength <= 0) return 0;
    return dev.shortSpan == 1 ? double(dev.markerPos) / dev.traceLength : dev.markerPos * 4.0 / dev.traceLength;
}

}  // namespace

void enterTdr() {
    dev.tdrView = TdrView::Trace;
    dev.tdrPage = TdrPage::None;
    dev.markerMode = MarkerMode::Max;
    dev.shortSpan = 0;
    dev.tdrSeekFirstPeak = 1;
    // 0 dB at the top, -80 dB at the bottom: the fixed labels of the TDR axis.
    dev.refLevelDbmv = 0;
    dev.chartSpanDb = 80;
    dev.measurementHold = holdForTxMode();
    drawTdrAxis();
    dev.traceLength = dev.chartX1 - dev.chartX0;
    dev.markerPos = uint8_t(dev.traceLength / 2);
    clearTrace(dev.traceLength, dev.liveTrace);
    drawTdr();
}

void formatTdrReadout(TdrReadout& out) {
    const double t = markerTimeUs();
    std::snprintf(out.level, sizeof out.level, "%.1fdB", double(markerLevel()));
    std::snprintf(out.time, sizeof out.time, "%.3f\x01s", t);  // code 1: the micro sign
    formatDistance(t, out.distance);
}

void drawTdr() {
    drawChartTitle("NTC TDR", 64, 168);
    lcdDrawText(0, kReadoutY, 0, "RL,dB");
    drawTdrAxis();
    plotTrace(dev.liveTrace, Blue);
    if (dev.markerMode != MarkerMode::Off) {
        drawPeakMarker(dev.liveTrace);
        TdrReadout r;
        formatTdrReadout(r);
        lcdDrawText(72, kReadoutY, 0, kMkrLabel);
        lcdDrawText(160, kReadoutY, TF_RIGHT | TF_WHITE_BOX, r.level);
        lcdDrawText(232, kReadoutY, TF_RIGHT | TF_WHITE_BOX, r.time);
        lcdDrawText(232, kDistanceY, TF_RIGHT | TF_WHITE_BOX, r.distance);
    }
    // The fourth softkey names the span it switches to.
    drawSoftkeys(runStopLabel(), "Marker", "Spectr", dev.shortSpan == 1 ? "Scale4" : "Scale1");
    if (dev.tdrPage == TdrPage::Marker) drawMarkerModePopup();
}

uint8_t onTdrKey(KeyCode key) {
    if (key == KeyRefresh) {
        findTdrPeaks(dev.liveTrace);
        if (dev.markerMode == MarkerMode::Max && dev.tdrSeekFirstPeak == 1) {
            dev.tdrPeakCursor = 1;
            dev.tdrSeekFirstPeak = 0;
        }
    }
    // On every key, refresh included: a Max marker follows its reflection's column in each sweep.
    if (dev.markerMode == MarkerMode::Max) stepMaxMarker(key);
    if (dev.markerMode == MarkerMode::Normal) stepNormalMarker(key);
    switch (key) {
    case KeyExit:
        dev.cursor = dev.tdrDevice;
        dev.tdrView = TdrView::DeviceChooser;
        showScreen(ScreenId::TdrDeviceChooser);
        return 0;
    case KeyF1: toggleMeasurementHold(); break;
    case KeyF2: openPopup(dev.tdrPage, TdrPage::Marker, 1); break;
    case KeyF3: enterTdrSpectrum(); return 0;
    case KeyF4:
        // The old sweep is not redrawn against the new axis: the chart stays empty until the next.
        clearTrace(dev.traceLength, dev.liveTrace);
        dev.shortSpan = dev.shortSpan ? 0 : 1;
        break;
    default: break;
    }
    drawTdr();
    return 0;
}

uint8_t onTdrMarkerKey(KeyCode key) {
    if (key == KeyEnter || key == KeyExit) {
        closePopup(dev.tdrPage);
        dev.measurementHold = holdForTxMode();
        dev.tdrSeekFirstPeak = 1;
    }
    // The choice applies at once; Up towards "~OFF", Down towards "~Normal".
    stepClamp(key, dev.markerMode, 3);
    drawTdr();
    return 0;
}
