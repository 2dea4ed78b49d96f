#include "host/skin/cursor_file.h"

#include "host/skin/byte_reader.h"

// File header (6 bytes) and the first directory entry (16 bytes):
//   0  2  reserved, 0
//   2  2  type, 2 for a cursor
//   4  2  number of images, >= 1
//   6  1  width (0: 256)
//   7  1  height (0: 256)
//  10  2  hot spot x
//  12  2  hot spot y
//  14  4  size of the image data
//  18  4  offset of the image data
// Image data: BITMAPINFOHEADER (40 bytes; its height counts the colour rows and the mask rows),
// the colour rows (blue, green, red, alpha), then the AND mask (1 bit a pixel, rows padded to 32
// bits); both stored bottom-up.
namespace {

constexpr size_t kMaxCursorBytes = 1u << 20;

struct Entry {
    int w, h, hotX, hotY;
    uint32_t size, offset;
};

// nullptr when the header and the first entry are usable, otherwise what is wrong.
const char* readEntry(const ByteReader& b, size_t size, Entry& e) {
    if (size < 22) return "truncated";
    if (b.u16(0) != 0 || b.u16(2) != 2 || b.u16(4) < 1) return "not a cursor file";
    e.w = b.u8(6) ? b.u8(6) : 256;
    e.h = b.u8(7) ? b.u8(7) : 256;
    e.hotX = int(b.u16(10));
    e.hotY = int(b.u16(12));
    e.size = b.u32(14);
    e.offset = b.u32(18);
    if (e.hotX >= e.w || e.hotY >= e.h) return "hot spot outside the picture";
    if (e.offset > size || e.size > size - e.offset) return "truncated";
    return nullptr;
}

bool refuse(std::string* problem, const char* reason) {
    if (problem) *problem = std::string("refused (") + reason + ")";
    return false;
}

}  // namespace

bool decodeCursor32(const uint8_t* bytes, size_t size, CursorImage& out, std::string* problem) {
    const ByteReader file(bytes, size);
    Entry e;
    if (const char* why = readEntry(file, size, e)) return refuse(problem, why);
    const ByteReader b(bytes + e.offset, e.size);
    const int32_t w = int32_t(b.u32(4)), h2 = int32_t(b.u32(8));
    if (e.size < 40) return refuse(problem, "truncated");
    if (b.u32(0) < 40 || b.u16(12) != 1 || b.u16(14) != 32 || b.u32(16) != 0)
        return refuse(problem, "not a 32-bit cursor");
    if (w != e.w || h2 != 2 * e.h) return refuse(problem, "sizes disagree");
    const int h = e.h;
    const size_t colourAt = b.u32(0), maskAt = colourAt + size_t(w) * h * 4, maskStride = (size_t(w) + 31) / 32 * 4;
    if (maskAt + maskStride * h > e.size) return refuse(problem, "truncated");
    const uint8_t* img = bytes + e.offset;
    out.w = w;
    out.h = h;
    out.hotX = e.hotX;
    out.hotY = e.hotY;
    out.argb.assign(size_t(w) * h, 0);
    // A picture whose alpha bytes are all zero uses only the mask, like an old cursor without alpha.
    bool anyAlpha = false;
    for (size_t i = 0; i < size_t(w) * h && !anyAlpha; ++i) anyAlpha = img[colourAt + 4 * i + 3] != 0;
    for (int y = 0; y < h; ++y) {
        const size_t row = size_t(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = img + colourAt + (row * w + x) * 4;
            const bool transparent = (img[maskAt + row * maskStride + x / 8] >> (7 - x % 8)) & 1;
            const uint32_t alpha = transparent ? 0 : anyAlpha ? p[3] : 255;
            out.argb[size_t(y) * w + x] = alpha << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        }
    }
    return true;
}

bool readCursorFile(const std::string& path, std::vector<uint8_t>& bytes, std::string* problem) {
    return readWholeFile(path, bytes, kMaxCursorBytes, problem);
}
