// Kept drawings copied in while their inputs stay the same must show exactly what drawing would.
// The same walks of keys and waits from every screen, run once with every drawing done and once
// with the kept pictures, give the same frame after every step: an input a kept picture forgot
// to name would show an old picture on some step of some walk.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/device_state.h"
#include "host/common/sim_host.h"
#include "host_fixture.h"
#include "lcd/text.h"
#include "screen_cases.h"
#include "sim/noise.h"
#include "storage/settings.h"
#include "storage/settings_fields.h"

namespace {

using Frames = std::vector<std::vector<uint32_t>>;

class PreparedPicturesTest : public HostTest {
protected:
    void TearDown() override {
        setDrawnTextHook(nullptr);
        HostTest::TearDown();
    }
    static Frames walk(const ScreenCase& c, uint32_t seed, bool drawEverything);
    static inline uint32_t noiseAtStart = 0;
    void SetUp() override {
        HostTest::SetUp();
        noiseAtStart = noise_detail::state;
    }
};

// From the case's screen: its own event a few times, then taps of every key and waits of up to
// 600 ms, drawn from a fixed seed. Each step's frame is kept.
Frames PreparedPicturesTest::walk(const ScreenCase& c, uint32_t seed, bool drawEverything) {
    // A drawn-text hook makes every prepared picture draw; it sees nothing else.
    setDrawnTextHook(drawEverything ? +[](const char*) {} : nullptr);
    resetInstrument();
    // Both walks start from the factory settings and draw the same noise; a walk's saves (the
    // Info tab, the shut-down) stay in memory, so the next walk does not start from them.
    uint8_t factory[kSettingsFileSize];
    encodeSettings(factorySettings(), factory);
    setSettingsSavesToFile(false);
    startSettingsFrom(factory, "the factory settings");
    noise_detail::state = noiseAtStart;
    SimHost host;
    EXPECT_EQ(run(host, c.script), 0);
    Frames frames;
    auto keep = [&] { frames.emplace_back(dev.LcdFrame, dev.LcdFrame + kLcdPixels); };
    uint32_t x = seed;
    auto next = [&] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    for (int i = 0; i < 3; ++i) {
        if (c.event == KeyRefresh)
            host.advanceTo(host.now() + 100);
        else {
            host.pressKey(c.event);
            host.releaseKey(c.event);
        }
        keep();
    }
    for (int step = 0; step < 40; ++step) {
        const uint32_t r = next();
        if (r % 4 == 0) {
            host.advanceTo(host.now() + int64_t(r >> 8) % 600);
        } else {
            // Power only as a tap: a hold would switch the instrument off, which ends the walk.
            const int key = int((r >> 8) % kKeyCount);
            host.pressKey(key);
            host.releaseKey(key);
        }
        keep();
    }
    return frames;
}

TEST_F(PreparedPicturesTest, KeptPicturesShowWhatDrawingWould) {
    for (const ScreenCase& c : kScreenCases) {
        SCOPED_TRACE(c.name);
        for (uint32_t seed : {0x9e3779b9u, 0x2545f491u}) {
            const Frames drawn = walk(c, seed, true), kept = walk(c, seed, false);
            ASSERT_EQ(drawn.size(), kept.size());
            for (size_t i = 0; i < drawn.size(); ++i) {
                if (drawn[i] == kept[i]) continue;
                int differing = 0;
                for (int p = 0; p < kLcdPixels; ++p) differing += drawn[i][p] != kept[i][p];
                ADD_FAILURE() << "seed " << std::hex << seed << std::dec << ", step " << i << ": " << differing
                              << " pixels differ from the drawing";
                break;
            }
        }
    }
}

}  // namespace
