// The channel table: eight rows of Channel / Level / Mod over the channel range, to pick the
// channel whose spectrum opens.

#include "core/device_state.h"
#include "lcd/framebuffer.h"
#include "lcd/furniture.h"
#include "lcd/numbers.h"
#include "lcd/text.h"
#include "modes/chart.h"
#include "modes/fwd_analyzer.h"

namespace {

constexpr int kTableRows = 8;
constexpr int kHeaderY = 141;  // 14 pixels below the header band

// First and last channel of the range, inside the plan.
int rangeFirst() { return fwdPlanChannel(dev.settings.fwdChannelMin); }
int rangeLast() { return fwdPlanChannel(dev.settings.fwdChannelMax); }

// The channel shown in row i.
int rowChannel(int i) { return fwdPlanChannel(dev.tunerTopChannel + i); }

// The level right-aligned in three character cells before "~dBmV", sign included: 25 and -5 get
// one leading blank, 5 two, -25 none. The width follows the rounded number, so 9.6 shows as " 10".
void formatRowLevel(float v, char* out, int size) { formatRounded(out, size_t(size), double(v), "~dBmV", 3); }

void fillRowTexts(int rows) {
    const float* levels = dev.maxHoldOn == 1 ? dev.channelMaxHold : dev.channelLevel;
    for (int i = 0; i < rows; ++i) {
        const int c = rowChannel(i);
        formatText(dev.tunerRowLabel[i], kChannelLabelSize, dev.channelLabel[c]);
        formatRowLevel(levels[c], dev.tunerRowLevel[i], kChannelLabelSize);
        formatText(dev.tunerRowKind[i], kChannelLabelSize, channelKindLabel(dev.channelKind[c]));
    }
}

void drawColumn(int x, int width, const char* header, int rows, char (*texts)[kChannelLabelSize]) {
    const char* cells[kTableRows];
    for (int i = 0; i < rows; ++i) cells[i] = texts[i];
    dev.textBoxWidth = uint8_t(width);
    lcdDrawText(x, kHeaderY, TF_FRAME, header);
    drawListRows(x, kHeaderY, rows, dev.cursor, cells);
}

// Keeps the rows on channels of the range and the selection on a row; without rows (an empty
// plan) nothing moves.
void clampRows(int rows) {
    if (rows == 0) {
        dev.tunerTopChannel = int16_t(rangeFirst());
        dev.cursor = 0;
        return;
    }
    int top = dev.tunerTopChannel;
    if (top > rangeLast() - rows + 1) top = rangeLast() - rows + 1;
    if (top < rangeFirst()) top = rangeFirst();
    dev.tunerTopChannel = int16_t(top);
    if (dev.cursor > rows - 1) dev.cursor = uint8_t(rows - 1);
}

}  // namespace

int channelTableRows() {
    if (fwdPlanChannels() == 0 || rangeLast() < rangeFirst()) return 0;
    const int rows = rangeLast() - rangeFirst() + 1;
    return rows < kTableRows ? rows : kTableRows;
}

void drawChannelTable() {
    clearBetweenHeaderAndSoftkeys();
    drawTabHeader();
    const int rows = channelTableRows();
    fillRowTexts(rows);
    drawColumn(0, 96, "  ~~Channel", rows, dev.tunerRowLabel);
    drawColumn(96, 72, "  Level", rows, dev.tunerRowLevel);
    drawColumn(168, 64, "  ~~Mod", rows, dev.tunerRowKind);
    dev.textBoxWidth = 0;
    drawSoftkeys("Spectr", " Up ", "Down", "Back");
}

uint8_t onChannelTableKey(KeyCode key) {
    const int rows = channelTableRows();
    switch (key) {
    case KeyExit:
    case KeyF4:
        dev.fwdView = FwdView::Levels;
        dev.measurementHold = 0;
        drawChannelLevels();
        return 0;
    case KeyF1:
        if (rows == 0) break;  // an empty plan has no channel to tune
        dev.measurementHold = 0;
        openChannelSpectrum();
        drawFwdSpectrum();
        return 0;
    case KeyF2: dev.tunerTopChannel = int16_t(dev.tunerTopChannel - kTableRows); break;
    case KeyF3: dev.tunerTopChannel = int16_t(dev.tunerTopChannel + kTableRows); break;
    case KeyUp:
        if (dev.cursor > 0)
            --dev.cursor;
        else
            --dev.tunerTopChannel;
        break;
    case KeyDown:
        if (dev.cursor < rows - 1)
            ++dev.cursor;
        else
            ++dev.tunerTopChannel;
        break;
    default: break;
    }
    clampRows(rows);
    drawChannelTable();
    return 0;
}
