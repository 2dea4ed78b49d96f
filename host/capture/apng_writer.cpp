#include "host/capture/apng_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/capture/colour_table.h"
#include "host/capture/deflate.h"

// The file, chunk by chunk (every number big-endian; each chunk is length, type, data, CRC-32 of
// type and data):
//   signature   8 bytes
//   IHDR        width, height, bit depth (1, 2, 4 or 8 with a palette, 8 for RGB), colour type
//               (3 palette, 2 RGB), compression, filter, interlace 0
//   acTL        number of frames, number of plays (0: for ever); the count is written at the end
//   PLTE, tRNS  with a palette only: 2^depth entries of red, green, blue, written at the end when
//               every colour is known; entry 0 is fully transparent (tRNS holds its alpha, 0)
//   fcTL, IDAT  the first frame: the whole picture, which is also what a plain PNG reader shows
//   fcTL, fdAT  each later frame: its rectangle, its delay, dispose none, blend over (palette) or
//               source (RGB)
//   IEND
// fcTL: sequence number, width, height, x offset, y offset (4 bytes each), delay numerator and
// denominator (2 bytes each; here milliseconds over 1000), dispose op, blend op (1 byte each).
// fcTL and fdAT share one sequence of numbers, from 0; an fdAT is its sequence number followed
// by what an IDAT holds. Every row is left unfiltered: on the LCD's flat colours and thin traces
// that deflates smaller than with the predicting filters, and costs nothing.

namespace {

constexpr uint8_t kSignature[8] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
constexpr long kActlOffset = 8 + 12 + 13;       // after the signature and IHDR (13 bytes of data)
constexpr long kPlteOffset = kActlOffset + 20;  // after acTL (8 bytes of data)
constexpr int kRgb = 24;                        // the depth that stands for 8-bit RGB
constexpr uint8_t kBlendSource = 0, kBlendOver = 1;

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}
void putU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}
uint32_t getU32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The smallest palette depth whose indices hold `colours` colours beside the transparent index 0;
// kRgb when none does.
int depthFor(int colours) {
    for (int d : {1, 2, 4, 8})
        if (colours < (1 << d)) return d;
    return kRgb;
}
size_t rowBytes(int depth, int w) { return depth == kRgb ? size_t(w) * 3 : (size_t(w) * depth + 7) / 8; }

// w indices of `depth` bits into a PNG row (the leftmost pixel in the highest bits), and back.
void packRow(const uint8_t* sym, int w, int depth, uint8_t* out) {
    if (depth == 8) {
        std::memcpy(out, sym, size_t(w));
        return;
    }
    if (depth == 4) {  // the LCD's sixteen colours: pairs, in a loop the compiler vectorizes
        const int pairs = w / 2;
        for (int k = 0; k < pairs; ++k) out[k] = uint8_t(sym[2 * k] << 4 | sym[2 * k + 1]);
        if (w % 2) out[pairs] = uint8_t(sym[w - 1] << 4);
        return;
    }
    const int perByte = 8 / depth;
    for (int x = 0; x < w; x += perByte) {
        unsigned b = 0;
        for (int k = 0; k < perByte; ++k) b = b << depth | (x + k < w ? sym[x + k] : 0u);
        *out++ = uint8_t(b);
    }
}
void unpackRow(const uint8_t* in, int w, int depth, uint8_t* sym) {
    const unsigned mask = (1u << depth) - 1;
    for (int x = 0; x < w; ++x) {
        const int bit = x * depth;
        sym[x] = uint8_t(in[bit / 8] >> (8 - depth - bit % 8) & mask);
    }
}

class ApngWriter : public FrameWriter {
public:
    ApngWriter(std::FILE* f, std::string path, int w, int h)
        : f_(f), path_(std::move(path)), w_(w), h_(h), canvas_(size_t(w) * h) {}
    int delayUnitMs() const override { return 1; }
    bool ready() const { return z_.ok(); }

    bool addFrame(const uint32_t* px, size_t pitch, Rect part, int delay, std::string& error) override {
        errno = 0;
        bool ok = true;
        if (depth_ != kRgb) {
            const int depth = depthFor(index(px, pitch, part));
            if (frames_ == 0) {
                depth_ = depth;
                ok = header();
            } else if (depth > depth_) {
                ok = reencode(depth);
            }
        }
        const bool first = frames_ == 0;
        ok = ok && frameControl(part, delay, first) && frameData(px, pitch, part, first);
        ++frames_;
        if (!ok) error = "cannot write the file (" + writeReason() + ")";
        return ok;
    }

