// Colours to palette indices, for a palette of at most 256 colours in the order of their first use:
// open addressing over 1024 slots, so that a lookup takes a step or two and nothing is allocated
// per frame. The animated GIF and PNG writers index their frames through it.
#pragma once
#include <algorithm>
#include <cstdint>
#include <iterator>

class ColourTable {
public:
    static constexpr int kMax = 256;
    void clear() {
        std::fill(std::begin(keys_), std::end(keys_), 0u);
        count_ = 0;
    }
    // The index of colour c (0x00RRGGBB), added when new; -1 when it is new and the table is full.
    int indexOf(uint32_t c) {
        const uint32_t key = c | kUsed;
        for (uint32_t s = slot(c);; s = (s + 1) & (kSlots - 1)) {
            if (keys_[s] == key) return index_[s];
            if (keys_[s] != 0) continue;
            if (count_ == kMax) return -1;
            keys_[s] = key;
            index_[s] = uint8_t(count_);
            colours_[count_] = c;
            return count_++;
        }
    }
    // The index of colour c, or -1 when the table does not hold it.
    int find(uint32_t c) const {
        const uint32_t key = c | kUsed;
        for (uint32_t s = slot(c);; s = (s + 1) & (kSlots - 1)) {
            if (keys_[s] == key) return index_[s];
            if (keys_[s] == 0) return -1;
        }
    }
    int count() const { return count_; }
    uint32_t colour(int i) const { return colours_[i]; }

private:
    static uint32_t slot(uint32_t c) { return (c * 2654435761u) >> 22; }  // the top 10 bits
    static constexpr uint32_t kUsed = 1u << 24;  // marks a taken slot (colours use 24 bits)
    static constexpr int kSlots = 1024;
    uint32_t keys_[kSlots] = {};
    uint8_t index_[kSlots] = {};
    uint32_t colours_[kMax] = {};
    int count_ = 0;
};
