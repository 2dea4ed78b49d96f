// Stand-ins for settings pages that do not exist yet: the Settings list stays, as if the Enter had
// not happened, and the overlay tab shows nothing.
#include "ui/pages.h"

void drawGeneralPage() { leavePageTo(1); }
void drawBluetoothPage() { leavePageTo(2); }
void drawPasswordPage() { leavePageTo(3); }
void drawCalibrationPage() { leavePageTo(3); }
void drawBrightnessVolume() {}

uint8_t onGeneralPageKey(KeyCode) {
    drawGeneralPage();
    return 0;
}
uint8_t onBluetoothPageKey(KeyCode) {
    drawBluetoothPage();
    return 0;
}
uint8_t onPasswordPageKey(KeyCode) {
    drawPasswordPage();
    return 0;
}
uint8_t onCalibrationPageKey(KeyCode) {
    drawCalibrationPage();
    return 0;
}
uint8_t onBrightnessVolumeKey(KeyCode) {
    drawBrightnessVolume();
    return 0;
}
