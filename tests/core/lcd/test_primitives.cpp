#include <algorithm>
#include <functional>
#include <vector>

#include "core/vector_unit.h"
#include "lcd_fixture.h"

namespace {

PixelSet frameOutline(int x0, int y0, int x1, int y1) {
    PixelSet s;
    for (int x = x0; x <= x1; ++x) s.insert({x, y0}), s.insert({x, y1});
    for (int y = y0; y <= y1; ++y) s.insert({x0, y}), s.insert({x1, y});
    return s;
}

struct ShapeCase {
    const char* name;
    std::function<void()> draw;
    PixelSet expected;
};

class Primitives : public LcdTest {};

TEST_F(Primitives, DrawExactlyTheirPixels) {
    const ShapeCase cases[] = {
        {"fill excludes right column and top row", [] { lcdFillRect(10, 20, 13, 22, Red); }, rect(10, 20, 12, 21)},
        {"empty fill", [] { lcdFillRect(10, 10, 10, 20, Red); }, {}},
        {"inverted fill", [] { lcdFillRect(10, 20, 12, 10, Red); }, {}},
        {"hline single pixel", [] { lcdHLine(5, 10, 10, Red); }, {{10, 5}}},
        {"hline reversed draws nothing", [] { lcdHLine(5, 11, 10, Red); }, {}},
        {"vline both ends", [] { lcdVLine(7, 3, 6, Red); }, rect(7, 3, 7, 6)},
        {"vline reversed draws nothing", [] { lcdVLine(7, 6, 3, Red); }, {}},
        {"frame of the header band", [] { lcdFrameRect(0, 155, 231, 173, Red); }, frameOutline(0, 155, 231, 173)},
        {"frame clipped to the LCD", [] { lcdFrameRect(-5, -5, 300, 200, Red); }, frameOutline(0, 0, 231, 173)},
        {"empty frame tested before clipping", [] { lcdFrameRect(300, 10, 250, 20, Red); }, {}},
        {"zero-length line", [] { lcdLine(3, 3, 3, 3, Red); }, {}},
        {"line rounds half up", [] { lcdLine(0, 0, 4, 1, Red); }, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
        {"steep line", [] { lcdLine(0, 0, 1, 4, Red); }, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}},
        {"line drawn from either end", [] { lcdLine(4, 1, 0, 0, Red); }, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
        {"circle of radius 0 is its centre", [] { lcdCircle(50, 50, 0, Red); }, {{50, 50}}},
        {"negative radius", [] { lcdCircle(50, 50, -1, Red); }, {}},
        {"radius taken as signed 16 bits", [] { lcdCircle(50, 50, 0x10000, Red); }, {{50, 50}}},
        {"vertical stroke of width 3", [] { lcdStroke(40, 6, 40, 12, 3.0f, Red); }, rect(39, 6, 41, 12)},
        {"horizontal stroke of width 1", [] { lcdStroke(10, 9, 14, 9, 1.0f, Red); }, rect(10, 9, 14, 9)},
        {"zero-length stroke", [] { lcdStroke(10, 9, 10, 9, 3.0f, Red); }, {}},
    };
    for (const auto& c : cases) {
        SetUp();
        c.draw();
        EXPECT_EQ(written(), c.expected) << c.name;
        EXPECT_EQ(written(), ofColour(Red)) << c.name << ": every written pixel is the colour";
    }
}

TEST_F(Primitives, CircleOfRadiusThreeHasSixteenPixels) {
    lcdCircle(50, 50, 3, Red);
    PixelSet px = written();
    EXPECT_EQ(px.size(), 16u);
    for (auto [x, y] : px) {
        const int d2 = (x - 50) * (x - 50) + (y - 50) * (y - 50);
        EXPECT_GE(d2, 4) << x << "," << y;
        EXPECT_LE(d2, 13) << x << "," << y;
    }
}

TEST_F(Primitives, DiagonalStrokeOfWidthOneIsOnePixelWide) {
    lcdStroke(10, 10, 20, 20, 1.0f, Red);
    PixelSet px = written();
    for (int i = 0; i <= 10; ++i) EXPECT_TRUE(px.count({10 + i, 10 + i})) << i;
    for (auto [x, y] : px) EXPECT_LE(std::abs((x - 10) - (y - 10)), 1) << x << "," << y;
}

TEST_F(Primitives, FullFillCoversTheLcd) {
    lcdFillRect(0, 0, 232, 174, Blue);
    EXPECT_EQ(ofColour(Blue).size(), size_t(kLcdPixels));
    lcdBlackout();
    for (uint32_t p : dev.LcdFrame) ASSERT_EQ(p, 0u);
}

TEST_F(Primitives, BufferRowZeroIsTheTopOfTheLcd) {
    lcdHLine(173, 0, 0, Red);
    lcdHLine(0, 231, 231, Blue);
    EXPECT_EQ(dev.LcdFrame[0], scaledPixel(Red));
    EXPECT_EQ(dev.LcdFrame[kLcdPixels - 1], scaledPixel(Blue));
}

TEST_F(Primitives, StoredBytesAreBlueGreenRedZero) {
    lcdHLine(173, 0, 0, LightBlue);  // 120, 180, 255
    const auto* bytes = reinterpret_cast<const uint8_t*>(dev.LcdFrame);
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 180);
    EXPECT_EQ(bytes[2], 120);
    EXPECT_EQ(bytes[3], 0);
}

TEST_F(Primitives, BrightnessScalesAndTruncatesEveryComponent) {
    struct Case {
        int step;
        uint8_t colour;
        uint32_t stored;  // 0x00RRGGBB
    };
    const Case cases[] = {
        {0, White, 0x004C4C4C},                                  // 255 x 0.3 = 76.5 -> 76
        {7, White, 0x00FFFFFF},     {3, LightBlue, 0x00486C99},  // 120, 180, 255 x 0.6 -> 72, 108, 153
        {5, DarkRed, 0x00800000},                                // 160 x 0.8 -> 128
        {2, LightGrey, 0x00646464},                              // 200 x 0.5 -> 100
    };
    for (const auto& c : cases) {
        dev.brightnessFactor = c.step * 0.1 + 0.3;
        lcdPutPixel(0, paletteRgb(c.colour));
        EXPECT_EQ(dev.LcdFrame[0], c.stored) << "step " << c.step;
        lcdHLine(173, 1, 1, c.colour);
        EXPECT_EQ(dev.LcdFrame[1], c.stored) << "step " << c.step;
    }
    dev.brightnessFactor = 0.3;
    lcdClear();
    for (uint32_t p : dev.LcdFrame) ASSERT_EQ(p, 0x004C4C4Cu);
}

// A colour drawn again after its palette entry or the brightness changed shows the change at once,
// also when the same colour was drawn just before.
TEST_F(Primitives, EveryCallUsesThePaletteAndBrightnessOfThatMoment) {
    lcdHLine(173, 0, 0, Grey);
    dev.LcdPalette[Grey][0] = 10;
    lcdHLine(173, 1, 1, Grey);
    dev.brightnessFactor = 0.5;
    lcdHLine(173, 2, 2, Grey);
    EXPECT_EQ(dev.LcdFrame[0], 0x00787878u);
    EXPECT_EQ(dev.LcdFrame[1], 0x000A7878u);
    EXPECT_EQ(dev.LcdFrame[2], 0x00053C3Cu);
}

TEST_F(Primitives, PaletteIsFilledAtPowerOn) {
    EXPECT_EQ(paletteRgb(LightBlue), packRgb(120, 180, 255));
    EXPECT_EQ(paletteRgb(Magenta), packRgb(255, 0, 255));
    for (int i = 13; i < 16; ++i) EXPECT_EQ(paletteRgb(uint8_t(i)), 0u) << i;
}

}  // namespace

