#include "lcd/framebuffer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "core/vector_unit.h"
#ifdef TAVRIX_AVX2
#include <immintrin.h>
#endif

namespace {

const uint8_t kPalette[13][3] = {
    {0, 0, 0},   {255, 255, 255}, {160, 0, 0},   {255, 0, 0},     {0, 255, 0},     {0, 0, 255},   {120, 180, 255},
    {0, 160, 0}, {200, 200, 200}, {255, 255, 0}, {255, 255, 200}, {120, 120, 120}, {255, 0, 255},
};

// One component scaled by the brightness, truncated toward zero.
inline uint32_t scale(uint8_t c) { return uint32_t(double(c) * dev.brightnessFactor); }

inline uint32_t* px(int x, int y) {
    checkPixel(x, y);
    return dev.LcdFrame + pixelIndex(x, y);
}

// Rounds a line's coordinate: integer part, plus one when the fraction is at least a half.
// The comparison is added as a number, not branched on: along a noisy trace it is a coin toss.
inline int roundCoord(float v) {
    const int i = int(v);
    return i + int(v - float(i) >= 0.5f);
}

// The covered rectangle of LcdCovered, inside the LCD, while `on`.
bool coverOn = false;
LcdRect cover = {0, 0, -1, -1};

// Whether the rectangle covers any of rows y0..y1.
inline bool coversRows(int y0, int y1) { return coverOn && cover.bottom <= y1 && y0 <= cover.top; }

}  // namespace

LcdCovered::LcdCovered(int x0, int y0, int x1, int y1) : before_(cover), wasOn_(coverOn) {
    x0 = x0 < 0 ? 0 : x0;
    y0 = y0 < 0 ? 0 : y0;
    x1 = x1 >= kLcdWidth ? kLcdWidth - 1 : x1;
    y1 = y1 >= kLcdHeight ? kLcdHeight - 1 : y1;
    coverOn = x0 <= x1 && y0 <= y1;
    cover = {x0, y0, x1, y1};
}

LcdCovered::~LcdCovered() {
    cover = before_;
    coverOn = wasOn_;
}

#ifdef TAVRIX_CHECK_PIXELS
void lcdPixelOutside(int x, int y) {
    std::fprintf(stderr, "pixel written outside the LCD at x %d, y %d\n", x, y);
    std::abort();
}
#endif

uint32_t paletteRgb(uint8_t colour) {
    const uint8_t* p = dev.LcdPalette[colour & 15];
    return packRgb(p[0], p[1], p[2]);
}

namespace {

// Every primitive call starts here, and a chart makes hundreds of them with a handful of colours:
// the last word made for each palette entry is kept with the entry and brightness it was made
// from, and made afresh whenever either differs.
struct MadeWord {
    double factor;
    uint32_t rgb;
    uint32_t word;
    bool valid;
};
MadeWord madeWords[16];

inline uint32_t colourWord(uint8_t colour) {
    const uint8_t* p = dev.LcdPalette[colour & 15];
    MadeWord& m = madeWords[colour & 15];
    const uint32_t rgb = packRgb(p[0], p[1], p[2]);
    if (m.valid && m.rgb == rgb && m.factor == dev.brightnessFactor) [[likely]]
        return m.word;
    m = {dev.brightnessFactor, rgb, scale(p[2]) | scale(p[1]) << 8 | scale(p[0]) << 16, true};
    return m.word;
}

}  // namespace

uint32_t scaledPixel(uint8_t colour) { return colourWord(colour); }

void initPalette() {
    std::memset(dev.LcdPalette, 0, sizeof dev.LcdPalette);
    std::memcpy(dev.LcdPalette, kPalette, sizeof kPalette);
}

// n words from p on set to word. wmemset is the C library's tuned fill for 32-bit units where
// wchar_t is one; it writes twice as fast here as the loop the compiler makes of a plain fill.
static void fillWords(uint32_t* p, int n, uint32_t word) {
    if (n < 32) {  // a short run costs less than the call
        for (int i = 0; i < n; ++i) p[i] = word;
        return;
    }
    if constexpr (sizeof(wchar_t) == sizeof(uint32_t)) {
        std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(word), size_t(n));
    } else {
        for (int i = 0; i < n; ++i) p[i] = word;
    }
}

