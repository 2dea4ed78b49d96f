// The NTC TDR: the reflectogram view, its reflection search and marker, and the Marker pop-up.
// The return view it opens is the return spectrum (rtn_analyzer.h); enterTdr is in entries.h.
#pragma once
#include <cstdint>

#include "core/keys.h"

void drawTdr();
uint8_t onTdrKey(KeyCode key);
uint8_t onTdrMarkerKey(KeyCode key);

// Rebuilds the reflection list from a trace of traceLength values: every column at or above the
// mean of the trace's second half that is the highest point (ties included) within 10 columns on
// either side, none within 10 columns of the end, at most kTdrPeakCapacity.
void findTdrPeaks(const float* trace);

// The marker read-outs: return loss at the marker, its round-trip time and the cable distance.
struct TdrReadout {
    char level[24];     // "%.1fdB"
    char time[24];      // "%.3f" us
    char distance[24];  // formatDistance of the time
};
// The texts for the marker column markerPos on the span showing.
void formatTdrReadout(TdrReadout& out);
