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
    // codeSize 2 to 8). `runValue` is the value expected in long runs of first (the transparent
    // index): strings of it alone are followed a run at a time instead of a pixel at a time; -1
    // for none. The codes written do not depend on it.
    void encode(const uint8_t* first, const uint8_t* other, size_t n, int codeSize, int runValue,
                std::vector<uint8_t>& out);

private:
    // The string of known codes from `code` over pixels [i, n): how many pixels it takes, and its
    // code.
    size_t extend(int code, size_t i, int& last) const;
    // How many of first[i, i + most) are runValue_.
    size_t runFrom(size_t i, size_t most) const;
    void put(int code);
    void clearTable();

    const uint8_t *first_ = nullptr, *other_ = nullptr;
    size_t n_ = 0;
    int alphabet_ = 0, width_ = 0, next_ = 0;
    // The code of string s followed by pixel value p at child_[s * alphabet_ + p], 0 when unknown;
    // rows up to next_ are in use.
    std::vector<uint16_t> child_;
    // The strings of runValue_ alone: runLength_[code] is k when the code is that value k times
    // (0 for every other code), runCode_[k] the code of k times the value, for k up to maxRun_
    // (a known string's prefixes are known, so these are all the lengths up to the longest).
    int runValue_ = -1;
    int maxRun_ = 0;
    std::vector<uint16_t> runLength_, runCode_;
    // The packed codes: whole 32-bit words written at byteCount_, least significant byte first.
    std::vector<uint8_t> bytes_;
    size_t byteCount_ = 0;
    uint64_t bits_ = 0;
    int bitCount_ = 0;
};
