#include "modes/chart.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/vector_unit.h"
#ifdef TAVRIX_AVX2
#include <immintrin.h>
#endif

#include "core/device_state.h"
#include "lcd/framebuffer.h"
#include "lcd/furniture.h"
#include "lcd/numbers.h"
#include "lcd/prepared.h"
#include "lcd/text.h"

namespace {

constexpr int kLabelY = 20;       // axis labels below the plot, two pixels above the softkey bar
constexpr int kLevelLabelX = 25;  // level labels end one pixel left of the plot
constexpr int kGridRow = 13;      // px: eight grid rows over the 104 px plot height

// Any offset from the plot edge beyond this is off the plot anyway; clamping in double first keeps
// every conversion to int defined, also for infinities.
constexpr double kOffsetLimit = 1.0e6;

double clampOffset(double d) {
    if (std::isnan(d)) return -kOffsetLimit;  // no level at all: the bottom of the plot
    return d < -kOffsetLimit ? -kOffsetLimit : d > kOffsetLimit ? kOffsetLimit : d;
}

// Toward zero. Within the clamp the conversion to int is itself the truncation (and costs no call
// into the maths library, as std::trunc does on a plain x86-64 build).
int truncate(double d) { return int(clampOffset(d)); }

// Truncate, then one more when the remainder is at least one half; so a negative value is truncated.
int nearest(double d) {
    d = clampOffset(d);
    const int t = int(d);
    return t + int(d - double(t) >= 0.5);
}

int rowFromTop(int offset) {
    const int y = dev.chartY1 + offset;
    return y < dev.chartY0 ? dev.chartY0 : y > dev.chartY1 ? dev.chartY1 : y;
}

// Pixels per dB of the channel chart (1.3). The channel chart computes in float: the scale, the
// level difference and their product are each rounded to float before the row is rounded.
float channelScale() { return float((dev.chartY1 - dev.chartY0) * 0.0125); }
float channelOffset(float v) {
    const float dv = v - float(dev.refLevelDbmv);
    return dv * channelScale();
}

int plotHeight() { return dev.chartY1 - dev.chartY0; }

// Texts of the plan stay inside the arrays whatever the settings hold.
// A channel the plan does not hold has no label, whatever the table kept from an earlier plan.
const char* channelLabelOf(int c) {
    return c >= 0 && c < dev.channelCount && c < kMaxChannels ? dev.channelLabel[c] : "";
}
uint8_t channelKindOf(int c) { return c >= 0 && c < kMaxChannels ? dev.channelKind[c] : ChannelKind::Noise; }

void drawHorizontalGrid() {
    for (int k = 1; k <= 7; ++k) lcdHLine(dev.chartY0 + kGridRow * k, dev.chartX0, dev.chartX1, LightGrey);
}

void drawLevelLabel(int row, int value) {
    char text[16];
    formatInt(text, sizeof text, value);
    lcdDrawText(kLevelLabelX, 129 - kGridRow * row, TF_RIGHT, text);
}

void drawFrame() { lcdFrameRect(dev.chartX0, dev.chartY0, dev.chartX1, dev.chartY1, Black); }

// The channel range of the channel chart, its end cut to the plan; false when nothing is in it.
bool channelRange(int& first, int& last) {
    first = dev.settings.fwdChannelMin;
    last = dev.settings.fwdChannelMax;
    int top = dev.channelCount < kMaxChannels ? dev.channelCount - 1 : kMaxChannels - 1;
    if (last > top) last = top;
    return first <= last;
}

bool inPlan(int c) { return c >= 0 && c < dev.channelCount && c < kMaxChannels; }

}  // namespace

void drawChartTitle(const char* title, int leftLine, int rightLine) {
    clearBetweenHeaderAndSoftkeys();
    drawTabHeaderWithTitle(title, leftLine, rightLine);
}

void setPlotArea(int x1) {
    dev.chartX0 = 26;
    dev.chartY0 = 33;
    dev.chartX1 = x1;
    dev.chartY1 = 137;
}

void drawVerticalGrid(int first, int step, int count) {
    for (int i = 0; i < count; ++i) lcdVLine(first + step * i, dev.chartY0, dev.chartY1, LightGrey);
}

void drawLevelGridAndFrame(int topLevel) {
    drawHorizontalGrid();
    for (int i = 0; i < 8; ++i) drawLevelLabel(i, topLevel - 10 * i);
    drawFrame();
}

const char* channelKindLabel(uint8_t kind) {
    static const char* const labels[ChannelKind::Count] = {" ~~Noise", " Analog", "  ~~QAM", "  OFDM"};
    return kind < ChannelKind::Count ? labels[kind] : "";
}

