#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/vector_unit.h"
#include "lcd/furniture.h"
#include "lcd/text.h"
#include "modes/chart.h"
#include "plot_fixture.h"

namespace {

class Chart : public WidePlotTest {
protected:
    static void blank() {
        for (uint32_t& p : dev.LcdFrame) p = kSentinel;
    }
    // The pixels of a region after `draw` ran on a blank frame.
    static std::vector<uint32_t> picture(const std::function<void()>& draw, int x0, int y0, int x1, int y1) {
        blank();
        draw();
        std::vector<uint32_t> v;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) v.push_back(at(x, y));
        return v;
    }
    // Compares what two drawings leave in a region; "" when they agree, else the first difference.
    static std::string sameRegion(const std::function<void()>& actual, const std::function<void()>& expected, int x0,
                                  int y0, int x1, int y1) {
        const std::vector<uint32_t> a = picture(actual, x0, y0, x1, y1);
        const std::vector<uint32_t> e = picture(expected, x0, y0, x1, y1);
        const int w = x1 - x0 + 1;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != e[i])
                return "first difference at (" + std::to_string(x0 + int(i) % w) + ", " +
                       std::to_string(y0 + int(i) / w) + ")";
        return "";
    }
    // Compares everything outside the plot rectangle (its frame included in the rectangle): the
    // labels below and left of the plot.
    static std::string sameLabels(const std::function<void()>& actual, const std::function<void()>& expected) {
        const auto outside = [](const std::function<void()>& draw) {
            blank();
            draw();
            std::vector<uint32_t> v;
            for (int y = 0; y < kLcdHeight; ++y)
                for (int x = 0; x < kLcdWidth; ++x)
                    if (x < 26 || x > 218 || y < 33 || y > 137) v.push_back(at(x, y));
            return v;
        };
        const std::vector<uint32_t> a = outside(actual), e = outside(expected);
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != e[i]) return "labels differ (pixel " + std::to_string(i) + " outside the plot)";
        return "";
    }
    static void levelLabels(std::vector<int> values, int firstRow = 0) {
        for (size_t i = 0; i < values.size(); ++i)
            lcdDrawText(25, 129 - 13 * (int(i) + firstRow), TF_RIGHT, std::to_string(values[i]).c_str());
    }
    // A plan of channels with the given centres, the range covering them all.
    static void plan(std::vector<int> centres) {
        dev.channelCount = int(centres.size());
        for (size_t i = 0; i < centres.size(); ++i) {
            dev.channelCentreMHz[i] = int16_t(centres[i]);
            std::snprintf(dev.channelLabel[i], kChannelLabelSize, "C%02d/%d~MHz", int(i), centres[i]);
        }
        dev.settings.fwdChannelMin = 0;
        dev.settings.fwdChannelMax = uint8_t(centres.size() - 1);
    }
};

