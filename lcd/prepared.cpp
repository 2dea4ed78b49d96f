#include "lcd/prepared.h"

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

}  // namespace

bool PreparedPicture::copyIfKept(const PictureKey& key, int x0, int y0, int x1, int y1) {
    if (!kept_ || x0 != x0_ || y0 != y0_ || x1 != x1_ || y1 != y1_ || !(key == key_))
        return false;
    const int width = x1 - x0 + 1, rows = y1 - y0 + 1;
    if (width == kLcdWidth) {
        std::memcpy(rowStart(0, y1), pixels_, sizeof(uint32_t) * size_t(width * rows));
        return true;
    }
    for (int r = 0; r < rows; ++r) std::memcpy(rowStart(x0, y1 - r), pixels_ + r * width, sizeof(uint32_t) * size_t(width));
    return true;
}

void PreparedPicture::keep(const PictureKey& key, int x0, int y0, int x1, int y1) {
    kept_ = keepable(x0, y0, x1, y1);
    if (!kept_) return;
    key_ = key;
    x0_ = x0, y0_ = y0, x1_ = x1, y1_ = y1;
    const int width = x1 - x0 + 1, rows = y1 - y0 + 1;
    for (int r = 0; r < rows; ++r) std::memcpy(pixels_ + r * width, rowStart(x0, y1 - r), sizeof(uint32_t) * size_t(width));
}
