#include "host/capture/gif_writer.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "host/capture/colour_table.h"
#include "host/capture/lzw.h"

// The file (numbers little-endian):
//   "GIF89a", the screen descriptor: width, height (2 bytes each), flags, background 0, aspect 0
//   the global colour table: 256 entries reserved; at the end the table of 2^k entries used and,
//     in the rest of the reserved bytes, a comment extension of spaces that readers skip
//   the application extension that plays the file in a loop (NETSCAPE2.0, count 0: for ever)
//   per frame: the graphic control extension (disposal "do not dispose", the delay, the
//     transparent index), the image descriptor (rectangle, own colour table if any), the LZW data
//   the trailer 0x3B

namespace {

constexpr long kFlagsOffset = 10, kGlobalTableOffset = 13;
constexpr size_t kReserved = 3 * 256;

void putU16(std::vector<uint8_t>& out, int v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void putColours(std::vector<uint8_t>& out, const ColourTable& table, int entries) {
    for (int i = 0; i < entries; ++i) {
        const uint32_t c = i < table.count() ? table.colour(i) : 0;
        for (int s = 16; s >= 0; s -= 8) out.push_back(uint8_t(c >> s));
    }
}
// The bits of an index up to `maxIndex`, at least 2 (GIF's smallest code size).
int bitsFor(int maxIndex) {
    int bits = 2;
    while ((1 << bits) <= maxIndex) ++bits;
    return bits;
}

class GifWriter : public FrameWriter {
public:
    GifWriter(std::FILE* f, int w, int h) : f_(f), w_(w), h_(h), canvas_(size_t(w) * h), canvasIndex_(size_t(w) * h) {}
    int delayUnitMs() const override { return 10; }

    bool start() {
        out_.assign({'G', 'I', 'F', '8', '9', 'a'});
        putU16(out_, w_);
        putU16(out_, h_);
        out_.insert(out_.end(), {0xF7, 0, 0});  // a global table of 256 entries, for now
        out_.resize(out_.size() + kReserved);
        out_.insert(out_.end(), {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0});
        return write();
    }

    bool addFrame(const uint32_t* px, size_t pitch, Rect part, int delay, std::string& error) override {
        errno = 0;
        findChanges(px, pitch, part);
        // The file's table first; a frame bringing more colours than it has room for gets a table
        // of its own.
        const bool own = !mapFrame(px, pitch, part, global_);
        if (own) {
            local_.clear();
            findChanges(px, pitch, part);  // the attempt may have taken every pixel as changed
            if (!mapFrame(px, pitch, part, local_)) {
                error = "more than 256 colours in one frame, which a GIF cannot show exactly";
                return false;
            }
            indexed_ = false;  // the canvas now shows colours the file's table may not hold
        } else if (codeSize_ > globalBits_) {
            globalBits_ = codeSize_;
        }
        out_.assign({0x21, 0xF9, 4, uint8_t(1 << 2 | (transparent_ >= 0 ? 1 : 0))});  // do not dispose
        putU16(out_, delay);
        out_.insert(out_.end(), {uint8_t(transparent_ >= 0 ? transparent_ : 0), 0});
        out_.push_back(0x2C);
        for (int v : {part.x, part.y, part.w, part.h}) putU16(out_, v);
        out_.push_back(own ? uint8_t(0x80 | (codeSize_ - 1)) : 0);
        if (own) putColours(out_, local_, 1 << codeSize_);
        lzw_.encode(first_.data(), other_.data(), first_.size(), codeSize_,
                    transparent_ >= 0 ? transparent_ : (first_.empty() ? -1 : first_[0]), out_);
        for (const Span& s : changes_) {
            const uint32_t* row = px + size_t(s.y) * pitch;
            const size_t at = size_t(part.y + s.y) * w_ + part.x;
            for (int x = s.x0; x < s.x1; ++x) canvas_[at + x] = row[x] & 0xFFFFFF;
            if (indexed_) std::memcpy(&canvasIndex_[at + s.x0], &first_[size_t(s.y) * part.w + s.x0], size_t(s.x1 - s.x0));
        }
        ++frames_;
        if (!write()) {
            error = "cannot write the file (" + writeReason() + ")";
            return false;
        }
        return true;
    }

    bool finish(std::string& error) override {
        errno = 0;
        out_.assign({0x3B});
        bool ok = write();
        const uint8_t flags = uint8_t(0xF0 | (globalBits_ - 1));
        ok = ok && std::fseek(f_, kFlagsOffset, SEEK_SET) == 0 && std::fwrite(&flags, 1, 1, f_) == 1;
        out_.clear();
        putColours(out_, global_, 1 << globalBits_);
        if (out_.size() < kReserved) {
            // The rest of the reserved bytes: a comment of spaces, in sub-blocks of at most 255
            // bytes (each after its length), none of them empty, and the terminator.
            out_.insert(out_.end(), {0x21, 0xFE});
            size_t left = kReserved - out_.size() - 1;
            while (left > 0) {
                size_t n = std::min<size_t>(255, left - 1);
                if (left - (n + 1) == 1) --n;
                out_.push_back(uint8_t(n));
                out_.insert(out_.end(), n, ' ');
                left -= n + 1;
            }
            out_.push_back(0);
        }
        ok = ok && std::fseek(f_, kGlobalTableOffset, SEEK_SET) == 0 && write();
        ok = ok && std::fflush(f_) == 0;
        if (!ok) error = writeReason();
        return ok;
    }

private:
    bool write() { return std::fwrite(out_.data(), 1, out_.size(), f_) == out_.size(); }

    // A run of at most this many kept pixels between two changed ones of a row is written as its
    // colours: a trace redrawn every frame then stays strings that the LZW table meets again,
    // where transparent pixels would cut them up (on ten minutes of the return analyzer the file
    // is 7 % smaller than with every kept pixel transparent).
    static constexpr int kShortRun = 8;

    // Pixels [x0, x1) of row y of the frame's part differ from what the file shows.
    struct Span {
        int y, x0, x1;
    };

    // Which of the n pixels (16 at most) from a and b differ in colour (the top byte ignored):
    // bit i for pixel i.
    static uint32_t differing(const uint32_t* a, const uint32_t* b, int n) {
#if defined(__SSE2__)
        if (n == 16) {
            const __m128i colour = _mm_set1_epi32(0xFFFFFF), zero = _mm_setzero_si128();
            uint32_t same = 0;
            for (int i = 0; i < 16; i += 4) {
                const __m128i d = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
                                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)));
                const __m128i eq = _mm_cmpeq_epi32(_mm_and_si128(d, colour), zero);
                same |= uint32_t(_mm_movemask_ps(_mm_castsi128_ps(eq))) << i;
            }
            return ~same & 0xFFFF;
        }
#endif
        uint32_t m = 0;
        for (int i = 0; i < n; ++i) m |= uint32_t(((a[i] ^ b[i]) & 0xFFFFFF) != 0) << i;
        return m;
    }

    // The part's changed pixels into changes_, row by row, left to right: all of them in the
    // file's first frame. Each row is compared 16 pixels at a time, a span's ends found in the
    // bits of the differing ones.
    void findChanges(const uint32_t* px, size_t pitch, Rect part) {
        changes_.clear();
        changed_ = 0;
        for (int y = 0; y < part.h; ++y) {
            if (frames_ == 0) {
                changes_.push_back({y, 0, part.w});
                continue;
            }
            const uint32_t* row = px + size_t(y) * pitch;
            const uint32_t* shown = &canvas_[size_t(part.y + y) * w_ + part.x];
            int start = -1;  // of the span open at the block's start, -1 when none is
            for (int at = 0; at < part.w; at += 16) {
                const int n = std::min(16, part.w - at);
                const uint32_t m = differing(row + at, shown + at, n);
                const uint32_t kept = ~m & ((1u << n) - 1);
                for (int i = 0; i < n;) {
                    if (start < 0) {
                        if ((m >> i) == 0) break;
                        i += std::countr_zero(m >> i);
                        start = at + i;
                    } else {
                        if ((kept >> i) == 0) break;
                        i += std::countr_zero(kept >> i);
                        changes_.push_back({y, start, at + i});
                        start = -1;
                    }
                }
            }
            if (start >= 0) changes_.push_back({y, start, part.w});
        }
        for (const Span& s : changes_) changed_ += size_t(s.x1 - s.x0);
    }

    // The changed pixels' indices of `table` into first_ and other_, with the indices used and
    // the largest; false when the table overflows.
    bool indexChanges(const uint32_t* px, size_t pitch, int w, ColourTable& table, bool* used, int& maxIndex) {
        uint32_t last = ~0u;
        int lastIndex = 0;
        for (const Span& s : changes_) {
            const uint32_t* row = px + size_t(s.y) * pitch;
            uint8_t* first = &first_[size_t(s.y) * w];
            uint8_t* other = &other_[size_t(s.y) * w];
            for (int x = s.x0; x < s.x1; ++x) {
                const uint32_t c = row[x] & 0xFFFFFF;
                if (c != last) {
                    lastIndex = table.indexOf(c);
                    if (lastIndex < 0) return false;
                    last = c;
                    used[lastIndex] = true;
                    maxIndex = std::max(maxIndex, lastIndex);
                }
                first[x] = other[x] = uint8_t(lastIndex);
            }
        }
        return true;
    }

    // Kept pixels [x0, x1) of row y of the part: in other_ the colour's index where `table` holds
    // it below `limit`, else the transparent index; in first_ the same when the run is short,
    // else the transparent index. The indices come from canvasIndex_ while it is kept (the
    // table is the file's), else from looking each colour up.
    void fillKept(const uint32_t* px, size_t pitch, Rect part, int y, int x0, int x1, bool shortRun,
                  const ColourTable& table, bool fromCanvas, int limit) {
        const uint8_t t = uint8_t(transparent_);
        uint8_t* __restrict other = &other_[size_t(y) * part.w];
        if (fromCanvas) {
            const uint8_t* __restrict index = &canvasIndex_[size_t(part.y + y) * w_ + part.x];
            for (int x = x0; x < x1; ++x) other[x] = index[x] < limit ? index[x] : t;
        } else {
            const uint32_t* row = px + size_t(y) * pitch;
            uint32_t last = ~0u;
            int own = -1;
            for (int x = x0; x < x1; ++x) {
                const uint32_t c = row[x] & 0xFFFFFF;
                if (c != last) {
                    own = table.find(c);
                    if (own >= limit) own = -1;
                    last = c;
                }
                other[x] = own >= 0 ? uint8_t(own) : t;
            }
        }
        uint8_t* first = &first_[size_t(y) * part.w];
        if (shortRun)
            std::memcpy(first + x0, other + x0, size_t(x1 - x0));
        else
            std::memset(first + x0, t, size_t(x1 - x0));
    }

    // The part's pixels as indices of `table` into first_ and other_, with transparent_ and
    // codeSize_ for them; false when the table overflows. A pixel the file shows already (kept) is
    // the transparent index in first_ and, where the table holds its colour within the code size,
    // that colour's index in other_; every other pixel is its colour's index in both.
    bool mapFrame(const uint32_t* px, size_t pitch, Rect part, ColourTable& table) {
        const size_t n = size_t(part.w) * part.h;
        first_.resize(n);
        other_.resize(n);
        bool used[ColourTable::kMax] = {};
        int maxIndex = 0;
        transparent_ = -1;
        if (!indexChanges(px, pitch, part.w, table, used, maxIndex)) return false;
        if (changed_ < n) {
            for (int i = 0; i < ColourTable::kMax && transparent_ < 0; ++i)
                if (!used[i]) transparent_ = i;
            if (transparent_ < 0) {
                // The changed pixels use every index: the kept ones are written as their colours.
                changes_.clear();
                for (int y = 0; y < part.h; ++y) changes_.push_back({y, 0, part.w});
                changed_ = n;
                if (!indexChanges(px, pitch, part.w, table, used, maxIndex)) return false;
            }
        }
        codeSize_ = bitsFor(std::max(maxIndex, transparent_));
        if (transparent_ < 0) return true;
        const int limit = 1 << codeSize_;
        const bool fromCanvas = indexed_ && &table == &global_;
        size_t s = 0;
        for (int y = 0; y < part.h; ++y) {
            int x = 0;
            for (; s < changes_.size() && changes_[s].y == y; ++s) {
                const Span& c = changes_[s];
                if (c.x0 > x) fillKept(px, pitch, part, y, x, c.x0, x > 0 && c.x0 - x <= kShortRun, table, fromCanvas, limit);
                x = c.x1;
            }
            if (x < part.w) fillKept(px, pitch, part, y, x, part.w, false, table, fromCanvas, limit);
        }
        return true;
    }

    std::FILE* f_;
    int w_, h_;
    std::vector<uint32_t> canvas_;  // what the file shows so far, 0x00RRGGBB
    // Each shown pixel's index in the file's table, kept while every frame has used that table.
    std::vector<uint8_t> canvasIndex_;
    bool indexed_ = true;
    ColourTable global_, local_;
    int globalBits_ = 1;  // the global table has 2^globalBits_ entries
    int transparent_ = -1, codeSize_ = 2;
    uint32_t frames_ = 0;
    LzwEncoder lzw_;
    // Reused from frame to frame: a frame's changed pixels (changed_ of them), its two choices of
    // index per pixel, and the bytes to write.
    std::vector<Span> changes_;
    size_t changed_ = 0;
    std::vector<uint8_t> first_, other_, out_;
};

}  // namespace

std::unique_ptr<FrameWriter> openGifWriter(std::FILE* f, int w, int h, std::string& error) {
    errno = 0;
    auto writer = std::make_unique<GifWriter>(f, w, h);
    if (!writer->start()) {
        error = writeReason();
        return nullptr;
    }
    return writer;
}
