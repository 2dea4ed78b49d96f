// The forward analyzer's entry and its channel levels view: one bar per channel of the range, two
// list markers with their read-outs, and the pop-up that sets the range.
#include <cstdio>
#include <initializer_list>
#include <iterator>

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
#include "modes/entries.h"
#include "modes/fwd_analyzer.h"
#include "modes/markers.h"

namespace {

constexpr int kReadoutY = 141;                               // chartY1 + 4: the marker labels just above the plot
constexpr int kLevelY = 129;                                 // chartY1 - 8: the level boxes inside the top of the plot
constexpr uint8_t kRangeRows = 2, kMinRow = 1, kMaxRow = 2;  // the channel range pop-up
static_assert(std::size(kChannelRangeRows) == kRangeRows);

// Read-outs follow the held maxima while max hold is on; the bars always show live levels.
const float* readoutLevels() { return dev.maxHoldOn == 1 ? dev.channelMaxHold : dev.channelLevel; }

// "Ch" and the channel's name: its label up to the "/", at most three characters, so a name
// shorter than three does not show the start of the frequency.
void channelNameText(int c, char* out, int size) {
    const char* label = dev.channelLabel[fwdPlanChannel(c)];
    int n = 0;
    while (n < 3 && label[n] && label[n] != '/') ++n;
    std::snprintf(out, size, "Ch%.*s", n, label);
}

// The "M1:" or "M2:" label in the marker's colour, white on that colour while selected.
void drawMarkerLabel(int x, const char* text, uint8_t colour, bool selected) {
    dev.textColour = colour;
    dev.textBoxWidth = 21;
    const TextFlags sel = colour == Red ? TF_SEL_RED : TF_SEL_GREEN;
    lcdDrawText(x, kReadoutY, selected ? TF_SELECTED | sel : 0, text);
    dev.textColour = 0;
    dev.textBoxWidth = 0;
}

void drawListMarkerValues(const char* name, const char* level, int nameRight, int levelRight) {
    lcdDrawText(nameRight, kReadoutY, TF_RIGHT, name);
    lcdDrawText(levelRight, kLevelY, TF_RIGHT | TF_WHITE_BOX, level);
}

// Both markers and their difference. An empty plan has no channel to read: only the labels show.
void drawListMarkerReadouts() {
    const float* L = readoutLevels();
    const bool havePlan = fwdPlanChannels() > 0;
    FwdListReadout r;
    formatFwdListReadout(r);
    drawMarkerLabel(33, kMarkerLabels[0], Red, dev.activeMarker == ActiveMarker::First);
    if (havePlan) drawListMarkerValues(r.name1, r.level1, 94, 102);
    drawMarkerLabel(98, kMarkerLabels[1], DarkGreen, dev.activeMarker == ActiveMarker::Second);
    if (havePlan) drawListMarkerValues(r.name2, r.level2, 159, 167);
    lcdDrawText(163, kReadoutY, 0, kMarkerLabels[2]);
    if (!havePlan) return;
    lcdDrawText(231, kReadoutY, TF_RIGHT, r.deltaMHz);
    lcdDrawText(223, kLevelY, TF_RIGHT | TF_WHITE_BOX, r.deltaLevel);
    drawChannelMarker(L, '2', dev.activeMarker == ActiveMarker::Second);
    drawChannelMarker(L, '1', dev.activeMarker == ActiveMarker::First);
}

// Left and Right step the selected list marker one channel inside the range.
void moveListMarker(KeyCode key) {
    SettingsBlock& s = dev.settings;
    uint8_t* m = dev.activeMarker == ActiveMarker::First    ? &s.fwdListMarker1
                 : dev.activeMarker == ActiveMarker::Second ? &s.fwdListMarker2
                                                            : nullptr;
    if (!m) return;
    if (key == KeyLeft && *m > s.fwdChannelMin) --*m;
    if (key == KeyRight && *m < s.fwdChannelMax) ++*m;
}

void clampListMarkers() {
    SettingsBlock& s = dev.settings;
    for (uint8_t* m : {&s.fwdListMarker1, &s.fwdListMarker2}) {
        if (*m < s.fwdChannelMin) *m = s.fwdChannelMin;
        if (*m > s.fwdChannelMax) *m = s.fwdChannelMax;
    }
}

// Up and Down on the edited row; the range always keeps at least two channels.
void stepChannelRange(KeyCode key) {
    SettingsBlock& s = dev.settings;
    const int lastChannel = fwdPlanChannels() - 1;
    if (dev.cursor == kMinRow) {
        if (key == KeyDown && s.fwdChannelMin > 0) --s.fwdChannelMin;
        if (key == KeyUp && s.fwdChannelMin < s.fwdChannelMax - 1) ++s.fwdChannelMin;
    } else if (dev.cursor == kMaxRow) {
        if (key == KeyDown && s.fwdChannelMax > s.fwdChannelMin + 1) --s.fwdChannelMax;
        if (key == KeyUp && s.fwdChannelMax < lastChannel) ++s.fwdChannelMax;
    }
    clampListMarkers();
}

}  // namespace