static void fillAll(uint32_t word) { fillWords(dev.LcdFrame, kLcdPixels, word); }

void lcdClear() { lcdClearRows(0, kLcdHeight - 1); }

void lcdClearRows(int y0, int y1) {
    if (y0 < 0) y0 = 0;
    if (y1 >= kLcdHeight) y1 = kLcdHeight - 1;
    if (y0 > y1) return;
    const uint32_t c = scale(255), word = c | c << 8 | c << 16;
    // Row y1 comes first in memory: the rows are one block from there.
    uint32_t* p = px(0, y1);
    uint32_t* const end = dev.LcdFrame + pixelIndex(0, y0) + kLcdWidth;
    if (coversRows(y0, y1)) [[unlikely]] {
        // The block around the covered part of each row: what lies right of it in one row and
        // left of it in the next is one run in memory.
        const int top = cover.top < y1 ? cover.top : y1, bottom = cover.bottom > y0 ? cover.bottom : y0;
        const int gap = cover.right - cover.left + 1;
        uint32_t* at = px(cover.left, top);
        for (int y = top; y >= bottom; --y, at += kLcdWidth) {
            fillWords(p, int(at - p), word);
            p = at + gap;
        }
    }
    fillWords(p, int(end - p), word);
}

void lcdBlackout() { fillAll(0); }

void lcdPutPixel(int index, uint32_t rgb) {
    checkPixel(index % kLcdWidth, kLcdHeight - 1 - index / kLcdWidth);
    uint32_t r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
    dev.LcdFrame[index] = scale(uint8_t(b)) | scale(uint8_t(g)) << 8 | scale(uint8_t(r)) << 16;
}

namespace {

// lcdVLine with the pixel word already made.
void vLineWord(int x, int y0, int y1, uint32_t w) {
    if (y0 > y1) return;
    checkPixel(x, y1);
    uint32_t* p = px(x, y0);
    int n = y1 - y0 + 1;
    // Four rows a step: a bar is one store per row, so the loop's own count would be most of it.
    for (; n >= 4; n -= 4, p -= 4 * kLcdWidth) {
        p[0] = w;
        p[-kLcdWidth] = w;
        p[-2 * kLcdWidth] = w;
        p[-3 * kLcdWidth] = w;
    }
    for (; n > 0; --n, p -= kLcdWidth) *p = w;
}

// vLineWord without the covered rows where the column is covered. Out of line, as the others
// below: the drawing without a covered rectangle keeps its inlined stores.
[[gnu::noinline]] void vLineCovered(int x, int y0, int y1, uint32_t w) {
    if (coverOn && cover.left <= x && x <= cover.right) {
        vLineWord(x, y0, y1 < cover.bottom ? y1 : cover.bottom - 1, w);
        vLineWord(x, y0 > cover.top ? y0 : cover.top + 1, y1, w);
        return;
    }
    vLineWord(x, y0, y1, w);
}

// Row y from x0 to x1 (x0 <= x1) without the covered part.
[[gnu::noinline]] void hLineCovered(int y, int x0, int x1, uint32_t w) {
    if (coversRows(y, y) && x0 <= cover.right && cover.left <= x1) {
        // The parts left and right of the covered rectangle.
        if (x0 < cover.left) fillWords(px(x0, y), cover.left - x0, w);
        if (x1 > cover.right) fillWords(px(cover.right + 1, y), x1 - cover.right, w);
        return;
    }
    fillWords(px(x0, y), x1 - x0 + 1, w);
}

// lcdVLine and lcdHLine with the pixel word already made.
inline void vLine(int x, int y0, int y1, uint32_t w) {
    if (coverOn) [[unlikely]] {
        vLineCovered(x, y0, y1, w);
        return;
    }
    vLineWord(x, y0, y1, w);
}

inline void hLine(int y, int x0, int x1, uint32_t w) {
    checkPixel(x1, y);
    if (coverOn) [[unlikely]] {
        hLineCovered(y, x0, x1, w);
        return;
    }
    fillWords(px(x0, y), x1 - x0 + 1, w);
}

}  // namespace

