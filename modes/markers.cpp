#include "modes/markers.h"

#include <cstdio>

#include "core/device_state.h"
#include "core/popups.h"
#include "core/screen_table.h"
#include "lcd/framebuffer.h"
#include "lcd/furniture.h"
#include "lcd/numbers.h"
#include "lcd/prepared.h"
#include "lcd/steppers.h"
#include "lcd/text.h"
#include "modes/chart.h"

namespace {

constexpr uint8_t kPopupRows = 3;
constexpr uint8_t kMarker1Row = 1, kMarker2Row = 2, kDeltaRow = 3;

const char* const kOnOffLabels[2] = {"~ON", "~OFF"};

const char* modeLabel(uint8_t mode) { return mode < 3 ? kMarkerModeRows[mode] : ""; }
const char* onOffLabel(uint8_t off) { return off < 2 ? kOnOffLabels[off] : ""; }

// The marker columns stay below traceLength; this only keeps a stray column inside the buffer.
float sample(const float* values, int p) { return values[p < kTraceCapacity ? p : kTraceCapacity - 1]; }

// The frequency of trace column p, in MHz.
double columnMHz(int p, double fFirstMHz, double fLastMHz) {
    if (dev.traceLength < 2) return fFirstMHz;
    return fFirstMHz + (fLastMHz - fFirstMHz) * p / (dev.traceLength - 1);
}

// One step of a Normal marker: Left and Right, within the trace.
void moveMarker(KeyCode key, uint8_t& pos) {
    if (key == KeyLeft && pos > 0) --pos;
    if (key == KeyRight && pos + 1 < dev.traceLength) ++pos;
}

// The marker label, white on the marker's colour while it is the selected one.
void drawMarkerLabel(int x, int y, const char* label, uint8_t colour, bool selected, TextFlags selFlag) {
    dev.textColour = colour;
    dev.textBoxWidth = 21;
    lcdDrawText(x, y, selected ? TF_SELECTED | selFlag : 0, label);
    dev.textColour = 0;
    dev.textBoxWidth = 0;
}

// The Marker pop-up opens over the forward channel spectrum or over a return spectrum view; the
// page byte of that view holds it open.
uint8_t& popupPage() {
    return currentScreenId() == ScreenId::ChannelSpectrumMarker ? dev.fwdSpectrumPage : dev.rtnPage;
}

bool bothMarkersOn() {
    return dev.settings.marker1Mode != MarkerMode::Off && dev.settings.marker2Mode != MarkerMode::Off;
}

uint8_t& editedMarkerMode() { return dev.cursor == kMarker1Row ? dev.settings.marker1Mode : dev.settings.marker2Mode; }

void closeMarkerPopup() { closePopup(popupPage()); }

// The key on the edited row.
void stepMarkerRow(KeyCode key) {
    SettingsBlock& s = dev.settings;
    if (dev.cursor == kMarker1Row || dev.cursor == kMarker2Row) {
        stepClamp(key, editedMarkerMode(), 3);
        // Two Normal markers share Left and Right, so one of them is selected.
        const bool bothNormal = s.marker1Mode == MarkerMode::Normal && s.marker2Mode == MarkerMode::Normal;
        dev.activeMarker = bothNormal ? ActiveMarker::First : ActiveMarker::None;
    }
    if (dev.cursor == kDeltaRow && bothMarkersOn()) stepClamp(key, s.deltaMarkerOff, 2);
    // The delta read-out needs both markers.
    if (!bothMarkersOn()) s.deltaMarkerOff = 1;
}

}  // namespace

void drawCommaLevel(int right, int y, TextFlags flags, double tenthsDb) {
    char text[32];
    formatRounded(text, sizeof text, tenthsDb, "dB");
    lcdDrawText(right, y, flags | TF_RIGHT, text);
    lcdDrawGlyph(right - 28, y - 1, Black, ',');
}

void drawCommaFrequency(int right, int y, TextFlags flags, double tenthsMHz) {
    char text[32];
    formatRounded(text, sizeof text, tenthsMHz, "MHz");
    lcdDrawText(right, y, flags | TF_RIGHT, text);
    lcdDrawGlyph(right - 36, y - 1, Black, ',');
}

void updateSpectrumMarkers(KeyCode key, bool maxHoldShown) {
    SettingsBlock& s = dev.settings;
    if (key == KeyRefresh) {
        const int n = dev.traceLength < kTraceCapacity ? dev.traceLength : kTraceCapacity;
        int p;
        if (maxHoldShown) {
            mergeMaxHold(n, dev.liveTrace, dev.maxHoldTrace);
            p = indexOfMax(n, dev.maxHoldTrace);
        } else {
            p = indexOfMax(n, dev.liveTrace);
        }
        if (s.marker1Mode == MarkerMode::Max) dev.markerPos = uint8_t(p);
        if (s.marker2Mode == MarkerMode::Max) dev.marker2Pos = uint8_t(p);
    }
    if (dev.activeMarker != ActiveMarker::None && (key == KeyUp || key == KeyDown))
        dev.activeMarker = dev.activeMarker == ActiveMarker::First ? ActiveMarker::Second : ActiveMarker::First;
    if (s.marker1Mode == MarkerMode::Normal && dev.activeMarker != ActiveMarker::Second) moveMarker(key, dev.markerPos);
    if (s.marker2Mode == MarkerMode::Normal && dev.activeMarker != ActiveMarker::First) moveMarker(key, dev.marker2Pos);
}

