// The one way every mode opens and closes a pop-up, and the Run/Stop key of every measurement
// screen. A pop-up is a value of its view's page byte (activeCpdPage, passiveCpdPage, tdrPage,
// fwdListPage, fwdSpectrumPage, rtnPage), 0 being none.
#pragma once
#include <cstdint>

#include "core/device_state.h"

static_assert(ActiveCpdPage::None == 0 && PassiveCpdPage::None == 0 && TdrPage::None == 0 && FwdListPage::None == 0 &&
                  FwdSpectrumPage::None == 0 && RtnPage::None == 0,
              "0 closes the pop-up of every view");

// Opens `popup` in the view's page byte, the softkey cell (0..3) that opened it drawn selected.
inline void openPopup(uint8_t& pageByte, uint8_t popup, uint8_t softkey) {
    pageByte = popup;
    dev.selectedSoftkey = softkey;
}

// Closes the pop-up of the view's page byte: no softkey selected, no value left in editing.
inline void closePopup(uint8_t& pageByte) {
    pageByte = 0;
    dev.selectedSoftkey = kNoSoftkey;
    dev.editing = 0;
}

// The Run/Stop key: Run after Stop, Stop after Run.
inline void toggleMeasurementHold() { dev.measurementHold = dev.measurementHold ? 0 : 1; }
// Its softkey label: the key offers Run while the measurement is held, else Stop.
inline const char* runStopLabel() { return dev.measurementHold ? "~~Run~~" : "Stop"; }