TEST_F(Chart, LevelToRowMappings) {
    struct Case {
        const char* mapping;
        int (*row)(float);
        int span, ref;
        float v;
        int expected;
    };
    const Case cases[] = {
        {"trace", traceRow, 80, 0, 0.0f, 137},      // the reference level is the top edge
        {"trace", traceRow, 80, 0, -10.0f, 124},    // 13 px per 10 dB
        {"trace", traceRow, 40, 0, -10.0f, 111},    // 26 px per 10 dB
        {"trace", traceRow, 80, 0, -100.0f, 33},    // below the scale: the bottom edge
        {"trace", traceRow, 80, 0, 25.0f, 137},     // above the reference: the top edge
        {"trace", traceRow, 80, 0, -0.7f, 137},     // -0.91 px truncates to 0
        {"trace", traceRow, 80, 0, -0.8f, 136},     // -1.04 px
        {"trace", traceRow, 80, -20, -30.0f, 124},  // relative to a negative reference
        {"trace", traceRow, 40, -20, -59.9f, 34},   // -103.74 px
        {"trace", traceRow, 40, -20, -60.0f, 33},
        {"peak", peakRow, 40, 0, -10.0f, 124},  // always 80 dB over the plot height
        {"peak", peakRow, 80, 10, 9.2f, 136},   // -1.04 px
        {"peak", peakRow, 80, 0, -200.0f, 33},
        {"bar", channelBarRow, 80, 30, 20.0f, 124},  // 1.3 px per dB
        {"bar", channelBarRow, 40, 30, 20.0f, 124},  // the span does not matter
        {"bar", channelBarRow, 80, 30, 29.5f, 137},  // -0.65 px: negative, so truncated
        {"bar", channelBarRow, 80, 30, 30.4f, 137},  // +0.52 px rounds up, then clamps
        {"bar", channelBarRow, 80, 30, -50.0f, 33},
        {"bar", channelBarRow, 80, 30, 1.0f, 100},  // -37.7 px
        {"marker", channelMarkerRow, 80, 30, 1.0f, 100},
        {"marker", channelMarkerRow, 80, 0, -3.0f, 134},  // -3.9 px truncated
    };
    for (const Case& c : cases) {
        dev.chartSpanDb = c.span;
        dev.refLevelDbmv = c.ref;
        EXPECT_EQ(c.row(c.v), c.expected) << c.mapping << " span " << c.span << " ref " << c.ref << " v " << c.v;
    }
}

TEST_F(Chart, RowsOfNonFiniteLevelsStayOnThePlot) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int (*row)(float) : {traceRow, peakRow, channelBarRow, channelMarkerRow}) {
        EXPECT_EQ(row(inf), 137);
        EXPECT_EQ(row(-inf), 33);
        EXPECT_EQ(row(nan), 33);
        EXPECT_EQ(row(3.0e38f), 137);
    }
    dev.chartSpanDb = 0;  // no scale at all
    EXPECT_EQ(traceRow(-1.0f), 33);
    EXPECT_EQ(traceRow(1.0f), 137);
}

TEST_F(Chart, ChannelColumnsByFrequency) {
    // 376 MHz over 188 px: 0.5 px per MHz, so the rounding to nearest shows at odd offsets.
    plan({100, 101, 103, 110, 475, 476, 97, 91, 89, -30000});
    dev.settings.fwdChannelMax = 5;
    const int expected[10] = {
        28,   // F min
        29,   // +0.5 px rounds up
        30,   // +1.5 px
        33,   // +5 px
        216,  // +187.5 px
        216,  // F max
        27,   // -1.5 px truncates toward zero
        26,   // -4.5 px
        26,   // -5.5 px would leave the plot; kept on its left edge
        26,   // far out
    };
    for (int c = 0; c < 10; ++c) EXPECT_EQ(channelColumn(c), expected[c]) << "channel " << c;

    plan({55, 61, 67, 853});  // 188 / 798 px per MHz
    const int real[4] = {28, 29, 31, 216};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(channelColumn(c), real[c]) << "channel " << c;

    dev.settings.fwdChannelMin = dev.settings.fwdChannelMax = 2;  // one channel
    EXPECT_EQ(channelColumn(2), 122);
    plan({200, 200, 200});  // the range spans no frequency
    for (int c = 0; c < 3; ++c) EXPECT_EQ(channelColumn(c), 122);
}