void formatFwdListReadout(FwdListReadout& out) {
    out = FwdListReadout{};
    if (fwdPlanChannels() == 0) return;
    const SettingsBlock& s = dev.settings;
    const float* L = readoutLevels();
    const int m1 = fwdPlanChannel(s.fwdListMarker1), m2 = fwdPlanChannel(s.fwdListMarker2);
    channelNameText(s.fwdListMarker1, out.name1, sizeof out.name1);
    formatRounded(out.level1, sizeof out.level1, double(L[m1]), "dBmV");
    channelNameText(s.fwdListMarker2, out.name2, sizeof out.name2);
    formatRounded(out.level2, sizeof out.level2, double(L[m2]), "dBmV");
    formatInt(out.deltaMHz, sizeof out.deltaMHz, dev.channelCentreMHz[m2] - dev.channelCentreMHz[m1], "MHz");
    formatRounded(out.deltaLevel, sizeof out.deltaLevel, double(L[m2] - L[m1]), "dB");
}

int fwdPlanChannels() {
    return dev.channelCount < 0 ? 0 : dev.channelCount > kMaxChannels ? kMaxChannels : dev.channelCount;
}

int fwdPlanChannel(int c) {
    const int last = fwdPlanChannels() - 1;
    return c < 0 || last < 0 ? 0 : c > last ? last : c;
}

void enterFwdAnalyzer() {
    dev.maxHoldOn = 0;
    dev.refLevelDbmv = 30;
    dev.chartSpanDb = 80;
    drawChannelAxis();
    dev.traceLength = dev.chartX1 - dev.chartX0;
    dev.fwdView = FwdView::Levels;
    // Pop-ups left open by a power-off must not reappear with the new visit.
    dev.fwdListPage = FwdListPage::None;
    dev.fwdSpectrumPage = FwdSpectrumPage::None;
    dev.measurementHold = 0;
    clearTrace(kMaxChannels, dev.channelLevel);
    clearTrace(kMaxChannels, dev.channelMaxHold);
    dev.activeMarker = ActiveMarker::First;
    drawChannelLevels();
}

namespace {

LcdRect channelRangeRect() { return {dev.chartX0 + 8, dev.chartY1 - 30, dev.chartX0 + 158, dev.chartY1}; }

}  // namespace

// No covered rectangle here: the range pop-up is 31 rows over the top of the bars, and cutting the
// clear around it costs as much as the pixels it leaves out.
void drawChannelLevels() {
    clearBetweenHeaderAndSoftkeys();
    drawTabHeader();
    lcdDrawText(116, dev.headerRect.bottom + 3, TF_CENTER, "SLM");
    lcdDrawText(0, kReadoutY, 0, "dBmV");
    drawChannelAxis();
    drawChannelBars();
    drawListMarkerReadouts();
    if (dev.maxHoldOn == 1) dev.softkeyMarks[2] = Green;
    drawSoftkeys("List", runStopLabel(), "Max Hold", "Channels");
    dev.softkeyMarks[2] = 0;
    if (dev.fwdListPage == FwdListPage::Range) drawChannelRangePopup();
}

