#include "core/power.h"

#include <cstring>

#include "core/device_state.h"
#include "core/dispatch.h"
#include "core/host.h"
#include "lcd/framebuffer.h"
#include "sim/noise.h"
#include "sim/plant.h"
#include "sim/refresh.h"
#include "storage/settings.h"

InputState input;

namespace {

Host* gHost = nullptr;

// The Calibration page stays behind its access code: a power cycle closes it, and the Password
// page in front of it, and the Settings tab comes back on its list at the Calibration row. The
// other settings pages survive a power cycle.
void lockCalibrationPage() {
    if (dev.settingsPage != SettingsPage::Calibration && dev.settingsPage != SettingsPage::Password) return;
    dev.settingsPage = SettingsPage::List;
    dev.settingsListRow = SettingsPage::Calibration;
}

void powerOn() {
    dev.poweredOn = 1;
    resetNavigation();
    lockCalibrationPage();
    loadSettings();
    initPalette();
    dispatchKey(KeyShow);
    host().startTimer(measureTickFast, kFastTickMs);
    host().startTimer(measureTickSlow, kSlowTickMs);
    host().startTimer(spectrumTick, kSpectrumTickMs);
    host().presentLcd();
}

void stopTicks() {
    host().stopTimer(measureTickFast);
    host().stopTimer(measureTickSlow);
    host().stopTimer(spectrumTick);
}

// Sends a key and shows the result. A confirmed shut-down powers off whichever event carried the
// Enter, so a repeated Enter cannot leave the instrument on with a black screen.
void dispatchAndPresent(KeyCode key) {
    if (dispatchKey(key) == ResultShutdown) {
        dev.poweredOn = 0;
        stopTicks();
    }
    host().presentLcd();
}

}  // namespace

void setHost(Host* h) { gHost = h; }
Host& host() { return *gHost; }

void onKeyPress(int k) {
    input.heldKey = k;
    input.keyDown = 1;
    if (k < 0) return;
    host().drawKey(k, true);
    host().setHandCursor();
    if (!dev.poweredOn) {
        // Only the power key counts while off, and only once it has been held for a second.
        if (k == KeyPower) host().startTimer(longPressTimer, kLongPressMs);
        return;
    }
    dispatchAndPresent(KeyCode(k));
    host().startTimer(longPressTimer, kLongPressMs);
}

void onKeyRelease(int k) {
    host().stopTimer(longPressTimer);
    host().stopTimer(repeatTimer);
    input.heldKey = k;
    input.keyDown = 0;
    if (k < 0) return;
    host().drawKey(k, false);
    host().setHandCursor();
}

bool timerHasEffect(int id) {
    const bool measuring = dev.poweredOn && dev.measurementHold == 0;
    switch (id) {
    case measureTickFast: return measuring && dev.slowRefresh == 0 && measurementGenerator() != nullptr;
    case measureTickSlow: return measuring && dev.slowRefresh == 1 && measurementGenerator() != nullptr;
    case spectrumTick: return measuring && spectrumGenerator() != nullptr;
    default: return true;
    }
}

void onTimer(int id) {
    if ((id == measureTickFast || id == measureTickSlow || id == spectrumTick) && timerHasEffect(id)) {
        if (id == spectrumTick)
            runSpectrumGenerator();
        else
            runMeasurementGenerator();
        dispatchAndPresent(KeyRefresh);
    }
    if (id == longPressTimer) {
        host().stopTimer(longPressTimer);
        if (input.heldKey != KeyPower) {
            if (dev.poweredOn) {
                host().startTimer(repeatTimer, kRepeatMs);
                dispatchAndPresent(KeyCode(input.heldKey));
            }
        } else if (dev.poweredOn) {
            dispatchAndPresent(KeyShutdownRequest);
        } else {
            powerOn();
        }
    } else if (id == repeatTimer) {
        if (dev.poweredOn) dispatchAndPresent(KeyCode(input.heldKey));
    }
}

void resetInstrument() {
    std::memset(&dev, 0, sizeof dev);
    resetNoise();
    resetPlantClock();
    input = InputState{};
}
