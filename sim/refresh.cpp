#include "sim/refresh.h"

#include "core/device_state.h"
#include "sim/cpd_gen.h"
#include "sim/leakage_gen.h"
#include "sim/spectrum_gen.h"
#include "sim/tdr_gen.h"

int traceColumns() {
    const int n = dev.traceLength;
    return n < 0 ? 0 : n > kTraceCapacity ? kTraceCapacity : n;
}

// The screen showing is found from the mode and its view alone: a pop-up over a chart, or the
// shut-down dialog, lets the generator keep running underneath.
RefreshGenerator measurementGenerator() {
    switch (dev.mode) {
    case Mode::CpdRadar:  // either radar; the chooser has no sweep
        return dev.cpdView == CpdView::Active || dev.cpdView == CpdView::Passive ? generateCpdTrace : nullptr;
    case Mode::Tdr: return dev.tdrView == TdrView::Trace ? generateTdrTrace : nullptr;
    case Mode::SpectrumAnalyzer:
        if (dev.saView != SaView::Forward) return nullptr;
        // The levels also feed the channel table.
        return dev.fwdView == FwdView::Spectrum ? generateChannelSpectrum : generateChannelLevels;
    case Mode::Leakage: return dev.leakageView == LeakageView::Measurement ? generateLeakageTrace : nullptr;
    default: return nullptr;
    }
}

RefreshGenerator spectrumGenerator() {
    const bool tdrReturnView = dev.mode == Mode::Tdr && dev.tdrView == TdrView::Spectrum;
    const bool returnAnalyzer = dev.mode == Mode::SpectrumAnalyzer && dev.saView == SaView::Return;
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
