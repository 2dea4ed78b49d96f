// The passive CPD radar: listens on the return path for the echo over 5 or 25 us, with a zoom
// window of +-2 us around the echo (swept every 2 s), noise suppression by averaging seven sweeps,
// and the Marker and Settings pop-ups. The radar is held while a pop-up is open.
#include "core/device_state.h"
#include "core/popups.h"
#include "lcd/framebuffer.h"
#include "lcd/furniture.h"
#include "lcd/text.h"
#include "modes/chart.h"
#include "modes/cpd_radar.h"
#include "sim/cpd_gen.h"

namespace {

// slowRefresh is the zoom switch: the zoom window is swept on the slow tick.
bool zoomed() { return dev.slowRefresh == 1; }

constexpr int kBarStep = 11;  // px per averaged sweep: seven fill the frame

void drawAveragingBar() {
    lcdFillRect(214, 33, 222, 33 + kBarStep * dev.cpdSweepCount, LightBlue);
    lcdFrameRect(214, 33, 222, 110, Black);
}

// The marker's delay in us before the calibration: in the zoom window column 0 stands for
// cpdZoomCentre - 2 us.
double markerDelay() {
    const double atColumn = dev.markerPos * cpdSpanMicroseconds() / dev.traceLength;
    return zoomed() ? atColumn - 2 + dev.cpdZoomCentre : atColumn;
}

// The radar is held while a pop-up is open.
void openHeldPopup(uint8_t page, uint8_t softkey) {
    openPopup(dev.passiveCpdPage, page, softkey);
    dev.measurementHold = 1;
}

}  // namespace

double passiveCpdMarkerDelayUs() { return markerDelay() + dev.settings.passiveCpdDelayCal * 0.001; }

void startPassiveCpd() {
    dev.cpdView = CpdView::Passive;
    dev.passiveCpdPage = PassiveCpdPage::None;
    dev.cpdNoiseSuppression = NoiseSuppression::Std;
    dev.cpdSweepCount = 0;
    dev.slowRefresh = 0;
    dev.measurementHold = 0;
    startCpdChart();
    drawPassiveCpd();
}

namespace {

// Everything under the pop-ups: the chart, its trace and marker, the softkeys.
void drawChart() {
    if (zoomed())
        drawChartTitle("Passive CPD radar Zoom", 0, 0);
    else
        drawChartTitle("Passive CPD radar", 46, 186);
    lcdDrawText(0, 141, 0, "dBmV");
    if (zoomed())
        drawCpdZoomAxis();
    else
        drawCpdAxis();
    plotTrace(dev.liveTrace, Blue);
    drawCpdMarker(passiveCpdMarkerDelayUs());

    const bool standard = dev.cpdNoiseSuppression == NoiseSuppression::Std;
    // In the zoom window F4 names the other noise suppression.
    const char* f4 = !zoomed() ? "Settings" : standard ? "~~Extra~~" : "Normal";
    drawSoftkeys(runStopLabel(), "Marker", zoomed() ? "Back" : "Zoom", f4);
    if (!standard) drawAveragingBar();
}

}  // namespace

void drawPassiveCpd() {
    const bool settings = dev.passiveCpdPage == PassiveCpdPage::Settings;
    {
        // The Settings pop-up fills its rectangle: the chart leaves out what it can there.
        LcdCovered covered(settings ? kPassiveCpdSettingsRect : LcdRect{0, 0, -1, -1});
        drawChart();
    }
    if (dev.passiveCpdPage == PassiveCpdPage::Marker) drawMarkerModePopup();
    if (dev.passiveCpdPage == PassiveCpdPage::Settings) drawPassiveCpdSettings();
}

uint8_t onPassiveCpdKey(KeyCode key) {
    if (updateCpdMarker(key)) {
        drawPassiveCpd();
        return 0;
    }
    switch (key) {
    case KeyExit:
        // slowRefresh stays as it is: left while zoomed, every mode goes on sweeping on the slow
        // tick until a radar starts again.
        dev.cursor = Choice::Right;
        dev.cpdView = CpdView::Chooser;
        drawCpdChooser();
        return 0;
    case KeyF1:
        toggleMeasurementHold();
        if (dev.measurementHold == 0) dev.cpdSweepCount = 0;  // Run starts a new average
        break;
    case KeyF2: openHeldPopup(PassiveCpdPage::Marker, 1); break;
    case KeyF3:
        // The old sweep stays on the new chart until the next one.
        dev.slowRefresh = zoomed() ? 0 : 1;
        dev.cpdNoiseSuppression = NoiseSuppression::Std;
        dev.cpdSweepCount = 0;
        break;
    case KeyF4:
        if (zoomed()) {
            dev.cpdNoiseSuppression =
                dev.cpdNoiseSuppression == NoiseSuppression::Std ? NoiseSuppression::High : NoiseSuppression::Std;
            dev.cpdSweepCount = 0;
            dev.measurementHold = 0;
        } else {
            dev.cursor = 1;
            openHeldPopup(PassiveCpdPage::Settings, 3);
        }
        break;
    default: break;
    }
    drawPassiveCpd();
    return 0;
}

uint8_t onPassiveCpdMarkerKey(KeyCode key) {
    if (key == KeyEnter || key == KeyExit) {
        closePopup(dev.passiveCpdPage);
        dev.measurementHold = 0;
    }
    stepCpdMarkerMode(key);
    drawPassiveCpd();
    return 0;
}