void lcdVLine(int x, int y0, int y1, uint8_t colour) {
    if (y0 > y1) return;
    vLine(x, y0, y1, colourWord(colour));
}

void lcdHLine(int y, int x0, int x1, uint8_t colour) {
    if (x0 > x1) return;
    hLine(y, x0, x1, colourWord(colour));
}

void lcdFillRect(int x0, int y0, int x1, int y1, uint8_t colour) {
    if (x1 <= x0 || y1 <= y0) return;
    const uint32_t w = colourWord(colour);
    checkPixel(x1 - 1, y0);
    checkPixel(x1 - 1, y1 - 1);
    if (coversRows(y0, y1 - 1) && x0 <= cover.right && cover.left < x1) [[unlikely]] {
        // Rows beside the covered rectangle: the parts left and right of it.
        const int leftEnd = x1 < cover.left ? x1 : cover.left, rightStart = x0 > cover.right ? x0 : cover.right + 1;
        for (int y = y0; y < y1; ++y) {
            if (y < cover.bottom || y > cover.top) {
                fillWords(px(x0, y), x1 - x0, w);
                continue;
            }
            if (leftEnd > x0) fillWords(px(x0, y), leftEnd - x0, w);
            if (x1 > rightStart) fillWords(px(rightStart, y), x1 - rightStart, w);
        }
        return;
    }
    for (int y = y0; y < y1; ++y) fillWords(px(x0, y), x1 - x0, w);
}

void lcdFrameRect(int x0, int y0, int x1, int y1, uint8_t colour) {
    if (x1 <= x0 || y1 <= y0) return;
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 >= kLcdWidth) x1 = kLcdWidth - 1;
    if (y1 >= kLcdHeight) y1 = kLcdHeight - 1;
    const uint32_t w = colourWord(colour);
    vLine(x0, y0, y1, w);
    vLine(x1, y0, y1, w);
    hLine(y0, x0, x1, w);
    hLine(y1, x0, x1, w);
}

namespace {

// lcdLine with the pixel word already made.
void lineWord(int x0, int y0, int x1, int y1, uint32_t w) {
    int dx = x1 - x0, dy = y1 - y0;
    if (dx == 0 && dy == 0) return;
    if (std::abs(dx) >= std::abs(dy)) {
        float m = float(dy) / float(dx);
        float c = float(y0) - float(x0) * m;
        int a = x0 < x1 ? x0 : x1, b = x0 < x1 ? x1 : x0;
        for (int x = a; x <= b; ++x) *px(x, roundCoord(float(x) * m + c)) = w;
    } else {
        float m = float(dx) / float(dy);
        float c = float(x0) - float(y0) * m;
        int a = y0 < y1 ? y0 : y1, b = y0 < y1 ? y1 : y0;
        int row = pixelIndex(0, a);
        for (int y = a; y <= b; ++y, row -= kLcdWidth) {
            const int x = roundCoord(float(y) * m + c);
            checkPixel(x, y);
            dev.LcdFrame[row + x] = w;
        }
    }
}

}  // namespace

void lcdLine(int x0, int y0, int x1, int y1, uint8_t colour) {
    if (x0 == x1 && y0 == y1) return;
    lineWord(x0, y0, x1, y1, colourWord(colour));
}

