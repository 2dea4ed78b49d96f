// Stand-ins for the entries of modes that do not exist yet: the screen the user came from stays,
// as if the Enter had not happened.
#include "core/device_state.h"
#include "modes/entries.h"
#include "ui/screens.h"

void drawLeakageSetup() { leaveModeTo(Mode::Leakage); }

void enterTdr() {
    dev.tdrView = TdrView::DeviceChooser;
    drawDeviceChooser();
}
