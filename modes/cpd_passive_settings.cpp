// The passive CPD radar's Settings pop-up: delay scale, band-pass filter edges and noise
// suppression. Enter on an edited row confirms it and closes the pop-up; the radar runs again with
// a fresh average.
#include <cstdio>
#include <iterator>

#include "core/device_state.h"
#include "core/popups.h"
#include "lcd/framebuffer.h"
#include "lcd/furniture.h"
#include "lcd/prepared.h"
#include "lcd/steppers.h"
#include "lcd/text.h"
#include "modes/cpd_radar.h"

namespace {

constexpr uint8_t kRows = std::size(kPassiveCpdSettingsRows);
constexpr uint8_t kDelayScaleRow = 1, kBpfMinRow = 2, kBpfMaxRow = 3, kNoiseRow = 4;
constexpr uint8_t kBpfLowestMHz = 8, kBpfHighestMHz = 16;

const char* const kDelayScales[2] = {" 5", " 25"};

void drawSettingsBox(const char* bpfMin, const char* bpfMax);

// The radar runs again once the pop-up closes.
void closeSettings() {
    closePopup(dev.passiveCpdPage);
    dev.measurementHold = 0;
}

// The key on the edited row. The filter edges stay apart: a step that would make them meet is
// taken back on the edge that moved into the other.
void stepRow(KeyCode key) {
    SettingsBlock& s = dev.settings;
    switch (dev.cursor) {
    case kDelayScaleRow: stepClamp(key, s.passiveCpdDelayScale, 2); break;
    case kBpfMinRow:
        stepRange(key, s.passiveCpdBpfMinMHz, kBpfLowestMHz, kBpfHighestMHz);
        if (s.passiveCpdBpfMinMHz >= s.passiveCpdBpfMaxMHz) --s.passiveCpdBpfMinMHz;
        break;
    case kBpfMaxRow:
        stepRange(key, s.passiveCpdBpfMaxMHz, kBpfLowestMHz, kBpfHighestMHz);
        if (s.passiveCpdBpfMinMHz >= s.passiveCpdBpfMaxMHz) ++s.passiveCpdBpfMaxMHz;
        break;
    case kNoiseRow: stepClamp(key, dev.cpdNoiseSuppression, 2); break;
    default: break;
    }
}

}  // namespace

void drawPassiveCpdSettings() {
    const SettingsBlock& s = dev.settings;
    char bpfMin[8], bpfMax[8];
    std::snprintf(bpfMin, sizeof bpfMin, " %d", s.passiveCpdBpfMinMHz);
    std::snprintf(bpfMax, sizeof bpfMax, " %d", s.passiveCpdBpfMaxMHz);
    // The box hides what lies under it and everything in it lies inside it: a prepared picture.
    PictureKey key;
    key.add(s.passiveCpdDelayScale).add(dev.cpdNoiseSuppression).add(dev.editing).add(dev.cursor).add(dev.textColour);
    key.addText(bpfMin).addText(bpfMax);
    // One kept picture for each row the cursor rests on, and one for editing: the cursor stepping
    // through the rows comes back to pictures already kept instead of drawing the box on every key.
    static PreparedPicture pictures[kRows + 1];
    const LcdRect& r = kPassiveCpdSettingsRect;
    pictures[dev.editing || dev.cursor > kRows ? 0 : dev.cursor].show(key, r.left, r.bottom, r.right, r.top,
                                                                      [&] { drawSettingsBox(bpfMin, bpfMax); });
    dev.listStyle = 0;
    dev.textBoxWidth = 0;
}

namespace {

void drawSettingsBox(const char* bpfMin, const char* bpfMax) {
    const SettingsBlock& s = dev.settings;
    const LcdRect& r = kPassiveCpdSettingsRect;
    lcdFillRect(r.left, r.bottom, r.right, r.top, White);
    lcdFrameRect(r.left, r.bottom, r.right, r.top, Black);
    dev.textBoxWidth = 139;
    dev.listStyle = dev.editing;
    drawListRows(34, 110, kRows, dev.cursor - 1, kPassiveCpdSettingsRows);
    dev.listStyle = 0;

    dev.textBoxWidth = 35;
    const uint8_t scale = s.passiveCpdDelayScale & 1, noise = dev.cpdNoiseSuppression & 1;
    const TextFlags edited = TF_FRAME | TF_SELECTED;
    if (dev.editing && dev.cursor == kDelayScaleRow) {
        drawListRows(173, 110, 2, scale, kDelayScales);
    } else if (dev.editing && dev.cursor == kBpfMinRow) {
        lcdDrawText(173, 80, edited, bpfMin);
    } else if (dev.editing && dev.cursor == kBpfMaxRow) {
        lcdDrawText(173, 65, edited, bpfMax);
    } else if (dev.editing && dev.cursor == kNoiseRow) {
        drawListRows(173, 80, 2, noise, kNoiseSuppressionTexts);
    } else {
        const char* const values[kRows] = {kDelayScales[scale], bpfMin, bpfMax, kNoiseSuppressionTexts[noise]};
        drawListRows(173, 110, kRows, -1, values);
    }
    dev.textBoxWidth = 0;
}

}  // namespace

uint8_t onPassiveCpdSettingsKey(KeyCode key) {
    switch (rowKey(key, {kRows, false, false})) {
    case RowKey::Leave: closeSettings(); break;
    case RowKey::EditEnded:
        // Enter confirms the row (it changes no value itself) and closes the pop-up.
        closeSettings();
        dev.cpdSweepCount = 0;
        break;
    case RowKey::Edit: stepRow(key); break;
    default: break;
    }
    drawPassiveCpd();
    return 0;
}