// 192 rows of a noisy trace over the whole height, from a fixed pseudo-random sequence.
std::vector<int> noisyTrace() {
    std::vector<int> rows;
    uint32_t state = 7;
    for (int i = 0; i < 192; ++i) {
        state = state * 1103515245u + 12345u;
        const int r = int(state >> 16) % 174;
        rows.push_back(i % 3 == 0 ? r : (rows.empty() ? 0 : rows.back() + r % 5 - 2 + 174) % 174);
    }
    return rows;
}

// Bars side by side are each column's vertical line, also the empty ones (top below bottom), on
// each vector unit (eight or sixteen columns at a time, the rest as the narrower one) and without,
// from every column the groups can start in.
TEST_F(Primitives, BarsAreVerticalLinesPerColumn) {
    std::vector<int> bottom, top;
    std::vector<uint8_t> colour;
    uint32_t state = 3;
    for (int j = 0; j < kLcdWidth; ++j) {
        state = state * 1103515245u + 12345u;
        const int a = int(state >> 16) % kLcdHeight, b = int(state >> 8) % kLcdHeight;
        bottom.push_back(j % 9 == 4 ? b : std::min(a, b));
        top.push_back(j % 9 == 4 ? a - kLcdHeight : std::max(a, b));
        colour.push_back(uint8_t(j % 13));
    }
    for (VectorUnit unit : kVectorUnits) {
        useVectorUnit(unit);
        for (int x0 : {0, 1, 5, 100, 223, 231}) {
            const int count = kLcdWidth - x0;
            for (uint32_t& p : dev.LcdFrame) p = kSentinel;
            for (int j = 0; j < count; ++j) lcdVLine(x0 + j, bottom[size_t(j)], top[size_t(j)], colour[size_t(j)]);
            const std::vector<uint32_t> lines(dev.LcdFrame, dev.LcdFrame + kLcdPixels);
            for (uint32_t& p : dev.LcdFrame) p = kSentinel;
            lcdBars(x0, count, bottom.data(), top.data(), colour.data());
            EXPECT_TRUE(std::equal(lines.begin(), lines.end(), dev.LcdFrame))
                << vectorUnitName(unit) << ", from column " << x0;
        }
    }
    useVectorUnit(VectorUnit::Avx512);
}

