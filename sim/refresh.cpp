#include "sim/refresh.h"

#include "core/device_state.h"

// Generators join this table as their screens are built; until then no tick redraws anything.
bool runMeasurementGenerator() { return false; }

bool runSpectrumGenerator() { return false; }