TEST_F(Chart, ChannelBarsWithMaxHoldTicks) {
    plan({100, 101, 476});
    dev.refLevelDbmv = 30;
    dev.channelKind[0] = 2;
    dev.channelKind[1] = 1;
    dev.channelKind[2] = 0;
    dev.channelLevel[0] = 20.0f;   // row 124
    dev.channelLevel[1] = -80.0f;  // the bottom edge
    dev.channelLevel[2] = 40.0f;   // above the top
    drawChannelBars();
    EXPECT_EQ(ofColour(Blue), rect(28, 33, 28, 124));
    EXPECT_EQ(ofColour(DarkGreen), rect(29, 33, 29, 33));
    EXPECT_EQ(ofColour(Black), rect(216, 33, 216, 137));
    EXPECT_TRUE(ofColour(DarkRed).empty()) << "no ticks while max hold is off";

    blank();
    dev.maxHoldOn = 1;
    dev.channelMaxHold[0] = 25.0f;  // row 131
    dev.channelMaxHold[1] = 20.0f;
    dev.channelMaxHold[2] = 40.0f;
    drawChannelBars();
    PixelSet ticks = rect(26, 130, 29, 130);  // 4 x 2, the top row excluded: rows y-1 and y
    ticks.merge(rect(26, 131, 29, 131));
    ticks.merge(rect(27, 123, 30, 124));
    ticks.merge(rect(214, 136, 217, 137));
    EXPECT_EQ(ofColour(DarkRed), ticks);
    EXPECT_EQ(ofColour(DarkGreen), rect(29, 33, 29, 33)) << "the bar still shows the live level";
}

// Bars are drawn in channel order, the later over the earlier: where channels share a column (a
// dense plan, or one out of frequency order) the column shows the last one, and above it any
// taller one before it. The same on each vector unit and without, in every column of the plot.
TEST_F(Chart, ChannelBarsSharingColumnsAsDrawnOneByOne) {
    std::vector<int> centres;
    for (int c = 0; c < 150; ++c) centres.push_back(c % 7 == 3 ? 900 - 5 * c : 50 + c + (c % 5 == 0 ? 1 : 0));
    plan(centres);
    dev.settings.fwdChannelMax = 149;
    dev.refLevelDbmv = 20;
    for (int c = 0; c < 150; ++c) {
        dev.channelKind[c] = uint8_t(c % 4);
        dev.channelLevel[c] = float((c * 37) % 90 - 70);
    }
    const auto oneByOne = [] {
        for (int c = 0; c < 150; ++c)
            lcdVLine(channelColumn(c), 33, channelBarRow(dev.channelLevel[c]), channelKindColour(dev.channelKind[c]));
    };
    for (VectorUnit unit : kVectorUnits) {
        useVectorUnit(unit);
        EXPECT_EQ(sameRegion(drawChannelBars, oneByOne, 0, 0, kLcdWidth - 1, kLcdHeight - 1), "")
            << vectorUnitName(unit);
    }
    useVectorUnit(VectorUnit::Avx512);
}

// The bar rows worked out four channels at a time round as channelBarRow rounds each: levels a
// 64th of a dB apart across and beyond the plot, near-halves of a row, no level and infinities,
// with and without the held marks.
TEST_F(Chart, ChannelBarRowsOfEveryKindOfLevelAsDrawnOneByOne) {
    std::vector<int> centres;
    for (int c = 0; c < 150; ++c) centres.push_back(50 + 5 * c);
    plan(centres);
    dev.refLevelDbmv = 10;
    const float odd[] = {NAN, INFINITY, -INFINITY, 3.0e38f, -3.0e38f, 10.0f + 0.5f / 1.3f, 10.0f - 0.5f / 1.3f,
                         10.0f + 1.5f / 1.3f, 10.0f - 2.5f / 1.3f, -70.0f, 10.0f, 0.0f};
    for (int start : {0, 150, 300, 450, 600, 750, 900}) {
        for (int c = 0; c < 150; ++c) {
            const int i = start + c;
            dev.channelLevel[c] = i < 900 ? -80.0f + float(i) / 8.0f : odd[c % 12];
            dev.channelMaxHold[c] = dev.channelLevel[c] + float(c % 3);
            dev.channelKind[c] = uint8_t(c % 4);
        }
        const auto oneByOne = [] {
            for (int c = 0; c < 150; ++c) {
                const int x = channelColumn(c);
                lcdVLine(x, 33, channelBarRow(dev.channelLevel[c]), channelKindColour(dev.channelKind[c]));
                if (dev.maxHoldOn != 1) continue;
                const int y = channelBarRow(dev.channelMaxHold[c]);
                lcdFillRect(x - 2, y - 1, x + 2, y + 1, DarkRed);
            }
        };
        for (uint8_t hold : {0, 1})
            for (VectorUnit unit : kVectorUnits) {
                dev.maxHoldOn = hold;
                useVectorUnit(unit);
                EXPECT_EQ(sameRegion(drawChannelBars, oneByOne, 0, 0, kLcdWidth - 1, kLcdHeight - 1), "")
                    << vectorUnitName(unit) << ", levels from " << start << ", hold " << int(hold);
            }
    }
    useVectorUnit(VectorUnit::Avx512);
    dev.maxHoldOn = 0;
}