uint8_t channelKindColour(uint8_t kind) {
    static const uint8_t colours[ChannelKind::Count] = {Black, DarkGreen, Blue, Magenta};
    return kind < ChannelKind::Count ? colours[kind] : uint8_t(Black);
}

namespace {

double tracePxPerDb() { return double(plotHeight()) / dev.chartSpanDb; }
int traceRowAt(float v, double pxPerDb) { return rowFromTop(truncate((double(v) - dev.refLevelDbmv) * pxPerDb)); }

}  // namespace

int traceRow(float v) { return traceRowAt(v, tracePxPerDb()); }

int peakRow(float v) { return rowFromTop(truncate((double(v) - dev.refLevelDbmv) * plotHeight() * 0.0125)); }

int channelBarRow(float v) { return rowFromTop(nearest(channelOffset(v))); }

int channelMarkerRow(float v) { return rowFromTop(truncate(channelOffset(v))); }

namespace {

// The channel axis's placing of centres, made once per chart and used for every channel on it.
struct ChannelColumns {
    int fmin = 0;
    float k = 0;       // px per MHz
    bool flat = true;  // one channel, or no frequency span: every channel in the middle

    int column(int c) const {
        if (flat) return (dev.chartX0 + dev.chartX1) / 2;
        const float offset = float(centreOf(c) - fmin) * k;
        const int x = dev.chartX0 + 2 + nearest(offset);
        // A plan out of frequency order could place a channel beside the plot; keep it on the plot.
        return x < dev.chartX0 ? dev.chartX0 : x > dev.chartX1 ? dev.chartX1 : x;
    }
    static int centreOf(int i) { return i >= 0 && i < kMaxChannels ? int(dev.channelCentreMHz[i]) : 0; }
};

ChannelColumns channelColumns() {
    ChannelColumns m;
    int first, last;
    channelRange(first, last);
    m.fmin = ChannelColumns::centreOf(first);
    const int fmax = ChannelColumns::centreOf(last);
    m.flat = fmax == m.fmin;
    if (!m.flat) m.k = float(double(dev.chartX1 - dev.chartX0 - 4) / (fmax - m.fmin));
    return m;
}

}  // namespace

int channelColumn(int c) { return channelColumns().column(c); }

void drawChannelAxis() {
    setPlotArea(218);
    if (dev.fwdView == FwdView::Levels) {
        lcdDrawText(26, kLabelY, TF_CENTER, channelLabelOf(dev.settings.fwdChannelMin));
        lcdDrawText(122, kLabelY, TF_CENTER, "Channels");
        lcdDrawText(218, kLabelY, TF_CENTER, channelLabelOf(dev.settings.fwdChannelMax));
    } else {
        char text[8 + kChannelLabelSize];
        std::snprintf(text, sizeof text, "Channel~%s", channelLabelOf(dev.tunedChannel));
        lcdDrawText(26, kLabelY, 0, text);
        const uint8_t kind = channelKindOf(dev.tunedChannel);
        dev.textColour = channelKindColour(kind);
        lcdDrawText(218, kLabelY, TF_RIGHT, channelKindLabel(kind));
        dev.textColour = 0;
    }
    drawLevelGridAndFrame(dev.refLevelDbmv);  // always 10 dB per row
}

void drawFrequencyAxis() {
    setPlotArea(218);
    drawVerticalGrid(74, 48, 4);
    char text[16];
    formatInt(text, sizeof text, frequencyIndexMHz(rtnFminIndexOfView()));
    lcdDrawText(26, kLabelY, 0, text);
    lcdDrawText(122, kLabelY, TF_CENTER, "Frequency,MHz");
    formatInt(text, sizeof text, frequencyIndexMHz(rtnFmaxIndexOfView()));
    lcdDrawText(218, kLabelY, TF_CENTER, text);
    drawHorizontalGrid();
    for (int i = 0; i <= 8; ++i) {
        const int value = dev.refLevelDbmv - i * (dev.chartSpanDb / 8);
        if (value > -100) drawLevelLabel(i, value);
    }
    drawFrame();
}

void drawTdrAxis() { drawTdrAxisForSpan(dev.shortSpan == 1); }

