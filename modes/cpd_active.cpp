// The active CPD radar: the radar sends its own test signal down the forward path and plots the
// echo over 1 or 5 us, with the Marker and TX level pop-ups.
#include <iterator>

#include "core/device_state.h"
#include "core/popups.h"
#include "lcd/framebuffer.h"
#include "lcd/furniture.h"
#include "lcd/prepared.h"
#include "lcd/steppers.h"
#include "lcd/text.h"
#include "modes/chart.h"
#include "modes/cpd_radar.h"
#include "sim/cpd_gen.h"

namespace {

constexpr uint8_t kTxLevels = std::size(kActiveCpdTxLevels);

// The box hides what lies under it and everything in it lies inside it: a prepared picture.
void drawTxLevelPopup() {
    const int x = dev.softkeyCellX[3];  // the box stands on the softkey bar above F4
    static PreparedPicture picture;
    picture.show(PictureKey().add(x).add(dev.settings.activeCpdTxLevel).add(dev.textColour).add(dev.listStyle), x, 18,
                 231, 63, [&] {
                     lcdFillRect(x, 18, 231, 63, White);
                     lcdFrameRect(x, 18, 231, 63, Black);
                     dev.textBoxWidth = 99;
                     drawListRows(x, 65, kTxLevels, dev.settings.activeCpdTxLevel, kActiveCpdTxLevels);
                 });
    dev.textBoxWidth = 0;
}

}  // namespace

double activeCpdMarkerDelayUs() {
    const double delay = dev.markerPos * cpdSpanMicroseconds() / dev.traceLength;
    return delay + dev.settings.activeCpdDelayCal * 0.001;
}

void startActiveCpd() {
    dev.cpdView = CpdView::Active;
    dev.activeCpdPage = ActiveCpdPage::None;
    dev.shortSpan = 0;
    dev.slowRefresh = 0;
    dev.measurementHold = holdForTxMode();
    startCpdChart();
    drawActiveCpd();
}

void drawActiveCpd() {
    drawChartTitle("Active CPD radar", 48, 184);
    lcdDrawText(0, 141, 0, "dBmV");
    drawCpdAxis();
    plotTrace(dev.liveTrace, Blue);
    drawCpdMarker(activeCpdMarkerDelayUs());
    drawSoftkeys(runStopLabel(), "Marker", dev.shortSpan == 1 ? "Scale5" : "Scale1", "TX level");
    if (dev.activeCpdPage == ActiveCpdPage::Marker) drawMarkerModePopup();
    if (dev.activeCpdPage == ActiveCpdPage::TxLevel) drawTxLevelPopup();
}

uint8_t onActiveCpdKey(KeyCode key) {
    if (updateCpdMarker(key)) {
        drawActiveCpd();
        return 0;
    }
    switch (key) {
    case KeyExit:
        dev.cursor = Choice::Left;
        dev.cpdView = CpdView::Chooser;
        drawCpdChooser();
        return 0;
    case KeyF1: toggleMeasurementHold(); break;
    case KeyF2: openPopup(dev.activeCpdPage, ActiveCpdPage::Marker, 1); break;
    case KeyF3:
        dev.shortSpan = dev.shortSpan ? 0 : 1;
        clearTrace(dev.traceLength, dev.liveTrace);  // the old sweep belongs to the other span
        break;
    case KeyF4: openPopup(dev.activeCpdPage, ActiveCpdPage::TxLevel, 3); break;
    default: break;
    }
    drawActiveCpd();
    return 0;
}

// The sweeps go on under both pop-ups; the marker stays where it is while one is open.
uint8_t onActiveCpdMarkerKey(KeyCode key) {
    if (key == KeyEnter || key == KeyExit) {
        closePopup(dev.activeCpdPage);
        dev.measurementHold = holdForTxMode();
    }
    stepCpdMarkerMode(key);
    drawActiveCpd();
    return 0;
}

uint8_t onActiveCpdTxLevelKey(KeyCode key) {
    if (key == KeyEnter || key == KeyExit) closePopup(dev.activeCpdPage);
    // The level is chosen and kept for the next start; the simulated echo does not depend on it.
    stepClamp(key, dev.settings.activeCpdTxLevel, kTxLevels);
    drawActiveCpd();
    return 0;
}
