// The brightness and volume overlay, the third tab: Left and Right set the brightness, which takes
// effect on this very redraw, Down and Up the volume. Each level is shown as a filled wedge.
#include "core/device_state.h"
#include "lcd/framebuffer.h"
#include "lcd/furniture.h"
#include "lcd/text.h"
#include "ui/pages.h"

namespace {

// A 141-column wedge on base row B, x 46..186, its top edge rising one row per ten columns;
// the columns left of E are filled.
void drawWedge(int B, int E) {
    lcdHLine(B, 46, 186, DarkRed);
    lcdVLine(186, B, B + 14, DarkRed);
    for (int i = 0; i < 140; ++i) {
        const int x = 46 + i, t = B + i / 10;
        if (x < E) lcdVLine(x, B, t, DarkRed);
        lcdVLine(x, t + 1, t + 1, DarkRed);  // the sloping top edge
    }
}

void drawVolumeChevrons() {
    for (int k = 0; k <= 5; ++k) {
        // Down: a V with its point at (26, 44); Up: an inverted V with its point at (206, 48).
        lcdVLine(26 - k, 44 + k, 44 + k, Black);
        lcdVLine(26 + k, 44 + k, 44 + k, Black);
        lcdVLine(206 - k, 48 - k, 48 - k, Black);
        lcdVLine(206 + k, 48 - k, 48 - k, Black);
    }
}

}  // namespace

void drawBrightnessVolume() {
    const SettingsBlock& s = dev.settings;
    lcdClear();
    drawTabHeader();
    drawSoftkeys("Modes", "Settings", "****", "Info");

    lcdDrawText(116, 104, TF_CENTER, "Brightness");
    lcdDrawText(26, 90, TF_CENTER, "<");
    lcdDrawText(206, 90, TF_CENTER, ">");
    drawWedge(90, 46 + 20 * s.brightness);

    lcdDrawText(116, 54, TF_CENTER, s.volume == 0 ? "Volume OFF" : "Volume");
    drawVolumeChevrons();
    drawWedge(40, 26 + 20 * s.volume);
}

uint8_t onBrightnessVolumeKey(KeyCode key) {
    SettingsBlock& s = dev.settings;
    switch (key) {
    case KeyLeft:
        if (s.brightness > 0) --s.brightness;
        dev.brightnessFactor = 0.3 + 0.1 * s.brightness;
        break;
    case KeyRight:
        if (s.brightness < 7) ++s.brightness;
        dev.brightnessFactor = 0.3 + 0.1 * s.brightness;
        break;
    case KeyDown:
        if (s.volume > 0) --s.volume;
        break;
    case KeyUp:
        if (s.volume < 8) ++s.volume;
        break;
    default: break;  // Enter, Exit, refresh and show only redraw
    }
    drawBrightnessVolume();
    return 0;
}