void drawTdrAxisForSpan(bool shortSpan) {
    setPlotArea(206);
    drawVerticalGrid(71, 45, 3);
    // Microseconds at the grid lines: a quarter apart over the short span, one apart otherwise.
    static const char* const shortLabels[5] = {"0", "0.25", "0.5", "0.75", "1"};
    char text[16];
    for (int i = 0; i < 5; ++i) {
        formatInt(text, sizeof text, i);
        const char* const label = shortSpan ? shortLabels[i] : text;
        if (i < 4)
            lcdDrawText(26 + 45 * i, kLabelY, TF_CENTER, label);
        else
            lcdDrawText(206, kLabelY, TF_RIGHT, label);
    }
    lcdDrawText(206, kLabelY, 0, "\x01s");  // the unit right of the chart's edge
    drawLevelGridAndFrame(0);
}

namespace {

#ifdef TAVRIX_AVX2
// traceRowAt of four columns at once, as it works each: the offset in double, no level (NaN) at
// the bottom, clamped, truncated, and the row kept on the plot; returns how many columns it did.
__attribute__((target("avx2"))) int traceRowsAvx2(const float* values, int count, double pxPerDb, int* rows) {
    const __m256d ref = _mm256_set1_pd(double(dev.refLevelDbmv)), scale = _mm256_set1_pd(pxPerDb);
    const __m256d low = _mm256_set1_pd(-kOffsetLimit), high = _mm256_set1_pd(kOffsetLimit);
    const __m128i top = _mm_set1_epi32(dev.chartY1), bottom = _mm_set1_epi32(dev.chartY0);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m256d d = _mm256_mul_pd(_mm256_sub_pd(_mm256_cvtps_pd(_mm_loadu_ps(values + i)), ref), scale);
        const __m256d level = _mm256_blendv_pd(d, low, _mm256_cmp_pd(d, d, _CMP_UNORD_Q));
        const __m256d kept = _mm256_min_pd(_mm256_max_pd(level, low), high);
        const __m128i y = _mm_add_epi32(top, _mm256_cvttpd_epi32(kept));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rows + i), _mm_min_epi32(_mm_max_epi32(y, bottom), top));
    }
    return i;
}
#endif

}  // namespace

void plotTrace(const float* values, uint8_t colour) {
    int w = dev.chartX1 - dev.chartX0;
    if (w > kTraceCapacity) w = kTraceCapacity;
    if (w < 2) return;
    int rows[kTraceCapacity];
    const double pxPerDb = tracePxPerDb();
    int i = 0;
#ifdef TAVRIX_AVX2
    if (vectorUnit) i = traceRowsAvx2(values, w, pxPerDb, rows);
#endif
    for (; i < w; ++i) rows[i] = traceRowAt(values[i], pxPerDb);
    lcdPolyline(dev.chartX0, rows, w, colour);
}

namespace {

// Where the bars of the channel chart go: each channel's column and, for every plot column, the
// channel drawn last in it (-1 for none). They follow from the plan's centres, the channel range
// and the plot's width alone, which change only when the plan or the range does; so they are kept
// with those inputs and worked out afresh whenever any of them differs. The bars themselves are
// drawn in full on every event.
struct ChannelLayout {
    bool made = false;
    int first = 0, last = 0, x0 = 0, x1 = 0;
    int16_t centres[kMaxChannels];
    int x[kMaxChannels];
    int lastIn[kLcdWidth];
};

const ChannelLayout& channelLayout(int first, int last) {
    static ChannelLayout l;
    if (l.made && l.first == first && l.last == last && l.x0 == dev.chartX0 && l.x1 == dev.chartX1 &&
        std::memcmp(l.centres, dev.channelCentreMHz, sizeof l.centres) == 0) [[likely]]
        return l;
    l.made = true;
    l.first = first;
    l.last = last;
    l.x0 = dev.chartX0;
    l.x1 = dev.chartX1;
    std::memcpy(l.centres, dev.channelCentreMHz, sizeof l.centres);
    const ChannelColumns columns = channelColumns();
    for (int c = first; c <= last; ++c) l.x[c] = columns.column(c);
    for (int& c : l.lastIn) c = -1;
    for (int c = first; c <= last; ++c) l.lastIn[l.x[c] - l.x0] = c;
    return l;
}

#ifdef TAVRIX_AVX2
// channelBarRow of channels first..last, four at a time, as it works each: the offset in float,
// then in double no level (NaN) at the bottom, clamped, rounded half up from the truncation, and
// the row kept on the plot; returns the first channel it did not do.
__attribute__((target("avx2"))) int barRowsAvx2(const float* levels, int first, int last, int* rows) {
    const __m128 ref = _mm_set1_ps(float(dev.refLevelDbmv)), scale = _mm_set1_ps(channelScale());
    const __m256d low = _mm256_set1_pd(-kOffsetLimit), high = _mm256_set1_pd(kOffsetLimit);
    const __m256d half = _mm256_set1_pd(0.5);
    const __m128i top = _mm_set1_epi32(dev.chartY1), bottom = _mm_set1_epi32(dev.chartY0);
    int c = first;
    for (; c + 3 <= last; c += 4) {
        const __m256d d = _mm256_cvtps_pd(_mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(levels + c), ref), scale));
        const __m256d level = _mm256_blendv_pd(d, low, _mm256_cmp_pd(d, d, _CMP_UNORD_Q));
        const __m256d kept = _mm256_min_pd(_mm256_max_pd(level, low), high);
        const __m128i t = _mm256_cvttpd_epi32(kept);
        const __m256d up = _mm256_cmp_pd(_mm256_sub_pd(kept, _mm256_cvtepi32_pd(t)), half, _CMP_GE_OQ);
        // The mask's lanes narrowed to 32 bits are -1 where the remainder is at least a half:
        // subtracting them adds one there.
        const __m128i upLanes = _mm256_castsi256_si128(
            _mm256_permutevar8x32_epi32(_mm256_castpd_si256(up), _mm256_setr_epi32(0, 2, 4, 6, 0, 0, 0, 0)));
        const __m128i offset = _mm_sub_epi32(t, upLanes);
        const __m128i y = _mm_add_epi32(top, offset);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rows + c), _mm_min_epi32(_mm_max_epi32(y, bottom), top));
    }
    return c;
}
#endif

