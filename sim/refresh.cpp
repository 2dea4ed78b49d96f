#include "sim/refresh.h"

#include "core/device_state.h"
#include "sim/spectrum_gen.h"

// The screen showing is found from the mode and its view alone: a pop-up over a chart, or the
// shut-down dialog, lets the generator keep running underneath.
bool runMeasurementGenerator() {
    switch (dev.mode) {
    case 1:  // CPD radar: generateCpdTrace while cpdView is not 0, once it is built
        return false;
    case 2:  // NTC TDR: generateTdrTrace while tdrView is 1, once it is built
        return false;
    case 3:
        if (dev.saView != 1) return false;
        if (dev.fwdView == 2)
            generateChannelSpectrum();
        else
            generateChannelLevels();  // channel levels and channel table
        return true;
    case 4:  // leakage detector: generateLeakageTrace while leakageView is 1, once it is built
        return false;
    default: return false;
    }
}

bool runSpectrumGenerator() {
    const bool tdrReturnView = dev.mode == 2 && dev.tdrView == 2;
    const bool returnAnalyzer = dev.mode == 3 && dev.saView == 2;
    if (!tdrReturnView && !returnAnalyzer) return false;
    generateReturnSpectrum();
    return true;
}