namespace {

void drawChannelRangeBox(const char* const* values) {
    const int x0 = dev.chartX0 + 8, top = dev.chartY1 + 2;
    lcdFillRect(x0, dev.chartY1 - 30, dev.chartX0 + 158, dev.chartY1, White);
    lcdFrameRect(x0, dev.chartY1 - 30, dev.chartX0 + 158, dev.chartY1, Black);
    dev.textBoxWidth = 67;
    dev.listStyle = dev.editing;
    drawListRows(x0, top, kRangeRows, dev.cursor - 1, kChannelRangeRows);
    dev.listStyle = 0;

    const int x = dev.chartX0 + 75;
    dev.textBoxWidth = 83;
    if (dev.editing == 1) {
        const int row = dev.cursor == kMaxRow ? kMaxRow : kMinRow;
        lcdDrawText(x, top - 15 * row, TF_FRAME | TF_SELECTED, values[row - 1]);
    } else {
        drawListRows(x, top, 2, -1, values);
    }
    dev.textBoxWidth = 0;
}

}  // namespace

// The box hides what lies under it and everything in it lies inside it: a prepared picture.
void drawChannelRangePopup() {
    // An empty plan has no channel labels to show: the value boxes stay empty.
    const SettingsBlock& s = dev.settings;
    const bool havePlan = fwdPlanChannels() > 0;
    const char* values[2] = {havePlan ? dev.channelLabel[fwdPlanChannel(s.fwdChannelMin)] : "",
                             havePlan ? dev.channelLabel[fwdPlanChannel(s.fwdChannelMax)] : ""};
    PictureKey key;
    key.add(dev.chartX0).add(dev.chartY1).add(dev.editing).add(dev.cursor).add(dev.textColour);
    key.addText(values[0]).addText(values[1]);
    static PreparedPicture picture;
    const LcdRect r = channelRangeRect();
    picture.show(key, r.left, r.bottom, r.right, r.top, [&] { drawChannelRangeBox(values); });
    dev.listStyle = 0;
    dev.textBoxWidth = 0;
}

uint8_t onChannelLevelsKey(KeyCode key) {
    switch (key) {
    case KeyRefresh:
        if (dev.maxHoldOn == 1) mergeMaxHold(kMaxChannels, dev.channelLevel, dev.channelMaxHold);
        break;
    case KeyUp:
    case KeyDown:
        dev.activeMarker = dev.activeMarker == ActiveMarker::First ? ActiveMarker::Second : ActiveMarker::First;
        break;
    case KeyLeft:
    case KeyRight: moveListMarker(key); break;
    case KeyExit:
        dev.cursor = SaView::Forward;
        dev.saView = SaView::Chooser;
        showScreen(ScreenId::SaChooser);
        return 0;
    case KeyF1:
        // The table shows the levels of this moment: the measurement holds while it is open.
        dev.fwdView = FwdView::Table;
        dev.measurementHold = 1;
        dev.cursor = 0;
        dev.tunerTopChannel = dev.settings.fwdChannelMin;
        drawChannelTable();
        return 0;
    case KeyF2: toggleMeasurementHold(); break;
    case KeyF3:
        dev.maxHoldOn = dev.maxHoldOn ? 0 : 1;
        if (dev.maxHoldOn == 1) {
            // The held values start from the levels on screen, not from an older visit.
            clearTrace(kMaxChannels, dev.channelMaxHold);
            mergeMaxHold(kMaxChannels, dev.channelLevel, dev.channelMaxHold);
        }
        break;
    case KeyF4:
        dev.cursor = kMinRow;
        openPopup(dev.fwdListPage, FwdListPage::Range, 3);
        break;
    default: break;
    }
    drawChannelLevels();
    return 0;
}

uint8_t onChannelRangeKey(KeyCode key) {
    switch (rowKey(key, {kRangeRows, false, false})) {
    case RowKey::Leave:
    case RowKey::EditEnded: closePopup(dev.fwdListPage); break;
    case RowKey::Edit:
        if (key == KeyUp || key == KeyDown) stepChannelRange(key);
        break;
    default: break;
    }
    drawChannelLevels();
    return 0;
}