namespace {

// Each segment of a polyline is one column wide, and lcdLine's steep case puts row y of it at
// column x + (y - r0) / dy, rounded: x for the rows nearer r0, x + 1 for those nearer r1. Away
// from the middle that value is at least 1 / (2 |dy|) from a half, far more than its float
// arithmetic can be off; only a middle row (dy even) is rounded as lcdLine rounds it. A rise of 0
// is the two pixels (x, r0) and (x + 1, r0), and lcdLine's flat case, which it takes for a rise of
// -1, 0 or 1, gives the same pixels as this.
void polylinePlain(int x0, const int* rows, int count, uint32_t w) {
    uint32_t* const frame = dev.LcdFrame;
    for (int i = 1; i < count; ++i) {
        const int x = x0 + i - 1, r0 = rows[i - 1], r1 = rows[i];
        const int dy = r1 - r0, n = dy < 0 ? -dy : dy;
        checkPixel(x, r0);
        checkPixel(x + 1, r1);
        int at = pixelIndex(x, r0);
        if (n == 0) {
            frame[at] = frame[at + 1] = w;
            continue;
        }
        const int step = dy < 0 ? kLcdWidth : -kLcdWidth;  // one row on toward r1
        int k = 0;
        for (; 2 * k < n; ++k, at += step) frame[at] = w;
        if (2 * k == n) {
            const float m = 1.0f / float(dy), c = float(x) - float(r0) * m;
            const int y = r0 + (dy < 0 ? -k : k), px = roundCoord(float(y) * m + c);
            checkPixel(px, y);
            frame[at + px - x] = w;
            ++k;
            at += step;
        }
        for (++at; k <= n; ++k, at += step) frame[at] = w;
    }
}

#ifdef TAVRIX_AVX2
// The least and the greatest of eight lanes: halves, then quarters, then neighbours folded.
__attribute__((target("avx2"))) inline int laneMin(__m256i v) {
    v = _mm256_min_epi32(v, _mm256_permute2x128_si256(v, v, 1));
    v = _mm256_min_epi32(v, _mm256_shuffle_epi32(v, 0x4E));
    return _mm256_cvtsi256_si32(_mm256_min_epi32(v, _mm256_shuffle_epi32(v, 0xB1)));
}
__attribute__((target("avx2"))) inline int laneMax(__m256i v) {
    v = _mm256_max_epi32(v, _mm256_permute2x128_si256(v, v, 1));
    v = _mm256_max_epi32(v, _mm256_shuffle_epi32(v, 0x4E));
    return _mm256_cvtsi256_si32(_mm256_max_epi32(v, _mm256_shuffle_epi32(v, 0xB1)));
}

// Eight columns from x: column x + k holds rows lo[k]..hi[k] (none where hi[k] < lo[k]) in the
// word colour[k]. They are filled row by row over the rows any of them holds: each row one load, a
// blend of the colours into the columns whose run holds that row, and one store.
__attribute__((target("avx2"))) inline void fillRunsAvx2(int x, __m256i lo, __m256i hi, __m256i colour) {
    const int bottom = laneMin(lo), top = laneMax(hi);
    if (top < bottom) return;
    checkPixel(x, bottom);
    checkPixel(x + 7, top);
    const __m256i one = _mm256_set1_epi32(1);
    __m256i y = _mm256_set1_epi32(bottom);
    uint32_t* at = px(x, bottom);
    for (int k = top - bottom; k >= 0; --k, at -= kLcdWidth) {
        const __m256i outside = _mm256_or_si256(_mm256_cmpgt_epi32(lo, y), _mm256_cmpgt_epi32(y, hi));
        __m256i* const row = reinterpret_cast<__m256i*>(at);
        _mm256_storeu_si256(row, _mm256_blendv_epi8(colour, _mm256_loadu_si256(row), outside));
        y = _mm256_add_epi32(y, one);
    }
}

// The same runs with the 512-bit unit's masked stores: each row one store of the columns whose run
// holds it, the others untouched, and no row read back.
#define TAVRIX_WIDE_TARGET __attribute__((target("avx2,avx512f,avx512vl,avx512bw")))
TAVRIX_WIDE_TARGET void fillRunsMasked(int x, __m256i lo, __m256i hi, __m256i colour) {
    const int bottom = laneMin(lo), top = laneMax(hi);
    if (top < bottom) return;
    checkPixel(x, bottom);
    checkPixel(x + 7, top);
    uint32_t* at = px(x, bottom);
    for (int y = bottom; y <= top; ++y, at -= kLcdWidth) {
        const __m256i row = _mm256_set1_epi32(y);
        _mm256_mask_storeu_epi32(at, _mm256_mask_cmple_epi32_mask(_mm256_cmple_epi32_mask(lo, row), row, hi), colour);
    }
}

// fillRunsAvx2 (Masked: fillRunsMasked) without the covered rows in the columns the covered
// rectangle holds: there each run is cut to its parts below and above the rectangle, filled in two
// passes (the second only in those columns). Eight columns clear of the rectangle are filled as
// they are.
template <bool Masked>
__attribute__((target("avx2"))) void fillRunsCovered(int x, __m256i lo, __m256i hi, __m256i colour) {
    const auto fill = Masked ? fillRunsMasked : fillRunsAvx2;
    if (x + 7 < cover.left || x > cover.right) {
        fill(x, lo, hi, colour);
        return;
    }
    const __m256i columns = _mm256_add_epi32(_mm256_set1_epi32(x), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i inside =
        _mm256_andnot_si256(_mm256_or_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(cover.left), columns),
                                            _mm256_cmpgt_epi32(columns, _mm256_set1_epi32(cover.right))),
                            _mm256_set1_epi32(-1));
    const __m256i below = _mm256_min_epi32(hi, _mm256_set1_epi32(cover.bottom - 1));
    fill(x, lo, _mm256_blendv_epi8(hi, below, inside), colour);
    // Outside the rectangle the second pass holds no run: from the top row past the LCD down to -1.
    const __m256i above = _mm256_max_epi32(lo, _mm256_set1_epi32(cover.top + 1));
    fill(x, _mm256_blendv_epi8(_mm256_set1_epi32(kLcdHeight), above, inside),
         _mm256_blendv_epi8(_mm256_set1_epi32(-1), hi, inside), colour);
}

