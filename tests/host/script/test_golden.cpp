// Golden frames: each tests/golden/<case>.script runs on a fresh instrument and its last LCD frame
// must equal <case>.png pixel for pixel. A mismatch writes <case>.actual.png and <case>.diff.png
// (differing pixels red over a faded copy of the reference) into the build's golden-out folder.
// TAVRIX_REBASELINE=1 writes the frames as the new references instead (tools/rebaseline.sh).
#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "host/capture/png_io.h"
#include "host_fixture.h"

namespace {

std::vector<std::string> goldenCases() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(GOLDEN_DIR))
        if (e.path().extension() == ".script") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class Golden : public HostTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(Golden, FrameMatchesReference) {
    const std::string name = GetParam();
    const std::filesystem::path script = std::filesystem::path(GOLDEN_DIR) / (name + ".script");
    const std::filesystem::path reference = std::filesystem::path(GOLDEN_DIR) / (name + ".png");
    std::ifstream in(script);
    std::stringstream text;
    text << in.rdbuf();
    SimHost host;
    std::string err;
    ASSERT_EQ(run(host, text.str(), &err), 0) << err;
    const std::vector<uint32_t> actual(dev.LcdFrame, dev.LcdFrame + kLcdPixels);

    if (std::getenv("TAVRIX_REBASELINE")) {
        ASSERT_TRUE(writePng(reference.string(), kLcdWidth, kLcdHeight, actual.data()));
        return;
    }
    int w = 0, h = 0;
    std::vector<uint32_t> expected;
    ASSERT_TRUE(readPng(reference.string(), w, h, expected))
        << "no reference " << reference << "; run tools/rebaseline.sh";
    ASSERT_EQ(w, kLcdWidth);
    ASSERT_EQ(h, kLcdHeight);
    size_t differing = 0;
    std::vector<uint32_t> diff(kLcdPixels);
    for (int i = 0; i < kLcdPixels; ++i) {
        if (actual[i] != expected[i]) {
            ++differing;
            diff[i] = 0x00FF0000;
        } else {
            const uint32_t p = expected[i];
            auto fade = [](uint32_t c) { return 0xC0 + (c & 0xFF) / 4; };
            diff[i] = fade(p >> 16) << 16 | fade(p >> 8) << 8 | fade(p);
        }
    }
    if (differing) {
        std::filesystem::create_directories(GOLDEN_OUT_DIR);
        const std::string base = std::string(GOLDEN_OUT_DIR) + "/" + name;
        writePng(base + ".actual.png", kLcdWidth, kLcdHeight, actual.data());
        writePng(base + ".diff.png", kLcdWidth, kLcdHeight, diff.data());
        ADD_FAILURE() << differing << " pixels differ from " << reference << "; see " << base << ".diff.png";
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, Golden, ::testing::ValuesIn(goldenCases()),
                         [](const auto& info) { return info.param; });

}  // namespace
