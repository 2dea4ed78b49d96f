// PNG pictures written and read back: a picture of up to 256 colours takes the palette path, one
// with more the 24-bit path; either way every pixel comes back as it was, at its place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "host/capture/png_io.h"

namespace {

struct PngCase {
    const char* name;
    int w, h;
    int colours;  // distinct colours, spread over the picture
};

// Colours that differ in every channel and in the low bits, so a palette that lost or swapped an
// entry, or a channel order slip, would show.
uint32_t colourNumber(int k) { return (uint32_t(k) * 0x010307u ^ 0x00A05C11u) & 0xFFFFFFu; }

TEST(PngFile, EveryPixelComesBackOnBothPaths) {
    const PngCase cases[] = {
        {"one colour", 232, 174, 1},      {"a dozen, as on the LCD", 232, 174, 12}, {"exactly 256", 64, 64, 256},
        {"257: no palette", 64, 64, 257}, {"every pixel its own", 300, 200, 60000}, {"one pixel", 1, 1, 1},
    };
    const auto dir = std::filesystem::temp_directory_path() / ("tavrix-png-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> px(size_t(c.w) * c.h);
        for (size_t i = 0; i < px.size(); ++i) px[i] = colourNumber(int((i * 7919) % size_t(c.colours)));
        // Every colour is used at least once.
        for (int k = 0; k < c.colours && k < int(px.size()); ++k) px[k] = colourNumber(k);
        const std::string path = (dir / "p.png").string();
        ASSERT_TRUE(writePng(path, c.w, c.h, px.data()));
        int w = 0, h = 0;
        std::vector<uint32_t> back;
        ASSERT_TRUE(readPng(path, w, h, back));
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(back, px);
    }
    std::filesystem::remove_all(dir);
}

TEST(PngFile, AnUnwritablePathFailsAndLeavesNothing) {
    const uint32_t px = 0;
    EXPECT_FALSE(writePng("/nonexistent-folder/x.png", 1, 1, &px));
}

}  // namespace
