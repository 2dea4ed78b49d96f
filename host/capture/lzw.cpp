#include "host/capture/lzw.h"

#include <algorithm>
#include <cstring>

// The codes: 0 .. 2^codeSize - 1 the pixel values, then the clear code and the end code, then the
// strings as they are met, up to 4095. Codes are written least significant bit first, each as wide
// as the largest code the decoder can have met at that point (codeSize + 1 bits at first, 12 at
// most); when the table is full a clear code starts it again.

namespace {
constexpr int kMaxCode = 4095;
}  // namespace

void LzwEncoder::clearTable() {
    std::fill(child_.begin(), child_.begin() + std::min(child_.size(), size_t(next_) * alphabet_), uint16_t(0));
    for (int k = 2; k <= maxRun_; ++k) runLength_[runCode_[k]] = 0;
    maxRun_ = runValue_ >= 0 ? 1 : 0;
    next_ = alphabet_ + 2;
}

void LzwEncoder::put(int code) {
    bits_ |= uint64_t(code) << bitCount_;
    bitCount_ += width_;
    if (bitCount_ >= 32) {
        const uint32_t word = uint32_t(bits_);
        const uint8_t le[4] = {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)};
        std::memcpy(&bytes_[byteCount_], le, 4);
        byteCount_ += 4;
        bits_ >>= 32;
        bitCount_ -= 32;
    }
}

size_t LzwEncoder::runFrom(size_t i, size_t most) const {
    const size_t start = i, stop = i + most;
    const uint64_t all = 0x0101010101010101u * uint8_t(runValue_);
    for (; i + 8 <= stop; i += 8) {
        uint64_t word;
        std::memcpy(&word, first_ + i, 8);
        if (word != all) break;
    }
    while (i < stop && first_[i] == runValue_) ++i;
    return i - start;
}

// Follows known strings greedily: a pixel with two codes takes the transparent one when the table
// knows that string, else its colour's. Along a run of runValue_ from a string of that value
// alone, the greedy walk takes the value for as long as the longer string is known: that stretch
// is one step.
size_t LzwEncoder::extend(int code, size_t i, int& last) const {
    const size_t start = i;
    last = code;
    while (i < n_) {
        const int p = first_[i];
        if (p == runValue_) {
            const int k = runLength_[last];
            if (k > 0 && k < maxRun_) {
                const size_t m = runFrom(i, std::min(n_ - i, size_t(maxRun_ - k)));
                last = runCode_[k + m];
                i += m;
                continue;
            }
        }
        const uint16_t* row = &child_[size_t(last) * alphabet_];
        int next = row[p];
        if (!next && other_[i] != p) next = row[other_[i]];
        if (!next) break;
        last = next;
        ++i;
    }
    return i - start;
}

void LzwEncoder::encode(const uint8_t* first, const uint8_t* other, size_t n, int codeSize, int runValue,
                        std::vector<uint8_t>& out) {
    first_ = first;
    other_ = other;
    n_ = n;
    alphabet_ = 1 << codeSize;
    const int clear = alphabet_, end = alphabet_ + 1;
    // Zero between calls: each call clears the rows it used.
    if (child_.size() < size_t(kMaxCode + 1) * alphabet_) child_.assign(size_t(kMaxCode + 1) * alphabet_, 0);
    if (runLength_.empty()) {
        runLength_.assign(kMaxCode + 1, 0);
        runCode_.assign(kMaxCode + 2, 0);
    }
    runValue_ = runValue >= 0 && runValue < alphabet_ ? runValue : -1;
    if (runValue_ >= 0) {
        runLength_[runValue_] = 1;
        runCode_[1] = uint16_t(runValue_);
    }
    maxRun_ = runValue_ >= 0 ? 1 : 0;
    next_ = alphabet_ + 2;
    width_ = codeSize + 1;
    // Room for every code at 12 bits and one word more: a code takes a pixel at least, and a clear
    // code comes at most once in 4,000 codes.
    bytes_.resize(std::max(bytes_.size(), (n + n / 1024 + 4) * 12 / 8 + 8));
    byteCount_ = 0;
    bits_ = 0;
    bitCount_ = 0;
    put(clear);
    // After each code the next one may need a bit more: the decoder widens when its table reaches
    // the width's limit, one entry behind the encoder.
    auto emit = [&](int code) {
        put(code);
        if (next_ >= 1 << width_ && width_ < 12) ++width_;
    };
    int code = n ? first[0] : 0;
    for (size_t i = 1; n && i <= n;) {
        int last;
        i += extend(code, i, last);
        emit(last);
        if (i >= n) break;
        const int p = first[i];
        if (next_ >= kMaxCode) {
            put(clear);
            clearTable();
            width_ = codeSize + 1;
        } else {
            uint16_t& slot = child_[size_t(last) * alphabet_ + p];
            if (!slot) {  // a string known already keeps its first code
                slot = uint16_t(next_);
                if (p == runValue_ && runLength_[last] > 0) {
                    const int k = runLength_[last] + 1;
                    runLength_[next_] = uint16_t(k);
                    runCode_[k] = uint16_t(next_);
                    maxRun_ = k;
                }
            }
            ++next_;
        }
        code = p;
        ++i;
    }
    clearTable();
    if (runValue_ >= 0) runLength_[runValue_] = 0;
    put(end);
    for (; bitCount_ > 0; bitCount_ -= 8, bits_ >>= 8) bytes_[byteCount_++] = uint8_t(bits_);
    bitCount_ = 0;
    out.push_back(uint8_t(codeSize));
    for (size_t at = 0; at < byteCount_; at += 255) {
        const size_t len = std::min<size_t>(255, byteCount_ - at);
        out.push_back(uint8_t(len));
        out.insert(out.end(), bytes_.begin() + long(at), bytes_.begin() + long(at + len));
    }
    out.push_back(0);
}