// Sixteen columns from x: column x + k holds rows lo[k]..hi[k] (none where hi[k] < lo[k]) in
// words[k], one masked store a row over the rows any of them holds.
TAVRIX_WIDE_TARGET inline void fillRuns16(int x, const int* lo, const int* hi, __m512i words) {
    // The lowest start and the highest end of the sixteen.
    const __m256i* const b = reinterpret_cast<const __m256i*>(lo);
    const __m256i* const t = reinterpret_cast<const __m256i*>(hi);
    const int bottom = laneMin(_mm256_min_epi32(_mm256_loadu_si256(b), _mm256_loadu_si256(b + 1)));
    const int top = laneMax(_mm256_max_epi32(_mm256_loadu_si256(t), _mm256_loadu_si256(t + 1)));
    if (top < bottom) return;
    checkPixel(x, bottom);
    checkPixel(x + 15, top);
    const __m512i from = _mm512_loadu_si512(lo), to = _mm512_loadu_si512(hi);
    uint32_t* at = px(x, bottom);
    for (int y = bottom; y <= top; ++y, at -= kLcdWidth) {
        const __m512i row = _mm512_set1_epi32(y);
        _mm512_mask_storeu_epi32(at, _mm512_mask_cmple_epi32_mask(_mm512_cmple_epi32_mask(from, row), row, to), words);
    }
}

// The runs of count columns from x0 (a multiple of eight) in the word w: sixteen columns at a time,
// then the eight left over.
TAVRIX_WIDE_TARGET void fillTraceRunsWide(int x0, int count, const int* lo, const int* hi, uint32_t w) {
    const __m512i words = _mm512_set1_epi32(int(w));
    int j = 0;
    for (; j + 16 <= count; j += 16) fillRuns16(x0 + j, lo + j, hi + j, words);
    if (j < count)
        fillRunsMasked(x0 + j, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lo + j)),
                       _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hi + j)), _mm256_set1_epi32(int(w)));
}

// How eight runs are filled: Blend (read, blend, store) on the 256-bit unit, Masked on the 512-bit
// one, Covered and CoveredMasked while a covered rectangle is set.
enum class Fill { Blend, Masked, Covered, CoveredMasked };
constexpr bool coveredFill(Fill f) { return f == Fill::Covered || f == Fill::CoveredMasked; }

