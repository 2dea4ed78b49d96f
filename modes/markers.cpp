// Stubs: filled in with the spectrum markers.
#include "modes/markers.h"

void updateSpectrumMarkers(KeyCode, bool) {}
void drawMarkerReadouts(const float*, double, double) {}
void drawMarkerPopup() {}
uint8_t onMarkerPopupKey(KeyCode) { return 0; }
