// The brightness and volume overlay: the level steps, the wedges, the brightness taking effect on
// the redrawn overlay, and the muted loudspeaker.
#include <string>

#include "instrument_fixture.h"
#include "lcd/framebuffer.h"
#include "ui/pages.h"

namespace {

class Overlay : public InstrumentTest {
protected:
    void SetUp() override {
        InstrumentTest::SetUp();
        powerOn();
        dispatchKey(KeyF3);
    }
    static uint32_t at(int x, int y) { return dev.LcdFrame[pixelIndex(x, y)]; }
    // The overlay for these levels as drawn at full intensity.
    static std::vector<uint32_t> fullIntensity(uint8_t brightness, uint8_t volume) {
        dev.settings.brightness = brightness;
        dev.settings.volume = volume;
        dev.brightnessFactor = 1.0;
        drawBrightnessVolume();
        return {dev.LcdFrame, dev.LcdFrame + kLcdPixels};
    }
};

TEST_F(Overlay, KeysStepTheLevelsWithinTheirRanges) {
    struct Case {
        uint8_t brightness, volume;
        KeyCode key;
        uint8_t expectedBrightness, expectedVolume;
    };
    const Case cases[] = {
        {7, 5, KeyLeft, 6, 5},  {0, 5, KeyLeft, 0, 5}, {6, 5, KeyRight, 7, 5}, {7, 5, KeyRight, 7, 5},
        {3, 5, KeyDown, 3, 4},  {3, 0, KeyDown, 3, 0}, {3, 7, KeyUp, 3, 8},    {3, 8, KeyUp, 3, 8},
        {3, 4, KeyEnter, 3, 4}, {3, 4, KeyExit, 3, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.key) + " at " + std::to_string(c.brightness) + "/" +
                     std::to_string(c.volume));
        dev.settings.brightness = c.brightness;
        dev.settings.volume = c.volume;
        dev.brightnessFactor = 0.3 + 0.1 * c.brightness;
        dispatchKey(c.key);
        EXPECT_EQ(dev.settings.brightness, c.expectedBrightness);
        EXPECT_EQ(dev.settings.volume, c.expectedVolume);
        EXPECT_DOUBLE_EQ(dev.brightnessFactor, 0.3 + 0.1 * c.expectedBrightness);
        EXPECT_EQ(dev.topTab, 2);
    }
}

// Every pixel of the redrawn overlay, header and softkey bar included, is the full-intensity
// picture of the new level scaled by the new factor.
TEST_F(Overlay, NewBrightnessShowsOnEveryPixelAtOnce) {
    struct Case {
        uint8_t from;
        KeyCode key;
        uint8_t to;
    };
    for (const auto& c : {Case{7, KeyLeft, 6}, Case{1, KeyLeft, 0}, Case{0, KeyRight, 1}, Case{6, KeyRight, 7}}) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        const auto full = fullIntensity(c.to, 5);
        dev.settings.brightness = c.from;
        dev.brightnessFactor = 0.3 + 0.1 * c.from;
        dispatchKey(c.key);
        const double f = 0.3 + 0.1 * c.to;
        auto scaled = [f](uint32_t p, int shift) { return uint32_t(double((p >> shift) & 0xFF) * f) << shift; };
        int wrong = 0;
        for (int i = 0; i < kLcdPixels; ++i) {
            const uint32_t p = full[size_t(i)];
            if (dev.LcdFrame[i] != (scaled(p, 0) | scaled(p, 8) | scaled(p, 16))) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Columns left of E are filled from the base up to the sloping edge; the edge pixel above each
// column is always drawn, so the outline shows also with nothing filled.
TEST_F(Overlay, WedgesFillTheColumnsOfTheirLevel) {
    struct Case {
        uint8_t brightness, volume;
        int filledBrightness, filledVolume;  // filled columns from x 46
    };
    const Case cases[] = {{0, 0, 0, 0}, {1, 1, 20, 0}, {6, 2, 120, 20}, {7, 5, 140, 80}, {3, 8, 60, 140}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.brightness) + "/" + std::to_string(c.volume));
        fullIntensity(c.brightness, c.volume);
        const uint32_t red = scaledPixel(DarkRed);
        for (auto [B, filled] : {std::pair{90, c.filledBrightness}, std::pair{40, c.filledVolume}}) {
            for (int i = 0; i < 140; ++i) {
                const int x = 46 + i, t = B + i / 10;
                ASSERT_EQ(at(x, B), red) << "base, x " << x;
                for (int y = B + 1; y <= t; ++y) ASSERT_EQ(at(x, y) == red, i < filled) << x << "," << y;
                ASSERT_EQ(at(x, t + 1), red) << "edge, x " << x;
                ASSERT_NE(at(x, t + 2), red) << "above the edge, x " << x;
            }
            for (int y = B; y <= B + 14; ++y) ASSERT_EQ(at(186, y), red) << "right end, y " << y;
            ASSERT_NE(at(45, B), red);
            ASSERT_NE(at(187, B), red);
        }
    }
}

TEST_F(Overlay, MutedVolumeShowsOffAndTheCrossedLoudspeaker) {
    const auto muted = fullIntensity(3, 0);
    const auto one = fullIntensity(3, 1);
    const auto black = scaledPixel(Black);
    int minX = 999, maxX = -1, crossMinX = 999, crossMaxX = -1;
    for (int y = 0; y < kLcdHeight; ++y)
        for (int x = 0; x < kLcdWidth; ++x) {
            const size_t i = size_t(pixelIndex(x, y));
            if (y >= 53 && y <= 64 && muted[i] == black) minX = std::min(minX, x), maxX = std::max(maxX, x);
            if (muted[i] == one[i]) continue;
            // Outside the caption, only the cross over the loudspeaker (x 161..175) differs.
            if (y >= 53 && y <= 64) continue;
            EXPECT_TRUE(y >= 1 && y <= 17 && muted[i] == black) << x << "," << y;
            crossMinX = std::min(crossMinX, x), crossMaxX = std::max(crossMaxX, x);
        }
    EXPECT_EQ(crossMinX, 161);
    EXPECT_EQ(crossMaxX, 175);
    EXPECT_LT(minX, 92) << "\"Volume OFF\" is wider than \"Volume\" (x 92..139)";
    EXPECT_GT(maxX, 139);
}

}  // namespace
