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

void PreparedPicture::copyIn() {
    const Rect& r = keptRect_;
    const int width = r.x1 - r.x0 + 1, rows = r.y1 - r.y0 + 1;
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
}
