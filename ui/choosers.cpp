#include "core/device_state.h"
#include "core/screen_table.h"
#include "lcd/framebuffer.h"
#include "lcd/furniture.h"
#include "lcd/text.h"
#include "ui/screens.h"

namespace {

// The question centred under the header and the two answers side by side, the cursor's selected.
void drawChooser(const char* question, const char* left, const char* right) {
    dev.textBoxWidth = 0;
    // With the header bottom at 155 the question sits at y 73, 30 above the answers.
    lcdDrawText(116, dev.headerRect.bottom - 82, TF_CENTER, question);
    lcdDrawText(52, 43, TF_CENTER | TF_FRAME | (dev.cursor == Choice::Left ? TF_SELECTED : 0), left);
    lcdDrawText(180, 43, TF_CENTER | TF_FRAME | (dev.cursor == Choice::Right ? TF_SELECTED : 0), right);
    drawSoftkeys("", "", "", "Back");
}

}  // namespace

void startSaChooser() {
    dev.cursor = Choice::Right;
    dev.saView = SaView::Chooser;
    drawSaChooser();
}

void drawSaChooser() {
    lcdClear();
    drawTabHeader();
    if (dev.cursor == Choice::Left)
        drawArrowTag(1, "FWD", "");
    else
        drawArrowTag(2, "RTN", "");
    drawChooser("Spectrum analyzer:", kSaChooserAnswers[0], kSaChooserAnswers[1]);
}

uint8_t onSaChooserKey(KeyCode key) {
    switch (key) {
    case KeyExit:
    case KeyF4: leaveModeTo(Mode::SpectrumAnalyzer); return 0;
    case KeyEnter:
        // The answer is the view: FWD (left) the forward analyzer, RTN (right) the return one.
        static_assert(SaView::Forward == Choice::Left && SaView::Return == Choice::Right);
        dev.saView = dev.cursor;
        if (dev.cursor == Choice::Right) {
            startScreen(ScreenId::ReturnSpectrum);
        } else if (dev.cursor == Choice::Left) {
            startScreen(ScreenId::ChannelLevels);
        } else {
            drawSaChooser();
        }
        return 0;
    case KeyLeft: dev.cursor = Choice::Left; break;
    case KeyRight: dev.cursor = Choice::Right; break;
    default: break;
    }
    drawSaChooser();
    return 0;
}

void startDeviceChooser() {
    dev.cursor = Choice::Right;
    dev.tdrView = TdrView::DeviceChooser;
    drawDeviceChooser();
}

void drawDeviceChooser() {
    lcdClear();
    drawTabHeader();
    drawArrowTag(1, "Tx", "");
    drawArrowTag(2, "Rx", "");
    drawChooser("Select connection device:", kTdrDeviceAnswers[0], kTdrDeviceAnswers[1]);
}

uint8_t onDeviceChooserKey(KeyCode key) {
    switch (key) {
    case KeyExit:
    case KeyF4: leaveModeTo(Mode::Tdr); return 0;
    case KeyEnter:
        static_assert(TdrDevice::Probe == Choice::Left && TdrDevice::Amplifier == Choice::Right);
        dev.tdrDevice = dev.cursor;
        startScreen(ScreenId::TdrTrace);
        return 0;
    case KeyLeft: dev.cursor = Choice::Left; break;
    case KeyRight: dev.cursor = Choice::Right; break;
    default: break;
    }
    drawDeviceChooser();
    return 0;
}
