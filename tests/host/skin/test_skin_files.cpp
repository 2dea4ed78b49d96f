// Checks the window's picture files under DATA_DIR "/bmp": the skin, the
// pressed and released picture of every key, and the hand cursor.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host/skin/bmp_file.h"

namespace {

const std::string kBmpDir = std::string(DATA_DIR) + "/bmp/";

constexpr int kSkinW = 400, kSkinH = 820;

// A file that cannot be opened gives an empty vector, so callers must check the size before they
// index into it.
std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Index of (x, y) in a row-major buffer of width w.
std::size_t idx(int x, int y, int w) { return static_cast<std::size_t>(y * w + x); }

// Neither helper checks its range: the caller must know that 2 or 4 bytes follow `at`.
std::uint32_t le16(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) { return le16(b, at) | (le16(b, at + 2) << 16); }

// A picture of the data folder, read by the program's own BMP reader; nullopt if the file is
// missing or not a BMP it reads.
std::optional<Picture> loadBmp(const std::string& name) {
    Picture p;
    // The :: picks the program's reader, which fills a Picture, over this one-argument helper of
    // the same name.
    if (!::loadBmp(kBmpDir + name, p)) return std::nullopt;
    return p;
}

struct KeyCase {
    const char* pressed;
    const char* released;
    int cx, cy, w, h;  // hotspot centre and half size of the picture
};

// The picture's top left corner is the centre less the half size: Power covers 56 x 54 pixels from
// (105, 565). A released picture's name adds a 0, so KeyF10.bmp is F1 released.
constexpr KeyCase kKeys[] = {
    {"KeyPower.bmp", "KeyPower0.bmp", 133, 592, 28, 27}, {"KeyExit.bmp", "KeyExit0.bmp", 266, 592, 28, 27},
    {"KeyEnter.bmp", "KeyEnter0.bmp", 199, 494, 55, 22}, {"KeyLeft.bmp", "KeyLeft0.bmp", 131, 494, 25, 40},
    {"KeyRight.bmp", "KeyRight0.bmp", 268, 494, 25, 40}, {"KeyDown.bmp", "KeyDown0.bmp", 199, 537, 55, 22},
    {"KeyUp.bmp", "KeyUp0.bmp", 199, 450, 55, 22},       {"KeyF1.bmp", "KeyF10.bmp", 109, 396, 29, 17},
    {"KeyF2.bmp", "KeyF20.bmp", 169, 396, 29, 17},       {"KeyF3.bmp", "KeyF30.bmp", 229, 396, 29, 17},
    {"KeyF4.bmp", "KeyF40.bmp", 289, 396, 29, 17},
};

// Squared distance, so that radii are compared exactly in integers: a hotspot is every point below
// 400.
int dist2(int x, int y, const KeyCase& k) { return (x - k.cx) * (x - k.cx) + (y - k.cy) * (y - k.cy); }

TEST(SkinFiles, SkinHasClientSizeAndBlackLcdWindow) {
    const auto skin = loadBmp("TavrixPlus.bmp");
    ASSERT_TRUE(skin) << "TavrixPlus.bmp missing or not a 24-bit BMP";
    ASSERT_EQ(skin->w, kSkinW);
    ASSERT_EQ(skin->h, kSkinH);
    int lit = 0;
    // Both ends are included: 232 columns by 174 rows.
    for (int y = 149; y <= 322; ++y)
        for (int x = 83; x <= 314; ++x) lit += skin->at(x, y) != 0;
    EXPECT_EQ(lit, 0) << "the LCD window must be black";
    // The frame right around the window is drawn, not left black.
    EXPECT_NE(skin->at(70, 140), 0u);
}

TEST(SkinFiles, KeyPicturesHaveTheirSizeAndReleasedOnesAreSkinCrops) {
    const auto skin = loadBmp("TavrixPlus.bmp");
    ASSERT_TRUE(skin);
    for (const KeyCase& k : kKeys) {
        SCOPED_TRACE(k.released);
        const auto pressed = loadBmp(k.pressed);
        const auto released = loadBmp(k.released);
        ASSERT_TRUE(pressed) << k.pressed << " missing or not a 24-bit BMP";
        ASSERT_TRUE(released) << k.released << " missing or not a 24-bit BMP";
        for (const Picture* p : {&*pressed, &*released}) {
            EXPECT_EQ(p->w, 2 * k.w);
            EXPECT_EQ(p->h, 2 * k.h);
        }
        // The size checks above do not stop the test. A picture of the wrong size has no matching
        // crop and could index outside the skin, so only its comparison is skipped and the other
        // keys are still checked.
        if (released->w != 2 * k.w || released->h != 2 * k.h) continue;
        int mismatches = 0;
        for (int y = 0; y < released->h; ++y)
            for (int x = 0; x < released->w; ++x)
                mismatches += released->at(x, y) != skin->at(k.cx - k.w + x, k.cy - k.h + y);
        EXPECT_EQ(mismatches, 0) << "released picture differs from the skin";
    }
}

// A pressed picture shows its key pushed in: the key's face around the
// hotspot changes; nothing else does (not the surface around the key, not a
// neighbouring key reaching into the rectangle).
TEST(SkinFiles, PressedPictureChangesOnlyItsOwnKey) {
    const auto skin = loadBmp("TavrixPlus.bmp");
    ASSERT_TRUE(skin);
    // Which key's pressed picture changed each skin pixel (-1: none).
    std::vector<int> owner(idx(0, kSkinH, kSkinW), -1);
    // `owner` lives across all keys, so an overlap is found when the later of the two keys claims
    // the pixel.
    for (int ki = 0; ki < int(std::size(kKeys)); ++ki) {
        const KeyCase& k = kKeys[ki];
        SCOPED_TRACE(k.pressed);
        const auto pressed = loadBmp(k.pressed);
        ASSERT_TRUE(pressed);
        ASSERT_EQ(pressed->w, 2 * k.w);
        ASSERT_EQ(pressed->h, 2 * k.h);
        const int x0 = k.cx - k.w, y0 = k.cy - k.h;
        // idx(0, h, w) is h * w, the number of pixels: 3024 for Power.
        std::vector<char> changed(idx(0, pressed->h, pressed->w), 0);
        int nearCentre = 0, nearCentreChanged = 0, onBorder = 0, inOtherHotspot = 0, sharedWithOther = 0;
        for (int y = 0; y < pressed->h; ++y)
            for (int x = 0; x < pressed->w; ++x) {
                const int sx = x0 + x, sy = y0 + y;
                const bool c = pressed->at(x, y) != skin->at(sx, sy);
                changed[idx(x, y, pressed->w)] = c;
                // Radius 19 keeps just inside the hotspot's edge at 20.
                if (dist2(sx, sy, k) <= 19 * 19) {
                    ++nearCentre;
                    nearCentreChanged += c;
                }
                // An unchanged pixel counts only towards the total near the centre; the checks
                // below are about changes.
                if (!c) continue;
                onBorder += x == 0 || y == 0 || x == pressed->w - 1 || y == pressed->h - 1;
                // `k` refers to an element of kKeys, so comparing addresses leaves out the key
                // itself.
                for (const KeyCase& other : kKeys)
                    if (&other != &k && dist2(sx, sy, other) < 400) ++inOtherHotspot;
                // Rectangles may overlap, as Left's and Enter's do in columns 144 to 155, but a
                // changed pixel may belong to one key only.
                int& o = owner[idx(sx, sy, kSkinW)];
                if (o >= 0) ++sharedWithOther;
                o = ki;
            }
        // At least 90 percent, without division: of 1000 pixels, 900 must change.
        EXPECT_GE(nearCentreChanged * 10, nearCentre * 9) << "the key face around the hotspot must change";
        EXPECT_EQ(onBorder, 0) << "the pushed key must fit inside its picture";
        EXPECT_EQ(inOtherHotspot, 0) << "changes reach into another key's hotspot";
        EXPECT_EQ(sharedWithOther, 0) << "changes overlap pixels another key's picture changes";

        // All changes form one connected region around the centre: the key.
        std::vector<std::size_t> stack{idx(k.cx - x0, k.cy - y0, pressed->w)};
        // The fill below starts at the hotspot's centre, so that pixel must itself have changed.
        ASSERT_TRUE(changed[stack[0]]);
        // A flag is cleared as its pixel goes on the stack. No pixel is pushed twice, the loop
        // ends, and whatever is still set afterwards was not reached.
        changed[stack[0]] = 0;
        while (!stack.empty()) {
            const int i = static_cast<int>(stack.back());
            stack.pop_back();
            // Undoes idx: in Power's 56-wide picture, 1540 gives x = 28, y = 27, its centre.
            const int x = i % pressed->w, y = i / pressed->w;
            // Diagonal neighbours count as connected. The pixel itself is visited too, but its
            // flag is already cleared.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // Without this check, x = -1 would wrap to the end of the row before.
                    if (nx < 0 || ny < 0 || nx >= pressed->w || ny >= pressed->h) continue;
                    const std::size_t n = idx(nx, ny, pressed->w);
                    if (changed[n]) {
                        changed[n] = 0;
                        stack.push_back(n);
                    }
                }
        }
        int stray = 0;
        for (char c : changed) stray += c;
        EXPECT_EQ(stray, 0) << "changed pixels away from the key";
    }
}