// channelBarRow of channels first..last into rows[first..last].
void barRows(const float* levels, int first, int last, int* rows) {
    int c = first;
#ifdef TAVRIX_AVX2
    if (vectorUnit) c = barRowsAvx2(levels, first, last, rows);
#endif
    for (; c <= last; ++c) rows[c] = channelBarRow(levels[c]);
}

}  // namespace

void drawChannelBars() {
    int first, last;
    if (!channelRange(first, last)) return;
    const ChannelLayout& layout = channelLayout(first, last);
    const int* const x = layout.x;
    const bool held = dev.maxHoldOn == 1;
    int top[kMaxChannels];
    barRows(dev.channelLevel, first, last, top);
    if (held) {
        int heldRow[kMaxChannels];
        barRows(dev.channelMaxHold, first, last, heldRow);
        for (int c = first; c <= last; ++c) {
            lcdVLine(x[c], dev.chartY0, top[c], channelKindColour(dev.channelKind[c]));
            lcdFillRect(x[c] - 2, heldRow[c] - 1, x[c] + 2, heldRow[c] + 1, DarkRed);  // the bars show the live level
        }
        return;
    }
    // Without the held marks each bar is one column: the last bar drawn in a column is drawn with
    // all the others' last bars at once; the ones before it in that column (a plan of channels
    // closer than a column apart) are drawn first, in their order.
    const int x0 = dev.chartX0, width = dev.chartX1 - dev.chartX0 + 1;
    const int* const lastIn = layout.lastIn;
    for (int c = first; c <= last; ++c)
        if (lastIn[x[c] - x0] != c) lcdVLine(x[c], dev.chartY0, top[c], channelKindColour(dev.channelKind[c]));
    int bottom[kLcdWidth], barTop[kLcdWidth];
    uint8_t colour[kLcdWidth];
    for (int j = 0; j < width; ++j) {
        const int c = lastIn[j];
        bottom[j] = dev.chartY0;
        barTop[j] = c < 0 ? dev.chartY0 - 1 : top[c];
        colour[j] = c < 0 ? uint8_t(Black) : channelKindColour(dev.channelKind[c]);
    }
    lcdBars(x0, width, bottom, barTop, colour);
}

void drawTraceMarker(const float* values, char digit, bool selected) {
    const int p = digit == '1' ? dev.markerPos : dev.marker2Pos;
    if (p >= kTraceCapacity) return;
    drawMarkerFlag(dev.chartX0 + p, traceRow(values[p]), digit, selected);
}

void drawChannelMarker(const float* levels, char digit, bool selected) {
    const int c = digit == '1' ? dev.settings.fwdListMarker1 : dev.settings.fwdListMarker2;
    if (!inPlan(c)) return;
    drawMarkerFlag(channelColumn(c), channelMarkerRow(levels[c]), digit, selected);
}

void drawPeakMarker(const float* values) {
    const int p = dev.markerPos;
    if (p >= kTraceCapacity) return;
    const int x = dev.chartX0 + p;
    const int y = peakRow(values[p]);
    for (int k = 0; k <= 3; ++k) lcdHLine(y + 2 + k, x - k, x + k, Red);  // tip two pixels above the point
}