template <Fill F>
__attribute__((target("avx2"))) inline void fillRuns(int x, __m256i lo, __m256i hi, __m256i colour) {
    if constexpr (coveredFill(F))
        fillRunsCovered<F == Fill::CoveredMasked>(x, lo, hi, colour);
    else if constexpr (F == Fill::Masked)
        fillRunsMasked(x, lo, hi, colour);
    else
        fillRunsAvx2(x, lo, hi, colour);
}

// The same pixels, worked out eight segments at a time, then stored eight columns at a time
// (sixteen with masked stores). The two segments that meet in a column both reach its point, so
// each column's pixels are one run through it: from the segment starting there, its rows nearer r0
// (and the middle row when lcdLine rounds it there); from the segment ending there, its rows nearer
// r1 (and the middle row otherwise). The runs are then filled as fillRuns does. Drawn a column at a time, a noisy
// trace is a run of unpredictable length in every column and a store a frame row apart for every
// pixel; this takes a third to a half of that time.
template <Fill F>
__attribute__((target("avx2"))) void polylineAvx2(int x0, const int* rows, int count, uint32_t w) {
    if (count > kLcdWidth) count = kLcdWidth;  // a longer one cannot be inside the LCD
    // The points, the last repeated past the end so that every step reads eight whole segments.
    int r[kLcdWidth + 8];
    for (int i = 0; i < count; ++i) r[i] = rows[i];
    for (int i = count; i < count + 8; ++i) r[i] = rows[count - 1];
    // far[s]: the run's end in segment s's first column, near[s] its start in the second column
    // (each the row reached from that column's point), for s = 1 .. count - 1.
    int far[kLcdWidth + 8], nearEnd[kLcdWidth + 8];
    const __m256i one = _mm256_set1_epi32(1), zero = _mm256_setzero_si256();
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256 unit = _mm256_set1_ps(1.0f), halfUnit = _mm256_set1_ps(0.5f);
    for (int s = 1; s < count; s += 8) {
        const __m256i r0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + s - 1));
        const __m256i r1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + s));
        const __m256i x = _mm256_add_epi32(_mm256_set1_epi32(x0 + s - 1), lanes);
        const __m256i dy = _mm256_sub_epi32(r1, r0), n = _mm256_abs_epi32(dy);
        const __m256i half = _mm256_srli_epi32(n, 1), even = _mm256_andnot_si256(n, one);
        // lcdLine's rounding of the middle row r0 + dy / 2 (a rise of 0 divides by 1, unused):
        // m = 1 / dy, c = x - r0 m, column = round(y m + c), in float as it does them.
        const __m256 m = _mm256_div_ps(unit, _mm256_cvtepi32_ps(_mm256_sub_epi32(dy, _mm256_cmpeq_epi32(dy, zero))));
        const __m256 c = _mm256_sub_ps(_mm256_cvtepi32_ps(x), _mm256_mul_ps(_mm256_cvtepi32_ps(r0), m));
        const __m256i middle =
            _mm256_add_epi32(r0, _mm256_srai_epi32(_mm256_add_epi32(dy, _mm256_srli_epi32(dy, 31)), 1));
        const __m256 v = _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(middle), m), c);
        const __m256i whole = _mm256_cvttps_epi32(v);
        const __m256 up = _mm256_cmp_ps(_mm256_sub_ps(v, _mm256_cvtepi32_ps(whole)), halfUnit, _CMP_GE_OQ);
        const __m256i column = _mm256_sub_epi32(whole, _mm256_castps_si256(up));
        const __m256i left = _mm256_and_si256(even, _mm256_srli_epi32(_mm256_cmpeq_epi32(column, x), 31));
        // Rows beyond r0 in the first column and beyond r1 in the second (none for a rise of 0).
        const __m256i beyond0 = _mm256_max_epi32(_mm256_add_epi32(_mm256_sub_epi32(half, even), left), zero);
        const __m256i beyond1 = _mm256_max_epi32(_mm256_sub_epi32(half, left), zero);
        const __m256i down = _mm256_srai_epi32(dy, 31);  // -1 for a fall: (v ^ down) - down is -v
        const __m256i a = _mm256_add_epi32(r0, _mm256_sub_epi32(_mm256_xor_si256(beyond0, down), down));
        const __m256i b = _mm256_sub_epi32(r1, _mm256_sub_epi32(_mm256_xor_si256(beyond1, down), down));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(far + s), a);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(nearEnd + s), b);
    }
    far[count] = r[count - 1];  // the last column starts no segment, the first ends none
    nearEnd[0] = r[0];

    const __m256i colour = _mm256_set1_epi32(int(w));
    int j = 0;
    // Masked: the runs are kept and filled sixteen columns at a time once all are known.
    int runLo[F == Fill::Masked ? kLcdWidth : 1], runHi[F == Fill::Masked ? kLcdWidth : 1];
    for (; j + 8 <= count; j += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + j));
        const __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(far + j + 1));
        const __m256i e = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(nearEnd + j));
        const __m256i lo = _mm256_min_epi32(p, _mm256_min_epi32(f, e)), hi = _mm256_max_epi32(p, _mm256_max_epi32(f, e));
        if constexpr (F == Fill::Masked) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(runLo + j), lo);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(runHi + j), hi);
        } else {
            fillRuns<F>(x0 + j, lo, hi, colour);
        }
    }
    if constexpr (F == Fill::Masked) fillTraceRunsWide(x0, j, runLo, runHi, w);
    for (; j < count; ++j) {
        const int p = r[j], f = far[j + 1], e = nearEnd[j];
        const int lo = p < f ? (p < e ? p : e) : (f < e ? f : e);
        const int hi = p > f ? (p > e ? p : e) : (f > e ? f : e);
        if constexpr (coveredFill(F)) {
            vLineCovered(x0 + j, lo, hi, w);
            continue;
        }
        uint32_t* at = px(x0 + j, lo);
        checkPixel(x0 + j, hi);
        for (int y = lo; y <= hi; ++y, at -= kLcdWidth) *at = w;
    }
}
#endif

}  // namespace

