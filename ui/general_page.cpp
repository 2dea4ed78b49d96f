// The General page: six general settings, a column of names and a column of values. Enter starts
// and ends editing the selected setting; Up and Down change it in memory at once.
#include <cstdio>
#include <iterator>

#include "core/device_state.h"
#include "lcd/framebuffer.h"
#include "lcd/furniture.h"
#include "lcd/steppers.h"
#include "lcd/text.h"
#include "ui/pages.h"

namespace {

constexpr uint8_t kRowCount = 6;
static_assert(std::size(kGeneralRows) == kRowCount);
const char* const kStandards[3] = {" NTSC    ", " PAL B/G ", " PAL D/K "};
const char* const kCables[11] = {" RG 6", " RG 11", " 440", " 500",  " 540", " 625",
                                 " 650",  " 750",   " 875", " 1000", " 1125"};
const char* const kUnits[2] = {" meter", " feet"};
const char* const kBands[3] = {" 42MHz", " 65MHz", " 85MHz"};
const char* const kTxModes[2] = {" Continual", " Single"};

// The text of option `index`; an index outside the table (a block not yet repaired) shows nothing.
const char* option(const char* const* texts, int count, uint8_t index) { return index < count ? texts[index] : ""; }

// y of the page's row r (1..6): 125, 110, 95, 80, 65, 50.
int rowY(int r) { return dev.headerRect.bottom - 15 - 15 * r; }

void drawEditedValue(const char* vop) {
    const SettingsBlock& s = dev.settings;
    const int x = 128;
    switch (dev.cursor) {
    case 1: drawListRows(x, rowY(1) + 15, 3, s.tvStandard, kStandards); break;
    case 2: lcdDrawText(x, rowY(2), TF_SELECTED | TF_FRAME, vop); break;
    case 3: lcdDrawText(x, rowY(3), TF_SELECTED | TF_FRAME, option(kCables, 11, s.cableType)); break;
    case 4: drawListRows(x, rowY(4) + 15, 2, s.distanceUnit, kUnits); break;
    // The band list starts one row above its own row so that its third option stays above the
    // softkey bar; the TX mode list ends on its own row for the same reason.
    case 5: drawListRows(x, rowY(5) + 30, 3, s.rtnBand, kBands); break;
    case 6: drawListRows(x, rowY(6) + 30, 2, s.txMode, kTxModes); break;
    default: break;
    }
}

}  // namespace

void drawGeneralPage() {
    const SettingsBlock& s = dev.settings;
    const int T = dev.headerRect.bottom;
    lcdClear();
    drawTabHeader();
    lcdDrawText(116, T - 15, TF_CENTER, "General:");

    dev.textBoxWidth = 128;
    dev.listStyle = dev.editing;
    drawListRows(0, T - 15, kRowCount, dev.cursor - 1, kGeneralRows);
    dev.listStyle = 0;

    dev.textBoxWidth = 104;  // from x 128 to the right edge
    char vop[8];
    std::snprintf(vop, sizeof vop, " %d", s.vopPercent);
    if (dev.editing) {
        drawEditedValue(vop);
        dev.textBoxWidth = 0;
        drawSoftkeys("", "", "", "");
        return;
    }
    const char* const values[6] = {
        option(kStandards, 3, s.tvStandard), vop,
        option(kCables, 11, s.cableType),    option(kUnits, 2, s.distanceUnit),
        option(kBands, 3, s.rtnBand),        option(kTxModes, 2, s.txMode),
    };
    drawListRows(128, T - 15, 6, -1, values);
    dev.textBoxWidth = 0;
    drawSoftkeys("", "", "", "Back");
}

uint8_t onGeneralPageKey(KeyCode key) {
    SettingsBlock& s = dev.settings;
    switch (rowKey(key, {kRowCount, true, false})) {
    case RowKey::Leave: leavePageTo(SettingsPage::General); return 0;
    case RowKey::Edit:
        // Only the steppers act while editing: Exit and F4 do not leave the page.
        switch (dev.cursor) {
        case 1: stepClamp(key, s.tvStandard, 3); break;
        case 2: stepRange(key, s.vopPercent, 60, 90); break;
        case 3: stepRange(key, s.cableType, 0, 10); break;
        case 4: stepClamp(key, s.distanceUnit, 2); break;
        case 5: stepClamp(key, s.rtnBand, 3); break;
        case 6: stepClamp(key, s.txMode, 2); break;
        default: break;
        }
        break;
    default: break;
    }
    drawGeneralPage();
    return 0;
}
