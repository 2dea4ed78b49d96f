// Pictures held as 32-bit words 0x00RRGGBB, top row first: the LCD's pixel layout, used for the
// skin, the key pictures and the composed window.
#pragma once
#include <cstdint>
#include <vector>

struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> px;  // w * h words

    bool empty() const { return w <= 0 || h <= 0; }
    uint32_t at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
    uint32_t& at(int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};
