// The GIF writer's encoding: the LZW codes do not depend on the run value the encoder is told (it
// only follows runs of it faster), and frames of scattered changes, with their own colour table or
// with every index taken by the changed pixels, decode (by PIL) to their pictures exactly.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "decoded_animation.h"
#include "host/capture/gif_writer.h"
#include "host/capture/lzw.h"
#include "host_fixture.h"

namespace {

// A small deterministic generator, so that a failure repeats.
class Lcg {
public:
    explicit Lcg(uint32_t seed) : s_(seed) {}
    uint32_t below(uint32_t n) {
        s_ = s_ * 1664525u + 1013904223u;
        return (s_ >> 8) % n;
    }

private:
    uint32_t s_;
};

struct Pixels {
    std::vector<uint8_t> first, other;
};

// Runs of `t` (with each pixel's own index behind it in other, some of them t too) between
// short stretches of other values, as a frame of kept and changed pixels gives them.
Pixels runsOf(uint8_t t, int values, size_t n, uint32_t longestRun, uint32_t seed) {
    Lcg r(seed);
    Pixels p;
    while (p.first.size() < n) {
        const uint32_t run = 1 + r.below(longestRun);
        for (uint32_t i = 0; i < run && p.first.size() < n; ++i) {
            p.first.push_back(t);
            p.other.push_back(r.below(4) == 0 ? t : uint8_t(r.below(uint32_t(values))));
        }
        const uint32_t changed = 1 + r.below(5);
        for (uint32_t i = 0; i < changed && p.first.size() < n; ++i) {
            const uint8_t v = uint8_t(r.below(uint32_t(values)));
            p.first.push_back(v);
            p.other.push_back(v);
        }
    }
    return p;
}

std::vector<uint8_t> encoded(LzwEncoder& lzw, const Pixels& p, int codeSize, int runValue) {
    std::vector<uint8_t> out;
    lzw.encode(p.first.data(), p.other.data(), p.first.size(), codeSize, runValue, out);
    return out;
}

TEST(GifLzw, TheCodesAreTheSameWhetherRunsAreFollowedAtOnceOrPixelByPixel) {
    struct Case {
        const char* what;
        int codeSize, runValue;
        Pixels pixels;
    };
    Pixels oneValue{std::vector<uint8_t>(100000, 5), std::vector<uint8_t>(100000, 5)};
    Pixels none = runsOf(2, 3, 5000, 40, 7);  // values 0 to 2, the run value 3 never met
    const Case cases[] = {
        {"runs of the transparent index between changed pixels", 4, 9, runsOf(9, 8, 20000, 300, 1)},
        {"runs long enough that the table fills and starts again", 4, 9, runsOf(9, 8, 400000, 3000, 2)},
        {"short runs, each pixel two choices", 3, 7, runsOf(7, 7, 30000, 6, 3)},
        {"an 8-bit table, the run value its last index", 8, 255, runsOf(255, 255, 50000, 500, 4)},
        {"one value throughout", 3, 5, oneValue},
        {"a run value the pixels never take", 2, 3, none},
        {"one pixel", 2, 1, {{1}, {1}}},
        {"no pixels", 2, 1, {}},
    };
    LzwEncoder reused;  // across every case, as a writer keeps its encoder from frame to frame
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LzwEncoder fresh;
        const std::vector<uint8_t> pixelByPixel = encoded(fresh, c.pixels, c.codeSize, -1);
        EXPECT_EQ(encoded(reused, c.pixels, c.codeSize, c.runValue), pixelByPixel);
        EXPECT_EQ(encoded(reused, c.pixels, c.codeSize, c.runValue), pixelByPixel) << "again, on the same encoder";
        EXPECT_EQ(encoded(reused, c.pixels, c.codeSize, -1), pixelByPixel);
    }
}

// ---- Whole files, decoded by PIL ----

struct Frame {
    Picture picture;
    Rect part;
};

