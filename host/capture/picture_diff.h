// Two pictures of the same size compared pixel by pixel (0x00RRGGBB words, as the LCD and the
// window picture hold them), and the picture that shows where they differ.
#pragma once
#include <cstdint>
#include <vector>

struct PictureDifference {
    long long pixels = 0;        // how many pixels differ
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the smallest rectangle holding them, corners included
};

PictureDifference comparePictures(int width, int height, const uint32_t* actual, const uint32_t* expected);

// The colour of a differing pixel in the diff picture.
inline constexpr uint32_t kDiffMark = 0xFF00FF;

// The actual picture at half its brightness, every pixel that differs from `expected` in pure
// magenta (kDiffMark): what changed stands out, where it is still shows.
std::vector<uint32_t> diffPicture(int width, int height, const uint32_t* actual, const uint32_t* expected);
