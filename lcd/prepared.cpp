#include "lcd/prepared.h"

#include "core/vector_unit.h"
#ifdef TAVRIX_AVX2
#include <immintrin.h>
#endif

PictureKey::PictureKey() {
    addBytes(dev.LcdPalette, sizeof dev.LcdPalette);
    add(dev.brightnessFactor);
}

PictureKey& PictureKey::addBytes(const void* p, size_t n) {
    if (overflow_ || n > size_t(kCapacity - size_)) {
        overflow_ = true;
        return *this;
    }
    std::memcpy(bytes_ + size_, p, n);
    size_ += int(n);
    return *this;
}

PictureKey& PictureKey::addText(const char* text) { return addBytes(text, std::strlen(text) + 1); }

namespace {

bool keepable(int x0, int y0, int x1, int y1) {
    return x0 >= 0 && y0 >= 0 && x1 < kLcdWidth && y1 < kLcdHeight && x0 <= x1 && y0 <= y1 &&
           (x1 - x0 + 1) * (y1 - y0 + 1) <= PreparedPicture::kMaxPixels;
}

// The frame's rows y1 down to y0 come one after the other in memory, y1 first.
uint32_t* rowStart(int x0, int y) { return dev.LcdFrame + (kLcdHeight - 1 - y) * kLcdWidth + x0; }

#ifdef TAVRIX_AVX2
// n >= 8 words, eight a step, the last step ending at the last word. For rows of a few hundred
// bytes this is twice as fast here as the C library's copy.
__attribute__((target("avx2"))) void copyWordsAvx2(uint32_t* to, const uint32_t* from, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i)));
    if (i < n)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + n - 8),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + n - 8)));
}
#endif

void copyWords(uint32_t* to, const uint32_t* from, int n) {
#ifdef TAVRIX_AVX2
    if (vectorUnit && n >= 8) {
        copyWordsAvx2(to, from, n);
        return;
    }
#endif
    std::memcpy(to, from, sizeof(uint32_t) * size_t(n));
}

}  // namespace

#ifdef TAVRIX_AVX2
namespace {

// n >= 8 pixels from their indices into eight words, eight a step, the last step ending at the
// last pixel.
__attribute__((target("avx2"))) void expandAvx2(uint32_t* to, const uint8_t* from, int n, __m256i words) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i k = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + i)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), _mm256_permutevar8x32_epi32(words, k));
    }
    if (i < n) {
        const __m256i k = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + n - 8)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + n - 8), _mm256_permutevar8x32_epi32(words, k));
    }
}

__attribute__((target("avx2"))) void expandRowsAvx2(const uint32_t* words8, const uint8_t* indices, int x0, int y1,
                                                    int width, int rows) {
    const __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words8));
    for (int k = 0; k < rows; ++k) expandAvx2(rowStart(x0, y1 - k), indices + k * width, width, words);
}

}  // namespace
#endif

void PreparedPicture::copyIn() {
    const Rect& r = keptRect_;
    const int width = r.x1 - r.x0 + 1, rows = r.y1 - r.y0 + 1;
#ifdef TAVRIX_AVX2
    // Whole rows are one block, which the C library copies faster than they expand; rows of a
    // pop-up are short copies, which expand faster.
    if (indexed_ && vectorUnit && width >= 8 && width < kLcdWidth) {
        expandRowsAvx2(words_, indices_, r.x0, r.y1, width, rows);
        return;
    }
#endif
    if (width == kLcdWidth) {  // whole rows: one block
        std::memcpy(rowStart(0, r.y1), pixels_, sizeof(uint32_t) * size_t(width * rows));
        return;
    }
    for (int k = 0; k < rows; ++k) copyWords(rowStart(r.x0, r.y1 - k), pixels_ + k * width, width);
}

void PreparedPicture::keep(const PictureKey& key, int x0, int y0, int x1, int y1) {
    kept_ = keepable(x0, y0, x1, y1);
    if (!kept_) return;
    keptKey_ = key;
    keptRect_ = {x0, y0, x1, y1};
    const int width = x1 - x0 + 1, rows = y1 - y0 + 1;
    for (int k = 0; k < rows; ++k) copyWords(pixels_ + k * width, rowStart(x0, y1 - k), width);
    // The colours, in the order they first appear; more than eight leave the picture as words.
    int colours = 0;
    indexed_ = true;
    int c = 0;
    for (int i = 0; i < width * rows; ++i) {
        if (colours > 0 && words_[c] == pixels_[i]) {  // most pixels have their left neighbour's colour
            indices_[i] = uint8_t(c);
            continue;
        }
        c = 0;
        while (c < colours && words_[c] != pixels_[i]) ++c;
        if (c == colours) {
            if (colours == 8) {
                indexed_ = false;
                break;
            }
            words_[colours++] = pixels_[i];
        }
        indices_[i] = uint8_t(c);
    }
    for (int k = colours; k < 8; ++k) words_[k] = 0;
}