void lcdPolyline(int x0, const int* rows, int count, uint8_t colour) {
    if (count < 2) return;
    const uint32_t w = colourWord(colour);
#ifdef TAVRIX_AVX2
    if (vectorUnit) {
        if (coverOn) [[unlikely]]
            vectorUnitWide ? polylineAvx2<Fill::CoveredMasked>(x0, rows, count, w)
                           : polylineAvx2<Fill::Covered>(x0, rows, count, w);
        else if (vectorUnitWide)
            polylineAvx2<Fill::Masked>(x0, rows, count, w);
        else
            polylineAvx2<Fill::Blend>(x0, rows, count, w);
        return;
    }
#endif
    polylinePlain(x0, rows, count, w);
}

#ifdef TAVRIX_AVX2
namespace {
// lcdBars for the first count - count % 16 columns on the 512-bit unit, sixteen at a time with
// masked stores; returns how many it drew.
TAVRIX_WIDE_TARGET int barsWide(int x0, int count, const int* bottom, const int* top, const uint8_t* colour,
                                const uint32_t* palette) {
    int j = 0;
    for (; j + 16 <= count; j += 16) {
        // (The zero-masked forms: the plain ones leave GCC 12 warning of their undefined source.)
        const __m512i entries = _mm512_maskz_cvtepu8_epi32(0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(colour + j)));
        const __m512i words =
            _mm512_maskz_permutexvar_epi32(0xFFFF, _mm512_and_si512(entries, _mm512_set1_epi32(15)), _mm512_loadu_si512(palette));
        fillRuns16(x0 + j, bottom + j, top + j, words);
    }
    return j;
}

// lcdBars for the first count - count % 8 columns; returns how many it drew.
template <Fill F>
__attribute__((target("avx2"))) int barsAvx2(int x0, int count, const int* bottom, const int* top,
                                             const uint8_t* colour) {
    uint32_t palette[16];  // the words of every palette entry, made once for all the columns
    for (int i = 0; i < 16; ++i) palette[i] = colourWord(uint8_t(i));
    int j = 0;
    if constexpr (F == Fill::Masked) j = barsWide(x0, count, bottom, top, colour, palette);
    for (; j + 8 <= count; j += 8) {
        alignas(32) uint32_t words[8];
        for (int k = 0; k < 8; ++k) words[k] = palette[colour[j + k] & 15];
        fillRuns<F>(x0 + j, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + j)),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + j)),
                          _mm256_load_si256(reinterpret_cast<const __m256i*>(words)));
    }
    return j;
}
}  // namespace
#endif