// The bars' columns follow a new plan, range or plot width at once, between two draws.
TEST_F(Chart, ChannelBarsFollowAChangedPlanAtOnce) {
    const auto oneByOne = [] {
        for (int c = dev.settings.fwdChannelMin; c <= dev.settings.fwdChannelMax; ++c)
            lcdVLine(channelColumn(c), 33, channelBarRow(dev.channelLevel[c]), channelKindColour(dev.channelKind[c]));
    };
    for (int c = 0; c < kMaxChannels; ++c) dev.channelLevel[c] = float(c % 40 - 50);
    plan({100, 200, 300, 400});
    EXPECT_EQ(sameRegion(drawChannelBars, oneByOne, 0, 0, kLcdWidth - 1, kLcdHeight - 1), "");
    dev.channelCentreMHz[2] = 350;  // the same count, one centre moved
    EXPECT_EQ(sameRegion(drawChannelBars, oneByOne, 0, 0, kLcdWidth - 1, kLcdHeight - 1), "") << "a moved centre";
    dev.settings.fwdChannelMin = 1;
    EXPECT_EQ(sameRegion(drawChannelBars, oneByOne, 0, 0, kLcdWidth - 1, kLcdHeight - 1), "") << "a narrower range";
    dev.chartX1 = 180;
    EXPECT_EQ(sameRegion(drawChannelBars, oneByOne, 0, 0, kLcdWidth - 1, kLcdHeight - 1), "") << "a narrower plot";
}

TEST_F(Chart, ChannelBarsAndMarkersStayInsideThePlan) {
    // No plan: the settings hold 0..0 and nothing is drawn.
    dev.channelCount = 0;
    drawChannelBars();
    drawChannelMarker(dev.channelLevel, '1', true);
    EXPECT_TRUE(written().empty());

    // A range beyond the plan is cut at its last channel; a marker beyond the plan is not drawn.
    plan({100, 200, 300});
    dev.settings.fwdChannelMax = 200;
    dev.settings.fwdListMarker1 = 3;
    for (int c = 0; c < kMaxChannels; ++c) dev.channelLevel[c] = -10.0f;
    dev.channelKind[0] = dev.channelKind[1] = dev.channelKind[2] = 2;
    drawChannelBars();
    drawChannelMarker(dev.channelLevel, '1', false);
    PixelSet bars = rect(28, 33, 28, 124);  // columns by 100, 200 and 300 MHz
    bars.merge(rect(122, 33, 122, 124));
    bars.merge(rect(216, 33, 216, 124));
    EXPECT_EQ(written(), bars);
    EXPECT_TRUE(ofColour(Red).empty());

    blank();
    dev.settings.fwdChannelMin = 2;
    dev.settings.fwdChannelMax = 1;  // an empty range
    drawChannelBars();
    EXPECT_TRUE(written().empty());
}

