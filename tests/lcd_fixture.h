// A display at full brightness over a frame painted with a sentinel, so that every pixel a
// drawing call writes can be found.
#pragma once
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "core/device_state.h"
#include "core/power.h"
#include "lcd/framebuffer.h"

inline constexpr uint32_t kSentinel = 0x00123456;

using PixelSet = std::set<std::pair<int, int>>;

class LcdTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetInstrument();
        initPalette();
        resetNavigation();
        dev.brightnessFactor = 1.0;
        for (uint32_t& p : dev.LcdFrame) p = kSentinel;
    }
    static uint32_t at(int x, int y) { return dev.LcdFrame[pixelIndex(x, y)]; }
    // Every pixel no longer holding the sentinel, as (x, y) in LCD coordinates.
    static PixelSet written() {
        PixelSet s;
        for (int y = 0; y < kLcdHeight; ++y)
            for (int x = 0; x < kLcdWidth; ++x)
                if (at(x, y) != kSentinel) s.insert({x, y});
        return s;
    }
    static PixelSet ofColour(uint8_t colour) {
        PixelSet s;
        const uint32_t w = scaledPixel(colour);
        for (int y = 0; y < kLcdHeight; ++y)
            for (int x = 0; x < kLcdWidth; ++x)
                if (at(x, y) == w) s.insert({x, y});
        return s;
    }
    static PixelSet rect(int x0, int y0, int x1, int y1) {  // inclusive
        PixelSet s;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) s.insert({x, y});
        return s;
    }
};
