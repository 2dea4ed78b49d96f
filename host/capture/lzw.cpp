#include "host/capture/lzw.h"

#include <algorithm>

// The codes: 0 .. 2^codeSize - 1 the pixel values, then the clear code and the end code, then the
// strings as they are met, up to 4095. Codes are written least significant bit first, each as wide
// as the largest code the decoder can have met at that point (codeSize + 1 bits at first, 12 at
// most); when the table is full a clear code starts it again.

namespace {
constexpr int kMaxCode = 4095;
}  // namespace

void LzwEncoder::clearTable() {
    std::fill(child_.begin(), child_.begin() + std::min(child_.size(), size_t(next_) * alphabet_), uint16_t(0));
    next_ = alphabet_ + 2;
}

void LzwEncoder::put(int code) {
    bits_ |= uint64_t(code) << bitCount_;
    bitCount_ += width_;
    while (bitCount_ >= 8) {
        bytes_.push_back(uint8_t(bits_));
        bits_ >>= 8;
        bitCount_ -= 8;
    }
}

// Follows known strings greedily: a pixel with two codes takes the transparent one when the table
// knows that string, else its colour's.
size_t LzwEncoder::extend(int code, size_t i, int& last) const {
    const size_t start = i;
    last = code;
    for (; i < n_; ++i) {
        const uint16_t* row = &child_[size_t(last) * alphabet_];
        int next = row[first_[i]];
        if (!next && other_[i] != first_[i]) next = row[other_[i]];
        if (!next) break;
        last = next;
    }
    return i - start;
}

void LzwEncoder::encode(const uint8_t* first, const uint8_t* other, size_t n, int codeSize, std::vector<uint8_t>& out) {
    first_ = first;
    other_ = other;
    n_ = n;
    alphabet_ = 1 << codeSize;
    const int clear = alphabet_, end = alphabet_ + 1;
    // Zero between calls: each call clears the rows it used.
    if (child_.size() < size_t(kMaxCode + 1) * alphabet_) child_.assign(size_t(kMaxCode + 1) * alphabet_, 0);
    next_ = alphabet_ + 2;
    width_ = codeSize + 1;
    bytes_.clear();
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
            if (!slot) slot = uint16_t(next_);  // a string known already keeps its first code
            ++next_;
        }
        code = p;
        ++i;
    }
    clearTable();
    put(end);
    if (bitCount_ > 0) bytes_.push_back(uint8_t(bits_));
    out.push_back(uint8_t(codeSize));
    for (size_t at = 0; at < bytes_.size(); at += 255) {
        const size_t len = std::min<size_t>(255, bytes_.size() - at);
        out.push_back(uint8_t(len));
        out.insert(out.end(), bytes_.begin() + long(at), bytes_.begin() + long(at + len));
    }
    out.push_back(0);
}
