// The cursor reader: the shipped hand cursor, cursors without alpha, and damaged files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/skin/cursor_file.h"
#include "le_bytes.h"

namespace {

// A 32 x 32 cursor, hot spot (hx, hy), pixel (x, y) opaque red where x == y, else masked out.
// With `alpha` false the alpha bytes are all zero and only the mask says what shows.
std::vector<uint8_t> makeCursor(int hx, int hy, bool alpha) {
    constexpr int kW = 32, kColour = kW * kW * 4, kMask = kW * 4;
    // Six bytes of file header and one 16-byte entry make the 22, and 40 bytes of info header
    // follow, so the colour rows start at byte 62 and the mask rows at 62 + 4096 = 4158; the whole
    // is 4286 bytes.
    std::vector<uint8_t> b(22 + 40 + kColour + kMask, 0);
    put16(b, 2, 2);
    put16(b, 4, 1);
    b[6] = b[7] = kW;
    put16(b, 10, uint32_t(hx));
    put16(b, 12, uint32_t(hy));
    put32(b, 14, 40 + kColour + kMask);
    put32(b, 18, 22);
    put32(b, 22, 40);
    put32(b, 26, kW);
    // The height counts the colour rows and the mask rows together: 64 for a picture of 32.
    put32(b, 30, 2 * kW);
    put16(b, 34, 1);
    put16(b, 36, 32);
    for (int y = 0; y < kW; ++y)
        for (int x = 0; x < kW; ++x) {
            // Both bitmaps are stored bottom-up, so y = 0 goes to stored row 31.
            const size_t row = size_t(kW - 1 - y);
            if (x == y) {
                // A pixel is stored blue, green, red, alpha, so offset 2 is red and offset 3
                // alpha.
                b[62 + (row * kW + x) * 4 + 2] = 0xFF;
                b[62 + (row * kW + x) * 4 + 3] = alpha ? 0xFF : 0;
            } else {
                // The leftmost pixel of a mask byte is its highest bit: x = 10 sets 0x20 in byte 1
                // of the row.
                b[62 + kColour + row * 4 + x / 8] |= uint8_t(0x80 >> (x % 8));
            }
        }
    return b;
}

TEST(CursorFile, ShippedHandCursor) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readCursorFile(std::string(DATA_DIR) + "/bmp/harrow.cur", bytes));
    CursorImage img;
    ASSERT_TRUE(decodeCursor32(bytes.data(), bytes.size(), img));
    EXPECT_EQ(img.w, 32);
    EXPECT_EQ(img.h, 32);
    EXPECT_EQ(img.hotX, int(bytes[10]));
    EXPECT_EQ(img.hotY, int(bytes[12]));
    EXPECT_GE(img.argb[size_t(img.hotY) * 32 + img.hotX] >> 24, 128u) << "the hot spot is on the drawing";
}

TEST(CursorFile, AlphaOrMaskDecidesWhatShows) {
    for (bool alpha : {true, false}) {
        const auto bytes = makeCursor(3, 4, alpha);
        CursorImage img;
        ASSERT_TRUE(decodeCursor32(bytes.data(), bytes.size(), img)) << alpha;
        EXPECT_EQ(img.hotX, 3);
        EXPECT_EQ(img.hotY, 4);
        // Without alpha the stored fourth byte is 0, yet 0xFF is expected here: the opacity then
        // has to come from the mask.
        EXPECT_EQ(img.argb[5 * 32 + 5], 0xFFFF0000u) << "top-down, opaque red";
        EXPECT_EQ(img.argb[5 * 32 + 6] >> 24, 0u) << "masked out";
    }
}

TEST(CursorFile, RefusesDamagedFilesAndSaysWhy) {
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        const char* problem;
    };
    const Case cases[] = {
        {"an icon, not a cursor", 2, 1, "refused (not a cursor file)"},
        {"no images", 4, 0, "refused (not a cursor file)"},
        {"hot spot outside", 10, 32, "refused (hot spot outside the picture)"},
        {"data past the end", 14, 0xFFFF, "refused (truncated)"},
        {"offset past the end", 18, 0xFFFFFF00u, "refused (truncated)"},
        {"24 bits a pixel", 36, 24, "refused (not a 32-bit cursor)"},
        {"height without the mask", 30, 32, "refused (sizes disagree)"},
        {"compressed", 38, 1, "refused (not a 32-bit cursor)"},
        {"info header past the data", 22, 0x7FFFFFFF, "refused (truncated)"},
    };
    for (const Case& c : cases) {
        auto bytes = makeCursor(0, 0, true);
        // These fields are 16 bits wide. A 32-bit write would spoil the next field too, such as
        // the image count at 4 after the type at 2, and the case would no longer test a single
        // fault.
        if (c.at == 2 || c.at == 4 || c.at == 10 || c.at == 34 || c.at == 36)
            put16(bytes, c.at, c.value);
        else
            put32(bytes, c.at, c.value);
        CursorImage img;
        std::string problem;
        EXPECT_FALSE(decodeCursor32(bytes.data(), bytes.size(), img, &problem)) << c.what;
        EXPECT_EQ(problem, c.problem) << c.what;
    }
    const auto whole = makeCursor(0, 0, true);
    // Every length up to 64 is tried, which covers each cut inside the 62 bytes of headers; after
    // that, steps of 97 sample the bitmaps.
    for (size_t n = 0; n < whole.size(); n += n < 64 ? 1 : 97) {
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(n));
        CursorImage img;
        EXPECT_FALSE(decodeCursor32(cut.data(), cut.size(), img)) << n << " bytes";
    }
}

}  // namespace