TEST_F(Chart, ChannelMarkerOnItsBar) {
    plan({100, 101, 476});
    dev.refLevelDbmv = 30;
    dev.settings.fwdListMarker1 = 1;
    dev.settings.fwdListMarker2 = 2;
    float levels[kMaxChannels] = {};
    levels[1] = 27.0f;  // -3.9 px: row 134 (the bar, rounding to nearest of a negative, agrees)
    levels[2] = 0.0f;   // -39 px
    EXPECT_EQ(sameRegion([&] { drawChannelMarker(levels, '1', true); }, [] { drawMarkerFlag(29, 134, '1', true); }, 0,
                         0, 231, 173),
              "");
    EXPECT_EQ(sameRegion([&] { drawChannelMarker(levels, '2', false); }, [] { drawMarkerFlag(216, 98, '2', false); }, 0,
                         0, 231, 173),
              "");
    dev.settings.fwdChannelMin = dev.settings.fwdChannelMax = 1;  // a one-channel range
    EXPECT_EQ(sameRegion([&] { drawChannelMarker(levels, '1', false); }, [] { drawMarkerFlag(122, 134, '1', false); },
                         0, 0, 231, 173),
              "");
}

TEST_F(Chart, PlotTraceOneSamplePerColumn) {
    float trace[kTraceCapacity];
    clearTrace(kTraceCapacity, trace);
    plotTrace(trace, Blue);
    EXPECT_EQ(written(), rect(26, 33, 217, 33)) << "no signal: flat on the bottom edge, sample 192 unused";

    blank();
    for (int i = 0; i < kTraceCapacity; ++i) trace[i] = i < 10 ? 0.0f : -10.0f;
    plotTrace(trace, Magenta);
    const PixelSet p = ofColour(Magenta);
    EXPECT_EQ(p.size(), written().size());
    EXPECT_TRUE(p.count({26, 137}) && p.count({35, 137})) << "the top edge";
    EXPECT_TRUE(p.count({36, 124}) && p.count({217, 124})) << "10 dB lower: 13 px lower";
    for (int y = 125; y < 137; ++y) EXPECT_TRUE(p.count({35, y}) || p.count({36, y})) << "the step is joined, y " << y;
    EXPECT_EQ(p.count({218, 124}), 0u);

    blank();
    dev.chartX1 = 27;  // fewer than two samples
    plotTrace(trace, Magenta);
    EXPECT_TRUE(written().empty());
}

// The rows of a trace are worked out four columns at a time on the vector unit: the same pixels as
// without it, for levels of every kind (none, infinite, far off the plot, on a row's edge) at
// several scales and reference levels.
TEST_F(Chart, PlotTraceSameWithAndWithoutTheVectorUnit) {
    float trace[kTraceCapacity];
    const float special[] = {std::nanf(""), INFINITY, -INFINITY, 1e30f, -1e30f, 0.0f, -0.0f, 20.0f, -80.0f, 7.5f};
    uint32_t state = 9;
    for (int i = 0; i < kTraceCapacity; ++i) {
        state = state * 1103515245u + 12345u;
        trace[i] = i % 11 == 0 ? special[(i / 11) % 10] : float(int(state >> 16) % 2000) * 0.0625f - 100.0f;
    }
    for (int span : {80, 10, 3})
        for (int ref : {0, 27, -40}) {
            dev.chartSpanDb = span;
            dev.refLevelDbmv = ref;
            const auto plain = [&] {
                useVectorUnit(VectorUnit::Plain);
                plotTrace(trace, Blue);
                useVectorUnit(VectorUnit::Avx512);
            };
            EXPECT_EQ(sameRegion([&] { plotTrace(trace, Blue); }, plain, 0, 0, kLcdWidth - 1, kLcdHeight - 1), "")
                << "span " << span << " dB, reference " << ref;
        }
}