void lcdBars(int x0, int count, const int* bottom, const int* top, const uint8_t* colour) {
    int j = 0;
#ifdef TAVRIX_AVX2
    if (vectorUnit)
        j = coverOn && vectorUnitWide ? barsAvx2<Fill::CoveredMasked>(x0, count, bottom, top, colour)
            : coverOn                 ? barsAvx2<Fill::Covered>(x0, count, bottom, top, colour)
            : vectorUnitWide ? barsAvx2<Fill::Masked>(x0, count, bottom, top, colour)
                             : barsAvx2<Fill::Blend>(x0, count, bottom, top, colour);
#endif
    if (coverOn) [[unlikely]] {
        for (; j < count; ++j)
            if (bottom[j] <= top[j]) vLineCovered(x0 + j, bottom[j], top[j], colourWord(colour[j]));
        return;
    }
    for (; j < count; ++j) lcdVLine(x0 + j, bottom[j], top[j], colour[j]);
}

void lcdCircle(int cx, int cy, int radius, uint8_t colour) {
    int r = int16_t(uint16_t(radius));
    if (r < 0) return;
    uint32_t w = colourWord(colour);
    int x = 0, y = r, d = 3 - 2 * r;
    while (x <= y) {
        *px(cx + x, cy + y) = w;
        *px(cx - x, cy + y) = w;
        *px(cx + x, cy - y) = w;
        *px(cx - x, cy - y) = w;
        *px(cx + y, cy + x) = w;
        *px(cx - y, cy + x) = w;
        *px(cx + y, cy - x) = w;
        *px(cx - y, cy - x) = w;
        if (d < 0) {
            d += 4 * x + 6;
        } else {
            d += 4 * (x - y) + 10;
            --y;
        }
        ++x;
    }
}

void lcdThickLine(bool transposed, int x0, int y0, int x1, int y1, float width, uint8_t colour) {
    int dx = x1 - x0, dy = y1 - y0;
    if (dx == 0 && dy == 0) return;
    double len = std::sqrt(double(dx) * dx + double(dy) * dy);
    int hv = int(std::fabs(double(width) * len / dx * 0.5));
    int hh = int(std::fabs(dy * double(width) * 0.5 / len));
    double m = double(dy) / dx;
    double b = y0 - x0 * m;
    int xa = x0, ya = y0, xb = x1, yb = y1;
    if (dx <= 0) {
        xa = x1, ya = y1, xb = x0, yb = y0;
    }
    double mp = (m == 0.0) ? 10000000000.0 : -1.0 / m;
    double pa = ya - xa * mp, pb = yb - xb * mp;
    uint32_t w = colourWord(colour);
    for (int u = xa - hh; u <= xb + hh; ++u) {
        int yc = int(u * m + b);
        int lo = yc - hv, hi = yc + hv;
        if (m != 0.0) {
            if (u <= xa + hh) {
                int p = int(u * mp + pa);
                (yb > ya ? lo : hi) = p;
            }
            if (u >= xb - hh) {
                int p = int(u * mp + pb);
                (yb > ya ? hi : lo) = p;
            }
        }
        for (int t = lo; t <= hi; ++t) *(transposed ? px(t, u) : px(u, t)) = w;
    }
}

void lcdStroke(int x0, int y0, int x1, int y1, float width, uint8_t colour) {
    int ax = std::abs(x0 - x1), ay = std::abs(y0 - y1);
    if (ax == 0 && ay == 0) return;
    if (ax >= ay)
        lcdThickLine(false, x0, y0, x1, y1, width, colour);
    else
        lcdThickLine(true, y0, x0, y1, x1, width, colour);
}
