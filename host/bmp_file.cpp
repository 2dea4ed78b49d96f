#include "host/bmp_file.h"

#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "host/byte_reader.h"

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
bool decodeBmp(const uint8_t* bytes, size_t size, Picture& out) {
    const ByteReader b(bytes, size);
    if (size < 54 || b.u8(0) != 'B' || b.u8(1) != 'M') return false;
    const uint32_t offset = b.u32(10), infoSize = b.u32(14), bits = b.u16(28);
    const int32_t width = int32_t(b.u32(18)), rawHeight = int32_t(b.u32(22));
    if (infoSize < 40 || b.u16(26) != 1 || b.u32(30) != 0 || (bits != 24 && bits != 32)) return false;
    if (width <= 0 || width > kMaxBmpSide || rawHeight == 0 || rawHeight < -kMaxBmpSide || rawHeight > kMaxBmpSide)
        return false;
    const int height = rawHeight < 0 ? -rawHeight : rawHeight;
    const size_t bpp = bits / 8, stride = (size_t(width) * bpp + 3) & ~size_t(3);
    if (offset < 14 + infoSize || offset > size || (size - offset) / stride < size_t(height)) return false;
    out.w = width;
    out.h = height;
    out.px.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = bytes + offset + stride * size_t(rawHeight > 0 ? height - 1 - y : y);
        uint32_t* to = &out.px[size_t(y) * size_t(width)];
        // Four bytes at a time where four are there to read: blue, green, red (and the next
        // pixel's blue or the fourth byte) are the word 0x??RRGGBB read little-endian.
        const int wide = bpp == 4 ? width : width - 1;
        int x = 0;
        if constexpr (std::endian::native == std::endian::little) {
            for (; x < wide; ++x, row += bpp) {
                uint32_t word;
                std::memcpy(&word, row, 4);
                to[x] = word & 0xFFFFFFu;
            }
        }
        for (; x < width; ++x, row += bpp) to[x] = uint32_t(row[2]) << 16 | uint32_t(row[1]) << 8 | row[0];
    }
    return true;
}

bool loadBmp(const std::string& path, Picture& out) {
    std::vector<uint8_t> bytes;
    return readWholeFile(path, bytes, 64u << 20) && decodeBmp(bytes.data(), bytes.size(), out);
}
