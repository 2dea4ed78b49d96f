// The covered rectangle: the primitives that leave out pixels inside it draw every pixel outside
// it exactly as without it, and inside it write nothing but what they would have written.
#include <functional>
#include <string>
#include <vector>

#include "core/vector_unit.h"
#include "lcd_fixture.h"

namespace {

struct DrawCase {
    const char* name;
    std::function<void()> draw;
};

// Pseudo-random rows within lo..hi, the same on every call with the same seed.
std::vector<int> rowsIn(uint32_t seed, int count, int lo, int hi) {
    std::vector<int> rows;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        rows.push_back(lo + int(seed >> 16) % (hi - lo + 1));
    }
    return rows;
}

std::vector<uint8_t> colours(int count) {
    std::vector<uint8_t> c;
    for (int i = 0; i < count; ++i) c.push_back(uint8_t(i % 13));
    return c;
}

class Covered : public LcdTest {
protected:
    static std::vector<uint32_t> frame() { return {dev.LcdFrame, dev.LcdFrame + kLcdPixels}; }
    static void paintSentinel() {
        for (uint32_t& p : dev.LcdFrame) p = kSentinel;
    }
};

TEST_F(Covered, PixelsOutsideTheRectangleAreThoseDrawnWithoutIt) {
    const std::vector<int> noisy = rowsIn(5, kLcdWidth, 0, kLcdHeight - 1);
    const std::vector<int> quiet = rowsIn(9, kLcdWidth, 40, 60);
    const std::vector<int> barBottom(kLcdWidth, 33);
    const std::vector<int> barTop = rowsIn(13, kLcdWidth, 20, 137);  // some below the bottom: no bar
    const std::vector<int> low = rowsIn(17, kLcdWidth, 0, 173), high = rowsIn(19, kLcdWidth, 0, 173);
    const std::vector<uint8_t> barColour = colours(kLcdWidth);
    const DrawCase draws[] = {
        {"clear", [] { lcdClear(); }},
        {"clear rows between header and softkeys", [] { lcdClearRows(19, 154); }},
        {"clear rows clipped to the LCD", [] { lcdClearRows(-4, 300); }},
        {"clear of one row", [] { lcdClearRows(80, 80); }},
        {"clear rows below the rectangle's rows", [] { lcdClearRows(0, 20); }},
        {"fill of most of the LCD", [] { lcdFillRect(3, 10, 229, 160, Green); }},
        {"fill of one column", [] { lcdFillRect(100, 0, 101, 174, Red); }},
        {"fill of one row", [] { lcdFillRect(0, 70, 232, 71, Red); }},
        {"fill left of the rectangle's columns", [] { lcdFillRect(0, 0, 20, 174, Blue); }},
        {"fill of a held mark", [] { lcdFillRect(48, 105, 53, 108, DarkRed); }},
        {"grid row", [] { lcdHLine(85, 26, 218, LightGrey); }},
        {"row of one pixel", [] { lcdHLine(48, 34, 34, LightGrey); }},
        {"row ending just right of a rectangle", [] { lcdHLine(60, 30, 209, LightGrey); }},
        {"grid column", [] { lcdVLine(122, 33, 137, LightGrey); }},
        {"column of one pixel", [] { lcdVLine(40, 50, 50, LightGrey); }},
        {"frame of the plot", [] { lcdFrameRect(26, 33, 218, 137, Black); }},
        {"frame past the LCD", [] { lcdFrameRect(-3, -3, 240, 180, Black); }},
        {"polyline over the whole width", [&] { lcdPolyline(0, noisy.data(), kLcdWidth, Magenta); }},
        {"polyline of a chart", [&] { lcdPolyline(26, noisy.data(), 192, Blue); }},
        {"quiet polyline", [&] { lcdPolyline(26, quiet.data(), 192, Black); }},
        {"short polyline from an odd column", [&] { lcdPolyline(37, noisy.data() + 3, 13, Blue); }},
        {"polyline of two points", [&] { lcdPolyline(60, noisy.data() + 7, 2, Blue); }},
        {"bars of a chart", [&] { lcdBars(26, 193, barBottom.data(), barTop.data(), barColour.data()); }},
        {"bars over the whole width", [&] { lcdBars(0, kLcdWidth, low.data(), high.data(), barColour.data()); }},
        {"bars from an odd column", [&] { lcdBars(35, 61, low.data(), high.data(), barColour.data()); }},
    };
    struct Rect {
        int x0, y0, x1, y1;
    };
    const Rect covers[] = {
        {34, 48, 208, 108},    // the passive CPD Settings pop-up
        {34, 33, 184, 108},    // the return spectrum's Settings pop-up
        {34, 107, 184, 137},   // the channel range pop-up
        {0, 0, 231, 173},      // the whole LCD
        {-10, -10, 400, 400},  // past every edge: clipped
        {40, 50, 40, 50},      // one pixel
        {41, 0, 41, 173},      // one column
        {0, 90, 231, 90},      // one row
        {0, 60, 7, 120},       // the first eight columns
        {224, 60, 231, 120},   // the last eight
        {100, 0, 140, 20},     // on the bottom rows
        {100, 150, 140, 173},  // on the top rows
        {50, 50, 49, 60},      // empty: covers nothing
    };
    for (VectorUnit unit : kVectorUnits) {
        useVectorUnit(unit);
        for (double factor : {1.0, 0.6}) {
            dev.brightnessFactor = factor;
            for (const DrawCase& d : draws) {
                paintSentinel();
                d.draw();
                const std::vector<uint32_t> plain = frame();
                for (const Rect& r : covers) {
                    SCOPED_TRACE(::testing::Message()
                                 << d.name << ", covered " << r.x0 << "," << r.y0 << " to " << r.x1 << "," << r.y1
                                 << ", " << vectorUnitName(unit) << ", brightness " << factor);
                    paintSentinel();
                    {
                        LcdCovered covered(r.x0, r.y0, r.x1, r.y1);
                        d.draw();
                    }
                    int differing = 0, strange = 0;
                    for (int y = 0; y < kLcdHeight; ++y)
                        for (int x = 0; x < kLcdWidth; ++x) {
                            const uint32_t p = at(x, y), want = plain[size_t(pixelIndex(x, y))];
                            const bool inside = x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1;
                            if (!inside) differing += p != want;
                            if (inside) strange += p != want && p != kSentinel;
                        }
                    EXPECT_EQ(differing, 0) << "pixels outside the rectangle differ";
                    EXPECT_EQ(strange, 0) << "pixels inside hold what the drawing never writes";
                    // Once the rectangle ends, everything is drawn again.
                    paintSentinel();
                    d.draw();
                    EXPECT_TRUE(frame() == plain) << "the rectangle outlived its guard";
                }
            }
        }
    }
    useVectorUnit(VectorUnit::Avx512);
    dev.brightnessFactor = 1.0;
}

// A chart under a pop-up skips the pixels the pop-up will fill: a covered clear leaves the whole
// rectangle alone, and a rectangle set inside another gives the outer one back when it ends.
TEST_F(Covered, AClearLeavesTheRectangleAndANestedOneGivesTheOuterBack) {
    {
        LcdCovered outer(10, 20, 30, 40);
        {
            LcdCovered inner(100, 100, 110, 110);
            lcdClear();
            EXPECT_EQ(at(105, 105), kSentinel);
            EXPECT_NE(at(15, 25), kSentinel);
        }
        paintSentinel();
        lcdClear();
        EXPECT_NE(at(105, 105), kSentinel);
        EXPECT_EQ(written(), [] {
            PixelSet all = rect(0, 0, kLcdWidth - 1, kLcdHeight - 1);
            for (auto p : rect(10, 20, 30, 40)) all.erase(p);
            return all;
        }());
    }
    paintSentinel();
    lcdClear();
    EXPECT_EQ(written().size(), size_t(kLcdPixels));
}

}  // namespace
