/*
 * Both functions compare two equally sized pictures word by word and ignore the top byte, so
 * differences there do not count.
 */
#include "host/capture/picture_diff.h"

#include <algorithm>

PictureDifference comparePictures(int width, int height, const uint32_t* actual, const uint32_t* expected) {
    PictureDifference d;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * width + x;
            if ((actual[i] & 0xFFFFFF) == (expected[i] & 0xFFFFFF)) continue;
            if (d.pixels++ == 0) {
                d.x0 = d.x1 = x;
                d.y0 = d.y1 = y;
            }
            d.x0 = std::min(d.x0, x);
            d.x1 = std::max(d.x1, x);
            // Rows run top to bottom, so the latest differing row is the lowest.
            d.y1 = y;
        }
    return d;
}

std::vector<uint32_t> diffPicture(int width, int height, const uint32_t* actual, const uint32_t* expected) {
    std::vector<uint32_t> out(size_t(width) * height);
    // The mask drops bits shifted in from the neighbouring channel: 0x0100FF gives 0x00007F, not
    // 0x00807F.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = (actual[i] & 0xFFFFFF) == (expected[i] & 0xFFFFFF) ? (actual[i] >> 1) & 0x7F7F7F : kDiffMark;
    return out;
}
