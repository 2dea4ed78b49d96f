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
    // kept pixels when `key` and the rectangle are those of the kept drawing, else `draw` runs.
    // A drawing is kept when it is the second in a row with the same key and rectangle (more where
    // kept pictures went unused): a picture that changes on every event (a cursor stepping
    // through rows) costs no copying out.
    // Where a drawn-text hook is set (tests that list the texts of a screen), or the rectangle is
    // too large to keep, `draw` always runs.
    template <class Draw>
    void show(const PictureKey& key, int x0, int y0, int x1, int y1, Draw&& draw) {
        if (drawnTextHookSet()) {
            draw();  // the kept picture stays: it still belongs to its key
            return;
        }
        if (kept_ && same(keptRect_, x0, y0, x1, y1) && key == keptKey_) {
            copyIn();
            used_ = true;
            lastKey_ = key;  // the last drawing shown, for the runs that decide on keeping
            lastRect_ = keptRect_;
            repeats_ = 1;
            return;
        }
        draw();
        if (same(lastRect_, x0, y0, x1, y1) && key == lastKey_) {
            ++repeats_;
        } else {
            lastKey_ = key;
            lastRect_ = {x0, y0, x1, y1};
            repeats_ = 1;
        }
        if (repeats_ < needed_) return;
        // A kept picture replaced before it was ever copied in (a screen drawn twice per event
        // with a cursor stepping on) asks for longer runs before the next keep; one that served
        // brings the bar back down.
        if (kept_ && !used_ && needed_ < kMostRepeats) {
            needed_ *= 2;
            if (repeats_ < needed_) return;
        }
        if (kept_ && used_) needed_ = 2;
        keep(key, x0, y0, x1, y1);
        used_ = false;
    }

private:
    struct Rect {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    };
    static bool same(const Rect& r, int x0, int y0, int x1, int y1) {
        return r.x0 == x0 && r.y0 == y0 && r.x1 == x1 && r.y1 == y1;
    }
    void copyIn();
    void keep(const PictureKey& key, int x0, int y0, int x1, int y1);
    PictureKey keptKey_, lastKey_;
    Rect keptRect_, lastRect_;
    static constexpr int kMostRepeats = 64;
    bool kept_ = false, used_ = false;
    int repeats_ = 0, needed_ = 2;
    uint32_t pixels_[kMaxPixels];
    // The same pixels as indices into at most eight words, where the picture has no more colours
    // (every band and pop-up): a quarter of the bytes to read, and those stay in the nearest cache.
    bool indexed_ = false;
    uint32_t words_[8];
    uint8_t indices_[kMaxPixels + 8];
};
