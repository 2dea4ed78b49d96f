// Prepared pictures: a rectangle of the LCD that one drawing fills completely (every pixel of it,
// whatever was there before) and whose pixels follow from a few inputs alone, such as the tab
// header, the softkey bar or a pop-up. The first drawing is kept with its inputs; while the inputs
// stay the same, the kept pixels are copied into the frame instead, which writes the same pixels
// in a fraction of the time. Every pixel of the rectangle is still written on every event.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/device_state.h"

bool drawnTextHookSet();  // lcd/text.h

// The inputs of a drawing, as bytes: everything its pixels depend on. The palette and the
// brightness are part of every key.
class PictureKey {
public:
    static constexpr int kCapacity = 192;
    PictureKey();
    template <class T>
    PictureKey& add(const T& value) {
        return addBytes(&value, sizeof value);
    }
    PictureKey& addText(const char* text);  // with its end, so that "ab" "c" differs from "a" "bc"
    bool operator==(const PictureKey& other) const {
        return size_ == other.size_ && overflow_ == other.overflow_ && std::memcmp(bytes_, other.bytes_, size_t(size_)) == 0;
    }

private:
    PictureKey& addBytes(const void* p, size_t n);
    uint8_t bytes_[kCapacity];
    int size_ = 0;
    bool overflow_ = false;  // a key too long for the buffer never matches: the drawing runs
};

// One kept picture of at most kMaxPixels pixels; each drawing that uses one has its own.
class PreparedPicture {
public:
    static constexpr int kMaxPixels = kLcdWidth * 80;
    // Columns x0..x1 and rows y0..y1 (y counted upward, inside the LCD) as `draw` leaves them: the
    // kept pixels when `key` and the rectangle are those of the last drawing, else `draw` runs and
    // its pixels are kept. Where a drawn-text hook is set (tests that list the texts of a screen),
    // or the rectangle is too large to keep, `draw` always runs.
    template <class Draw>
    void show(const PictureKey& key, int x0, int y0, int x1, int y1, Draw&& draw) {
        if (drawnTextHookSet()) {
            draw();  // the kept picture stays: it still belongs to its key
            return;
        }
        if (copyIfKept(key, x0, y0, x1, y1)) return;
        draw();
        keep(key, x0, y0, x1, y1);
    }
    // The next show draws again.
    void forget() { kept_ = false; }

private:
    bool copyIfKept(const PictureKey& key, int x0, int y0, int x1, int y1);
    void keep(const PictureKey& key, int x0, int y0, int x1, int y1);
    PictureKey key_;
    int x0_ = 0, y0_ = 0, x1_ = -1, y1_ = -1;
    bool kept_ = false;
    uint32_t pixels_[kMaxPixels];
};
