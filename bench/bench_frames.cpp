// Cost of redrawing screens, against a plain copy of the LCD frame as the unit.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/device_state.h"
#include "core/dispatch.h"
#include "core/power.h"
#include "lcd/framebuffer.h"
#include "storage/settings.h"

namespace {

void FrameCopy(benchmark::State& state) {
    // Allocated before the timed loop, so only the copy itself is measured.
    std::vector<uint32_t> dst(kLcdPixels);
    for (auto _ : state) {
        std::memcpy(dst.data(), dev.LcdFrame, kLcdBytes);
        // Nothing reads the copy, so without these two calls the compiler could drop it.
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(FrameCopy);

// A powered-on instrument at tab level, without touching any file.
void tabLevel() {
    // This zeroes the whole record, so it must come before everything that fills fields in.
    resetInstrument();
    resetNavigation();
    initPalette();
    dev.poweredOn = 1;
    dev.brightnessFactor = 1.0;
    dev.settings.volume = 5;
}

void ModesListKey(benchmark::State& state) {
    tabLevel();
    for (auto _ : state) dispatchKey(KeyDown);
}
BENCHMARK(ModesListKey);

void SettingsListKey(benchmark::State& state) {
    tabLevel();
    // settingsPage is 0 after the reset, so the keys reach onSettingsListKey.
    dev.topTab = 1;
    for (auto _ : state) dispatchKey(KeyDown);
}
BENCHMARK(SettingsListKey);

void InfoPageKey(benchmark::State& state) {
    tabLevel();
    // Setting the tab directly avoids KeyF4, which would save the settings.
    dev.topTab = 3;
    for (auto _ : state) dispatchKey(KeyEnter);
}
BENCHMARK(InfoPageKey);

void SaChooserKey(benchmark::State& state) {
    tabLevel();
    // Row 3 of the Modes list is the spectrum analyzer; its Enter stays outside the timing.
    dev.cursor = 3;
    dispatchKey(KeyEnter);
    for (auto _ : state) dispatchKey(KeyLeft);
}
BENCHMARK(SaChooserKey);

void ShutdownDialogKey(benchmark::State& state) {
    tabLevel();
    dispatchKey(KeyShutdownRequest);
    // The first Right moves NO to YES; later ones keep YES and redraw the dialog.
    for (auto _ : state) dispatchKey(KeyRight);
}
BENCHMARK(ShutdownDialogKey);

}  // namespace
