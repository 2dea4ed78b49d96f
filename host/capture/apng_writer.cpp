#include "host/capture/apng_writer.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <vector>

// The file, chunk by chunk (every number big-endian; each chunk is length, type, data, CRC-32 of
// type and data):
//   signature   8 bytes
//   IHDR        width, height, bit depth 8, colour type 2 (RGB), compression, filter, interlace 0
//   acTL        number of frames, number of plays (0: for ever); the count is written at the end
//   fcTL, IDAT  the first frame: the whole picture, which is also what a plain PNG reader shows
//   fcTL, fdAT  each later frame: its rectangle, its delay, dispose none, blend source
//   IEND
// fcTL: sequence number, width, height, x offset, y offset (4 bytes each), delay numerator and
// denominator (2 bytes each; here milliseconds over 1000), dispose op, blend op (1 byte each).
// fcTL and fdAT share one sequence of numbers, from 0; an fdAT is its sequence number followed
// by what an IDAT holds.

namespace {

constexpr uint8_t kSignature[8] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
constexpr long kActlOffset = 8 + 12 + 13;  // after the signature and IHDR (13 bytes of data)

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}
void putU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

class ApngWriter : public FrameWriter {
public:
    ApngWriter(std::FILE* f, int w, int h) : f_(f), w_(w), h_(h) {}
    ~ApngWriter() override {
        if (zInit_) deflateEnd(&z_);
    }
    int delayUnitMs() const override { return 1; }

    bool start() {
        if (deflateInit(&z_, 6) != Z_OK) return false;
        zInit_ = true;
        bool ok = std::fwrite(kSignature, 1, 8, f_) == 8;
        data_.clear();
        putU32(data_, uint32_t(w_));
        putU32(data_, uint32_t(h_));
        for (uint8_t b : {8, 2, 0, 0, 0}) data_.push_back(b);
        ok = ok && chunk("IHDR", data_);
        data_.assign(8, 0);  // frame count and plays, both 0 until the end
        return ok && chunk("acTL", data_);
    }

    bool addFrame(const uint32_t* px, size_t pitch, Rect part, int delay, std::string& error) override {
        errno = 0;
        data_.clear();
        putU32(data_, seq_++);
        putU32(data_, uint32_t(part.w));
        putU32(data_, uint32_t(part.h));
        putU32(data_, uint32_t(part.x));
        putU32(data_, uint32_t(part.y));
        putU16(data_, uint32_t(delay));
        putU16(data_, 1000);
        data_.push_back(0);  // dispose none: the next frame draws over this one
        data_.push_back(0);  // blend source: the rectangle replaces what was there
        bool ok = chunk("fcTL", data_);
        const bool first = frames_++ == 0;
        data_.clear();
        if (!first) putU32(data_, seq_++);
        ok = ok && compress(px, pitch, part) && chunk(first ? "IDAT" : "fdAT", data_);
        if (!ok) error = "cannot write the file (" + writeReason() + ")";
        return ok;
    }

    bool finish(std::string& error) override {
        errno = 0;
        bool ok = chunk("IEND", {});
        data_.clear();
        putU32(data_, frames_);
        putU32(data_, 0);
        ok = ok && std::fseek(f_, kActlOffset, SEEK_SET) == 0 && chunk("acTL", data_);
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
        uLong crc = crc32(0, head + 4, 4);
        if (n) crc = crc32(crc, data.data(), uInt(n));
        uint8_t tail[4];
        for (int i = 0; i < 4; ++i) tail[i] = uint8_t(crc >> (24 - 8 * i));
        return std::fwrite(head, 1, 8, f_) == 8 && (n == 0 || std::fwrite(data.data(), 1, n, f_) == n) &&
               std::fwrite(tail, 1, 4, f_) == 4;
    }

    // The part's rows as PNG's scanlines, deflated and appended to data_. Every row is left
    // unfiltered: on the LCD's flat colours and thin traces that deflates smaller than with the
    // predicting filters, even chosen row by row, and costs nothing.
    bool compress(const uint32_t* px, size_t pitch, Rect part) {
        const size_t rowBytes = size_t(part.w) * 3;
        raw_.resize((rowBytes + 1) * part.h);
        uint8_t* out = raw_.data();
        for (int y = 0; y < part.h; ++y) {
            const uint32_t* row = px + size_t(y) * pitch;
            *out++ = 0;  // filter type: none
            for (int x = 0; x < part.w; ++x) {
                *out++ = uint8_t(row[x] >> 16);
                *out++ = uint8_t(row[x] >> 8);
                *out++ = uint8_t(row[x]);
            }
        }
        const size_t at = data_.size();
        data_.resize(at + deflateBound(&z_, uLong(raw_.size())));
        deflateReset(&z_);
        z_.next_in = raw_.data();
        z_.avail_in = uInt(raw_.size());
        z_.next_out = &data_[at];
        z_.avail_out = uInt(data_.size() - at);
        const bool ok = deflate(&z_, Z_FINISH) == Z_STREAM_END;
        data_.resize(at + z_.total_out);
        return ok;
    }

    std::FILE* f_;
    int w_, h_;
    z_stream z_{};
    bool zInit_ = false;
    uint32_t seq_ = 0, frames_ = 0;
    // Reused from frame to frame: a chunk's data, and the scanlines of a frame.
    std::vector<uint8_t> data_, raw_;
};

}  // namespace

std::unique_ptr<FrameWriter> openApngWriter(std::FILE* f, int w, int h, std::string& error) {
    auto writer = std::make_unique<ApngWriter>(f, w, h);
    errno = 0;
    if (!writer->start()) {
        error = writeReason();
        return nullptr;
    }
    return writer;
}
