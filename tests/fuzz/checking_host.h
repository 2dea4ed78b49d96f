// The headless runner's host for the fuzz targets, checking the whole device state at every frame
// it presents.
#pragma once
#include <string>

#include "host/common/composed_host.h"
#include "invariants.h"

class CheckingHost : public ComposedHost {
public:
    explicit CheckingHost(const std::string& bmpDir) : ComposedHost(bmpDir, 1) {}
    // No timer running and the LCD as at program start, for the next input.
    void startOver() {
        for (int id = 0; id < TimerSet::kMaxTimers; ++id) stopTimer(id);
        repaint();
    }

protected:
    void showLcd() override {
        ComposedHost::showLcd();
        checkDeviceState();
    }
};
