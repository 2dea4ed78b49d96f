// The settings pages opened from the Settings list.
#pragma once

void drawGeneralPage();
void drawBluetoothPage();
void drawPasswordPage();
// Back to tab level with the Settings list showing `row` selected (how every page is left).
void leavePageTo(unsigned char row);
