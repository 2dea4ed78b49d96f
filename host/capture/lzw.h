// The LZW compression of GIF image data, with pixels that may take either of two codes: a pixel
// the frame leaves unchanged can be the transparent index or its own colour's, whichever continues
// a string the table knows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class LzwEncoder {
public:
    // Appends to out the code size byte, the data sub-blocks of the n pixels and the block
    // terminator. Pixel i is first[i] or, where they differ, other[i] (both below 2^codeSize;
    // codeSize 2 to 8).
    void encode(const uint8_t* first, const uint8_t* other, size_t n, int codeSize, std::vector<uint8_t>& out);

private:
    // The string of known codes from `code` over pixels [i, n): how many pixels it takes, and its
    // code.
    size_t extend(int code, size_t i, int& last) const;
    void put(int code);
    void clearTable();

    const uint8_t *first_ = nullptr, *other_ = nullptr;
    size_t n_ = 0;
    int alphabet_ = 0, width_ = 0, next_ = 0;
    // The code of string s followed by pixel value p at child_[s * alphabet_ + p], 0 when unknown;
    // rows up to next_ are in use.
    std::vector<uint16_t> child_;
    std::vector<uint8_t> bytes_;
    uint64_t bits_ = 0;
    int bitCount_ = 0;
};