void formatDistance(double microseconds, char* text) {
    const double vop = dev.settings.vopPercent;
    if (dev.settings.distanceUnit == 1)
        std::snprintf(text, 24, "%.1fft", vop * microseconds * 4.9179);
    else
        std::snprintf(text, 24, "%.1fm ", vop * microseconds * 1.499);  // as wide as "ft"
}

namespace {

int indexOfMaxPlain(int count, const float* values) {
    float best = values[0];
    int index = 0;
    for (int i = 1; i < count; ++i)
        if (values[i] > best) {
            best = values[i];
            index = i;
        }
    return index;
}

#ifdef TAVRIX_AVX2
// The same index in two passes of eight values a step: the greatest value from values[0] on, a
// NaN never taking the place of a number (nothing is greater than a NaN, and a NaN is greater
// than nothing), then the first column holding it (an equal one later is not greater).
__attribute__((target("avx2"))) int indexOfMaxAvx2(int count, const float* values) {
    if (std::isnan(values[0])) return 0;
    __m256 best = _mm256_set1_ps(values[0]);
    int i = 0;
    for (; i + 8 <= count; i += 8) best = _mm256_max_ps(_mm256_loadu_ps(values + i), best);  // a NaN lane keeps best
    best = _mm256_max_ps(best, _mm256_permute2f128_ps(best, best, 1));
    best = _mm256_max_ps(best, _mm256_shuffle_ps(best, best, 0x4E));
    best = _mm256_max_ps(best, _mm256_shuffle_ps(best, best, 0xB1));
    float top = _mm256_cvtss_f32(best);
    for (; i < count; ++i)
        if (values[i] > top) top = values[i];
    const __m256 wanted = _mm256_set1_ps(top);
    for (i = 0; i + 8 <= count; i += 8)
        if (const int hit = _mm256_movemask_ps(_mm256_cmp_ps(_mm256_loadu_ps(values + i), wanted, _CMP_EQ_OQ)))
            return i + __builtin_ctz(unsigned(hit));
    for (; i < count; ++i)
        if (values[i] == top) return i;
    return 0;
}

__attribute__((target("avx2"))) int mergeMaxHoldAvx2(int count, const float* live, float* hold) {
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256 h = _mm256_loadu_ps(hold + i), l = _mm256_loadu_ps(live + i);
        _mm256_storeu_ps(hold + i, _mm256_blendv_ps(h, l, _mm256_cmp_ps(h, l, _CMP_LT_OQ)));
    }
    return i;
}
#endif

}  // namespace

int indexOfMax(int count, const float* values) {
#ifdef TAVRIX_AVX2
    if (vectorUnit) return indexOfMaxAvx2(count, values);
#endif
    return indexOfMaxPlain(count, values);
}

float maxOf(int count, const float* values) { return values[indexOfMax(count, values)]; }

void clearTrace(int count, float* values) {
    for (int i = 0; i < count; ++i) values[i] = kNoSignal;
}

void mergeMaxHold(int count, const float* live, float* hold) {
    int i = 0;
#ifdef TAVRIX_AVX2
    if (vectorUnit) i = mergeMaxHoldAvx2(count, live, hold);
#endif
    for (; i < count; ++i)
        if (hold[i] < live[i]) hold[i] = live[i];
}

uint8_t holdForTxMode() { return dev.settings.txMode == TxMode::Single ? 1 : 0; }

// The box hides what lies under it and everything in it lies inside it: a prepared picture.
void drawMarkerModePopup() {
    const int x0 = dev.chartX0, y0 = dev.chartY0;
    static PreparedPicture picture;
    picture.show(PictureKey().add(x0).add(y0).add(dev.markerMode).add(dev.textColour).add(dev.listStyle), x0 + 8,
                 y0 + 15, x0 + 158, y0 + 60, [&] {
                     lcdFillRect(x0 + 8, y0 + 15, x0 + 158, y0 + 60, White);
                     lcdFrameRect(x0 + 8, y0 + 15, x0 + 158, y0 + 60, Black);
                     dev.textBoxWidth = 99;
                     lcdDrawText(x0 + 8, y0 + 47, TF_FRAME, "Marker");
                     dev.textBoxWidth = 51;
                     drawListRows(x0 + 107, y0 + 62, 3, dev.markerMode, kMarkerModeRows);
                 });
    dev.textBoxWidth = 0;
}

const float* liveOrMaxHold() { return dev.maxHoldOn == 1 ? dev.maxHoldTrace : dev.liveTrace; }

const float* plotLiveAndMaxHold() {
    plotTrace(dev.liveTrace, Blue);
    if (dev.maxHoldOn == 1) plotTrace(dev.maxHoldTrace, Magenta);
    return liveOrMaxHold();
}