TEST_F(Chart, TraceAndPeakMarkers) {
    float trace[kTraceCapacity];
    clearTrace(kTraceCapacity, trace);
    trace[40] = -10.0f;
    trace[100] = -21.0f;
    dev.markerPos = 40;
    dev.marker2Pos = 100;
    dev.chartSpanDb = 40;
    EXPECT_EQ(sameRegion([&] { drawTraceMarker(trace, '1', false); }, [] { drawMarkerFlag(66, 111, '1', false); }, 0, 0,
                         231, 173),
              "");
    EXPECT_EQ(sameRegion([&] { drawTraceMarker(trace, '2', true); }, [] { drawMarkerFlag(126, 83, '2', true); }, 0, 0,
                         231, 173),
              "")
        << "-21 dB: -54.6 px truncated";

    blank();
    drawPeakMarker(trace);  // 80 dB scale whatever the span: row 124
    PixelSet triangle;
    for (int k = 0; k <= 3; ++k) triangle.merge(rect(66 - k, 126 + k, 66 + k, 126 + k));
    EXPECT_EQ(ofColour(Red), triangle);
    EXPECT_EQ(written(), triangle);
}

TEST_F(Chart, ChannelAxisOfTheLevelScreen) {
    plan({55, 61, 67, 853});
    dev.settings.fwdChannelMin = 1;
    dev.settings.fwdChannelMax = 3;
    dev.refLevelDbmv = 30;
    dev.fwdView = 0;
    EXPECT_EQ(sameLabels(drawChannelAxis,
                         [] {
                             lcdDrawText(26, 20, TF_CENTER, "C01/61~MHz");
                             lcdDrawText(122, 20, TF_CENTER, "Channels");
                             lcdDrawText(218, 20, TF_CENTER, "C03/853~MHz");
                             levelLabels({30, 20, 10, 0, -10, -20, -30, -40});
                         }),
              "");
    EXPECT_EQ(dev.chartX0, 26);
    EXPECT_EQ(dev.chartX1, 218);
    EXPECT_EQ(dev.chartY0, 33);
    EXPECT_EQ(dev.chartY1, 137);

    blank();
    drawChannelAxis();
    PixelSet grid;
    for (int k = 1; k <= 7; ++k) grid.merge(rect(27, 33 + 13 * k, 217, 33 + 13 * k));
    EXPECT_EQ(ofColour(LightGrey), grid) << "seven grid lines, no vertical ones";
    for (int x = 26; x <= 218; ++x) EXPECT_EQ(at(x, 33), scaledPixel(Black)) << x;
    for (int y = 33; y <= 137; ++y) EXPECT_EQ(at(218, y), scaledPixel(Black)) << y;
}

TEST_F(Chart, ChannelAxisOfTheSpectrumNamesTheTunedChannel) {
    plan({55, 61, 67, 853});
    dev.fwdView = 2;
    dev.tunedChannel = 2;
    dev.channelKind[2] = 3;
    dev.refLevelDbmv = -10;
    EXPECT_EQ(sameLabels(drawChannelAxis,
                         [] {
                             lcdDrawText(26, 20, 0, "Channel~C02/67~MHz");
                             dev.textColour = Magenta;
                             lcdDrawText(218, 20, TF_RIGHT, "  OFDM");
                             dev.textColour = 0;
                             levelLabels({-10, -20, -30, -40, -50, -60, -70, -80});
                         }),
              "");
    EXPECT_EQ(dev.textColour, 0);
}

