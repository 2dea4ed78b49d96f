// The CPD radar's first screen: Active or Passive, between the arrow tags of the two inputs, and
// the attention question in front of the active radar, which disturbs the forward path.
#include "core/device_state.h"
#include "core/screen_table.h"
#include "lcd/framebuffer.h"
#include "lcd/furniture.h"
#include "lcd/text.h"
#include "modes/cpd_radar.h"
#include "modes/entries.h"

namespace {

TextFlags answerFlags(bool selected) { return TF_FRAME | TF_CENTER | (selected ? TF_SELECTED : 0); }

void drawQuestion() {
    static const char* const lines[5] = {"ATTENTION!", "Active radar will disrupt", "forward video and data",
                                         "services. Do you wish", "to continue?"};
    drawPopupBox(148, Yellow, 5, lines);
}

void backToChooser() {
    dev.cursor = Choice::Left;  // Active, the radar the question was about
    dev.cpdWarningOpen = 0;
    drawCpdChooser();
}

}  // namespace

uint8_t onCpdAttentionKey(KeyCode key) {
    switch (key) {
    case KeyEnter:
        if (dev.cursor == CpdWarningChoice::Yes) {
            dev.cpdWarningOpen = 0;
            startActiveCpd();
        } else {
            backToChooser();
        }
        return 0;
    case KeyF4: backToChooser(); return 0;
    case KeyLeft: dev.cursor = CpdWarningChoice::No; break;
    case KeyRight: dev.cursor = CpdWarningChoice::Yes; break;
    default: break;  // Exit too: the question wants an answer
    }
    drawCpdWarning();
    return 0;
}

void startCpdChooser() {
    dev.cursor = Choice::Right;
    dev.cpdView = CpdView::Chooser;
    dev.refLevelDbmv = 0;
    dev.chartSpanDb = 80;
    drawCpdChooser();
}

void drawCpdChooser() {
    lcdClear();
    drawTabHeader();
    drawArrowTag(1, "Forward", "path input");
    drawArrowTag(2, "Return", "path input");
    dev.textBoxWidth = 0;
    lcdDrawText(116, 73, TF_CENTER, "CPD radar:");
    lcdDrawText(52, 43, answerFlags(dev.cursor == Choice::Left), kCpdAnswers[0]);
    lcdDrawText(180, 43, answerFlags(dev.cursor == Choice::Right), kCpdAnswers[1]);
    drawSoftkeys("", "", "", "Back");
}

void drawCpdWarning() {
    lcdClear();
    drawTabHeader();
    drawQuestion();
    dev.textBoxWidth = 0;
    lcdDrawText(68, 43, answerFlags(dev.cursor == CpdWarningChoice::No), kCpdAttentionAnswers[CpdWarningChoice::No]);
    lcdDrawText(164, 43, answerFlags(dev.cursor == CpdWarningChoice::Yes), kCpdAttentionAnswers[CpdWarningChoice::Yes]);
    drawSoftkeys("", "", "", "Back");
}

// The attention question, while open, is a screen of its own (onCpdAttentionKey).
uint8_t onCpdChooserKey(KeyCode key) {
    switch (key) {
    case KeyExit:
    case KeyF4: leaveModeTo(Mode::CpdRadar); return 0;
    case KeyEnter:
        if (dev.cursor == Choice::Left) {
            // The question opens on YES: the chooser's Active is the question's YES.
            static_assert(Choice::Left == CpdWarningChoice::Yes);
            dev.cpdWarningOpen = 1;
            drawCpdWarning();
            return 0;
        }
        if (dev.cursor == Choice::Right) {
            startPassiveCpd();
            return 0;
        }
        break;
    case KeyLeft: dev.cursor = Choice::Left; break;
    case KeyRight: dev.cursor = Choice::Right; break;
    default: break;
    }
    drawCpdChooser();
    return 0;
}