// Reads the raw bytes instead of using the program's cursor reader, so the file's layout is
// checked independently of it. The ASSERTs on sizes come before the reads that depend on them.
TEST(SkinFiles, CursorIsA32x32CurWithHotSpotAtTheTopOfTheDrawing) {
    const std::vector<std::uint8_t> b = readFile(kBmpDir + "harrow.cur");
    // The 6-byte header and one 16-byte entry, which the fields read up to `offset` need.
    ASSERT_GE(b.size(), 22u) << "harrow.cur missing or truncated";
    EXPECT_EQ(le16(b, 0), 0u);
    ASSERT_EQ(le16(b, 2), 2u) << "not a cursor file";
    ASSERT_EQ(le16(b, 4), 1u);
    EXPECT_EQ(b[6], 32);
    EXPECT_EQ(b[7], 32);
    const int hotX = int(le16(b, 10)), hotY = int(le16(b, 12));
    const std::uint32_t size = le32(b, 14), offset = le32(b, 18);
    constexpr std::uint32_t kXor = 32 * 32 * 4, kAnd = 32 * 4;
    ASSERT_GE(size, 40 + kXor + kAnd);
    // Together with the minimum size of 40 + 4096 + 128 = 4264 bytes, this keeps the info header
    // and both bitmaps inside the file.
    ASSERT_LE(std::size_t(offset) + size, b.size());
    // The hot spot is used as a pixel position further down, so it must lie in the picture.
    ASSERT_LT(hotX, 32);
    ASSERT_LT(hotY, 32);
    EXPECT_EQ(le32(b, offset), 40u);
    EXPECT_EQ(le32(b, offset + 4), 32u);
    EXPECT_EQ(le32(b, offset + 8), 64u) << "height must count the XOR and AND bitmaps";
    EXPECT_EQ(le16(b, offset + 12), 1u);
    ASSERT_EQ(le16(b, offset + 14), 32u);
    EXPECT_EQ(le32(b, offset + 16), 0u);

    // Rows are stored bottom-up; the AND mask marks transparent pixels.
    const std::size_t xorAt = offset + 40, andAt = xorAt + kXor;
    // Pixel (0, 0) is in stored row 31, so its alpha is byte 31 * 32 * 4 + 3 = 3971 of the colour
    // bitmap.
    auto alpha = [&](int x, int y) { return b[xorAt + idx(x, 31 - y, 32) * 4 + 3]; };
    // A mask row is 4 bytes with the leftmost pixel in the high bit: x = 10 is bit 5 of byte 1.
    auto transparent = [&](int x, int y) { return (b[andAt + idx(x / 8, 31 - y, 4)] >> (7 - x % 8)) & 1; };
    int opaque = 0, maskMismatches = 0, solidAboveHotSpot = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            opaque += alpha(x, y) != 0;
            maskMismatches += (alpha(x, y) == 0) != (transparent(x, y) != 0);
            // Fainter pixels, with alpha below 128, may lie above the hot spot.
            solidAboveHotSpot += y < hotY && alpha(x, y) >= 128;
        }
    // Rough bounds, over 100 and under 512 of the 1024 pixels, rule out an almost empty picture
    // and a filled square.
    EXPECT_GT(opaque, 100);
    EXPECT_LT(opaque, 32 * 32 / 2);
    EXPECT_EQ(maskMismatches, 0) << "AND mask disagrees with the alpha channel";
    EXPECT_GE(alpha(hotX, hotY), 128) << "hot spot must lie on the drawn fingertip";
    EXPECT_EQ(solidAboveHotSpot, 0) << "hot spot must be the topmost point of the drawing";
}

}  // namespace
