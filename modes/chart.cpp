// Stubs: filled in with the chart helpers.
#include "modes/chart.h"

const char* channelKindLabel(uint8_t) { return ""; }
uint8_t channelKindColour(uint8_t) { return 0; }
void drawChannelAxis() {}
void drawFrequencyAxis() {}
void drawTdrAxis() {}
void plotTrace(const float*, uint8_t) {}
void drawChannelBars() {}
void drawTraceMarker(const float*, char, bool) {}
void drawChannelMarker(const float*, char, bool) {}
void drawPeakMarker(const float*) {}
void formatDistance(double, char* text) { text[0] = 0; }
int indexOfMax(int, const float*) { return 0; }
float maxOf(int, const float* values) { return values[0]; }
void clearTrace(int, float*) {}
void mergeMaxHold(int, const float*, float*) {}