TEST_F(Chart, FrequencyAxisLabels) {
    struct Case {
        uint8_t mode, rtnMin, rtnMax, tdrMin, tdrMax;
        int ref, span;
        std::vector<int> levels;
        const char* fmin;
        const char* fmax;
    };
    const Case cases[] = {
        {3, 0, 10, 5, 6, -20, 80, {-20, -30, -40, -50, -60, -70, -80, -90}, "2", "50"},  // no -100
        {3, 3, 17, 0, 20, -20, 40, {-20, -25, -30, -35, -40, -45, -50, -55, -60}, "15", "85"},
        {2, 0, 10, 3, 4, -20, 40, {-20, -25, -30, -35, -40, -45, -50, -55, -60}, "15", "20"},  // the TDR's range
        {2, 5, 10, 0, 20, -20, 80, {-20, -30, -40, -50, -60, -70, -80, -90}, "2", "100"},
        {3, 1, 4, 0, 0, 20, 80, {20, 10, 0, -10, -20, -30, -40, -50, -60}, "5", "20"},  // ninth label at y 25
    };
    for (const Case& c : cases) {
        dev.mode = c.mode;
        dev.settings.rtnFminIndex = c.rtnMin;
        dev.settings.rtnFmaxIndex = c.rtnMax;
        dev.settings.tdrRtnFminIndex = c.tdrMin;
        dev.settings.tdrRtnFmaxIndex = c.tdrMax;
        dev.refLevelDbmv = c.ref;
        dev.chartSpanDb = c.span;
        EXPECT_EQ(sameLabels(drawFrequencyAxis,
                             [&] {
                                 lcdDrawText(26, 20, 0, c.fmin);
                                 lcdDrawText(122, 20, TF_CENTER, "Frequency,MHz");
                                 lcdDrawText(218, 20, TF_CENTER, c.fmax);
                                 levelLabels(c.levels);
                             }),
                  "")
            << "mode " << int(c.mode) << " F min " << c.fmin << " span " << c.span;
    }

    blank();
    drawFrequencyAxis();
    const PixelSet grey = ofColour(LightGrey);
    for (int x : {74, 122, 170})
        for (int y = 34; y < 137; ++y) EXPECT_TRUE(grey.count({x, y})) << x << ", " << y;
    EXPECT_FALSE(grey.count({98, 60}));
    EXPECT_EQ(at(218, 60), scaledPixel(Black)) << "the last grid line is under the frame";
}

TEST_F(Chart, TdrAxisLabels) {
    const auto levels = [] { levelLabels({0, -10, -20, -30, -40, -50, -60, -70}); };
    const auto unit = [] { lcdDrawText(206, 20, 0, "\x01s"); };
    dev.refLevelDbmv = 30;  // the TDR's levels do not follow it
    EXPECT_EQ(sameLabels([] { drawTdrAxisForSpan(true); },
                         [&] {
                             lcdDrawText(26, 20, TF_CENTER, "0");
                             lcdDrawText(71, 20, TF_CENTER, "0.25");
                             lcdDrawText(116, 20, TF_CENTER, "0.5");
                             lcdDrawText(161, 20, TF_CENTER, "0.75");
                             lcdDrawText(206, 20, TF_RIGHT, "1");
                             unit();
                             levels();
                         }),
              "");
    EXPECT_EQ(sameLabels([] { drawTdrAxisForSpan(false); },
                         [&] {
                             for (int i = 0; i < 4; ++i)
                                 lcdDrawText(26 + 45 * i, 20, TF_CENTER, std::to_string(i).c_str());
                             lcdDrawText(206, 20, TF_RIGHT, "4");
                             unit();
                             levels();
                         }),
              "");
    EXPECT_EQ(sameRegion(
                  drawTdrAxis, [] { drawTdrAxisForSpan(false); }, 0, 0, 231, 173),
              "")
        << "the long span until the record holds the span flag";
    EXPECT_EQ(dev.chartX1, 206);

    blank();
    drawTdrAxis();
    const PixelSet grey = ofColour(LightGrey);
    for (int x : {71, 116, 161}) EXPECT_TRUE(grey.count({x, 100})) << x;
    EXPECT_EQ(at(206, 100), scaledPixel(Black));
    EXPECT_EQ(at(207, 100), kSentinel);
}

TEST_F(Chart, KindTable) {
    const char* labels[4] = {" ~~Noise", " Analog", "  ~~QAM", "  OFDM"};
    const uint8_t colours[4] = {Black, DarkGreen, Blue, Magenta};
    for (uint8_t k = 0; k < 4; ++k) {
        EXPECT_STREQ(channelKindLabel(k), labels[k]);
        EXPECT_EQ(channelKindColour(k), colours[k]);
    }
    EXPECT_STREQ(channelKindLabel(4), "");
}

