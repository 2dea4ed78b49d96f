#include "host/skin/bmp_file.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "host/skin/byte_reader.h"

// BITMAPFILEHEADER (14 bytes), then BITMAPINFOHEADER or a later, longer version of it:
//   0  2  "BM"
//  10  4  offset of the pixel rows from the start of the file
//  14  4  size of the info header (40, 108 or 124)
//  18  4  width, pixels (i32)
//  22  4  height, pixels (i32; negative: rows stored top-down)
//  26  2  planes (1)
//  28  2  bits per pixel (24 or 32 accepted)
//  30  4  compression (0: none)
// Rows are padded to a multiple of 4 bytes; pixels are blue, green, red (and a fourth byte for
// 32 bits, ignored).
namespace {

struct BmpLayout {
    int width = 0, height = 0;
    bool bottomUp = false;
    size_t bpp = 0, stride = 0, offset = 0;
};

// Checks the header (its first 54 bytes) against the whole file's size; nullptr when it is usable,
// otherwise what is wrong with it.
const char* parseBmpHeader(const uint8_t* header, size_t headerSize, size_t fileSize, BmpLayout& l) {
    const ByteReader b(header, headerSize);
    if (headerSize < 54 || fileSize < 54) return "truncated";
    if (b.u8(0) != 'B' || b.u8(1) != 'M') return "not a BMP";
    const uint32_t offset = b.u32(10), infoSize = b.u32(14), bits = b.u16(28);
    const int32_t width = int32_t(b.u32(18)), rawHeight = int32_t(b.u32(22));
    if (infoSize < 40 || b.u16(26) != 1) return "not a BMP";
    if (b.u32(30) != 0) return "compressed";
    if (bits != 24 && bits != 32) return "not a 24- or 32-bit BMP";
    if (width <= 0 || width > kMaxBmpSide || rawHeight == 0 || rawHeight < -kMaxBmpSide || rawHeight > kMaxBmpSide)
        return "width or height out of range";
    l.width = width;
    l.height = rawHeight < 0 ? -rawHeight : rawHeight;
    l.bottomUp = rawHeight > 0;
    l.bpp = bits / 8;
    l.stride = (size_t(width) * l.bpp + 3) & ~size_t(3);
    l.offset = offset;
    if (offset < 14 + infoSize) return "bad pixel offset";
    if (offset > fileSize || (fileSize - offset) / l.stride < size_t(l.height)) return "truncated";
    return nullptr;
}

bool refuse(std::string* problem, const char* reason) {
    if (problem) *problem = std::string("refused (") + reason + ")";
    return false;
}

// One stored row (row i of the file) into its place in the picture.
void decodeRow(const BmpLayout& l, const uint8_t* row, int i, Picture& out) {
    const int y = l.bottomUp ? l.height - 1 - i : i;
    uint32_t* to = &out.px[size_t(y) * size_t(l.width)];
    // Four bytes at a time where four are there to read: blue, green, red (and the next pixel's
    // blue or the fourth byte) are the word 0x??RRGGBB read little-endian.
    const int wide = l.bpp == 4 ? l.width : l.width - 1;
    int x = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; x < wide; ++x, row += l.bpp) {
            uint32_t word;
            std::memcpy(&word, row, 4);
            to[x] = word & 0xFFFFFFu;
        }
    }
    for (; x < l.width; ++x, row += l.bpp) to[x] = uint32_t(row[2]) << 16 | uint32_t(row[1]) << 8 | row[0];
}

void allocate(const BmpLayout& l, Picture& out) {
    out.w = l.width;
    out.h = l.height;
    const size_t n = size_t(l.width) * size_t(l.height);
    out.px.clear();
    out.px.reserve(n);
#ifdef MADV_POPULATE_WRITE
    // The skin takes 1.3 MB: its pages are made in one call rather than a fault each, half a
    // millisecond of the window's start. Where the kernel cannot, they fault in as usual.
    const uintptr_t page = 4096, begin = (uintptr_t(out.px.data()) + page - 1) & ~(page - 1),
                    end = uintptr_t(out.px.data() + n) & ~(page - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#endif
    out.px.resize(n);
}

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Opens the file and checks its header against its size: what both probing and loading do first,
// so that they refuse a file for the same reason.
bool openBmp(const std::string& path, File& f, BmpLayout& l, std::string* problem) {
    std::string why;
    long long fileSize = 0;
    f.reset(openRegularFile(path, fileSize, why));
    if (!f) {
        if (problem) *problem = why;
        return false;
    }
    // The size as the file system gives it: seeking to the end would read the file's last block.
    if (fileSize > kMaxBmpFileBytes) return refuse(problem, "larger than 64 MB");
    const auto size = size_t(fileSize);
    uint8_t header[54];
    const size_t got = std::fread(header, 1, sizeof header, f.get());
    if (std::ferror(f.get())) return refuse(problem, "cannot be read");
    if (const char* why = parseBmpHeader(header, got, size, l)) return refuse(problem, why);
    return true;
}

}  // namespace

bool decodeBmp(const uint8_t* bytes, size_t size, Picture& out, std::string* problem) {
    BmpLayout l;
    if (const char* why = parseBmpHeader(bytes, size, size, l)) return refuse(problem, why);
    allocate(l, out);
    for (int i = 0; i < l.height; ++i) decodeRow(l, bytes + l.offset + l.stride * size_t(i), i, out);
    return true;
}

bool probeBmp(const std::string& path, int& width, int& height, std::string* problem) {
    File f(nullptr, std::fclose);
    BmpLayout l;
    if (!openBmp(path, f, l, problem)) return false;
    width = l.width;
    height = l.height;
    return true;
}

// Rows are read a block at a time: a large skin never sits in memory twice.
bool loadBmp(const std::string& path, Picture& out, std::string* problem) {
    File f(nullptr, std::fclose);
    BmpLayout l;
    if (!openBmp(path, f, l, problem)) return false;
    if (std::fseek(f.get(), long(l.offset), SEEK_SET) != 0) return refuse(problem, "cannot be read");
    allocate(l, out);
    const int blockRows = int(std::max<size_t>(1, (64u << 10) / l.stride));
    std::vector<uint8_t> block(l.stride * size_t(std::min(blockRows, l.height)));
    for (int i = 0; i < l.height; i += blockRows) {
        const int rows = std::min(blockRows, l.height - i);
        if (std::fread(block.data(), l.stride, size_t(rows), f.get()) != size_t(rows)) {
            out = Picture{};  // the file got shorter meanwhile
            return refuse(problem, "truncated");
        }
        for (int r = 0; r < rows; ++r) decodeRow(l, block.data() + l.stride * size_t(r), i + r, out);
    }
    return true;
}
