// Every event redraws its whole screen: run from the same state over a frame filled with a colour
// no screen uses, it must leave the same frame as over the screen it replaces. A pixel that some
// drawing skipped would keep the filler colour.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/dispatch.h"
#include "core/screen_table.h"
#include "host_fixture.h"
#include "screen_cases.h"
#include "sim/noise.h"
#include "sim/refresh.h"

namespace {

class FullRedrawTest : public HostTest {};

void runEvent(const ScreenCase& c) {
    if (c.event == KeyRefresh) {
        if (c.kind == ScreenKind::ReturnTick)
            runSpectrumGenerator();
        else
            runMeasurementGenerator();
    }
    dispatchKey(c.event);
}

TEST_F(FullRedrawTest, EveryEventPaintsEveryPixel) {
    constexpr uint32_t kFiller = 0x123456;
    auto saved = std::make_unique<DeviceState>();
    std::vector<uint32_t> over(kLcdPixels);
    for (const ScreenCase& c : kScreenCases) {
        SCOPED_TRACE(c.name);
        resetInstrument();
        SimHost host;
        ASSERT_EQ(run(host, c.script), 0);
        ASSERT_NE(currentScreenId(), kNoScreen);
        *saved = dev;
        const uint32_t noise = noise_detail::state;

        runEvent(c);
        std::memcpy(over.data(), dev.LcdFrame, kLcdBytes);

        dev = *saved;
        noise_detail::state = noise;
        std::fill(std::begin(dev.LcdFrame), std::end(dev.LcdFrame), kFiller);
        runEvent(c);
        int unpainted = 0, differing = 0;
        for (int i = 0; i < kLcdPixels; ++i) {
            unpainted += dev.LcdFrame[i] == kFiller;
            differing += dev.LcdFrame[i] != over[i];
        }
        EXPECT_EQ(unpainted, 0);
        EXPECT_EQ(differing, 0);
    }
}

}  // namespace
