// Stand-ins for settings pages that do not exist yet: the Settings list stays, as if the Enter had
// not happened.
#include "ui/pages.h"

void drawGeneralPage() { leavePageTo(1); }
void drawBluetoothPage() { leavePageTo(2); }
void drawPasswordPage() { leavePageTo(3); }