TEST_F(Chart, FormatDistance) {
    struct Case {
        uint8_t vop, unit;
        double us;
        const char* text;
    };
    const Case cases[] = {
        {85, 0, 1.0, "127.4m "},  {85, 1, 1.0, "418.0ft"}, {60, 0, 0.0, "0.0m "},
        {90, 1, 0.25, "110.7ft"}, {87, 0, 3.5, "456.4m "},
    };
    for (const Case& c : cases) {
        dev.settings.vopPercent = c.vop;
        dev.settings.distanceUnit = c.unit;
        char text[24];
        formatDistance(c.us, text);
        EXPECT_STREQ(text, c.text);
    }
    char text[24];
    formatDistance(1e300, text);
    EXPECT_LT(std::strlen(text), 24u) << "a huge time is cut to the buffer";
}

TEST_F(Chart, ArrayHelpers) {
    const float a[] = {1, 5, 5, 2};
    EXPECT_EQ(indexOfMax(4, a), 1) << "ties keep the earlier index";
    EXPECT_EQ(maxOf(4, a), 5.0f);
    const float b[] = {-100, -100, -99.5f, -101};
    EXPECT_EQ(indexOfMax(4, b), 2);
    EXPECT_EQ(maxOf(4, b), -99.5f);
    EXPECT_EQ(indexOfMax(1, a), 0);
    EXPECT_EQ(indexOfMax(3, b), 2);
    const float c[] = {-7, -7, -7};
    EXPECT_EQ(indexOfMax(3, c), 0);

    float t[6] = {1, 2, 3, 4, 5, 6};
    clearTrace(4, t);
    EXPECT_EQ(std::vector<float>(t, t + 6), (std::vector<float>{-100, -100, -100, -100, 5, 6}));

    const float live[5] = {0, 3, -2, 7, 100};
    float hold[5] = {1, 3, -5, 8, 0};
    mergeMaxHold(4, live, hold);
    EXPECT_EQ(std::vector<float>(hold, hold + 5), (std::vector<float>{1, 3, -2, 8, 0}))
        << "a held value at or above the live one stays; beyond count nothing changes";
}

// The maximum's index and the max hold eight values a step on the vector unit are the plain
// loops' to the bit: every count up to a trace's, few levels (ties), NaN first and later, both
// zeros and infinities.
TEST_F(Chart, ArrayHelpersAreTheSameOnTheVectorUnit) {
    uint32_t seed = 7;
    const auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    const auto value = [&] {
        const uint32_t r = next();
        switch (r % 16) {
        case 0: return NAN;
        case 1: return r % 32 < 16 ? INFINITY : -INFINITY;
        case 2: return r % 32 < 16 ? 0.0f : -0.0f;
        default: return float(int(r % 7) - 3) * 0.5f;
        }
    };
    const auto bits = [](const float* v, int n) {
        std::vector<uint32_t> b(static_cast<size_t>(n));
        std::memcpy(b.data(), v, sizeof(float) * size_t(n));
        return b;
    };
    for (int count = 1; count <= kTraceCapacity; ++count)
        for (int trial = 0; trial < 8; ++trial) {
            float v[kTraceCapacity], live[kTraceCapacity], hold[2][kTraceCapacity];
            for (int i = 0; i < kTraceCapacity; ++i) v[i] = value(), live[i] = value(), hold[0][i] = hold[1][i] = value();
            if (trial == 0) v[0] = NAN;
            int index[2];
            for (int vector : {0, 1}) {
                useVectorUnit(vector == 1 ? VectorUnit::Avx2 : VectorUnit::Plain);
                index[vector] = indexOfMax(count, v);
                mergeMaxHold(count, live, hold[vector]);
            }
            useVectorUnit(VectorUnit::Avx512);
            EXPECT_EQ(index[1], index[0]) << count << " values, trial " << trial;
            EXPECT_EQ(bits(hold[1], kTraceCapacity), bits(hold[0], kTraceCapacity)) << count << " values, trial " << trial;
        }
}

}  // namespace