// A polyline is the chain of its segments drawn one by one: the same pixels, whatever the slope,
// also where consecutive points share a row or lie far apart, with the vector stores (blended or
// masked) and without (they draw eight columns at a time, the rest one by one). Lowered brightness shows that the
// pixel word is scaled like lcdLine's.
TEST_F(Primitives, PolylineEqualsItsSegmentsAsLines) {
    // The whole width, every other point on the bottom row: rises up and down of every size.
    std::vector<int> sawtooth;
    for (int i = 0; i < kLcdWidth; ++i) sawtooth.push_back(i % 2 ? 0 : (i * 3) % kLcdHeight);
    struct Trace {
        int x0;
        std::vector<int> rows;
    };
    const std::vector<int> noisy = noisyTrace();
    std::vector<Trace> traces = {
        {30, {50, 50, 51, 49, 49, 120, 10, 11, 11, 173, 0, 90}},
        {30, {0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144}},
        {30, {80}},
        {30, {}},
        {30, noisy},
        {0, sawtooth},
        {224, {3, 170, 4, 169, 90, 90, 91, 60}},  // eight columns ending at the right edge
        {221, {173, 0, 1, 0, 172, 86, 87, 88, 12, 140, 7}},
        {1, std::vector<int>(noisy.begin(), noisy.begin() + 17)},
    };
    // And traces of every length from every column, in bands of rows as narrow as a quiet noise
    // floor and as wide as the LCD.
    uint32_t state = 11;
    auto next = [&state](int n) {
        state = state * 1103515245u + 12345u;
        return int(state >> 16) % n;
    };
    for (int k = 0; k < 60; ++k) {
        const int x0 = next(kLcdWidth - 1), count = 2 + next(kLcdWidth - x0 - 1);
        const int band = 1 + next(kLcdHeight), base = next(kLcdHeight - band + 1);
        std::vector<int> rows;
        for (int i = 0; i < count; ++i) rows.push_back(base + next(band));
        traces.push_back({x0, rows});
    }
    for (VectorUnit unit : kVectorUnits) {
        useVectorUnit(unit);
        SCOPED_TRACE(vectorUnitName(unit));
        // Every rise from every row to every row, at columns where the float arithmetic of lcdLine's
        // rounding differs (the edges, and on either side of powers of two). The segment's rows of its
        // two columns are compared and put back for the next one; a pixel written anywhere else stays
        // and is found after the column's last segment.
        for (uint32_t& p : dev.LcdFrame) p = kSentinel;
        std::vector<uint32_t> line(2 * kLcdHeight);
        for (int x : {0, 1, 63, 64, 127, 128, 230}) {
            for (int r0 = 0; r0 < kLcdHeight; ++r0)
                for (int r1 = 0; r1 < kLcdHeight; ++r1) {
                    const int lo = std::min(r0, r1), hi = std::max(r0, r1);
                    lcdLine(x, r0, x + 1, r1, Magenta);
                    for (int y = lo; y <= hi; ++y)
                        for (int c = 0; c < 2; ++c) {
                            uint32_t& p = dev.LcdFrame[pixelIndex(x + c, y)];
                            line[size_t(2 * y + c)] = p;
                            p = kSentinel;
                        }
                    const int rows[2] = {r0, r1};
                    lcdPolyline(x, rows, 2, Magenta);
                    int differing = 0;
                    for (int y = lo; y <= hi; ++y)
                        for (int c = 0; c < 2; ++c) {
                            uint32_t& p = dev.LcdFrame[pixelIndex(x + c, y)];
                            differing += p != line[size_t(2 * y + c)];
                            p = kSentinel;
                        }
                    ASSERT_EQ(differing, 0) << "x " << x << ", row " << r0 << " to " << r1;
                }
            ASSERT_EQ(std::count(std::begin(dev.LcdFrame), std::end(dev.LcdFrame), kSentinel), kLcdPixels)
                << "x " << x << ": pixels outside the segments";
        }

        for (double factor : {1.0, 0.7}) {
            for (const Trace& t : traces) {
                SCOPED_TRACE(::testing::Message() << t.rows.size() << " points from column " << t.x0
                                                  << ", brightness factor " << factor);
                dev.brightnessFactor = factor;
                for (uint32_t& p : dev.LcdFrame) p = kSentinel;
                for (size_t i = 1; i < t.rows.size(); ++i)
                    lcdLine(int(t.x0 + i - 1), t.rows[i - 1], int(t.x0 + i), t.rows[i], Magenta);
                const std::vector<uint32_t> lines(dev.LcdFrame, dev.LcdFrame + kLcdPixels);
                for (uint32_t& p : dev.LcdFrame) p = kSentinel;
                lcdPolyline(t.x0, t.rows.data(), int(t.rows.size()), Magenta);
                EXPECT_TRUE(std::equal(lines.begin(), lines.end(), dev.LcdFrame));
            }
        }
    }
    useVectorUnit(VectorUnit::Avx512);
}
