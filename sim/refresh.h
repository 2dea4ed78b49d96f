// Which generator feeds the current screen on each tick: the tick and generator columns of the
// screen table.
#pragma once
#include "core/screen_table.h"

// The generator each tick runs on the screen showing, or nullptr where it runs none.
RefreshGenerator measurementGenerator();
RefreshGenerator spectrumGenerator();
// On the measurement tick: runs the generator of the screen showing, if it has one.
bool runMeasurementGenerator();
// On the 100 ms spectrum tick: runs the return spectrum generator where a return spectrum shows.
bool runSpectrumGenerator();
// traceLength kept inside the trace buffers: the columns a sweep writes.
int traceColumns();
