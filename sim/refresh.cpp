#include "sim/refresh.h"

#include "core/device_state.h"
#include "sim/spectrum_gen.h"

// The screen showing is found from the mode and its view alone: a pop-up over a chart, or the
// shut-down dialog, lets the generator keep running underneath.
RefreshGenerator measurementGenerator() {
    switch (dev.mode) {
    case 1:  // CPD radar: generateCpdTrace while cpdView is not 0, once it is built
        return nullptr;
    case 2:  // NTC TDR: generateTdrTrace while tdrView is 1, once it is built
        return nullptr;
    case 3:
        if (dev.saView != 1) return nullptr;
        return dev.fwdView == 2 ? generateChannelSpectrum : generateChannelLevels;  // levels also feed the table
    case 4:  // leakage detector: generateLeakageTrace while leakageView is 1, once it is built
        return nullptr;
    default: return nullptr;
    }
}

RefreshGenerator spectrumGenerator() {
    const bool tdrReturnView = dev.mode == 2 && dev.tdrView == 2;
    const bool returnAnalyzer = dev.mode == 3 && dev.saView == 2;
    return tdrReturnView || returnAnalyzer ? generateReturnSpectrum : nullptr;
}

bool runMeasurementGenerator() {
    const RefreshGenerator g = measurementGenerator();
    if (g) g();
    return g != nullptr;
}

bool runSpectrumGenerator() {
    const RefreshGenerator g = spectrumGenerator();
    if (g) g();
    return g != nullptr;
}