    bool finish(std::string& error) override {
        errno = 0;
        if (frames_ == 0) {
            error = "no frame to write";
            return false;
        }
        bool ok = chunk("IEND", {});
        data_.clear();
        putU32(data_, frames_);
        putU32(data_, 0);
        ok = ok && std::fseek(f_, kActlOffset, SEEK_SET) == 0 && chunk("acTL", data_);
        if (depth_ != kRgb) {
            data_.assign(size_t(3) << depth_, 0);  // entry 0, the transparent one, stays black
            for (int i = 0; i < colours_.count(); ++i) {
                const uint32_t c = colours_.colour(i);
                for (int k = 0; k < 3; ++k) data_[3 * (i + 1) + k] = uint8_t(c >> (16 - 8 * k));
            }
            ok = ok && std::fseek(f_, kPlteOffset, SEEK_SET) == 0 && chunk("PLTE", data_);
        }
        ok = ok && std::fflush(f_) == 0;
        if (!ok) error = writeReason();
        return ok;
    }

private:
    bool chunk(const char* type, const std::vector<uint8_t>& data) {
        uint8_t head[8];
        const uint32_t n = uint32_t(data.size());
        for (int i = 0; i < 4; ++i) head[i] = uint8_t(n >> (24 - 8 * i));
        for (int i = 0; i < 4; ++i) head[4 + i] = uint8_t(type[i]);
        const uint32_t crc = crc32Of(crc32Of(0, head + 4, 4), data.data(), n);
        uint8_t tail[4];
        for (int i = 0; i < 4; ++i) tail[i] = uint8_t(crc >> (24 - 8 * i));
        return std::fwrite(head, 1, 8, f_) == 8 && (n == 0 || std::fwrite(data.data(), 1, n, f_) == n) &&
               std::fwrite(tail, 1, 4, f_) == 4;
    }

    // The signature and the chunks before the first frame, for depth_.
    bool header() {
        bool ok = std::fwrite(kSignature, 1, 8, f_) == 8;
        data_.clear();
        putU32(data_, uint32_t(w_));
        putU32(data_, uint32_t(h_));
        const bool palette = depth_ != kRgb;
        for (int b : {palette ? depth_ : 8, palette ? 3 : 2, 0, 0, 0}) data_.push_back(uint8_t(b));
        ok = ok && chunk("IHDR", data_);
        data_.assign(8, 0);  // frame count and plays, both 0 until the end
        ok = ok && chunk("acTL", data_);
        if (palette) {
            data_.assign(size_t(3) << depth_, 0);
            ok = ok && chunk("PLTE", data_) && chunk("tRNS", {0});
        }
        return ok;
    }

    // The part's colours as their palette numbers (from 1) into idx_. The number of colours in the
    // recording so far, or more than 255 when they no longer fit a palette (idx_ then unfinished).
    int index(const uint32_t* px, size_t pitch, Rect part) {
        idx_.resize(size_t(part.w) * part.h);
        uint8_t* out = idx_.data();
        if (part.w <= 0 || part.h <= 0) return colours_.count();
        uint32_t last = px[0] & 0xFFFFFF;  // the colour of the pixels before, and its number
        int number = colours_.indexOf(last) + 1;
        if (number == 0 || number > 255) return 256;
        for (int y = 0; y < part.h; ++y) {
            const uint32_t* row = px + size_t(y) * pitch;
            int x = 0;
            while (x < part.w) {
                // Four pixels of the colour before them (most are): one test and one store.
                if (x + 4 <= part.w && (((row[x] ^ last) | (row[x + 1] ^ last) | (row[x + 2] ^ last) | (row[x + 3] ^ last)) &
                                        0xFFFFFF) == 0) {
                    std::memset(out, number, 4);
                    out += 4;
                    x += 4;
                    continue;
                }
                const uint32_t c = row[x] & 0xFFFFFF;
                if (c != last) {
                    number = colours_.indexOf(c) + 1;
                    if (number == 0 || number > 255) return 256;
                    last = c;
                }
                *out++ = uint8_t(number);
                ++x;
            }
        }
        return colours_.count();
    }

    bool frameControl(Rect part, int delay, bool first) {
        data_.clear();
        putU32(data_, seq_++);
        putU32(data_, uint32_t(part.w));
        putU32(data_, uint32_t(part.h));
        putU32(data_, uint32_t(part.x));
        putU32(data_, uint32_t(part.y));
        putU16(data_, uint32_t(delay));
        putU16(data_, 1000);
        data_.push_back(0);  // dispose none: the next frame draws over this one
        data_.push_back(depth_ != kRgb && !first ? kBlendOver : kBlendSource);
        return chunk("fcTL", data_);
    }

    // The frame's rows (filter type 0, none) deflated into an IDAT or fdAT chunk. With a palette,
    // a pixel the file shows already is index 0, transparent.
    bool frameData(const uint32_t* px, size_t pitch, Rect part, bool first) {
        const size_t n = rowBytes(depth_, part.w);
        raw_.assign((n + 1) * part.h, 0);
        sym_.resize(size_t(part.w));
        for (int y = 0; y < part.h; ++y) {
            uint8_t* out = &raw_[(n + 1) * y + 1];
            if (depth_ == kRgb) {
                const uint32_t* row = px + size_t(y) * pitch;
                for (int x = 0; x < part.w; ++x) {
                    *out++ = uint8_t(row[x] >> 16);
                    *out++ = uint8_t(row[x] >> 8);
                    *out++ = uint8_t(row[x]);
                }
                continue;
            }
            const uint8_t* idx = &idx_[size_t(y) * part.w];
            uint8_t* shown = &canvas_[size_t(part.y + y) * w_ + part.x];
            // Branch-free, so that the compiler vectorizes it: 0 where the file shows that index.
            const uint8_t later = first ? 0 : 0xFF;
            uint8_t* sym = sym_.data();
            for (int x = 0; x < part.w; ++x) sym[x] = uint8_t(idx[x] & ~(uint8_t(-(shown[x] == idx[x])) & later));
            std::memcpy(shown, idx, size_t(part.w));
            packRow(sym, part.w, depth_, out);
        }
        return dataChunk(first);
    }