// Changes `n` spans of 1 to 20 pixels of `p` (some starting at a row's first pixel or ending at
// its last, some crossing the writer's 16-pixel blocks, some the colour they had) to colours of
// `palette`; returns the rectangle holding them.
Rect scatter(Picture& p, const std::vector<uint32_t>& palette, int n, Lcg& r) {
    int x0 = p.w, y0 = p.h, x1 = 0, y1 = 0;
    for (int i = 0; i < n; ++i) {
        const int len = 1 + int(r.below(20)), y = int(r.below(uint32_t(p.h)));
        const int at = r.below(5) == 0 ? 0 : r.below(5) == 0 ? p.w - len : int(r.below(uint32_t(p.w)));
        const int x = std::max(0, at);
        const uint32_t c = palette[r.below(uint32_t(palette.size()))];
        for (int k = x; k < std::min(p.w, x + len); ++k) p.at(k, y) = c;
        x0 = std::min(x0, x);
        x1 = std::max(x1, std::min(p.w, x + len));
        y0 = std::min(y0, y);
        y1 = std::max(y1, y + 1);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

class GifFrames : public HostTest {
protected:
    DecodedAnimation writeAndDecode(const std::vector<Frame>& frames, std::string& error) {
        const std::string path = (dir / "f.gif").string();
        const int w = frames[0].picture.w, h = frames[0].picture.h;
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
        if (!file) return {};
        auto writer = openGifWriter(file.get(), w, h, error);
        if (!writer) return {};
        for (const Frame& f : frames) {
            const Picture& p = f.picture;
            if (!writer->addFrame(&p.px[size_t(f.part.y) * w + f.part.x], size_t(w), f.part, 1, error)) return {};
        }
        if (!writer->finish(error)) return {};
        writer.reset();
        if (std::fflush(file.get()) != 0) return {};
        return decodeAnimation(path, dir / "decoded");
    }
};

// 45 pixels a row: two whole blocks of 16 and a part one.
constexpr int kW = 45, kH = 24;

std::vector<uint32_t> colours(int n, uint32_t base) {
    std::vector<uint32_t> c;
    for (int i = 0; i < n; ++i) c.push_back(base + uint32_t(i) * 0x000101u);  // within 24 bits for n up to 256
    return c;
}

Picture striped(const std::vector<uint32_t>& palette) {
    Picture p{kW, kH, std::vector<uint32_t>(size_t(kW) * kH)};
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) p.at(x, y) = palette[size_t((x / 7 + y / 5) % int(palette.size()))];
    return p;
}

// Frames after `first`: each the one before with `spans` changed spans, stored as their rectangle.
void scatterFrames(std::vector<Frame>& frames, const std::vector<uint32_t>& palette, int count, int spans, Lcg& r) {
    for (int i = 0; i < count; ++i) {
        Picture p = frames.back().picture;
        const Rect part = scatter(p, palette, spans, r);
        frames.push_back({std::move(p), part});
    }
}

TEST_F(GifFrames, ScatteredChangesDecodeToTheirPicturesExactly) {
    struct Case {
        const char* what;
        std::vector<Frame> frames;
    };
    Lcg r(11);
    std::vector<Case> cases;
    {
        const std::vector<uint32_t> eight = colours(8, 0x102030);
        Case c{"8 colours, a few spans a frame or many", {{striped(eight), {0, 0, kW, kH}}}};
        scatterFrames(c.frames, eight, 20, 3, r);
        scatterFrames(c.frames, eight, 5, 60, r);
        c.frames.push_back({c.frames.back().picture, {0, 0, kW, kH}});  // a whole frame that changes nothing
        cases.push_back(std::move(c));
    }
    {
        // A table of 200 colours, then frames whose changes take 3 of them: a smaller code size,
        // which the kept pixels' colours further down the table do not fit.
        const std::vector<uint32_t> many = colours(200, 0x400000);
        Case c{"frames of a few colours in a file of many", {{striped(many), {0, 0, kW, kH}}}};
        scatterFrames(c.frames, {many[0], many[1], many[2]}, 10, 8, r);
        cases.push_back(std::move(c));
    }
    {
        // 200 colours, then 200 others in a frame of their own table, then frames mixing both
        // (each of them within 256), over the pixels that frame left.
        const std::vector<uint32_t> old = colours(200, 0x200000), fresh = colours(200, 0x00A000);
        Case c{"frames with their own tables, then kept pixels", {{striped(old), {0, 0, kW, kH}}}};
        Picture p = c.frames.back().picture;
        for (int i = 0; i < 200; ++i) p.at(i % 40, 10 + i / 40) = fresh[size_t(i)];
        c.frames.push_back({std::move(p), {0, 10, 40, 5}});
        std::vector<uint32_t> mixed(old.begin(), old.begin() + 20);
        mixed.insert(mixed.end(), fresh.begin(), fresh.begin() + 20);
        scatterFrames(c.frames, mixed, 8, 6, r);
        cases.push_back(std::move(c));
    }
    {
        // 256 colours; then a frame changing pixels to all 256 of them, with pixels it keeps.
        const std::vector<uint32_t> all = colours(256, 0x300000);
        Picture p0{kW, kH, std::vector<uint32_t>(size_t(kW) * kH)};
        for (size_t i = 0; i < p0.px.size(); ++i) p0.px[i] = all[i % 256];
        Case c{"changed pixels that take every index", {{p0, {0, 0, kW, kH}}}};
        Picture p1 = p0;
        for (size_t i = 0; i < 300; ++i) p1.px[i] = all[(i + 1) % 256];
        c.frames.push_back({std::move(p1), {0, 0, kW, 10}});
        scatterFrames(c.frames, all, 4, 5, r);
        cases.push_back(std::move(c));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const DecodedAnimation a = writeAndDecode(c.frames, error);
        ASSERT_EQ(error, "");
        ASSERT_EQ(a.frames.size(), c.frames.size()) << a.error;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            EXPECT_TRUE(a.frames[i].shown.px == c.frames[i].picture.px);
        }
    }
}

}  // namespace
