#include "sim/refresh.h"

#include "core/device_state.h"

int traceColumns() {
    const int n = dev.traceLength;
    return n < 0 ? 0 : n > kTraceCapacity ? kTraceCapacity : n;
}

namespace {

// The screen of the mode open, found from the mode and its view alone. A pop-up over a chart is a
// screen of the chart's tick and generator, and the shut-down dialog stands in front of the
// screen: the generator keeps running underneath both.
RefreshGenerator generatorOnTick(Tick tick) {
    const ScreenRow& s = screenRow(modeScreenId());
    return s.tick == tick ? s.generator : nullptr;
}

}  // namespace

RefreshGenerator measurementGenerator() { return generatorOnTick(Tick::Measurement); }

RefreshGenerator spectrumGenerator() { return generatorOnTick(Tick::Spectrum); }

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