    bool dataChunk(bool first) {
        data_.clear();
        if (!first) putU32(data_, seq_++);
        z_.compress(raw_.data(), raw_.size(), data_);
        return chunk(first ? "IDAT" : "fdAT", data_);
    }

    // Writes the file again from its start at `depth`, every frame as it was: what was written is
    // read back whole (it is no larger than the file it becomes), and the file is cut where the
    // new writing ends.
    bool reencode(int depth) {
        std::vector<uint8_t> old;
        if (std::fflush(f_) != 0 || !readBack(old)) return false;
        const int from = depth_;
        depth_ = depth;
        seq_ = 0;
        if (std::fseek(f_, 0, SEEK_SET) != 0 || !header()) return false;
        std::vector<uint32_t> shown(depth == kRgb ? canvas_.size() : 0);  // RGB: the picture so far
        std::vector<uint8_t> oldRaw;
        Rect part{};
        int delay = 0;
        bool first = true;
        for (size_t at = 8; at + 12 <= old.size();) {
            const size_t len = getU32(&old[at]);
            const uint8_t* type = &old[at + 4];
            const uint8_t* body = &old[at + 8];
            at += 12 + len;
            if (at > old.size()) break;
            if (std::memcmp(type, "fcTL", 4) == 0) {
                part = {int(getU32(body + 12)), int(getU32(body + 16)), int(getU32(body + 4)), int(getU32(body + 8))};
                delay = body[20] << 8 | body[21];
                continue;
            }
            const bool idat = std::memcmp(type, "IDAT", 4) == 0;
            if (!idat && std::memcmp(type, "fdAT", 4) != 0) continue;
            const size_t oldRow = rowBytes(from, part.w) + 1;
            oldRaw.resize(oldRow * part.h);
            if (!z_.decompress(body + (idat ? 0 : 4), len - (idat ? 0 : 4), oldRaw.data(), oldRaw.size())) {
                errno = EIO;
                return false;
            }
            const size_t n = rowBytes(depth, part.w);
            raw_.assign((n + 1) * part.h, 0);
            sym_.resize(size_t(part.w));
            for (int y = 0; y < part.h; ++y) {
                unpackRow(&oldRaw[oldRow * y + 1], part.w, from, sym_.data());
                uint8_t* out = &raw_[(n + 1) * y + 1];
                if (depth != kRgb) {
                    packRow(sym_.data(), part.w, depth, out);
                    continue;
                }
                uint32_t* row = &shown[size_t(part.y + y) * w_ + part.x];
                for (int x = 0; x < part.w; ++x) {
                    if (sym_[x] != 0) row[x] = colours_.colour(sym_[x] - 1);
                    *out++ = uint8_t(row[x] >> 16);
                    *out++ = uint8_t(row[x] >> 8);
                    *out++ = uint8_t(row[x]);
                }
            }
            if (!frameControl(part, delay, first) || !dataChunk(first)) return false;
            first = false;
        }
        const long end = std::ftell(f_);
        return end > 0 && std::fflush(f_) == 0 && ::ftruncate(::fileno(f_), end) == 0;
    }

    bool readBack(std::vector<uint8_t>& out) {
        std::FILE* in = std::fopen(path_.c_str(), "rb");
        if (!in) return false;
        uint8_t buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) out.insert(out.end(), buf, buf + n);
        const bool ok = !std::ferror(in);
        std::fclose(in);
        return ok;
    }

    std::FILE* f_;
    std::string path_;
    int w_, h_;
    int depth_ = 0;  // 1, 2, 4 or 8 with a palette, kRgb without; 0 before the first frame
    Deflater z_;
    ColourTable colours_;          // palette entry i + 1 is colour i
    std::vector<uint8_t> canvas_;  // with a palette: the entry each pixel of the file shows now
    uint32_t seq_ = 0, frames_ = 0;
    // Reused from frame to frame: a chunk's data, a frame's rows, its palette numbers and one row
    // of indices.
    std::vector<uint8_t> data_, raw_, idx_, sym_;
};

}  // namespace

std::unique_ptr<FrameWriter> openApngWriter(std::FILE* f, const std::string& path, int w, int h, std::string& error) {
    auto writer = std::make_unique<ApngWriter>(f, path, w, h);
    if (!writer->ready()) {
        error = "out of memory";
        return nullptr;
    }
    return writer;
}