SpectrumMarkerTenths spectrumMarkerTenths(const float* source, double fFirstMHz, double fLastMHz) {
    const double level1 = sample(source, dev.markerPos), level2 = sample(source, dev.marker2Pos);
    const double f1 = columnMHz(dev.markerPos, fFirstMHz, fLastMHz);
    const double f2 = columnMHz(dev.marker2Pos, fFirstMHz, fLastMHz);
    return {10 * level1, 10 * level2, 10 * (level2 - level1), 10 * f1, 10 * f2, 10 * (f2 - f1)};
}

void drawMarkerReadouts(const float* source, double fFirstMHz, double fLastMHz) {
    const SettingsBlock& s = dev.settings;
    const int y1 = dev.chartY1 + 4;  // just above the plot
    const int y2 = dev.chartY1 - 8;  // inside the top of the plot
    dev.textColour = 0;
    dev.textBoxWidth = 0;
    const SpectrumMarkerTenths t = spectrumMarkerTenths(source, fFirstMHz, fLastMHz);
    if (s.marker1Mode != MarkerMode::Off) {
        drawMarkerLabel(33, y1, kMarkerLabels[0], Red, dev.activeMarker == ActiveMarker::First, TF_SEL_RED);
        drawCommaLevel(102, y1, 0, t.level1);
        drawCommaFrequency(102, y2, TF_WHITE_BOX, t.mhz1);
    }
    if (s.marker2Mode != MarkerMode::Off) {
        drawMarkerLabel(102, y1, kMarkerLabels[1], DarkGreen, dev.activeMarker == ActiveMarker::Second, TF_SEL_GREEN);
        drawCommaLevel(171, y1, 0, t.level2);
        drawCommaFrequency(171, y2, TF_WHITE_BOX, t.mhz2);
    }
    if (s.deltaMarkerOff == 0) {
        lcdDrawText(171, y1, 0, kMarkerLabels[2]);
        drawCommaLevel(232, y1, 0, t.deltaLevel);
        drawCommaFrequency(232, y2, TF_WHITE_BOX, t.deltaMHz);
    }
    // Marker 1 last, so it stands over marker 2 on a shared column.
    if (s.marker2Mode != MarkerMode::Off) drawTraceMarker(source, '2', dev.activeMarker == ActiveMarker::Second);
    if (s.marker1Mode != MarkerMode::Off) drawTraceMarker(source, '1', dev.activeMarker == ActiveMarker::First);
}

namespace {

void drawMarkerBox(int x0, int y0) {
    const SettingsBlock& s = dev.settings;
    lcdFillRect(x0 + 8, y0 + 15, x0 + 158, y0 + 60, White);
    lcdFrameRect(x0 + 8, y0 + 15, x0 + 158, y0 + 60, Black);

    dev.textBoxWidth = 99;
    dev.listStyle = dev.editing;
    drawListRows(x0 + 8, y0 + 62, kPopupRows, dev.cursor - 1, kMarkerPopupRows);
    dev.listStyle = 0;

    const int x = x0 + 107;
    dev.textBoxWidth = 51;
    if (dev.editing == 1 && (dev.cursor == kMarker1Row || dev.cursor == kMarker2Row)) {
        // The option list fills the column, the edited marker's mode selected.
        drawListRows(x, y0 + 62, 3, editedMarkerMode(), kMarkerModeRows);
    } else if (dev.editing == 1 && dev.cursor == kDeltaRow) {
        drawListRows(x, y0 + 47, 2, s.deltaMarkerOff, kOnOffLabels);  // beside rows 2 and 3
    } else {
        const char* const values[3] = {modeLabel(s.marker1Mode), modeLabel(s.marker2Mode),
                                       onOffLabel(s.deltaMarkerOff)};
        drawListRows(x, y0 + 62, 3, -1, values);
    }
    dev.textBoxWidth = 0;
}

}  // namespace

LcdRect markerPopupRect() { return {dev.chartX0 + 8, dev.chartY0 + 15, dev.chartX0 + 158, dev.chartY0 + 60}; }

// The box hides what lies under it and everything in it lies inside it: a prepared picture.
void drawMarkerPopup() {
    const SettingsBlock& s = dev.settings;
    const int x0 = dev.chartX0, y0 = dev.chartY0;
    PictureKey key;
    key.add(x0).add(y0).add(s.marker1Mode).add(s.marker2Mode).add(s.deltaMarkerOff).add(dev.editing).add(dev.cursor);
    key.add(dev.textColour);
    static PreparedPicture picture;
    const LcdRect r = markerPopupRect();
    picture.show(key, r.left, r.bottom, r.right, r.top, [&] { drawMarkerBox(x0, y0); });
    dev.listStyle = 0;
    dev.textBoxWidth = 0;
}

uint8_t onMarkerPopupKey(KeyCode key) {
    switch (rowKey(key, {kPopupRows, false, false})) {
    case RowKey::Leave: closeMarkerPopup(); break;
    case RowKey::EditEnded:
        // Enter closes the pop-up; the row step still runs for it.
        closeMarkerPopup();
        stepMarkerRow(key);
        break;
    case RowKey::Edit: stepMarkerRow(key); break;
    default: break;
    }
    showScreen(currentScreenId());  // the view under the pop-up, closed or not
    return 0;
}
