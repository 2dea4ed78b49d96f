// Recordings of presented frames into animated GIF and PNG files, checked by decoding them with
// PIL: the writers' frames, delays and stored rectangles, the colour limit of a GIF, the timing of
// frames on the clock, the `record` and `stop` script commands, and ten seconds of the running
// return analyzer against the `lcd` output of the same moments.
#include <fstream>

#include "decoded_animation.h"
#include "host/capture/apng_writer.h"
#include "host/common/composed_host.h"
#include "host/capture/gif_writer.h"
#include "host/capture/png_io.h"
#include "host/capture/recorder.h"
#include "host/skin/window_picture.h"
#include "program_fixture.h"

// Found by argument lookup, for the test macros: Rect lives in the global namespace.
static bool operator==(Rect a, Rect b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
static std::ostream& operator<<(std::ostream& o, Rect r) {
    return o << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
}

namespace {

// The unit doubles as the mark of the format: openWriter and several tests compare it with 10 to
// tell the GIF from the animated PNG, so another format with a unit of 10 ms would be taken for a
// GIF.
struct Format {
    const char* ending;
    int unitMs;  // the file's unit of delay
};
// The order matters, as tests pick a format by its index: 0 is the GIF, 1 the animated PNG.
const Format kFormats[] = {{".gif", 10}, {".apng", 1}};

// A file that cannot be opened reads as an empty string, so a comparison with the expected text
// fails instead of the helper reporting an error.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Picture filled(int w, int h, uint32_t c) { return {w, h, std::vector<uint32_t>(size_t(w) * h, c)}; }
// Nothing is clipped here: the rectangle must lie within the picture. Its right and bottom edges
// are exclusive, so {2, 2, 36, 3} paints columns 2 to 37 and rows 2 to 4.
void fill(Picture& p, Rect r, uint32_t c) {
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) p.at(x, y) = c;
}
// A picture of n different colours, one a pixel, row after row.
Picture manyColours(int w, int h, int n) {
    Picture p = filled(w, h, 0);
    for (int i = 0; i < w * h; ++i) {
        // With n above w * h the later colours would not be reached; 20 x 20 has 400 pixels,
        // enough for the 300 colours asked for at most.
        const uint32_t k = uint32_t(i % n);
        // 37 is odd, so k * 37 % 256 runs through all 256 red values before one comes again. From
        // there green tells them apart: k = 0 gives 0x000040 and k = 256 gives 0x000140. The count
        // of colours is therefore exactly n, which the limit between 256 and 257 depends on.
        p.px[size_t(i)] = (k * 37 % 256) << 16 | (k / 256) << 8 | 0x40;
    }
    return p;
}

std::unique_ptr<FrameWriter> openWriter(const Format& f, std::FILE* file, const std::string& path, int w, int h,
                                        std::string& error) {
    return f.unitMs == 10 ? openGifWriter(file, w, h, error) : openApngWriter(file, path, w, h, error);
}

class Recording : public ProgramTest {
protected:
    DecodedAnimation decode(const std::filesystem::path& file) { return decodeAnimation(file, dir / "decoded"); }
    std::string at(const std::string& name) const { return (dir / name).string(); }
    // Writes `frames` (picture, stored rectangle, delay in units) and decodes the file.
    struct Written {
        const Picture* picture;
        Rect part;
        int delay;
    };
    // The canvas takes the size of the first picture, so `frames` must not be empty and the
    // pictures must share one size. Failures of the writer come back in `error` with an empty
    // animation. A file that cannot be opened or flushed gives an empty animation but leaves
    // `error` alone, so callers check the number of frames as well.
    DecodedAnimation writeAndDecode(const Format& f, const std::vector<Written>& frames, std::string& error) {
        // The name is the same for each call with a format, so a call overwrites the file of the
        // one before. Tests that look into the bytes afterwards, as at("w.apng"), see the latest
        // one.
        const std::string path = at(std::string("w") + f.ending);
        const int w = frames[0].picture->w, h = frames[0].picture->h;
        // Declared before the writer, so on an early return the writer is destroyed first, while
        // its file is still open.
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
        if (!file) return {};
        auto writer = openWriter(f, file.get(), path, w, h, error);
        if (!writer) return {};
        for (const Written& fr : frames) {
            const Picture& p = *fr.picture;
            // The writer gets the address of the part's top left pixel and the width of the whole
            // picture as the step from row to row. For the part {5, 6, 10, 4} in a picture 40 wide
            // that is pixel 6 * 40 + 5 = 245.
            if (!writer->addFrame(&p.px[size_t(fr.part.y) * w + fr.part.x], size_t(w), fr.part, fr.delay, error))
                return {};
        }
        if (!writer->finish(error)) return {};
        writer.reset();
        // The file is still open when it is decoded, since its owner closes it only on return.
        // Without the flush the last bytes could still sit in the stdio buffer while the decoder
        // reads the file by its name.
        if (std::fflush(file.get()) != 0) return {};
        return decode(path);
    }
};

// ---- The writers, against PIL ----

TEST_F(Recording, WritersStoreFramesTheirRectanglesAndDelays) {
    Picture p0 = filled(40, 30, 0x102030);
    fill(p0, {2, 2, 36, 3}, 0xFFFFFF);
    Picture p1 = p0;
    fill(p1, {5, 6, 10, 4}, 0xFF0000);
    Picture p2 = p1;
    fill(p2, {20, 10, 3, 3}, 0x00FF00);
    // The delays include 65535, the largest that 16 bits hold, and the last frame stores one pixel
    // that is the same as before, so that a frame without any change is kept by the writers too.
    // Merging such frames is not their work.
    const std::vector<Written> frames = {
        {&p0, {0, 0, 40, 30}, 7}, {&p1, {5, 6, 10, 4}, 12}, {&p2, {20, 10, 3, 3}, 65535}, {&p2, {0, 0, 1, 1}, 1}};
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.ending);
        std::string error;
        const DecodedAnimation a = writeAndDecode(f, frames, error);
        ASSERT_EQ(error, "");
        ASSERT_EQ(a.error, "");
        EXPECT_EQ(a.format, f.unitMs == 10 ? "GIF" : "PNG");
        EXPECT_EQ(a.loop, 0) << "played for ever";
        ASSERT_EQ(a.frames.size(), frames.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            // Delays are given in the file's own unit: 12 is 120 ms in the GIF and 12 ms in the
            // animated PNG.
            EXPECT_EQ(a.frames[i].durationMs, frames[i].delay * f.unitMs);
            EXPECT_EQ(a.frames[i].stored, frames[i].part);
            EXPECT_TRUE(a.frames[i].shown.px == frames[i].picture->px) << "drawn over the frame before, exactly";
        }
    }
}

TEST_F(Recording, AGifFrameOfMoreThan256ColoursIsRefusedAndAnApngHoldsIt) {
    struct Case {
        const char* what;
        int colours;
        bool gifTakes;
    };
    const Case cases[] = {{"256 colours", 256, true}, {"257 colours", 257, false}, {"300 colours", 300, false}};
    for (const Case& c : cases) {
        const Picture p = manyColours(20, 20, c.colours);
        for (const Format& f : kFormats) {
            SCOPED_TRACE(std::string(c.what) + f.ending);
            std::string error;
            const DecodedAnimation a = writeAndDecode(f, {{&p, {0, 0, 20, 20}, 5}}, error);
            // A refused frame leaves nothing to decode, so this case ends with the message. The
            // animated PNG goes on below with the same picture.
            if (f.unitMs == 10 && !c.gifTakes) {
                EXPECT_EQ(error, "more than 256 colours in one frame, which a GIF cannot show exactly");
                continue;
            }
            ASSERT_EQ(error, "");
            ASSERT_EQ(a.frames.size(), 1u) << a.error;
            EXPECT_TRUE(a.frames[0].shown.px == p.px) << "every colour exact, nothing dithered";
        }
    }
}

TEST_F(Recording, GifFramesWhoseColoursOverflowTheFilesTableBringTheirOwn) {
    // 200 colours, then a part with 200 others: 400 in the file, each frame within 256.
    Picture p0 = filled(40, 40, 0);
    // The 400 pixels are the top ten rows, with red from 0 to 199 and blue at 0x20. The rest stays
    // black, which is one more colour but still within 256.
    for (int i = 0; i < 400; ++i) p0.px[size_t(i)] = 0x010000u * uint32_t(i % 200) + 0x20;
    Picture p1 = p0;
    // The part is filled completely, so it holds these 200 colours and no others. Their blue is 0
    // where the first 200 have 0x20, so even 0x400000 and 0x400020 stay apart and none is shared
    // with the file's table.
    for (int i = 0; i < 400; ++i) p1.at(i % 20, 20 + i / 20) = 0x000100u * uint32_t(i % 200) + 0x400000;
    Picture p2 = p1;
    fill(p2, {30, 0, 5, 5}, 0x20);  // a colour of the file's table again
    std::string error;
    const DecodedAnimation a = writeAndDecode(
        kFormats[0], {{&p0, {0, 0, 40, 40}, 1}, {&p1, {0, 20, 20, 20}, 1}, {&p2, {30, 0, 5, 5}, 1}}, error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(a.frames.size(), 3u) << a.error;
    EXPECT_TRUE(a.frames[0].shown.px == p0.px);
    EXPECT_TRUE(a.frames[1].shown.px == p1.px);
    EXPECT_TRUE(a.frames[2].shown.px == p2.px);
}

// The file's own description of its pixels: the animated PNG's bit depth and colour type (IHDR),
// the GIF's global colour table size.
struct PngKind {
    int depth, colourType;
    bool operator==(const PngKind&) const = default;
};
std::ostream& operator<<(std::ostream& o, PngKind k) { return o << "depth " << k.depth << ", type " << k.colourType; }
PngKind pngKind(const std::string& path) {
    const std::string b = fileText(path);
    // In a PNG the signature takes 8 bytes and the length and name of the IHDR chunk 8 more; width
    // and height fill bytes 16 to 23, so depth and colour type are bytes 24 and 25. Type 3 is a
    // palette, type 2 RGB. A file too short gives depth 0, which matches no expected kind.
    return b.size() > 25 ? PngKind{uint8_t(b[24]), uint8_t(b[25])} : PngKind{};
}
int gifTableEntries(const std::string& path) {
    const std::string b = fileText(path);
    // Byte 10 follows the 6 bytes of signature and 4 of screen size. Its top bit says that there
    // is a global table, its low three bits n that the table has 2 to the power n + 1 entries: n =
    // 2 gives 2 << 2 = 8. The result is 0 when there is no table.
    return b.size() > 10 && (b[10] & 0x80) ? 2 << (b[10] & 7) : 0;
}

// A recording whose colours so far number counts[k] after frame k: frame 0 shows counts[0]
// colours, each later frame paints the next new colours over pixels from `at` on.
std::vector<Picture> growingColours(int w, int h, const std::vector<int>& counts, int at) {
    // The factor is odd, so multiplying within 24 bits maps different numbers to different
    // colours, and the exclusive or keeps them different. The count of colours is thus the count
    // of numbers used.
    auto colour = [](int k) { return (uint32_t(k) * 0x010307u ^ 0x00A05C11u) & 0xFFFFFFu; };
    std::vector<Picture> pictures{filled(w, h, 0)};
    for (int i = 0; i < w * h; ++i) pictures[0].px[size_t(i)] = colour(i % counts[0]);
    for (size_t k = 1; k < counts.size(); ++k) {
        pictures.push_back(pictures.back());
        // The counts must not fall. New colours start at `at` again in each frame and cover those
        // of the frame before: with {1, 2, 5, 40} the last frame paints 35 pixels over the 3 of
        // the third. Colours gone from the picture still count for the file, whose one palette has
        // to serve the earlier frames too. Two equal counts give two equal pictures.
        for (int j = 0; j < counts[k] - counts[k - 1]; ++j) pictures.back().px[size_t(at + j)] = colour(counts[k - 1] + j);
    }
    return pictures;
}

TEST_F(Recording, TheApngPaletteTakesTheSmallestDepthAndTheFileIsReencodedWhenItsColoursOutgrowIt) {
    struct Case {
        const char* what;
        std::vector<int> counts;
        PngKind kind;
    };
    // A palette of d bits has 2 to the power d entries, and one goes to transparency, which leaves
    // 1, 3, 15 and 255 colours for 1, 2, 4 and 8 bits. So 3 colours fit 2 bits and 4 need 4 bits;
    // 16 need 17 entries and with them 8 bits. 256 would need 257 entries, so the file turns to
    // RGB, type 2.
    const Case cases[] = {
        {"one colour", {1}, {1, 3}},
        {"three", {3}, {2, 3}},
        {"four: the transparent entry takes the fourth", {4}, {4, 3}},
        {"a brightness change doubles 8 colours to 16", {8, 16}, {8, 3}},
        {"from 1 bit to 2, 4 and 8", {1, 2, 5, 40}, {8, 3}},
        {"255 colours", {100, 255}, {8, 3}},
        {"256 no longer fit: RGB", {100, 256}, {8, 2}},
        {"from 2 bits to RGB", {2, 10, 300}, {8, 2}},
        {"RGB from the start", {300}, {8, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Pixel 437 is row 10, column 37, so the new colours begin inside the part stored for
        // later frames, rows 10 to 29. The largest step, from 10 to 300 colours, ends at pixel 726
        // of 1200.
        const std::vector<Picture> pictures = growingColours(40, 30, c.counts, 437);
        std::vector<Written> frames;
        // The delays 10, 11, 12 and so on differ from frame to frame, so a frame lost or exchanged
        // when the file is encoded again would show in its duration as well as its picture.
        for (size_t k = 0; k < pictures.size(); ++k)
            frames.push_back({&pictures[k], k == 0 ? Rect{0, 0, 40, 30} : Rect{0, 10, 40, 20}, int(10 + k)});
        frames.push_back({&pictures.back(), {0, 0, 1, 1}, 3});  // a frame that changes nothing
        std::string error;
        const DecodedAnimation a = writeAndDecode(kFormats[1], frames, error);
        ASSERT_EQ(error, "");
        ASSERT_EQ(a.error, "");
        EXPECT_EQ(pngKind(at("w.apng")), c.kind);
        ASSERT_EQ(a.frames.size(), frames.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_TRUE(a.frames[i].shown.px == frames[i].picture->px) << "frame " << i;
            EXPECT_EQ(a.frames[i].stored, frames[i].part) << "frame " << i;
            EXPECT_EQ(a.frames[i].durationMs, frames[i].delay) << "frame " << i;
        }
        // libpng, which knows no animation, shows the first frame.
        int w, h;
        std::vector<uint32_t> px;
        ASSERT_TRUE(readPng(at("w.apng"), w, h, px));
        EXPECT_TRUE(px == pictures[0].px);
    }
}

TEST_F(Recording, TheGifColourTableIsSizedToTheColoursUsed) {
    struct Case {
        const char* what;
        std::vector<int> counts;
        int entries;
    };
    // The table is the smallest power of two that holds the colours. Unlike the PNG palette it
    // need not keep an entry for transparency: 8 colours fill a table of 8, and a second frame
    // that has kept pixels must not push it to 16. A ninth colour does.
    const Case cases[] = {
        {"three colours", {3}, 4},        {"five", {5}, 8},
        {"eight, then kept pixels", {8, 8}, 8}, {"eight and one more", {8, 9}, 16},
        {"200", {100, 200}, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Picture> pictures = growingColours(40, 30, c.counts, 437);
        // Equal counts give equal pictures, so the second one gets a block that does change. Its
        // columns 3 to 7 hold colours 3 to 7, as 40 is a multiple of 8, and all turn to colour 0:
        // changed pixels among kept ones, with no new colour.
        if (c.counts.size() > 1 && c.counts[1] == c.counts[0]) fill(pictures[1], {3, 12, 5, 4}, pictures[0].px[0]);
        std::vector<Written> frames;
        for (size_t k = 0; k < pictures.size(); ++k)
            frames.push_back({&pictures[k], k == 0 ? Rect{0, 0, 40, 30} : Rect{0, 10, 40, 20}, 5});
        std::string error;
        const DecodedAnimation a = writeAndDecode(kFormats[0], frames, error);
        ASSERT_EQ(error, "");
        ASSERT_EQ(a.frames.size(), frames.size()) << a.error;
        EXPECT_EQ(gifTableEntries(at("w.gif")), c.entries);
        for (size_t i = 0; i < frames.size(); ++i) EXPECT_TRUE(a.frames[i].shown.px == frames[i].picture->px) << i;
    }
}

// ---- Frames on the clock ----

// LCD pictures told apart by a number: 0 black, k > 0 black with a rectangle of its own colour.
Rect pictureRect(int k) { return {10 * k, 5 * k, 8 + k, 6}; }
// This writes into the device's frame and presents nothing; a running recorder learns of the
// picture when the caller goes on to presentLcd. Picture 3, for example, is the rectangle {30, 15,
// 11, 6} in 0x60C120. The rectangles of pictures 1 to 3 do not overlap.
void showPicture(int k) {
    std::fill(dev.LcdFrame, dev.LcdFrame + kLcdPixels, 0u);
    const Rect r = pictureRect(k);
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (k > 0) dev.LcdFrame[y * kLcdWidth + x] = 0x204060u * uint32_t(k) & 0xFFFFFF;
}
// Making the expected picture overwrites the device's frame, so the tests call this after the
// recording has stopped.
Picture lcdOf(int k) {
    showPicture(k);
    return {kLcdWidth, kLcdHeight, std::vector<uint32_t>(dev.LcdFrame, dev.LcdFrame + kLcdPixels)};
}
// The smallest rectangle around both: pictures 1 and 3, {10, 5, 9, 6} and {30, 15, 11, 6}, give
// {10, 5, 31, 16}, including pixels between them that did not change.
Rect unite(Rect a, Rect b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

struct Present {
    int64_t tMs;
    int picture;
};

TEST_F(Recording, EachFrameLastsUntilTheNextAndRepeatsAndUnseenFramesAreNotKept) {
    // Recording from 100 ms with picture 0 shown, stopped at 300 ms.
    const Present presents[] = {{130, 1}, {160, 1},   // the same again: one longer frame
                                {175, 2}, {175, 3},   // 2 replaced at once: never seen
                                {240, 3}, {250, 0},   // 3 again, then back to 0
                                {270, 2}, {270, 0},   // 2 unseen, and 0 goes on
                                {281, 1}, {284, 2}};  // 1 lasts 3 ms: under a GIF's unit
    struct Expected {
        int picture, durationMs;
    };
    struct Case {
        Format format;
        std::vector<Expected> frames;
    };
    // Counted from the start at 100 ms, the pictures change at 30, 75, 150, 181 and 184 ms and end
    // at 200, which gives the animated PNG's durations directly. In the GIF picture 1 would start
    // and end at 180, so it has no time left and is dropped.
    const Case cases[] = {
        {kFormats[1], {{0, 30}, {1, 45}, {3, 75}, {0, 31}, {1, 3}, {2, 16}}},
        // Starts rounded to the nearest centisecond: 30, 80, 150, 180 (181 and 184 both), 200.
        {kFormats[0], {{0, 30}, {1, 50}, {3, 70}, {0, 30}, {2, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.ending);
        resetInstrument();
        SimHost host;
        host.advanceTo(100);
        showPicture(0);
        std::string error;
        const auto path = dir / (std::string("clock") + c.format.ending);
        // Picture 0 was put into the frame without being presented, so the first frame has to come
        // from what the recorder takes at its start.
        auto rec = Recorder::start(host, path.string(), nullptr, 1, error);
        ASSERT_TRUE(rec) << error;
        for (const Present& p : presents) {
            host.advanceTo(p.tMs);
            showPicture(p.picture);
            host.presentLcd();
        }
        host.advanceTo(300);
        ASSERT_TRUE(rec->stop(error)) << error;
        const DecodedAnimation a = decode(path);
        ASSERT_EQ(a.error, "");
        ASSERT_EQ(a.frames.size(), c.frames.size());
        for (size_t i = 0; i < c.frames.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            // The expected rectangle follows from the frame kept before, not from the last one
            // presented. The last frame of the animated PNG goes from 1 to 2 and stores {10, 5,
            // 20, 11}; in the GIF picture 1 was dropped, so the change is from black to 2 and
            // stores picture 2's rectangle alone.
            const int k = c.frames[i].picture;
            EXPECT_EQ(a.frames[i].durationMs, c.frames[i].durationMs);
            EXPECT_TRUE(a.frames[i].shown.px == lcdOf(k).px) << "picture " << k;
            // Only what changed is stored: the two pictures' rectangles.
            const Rect stored = i == 0   ? Rect{0, 0, kLcdWidth, kLcdHeight}
                                : k == 0 ? pictureRect(c.frames[i - 1].picture)
                                : c.frames[i - 1].picture == 0
                                    ? pictureRect(k)
                                    : unite(pictureRect(k), pictureRect(c.frames[i - 1].picture));
            EXPECT_EQ(a.frames[i].stored, stored);
        }
    }
}

TEST_F(Recording, FrameTimesNeverDriftFromTheClock) {
    // A frame every 33 ms: GIF delays of 3 and 4 centiseconds that keep each start within 5 ms.
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.ending);
        resetInstrument();
        SimHost host;
        std::string error;
        const auto path = dir / (std::string("drift") + f.ending);
        auto rec = Recorder::start(host, path.string(), nullptr, 1, error);
        ASSERT_TRUE(rec) << error;
        // Starts are rounded, not delays: 33, 66 and 99 ms become 30, 70 and 100, so the delays
        // are 30, 40 and 30. Rounding each 33 ms by itself would put frame 30 at 900 instead of
        // 990.
        for (int k = 1; k <= 30; ++k) {
            host.advanceTo(33 * k);
            // The pictures alternate between 2 and 1, since the same one twice would become one
            // longer frame and the count of 31, the first frame and these 30, would not come out.
            showPicture(k % 2 + 1);
            host.presentLcd();
        }
        host.advanceTo(1000);
        ASSERT_TRUE(rec->stop(error)) << error;
        const DecodedAnimation a = decode(path);
        ASSERT_EQ(a.frames.size(), 31u) << a.error;
        for (int k = 1; k <= 30; ++k)
            EXPECT_EQ(a.frames[size_t(k)].startMs, (33 * k + f.unitMs / 2) / f.unitMs * f.unitMs) << "frame " << k;
        EXPECT_EQ(a.totalMs(), 1000);
    }
}

TEST_F(Recording, AFrameLongerThanADelayCanSayGoesOnInFramesThatChangeNothing) {
    struct Case {
        Format format;
        std::vector<int> durationsMs;
    };
    // Picture 1 from 10 ms to 700 s.
    const Case cases[] = {
        {kFormats[0], {10, 655350, 44640}},
        {kFormats[1], {10, 65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535, 44640}}};
    // A delay holds at most 65535 units, 655350 ms in a GIF and 65535 ms in an animated PNG.
    // Picture 1 lasts 699990 ms: one full GIF delay and 44640 ms, or ten full delays of the PNG
    // and the same rest.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.ending);
        resetInstrument();
        SimHost host;
        std::string error;
        const auto path = dir / (std::string("long") + c.format.ending);
        auto rec = Recorder::start(host, path.string(), nullptr, 1, error);
        ASSERT_TRUE(rec) << error;
        host.advanceTo(10);
        showPicture(1);
        host.presentLcd();
        host.advanceTo(700000);
        ASSERT_TRUE(rec->stop(error)) << error;
        const DecodedAnimation a = decode(path);
        ASSERT_EQ(a.frames.size(), c.durationsMs.size()) << a.error;
        const Picture one = lcdOf(1);
        for (size_t i = 0; i < a.frames.size(); ++i) {
            EXPECT_EQ(a.frames[i].durationMs, c.durationsMs[i]) << "frame " << i;
            // Frames 0 and 1 are the two real pictures. Those after them carry time alone, so each
            // stores a single pixel and still shows picture 1.
            if (i < 2) continue;
            EXPECT_EQ(a.frames[i].stored, (Rect{0, 0, 1, 1})) << "frame " << i;
            EXPECT_TRUE(a.frames[i].shown.px == one.px) << "frame " << i;
        }
    }
}

TEST_F(Recording, NothingIsRecordedWithoutARecordingAndAStoppedOneWatchesNoMore) {
    SimHost host;
    EXPECT_EQ(host.frameObserver(), nullptr);
    std::string error;
    auto rec = Recorder::start(host, at("r.gif"), nullptr, 1, error);
    ASSERT_TRUE(rec) << error;
    EXPECT_TRUE(partFileLeft(at("r.gif")));
    EXPECT_FALSE(std::filesystem::exists(at("r.gif"))) << "the file takes its name when stopped";
    // Stopping does three things that the next lines check: the host loses its observer, the file
    // gets its name, and the temporary one is gone.
    ASSERT_TRUE(rec->stop(error)) << error;
    EXPECT_EQ(host.frameObserver(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(at("r.gif")));
    EXPECT_FALSE(partFileLeft(at("r.gif")));
    rec.reset();
    {
        // The end of this block destroys a recorder that was not stopped. It must take itself off
        // the host, which lives on and would otherwise keep a pointer to a destroyed observer.
        auto abandoned = Recorder::start(host, at("a.apng"), nullptr, 1, error);
        ASSERT_TRUE(abandoned) << error;
    }
    EXPECT_EQ(host.frameObserver(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(at("a.apng")));
    EXPECT_FALSE(partFileLeft(at("a.apng"))) << "a recording not stopped leaves nothing";
}

// ---- The script commands ----

TEST_F(Recording, BadRecordAndStopLinesStopTheScriptWithStatusTwoAndLeaveNoFile) {
    // The folder's name has a valid ending, so the refusal is for being a folder and not for the
    // ending.
    std::filesystem::create_directories(dir / "folder.gif");
    struct Case {
        std::string first, line, reason;
    };
    const std::string first = at("first.gif");
    const Case cases[] = {
        {"wait 10", "stop", "stop without a recording running"},
        {"record " + first, "stop now", "stop takes nothing"},
        {"record " + first, "record " + at("second.apng"), "already recording to " + first + " (stop it first)"},
        {"wait 10", "record", "record takes a path, and 'window' for the window picture"},
        {"wait 10", "record /nonexistent-folder/x.gif",
         "cannot write /nonexistent-folder/x.gif (No such file or directory)"},
        {"wait 10", "record " + at("folder.gif"), "cannot write " + at("folder.gif") + " (a folder)"},
        {"wait 10", "record clip.bmp", "recording path must end in .gif, .apng or .png: clip.bmp"},
        {"wait 10", "record clip.gif.part", "recording path must end in .gif, .apng or .png: clip.gif.part"},
        {"wait 10", "record " + at("w.gif") + " window", "this host has no window picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        resetInstrument();
        SimHost host;
        std::string err;
        // The empty second line counts too, which makes the bad line number 3. Where the first
        // line started a recording, the failure comes while it runs, so its temporary file has to
        // go as well.
        EXPECT_EQ(run(host, c.first + "\n\n" + c.line + "\nlcd " + at("after.raw") + "\n", &err), 2);
        EXPECT_EQ(err, "script line 3: " + c.reason + "\n");
        EXPECT_FALSE(std::filesystem::exists(at("after.raw"))) << "later lines do not run";
        for (const char* left : {"first.gif", "second.apng", "w.gif"}) {
            EXPECT_FALSE(std::filesystem::exists(at(left))) << left;
            EXPECT_FALSE(partFileLeft(at(left))) << left;
        }
        EXPECT_EQ(host.frameObserver(), nullptr);
    }
}

TEST_F(Recording, APictureAGifCannotHoldIsRefusedAtItsRecordLine) {
    // The skin has thousands of colours: the window as a GIF is refused at once; the file of that
    // name, if there is one, stays as it was.
    ComposedHost host((dir / "data" / "bmp").string() + "/", 1);
    std::ofstream(at("w.gif")) << "mine";
    std::istringstream in("wait 10\nrecord " + at("w.gif") + " window\nwait 100\nstop\nlcd " + at("after.raw") + "\n");
    std::ostringstream err;
    EXPECT_EQ(runScript(in, host, err, host.scriptHooks()), 2);
    EXPECT_EQ(err.str(),
              "script line 2: the picture shown has more than 256 colours, which a GIF cannot show exactly (record it "
              "as .apng)\n");
    EXPECT_FALSE(std::filesystem::exists(at("after.raw")));
    EXPECT_EQ(fileText(at("w.gif")), "mine");
    EXPECT_FALSE(partFileLeft(at("w.gif")));
}

// A recording replaces the file of its name only at its stop: a run that fails before leaves
// that file, and a file of the user's named like a temporary one, as they were. A .png name is an
// animated PNG too, and a symbolic link keeps pointing where it did.
TEST_F(Recording, TheTargetIsReplacedOnlyAtTheStop) {
    std::ofstream(at("clip.gif")) << "mine";
    std::ofstream(at("clip.gif.part")) << "also mine";
    std::string err;
    SimHost host;
    // The unknown command comes last, when the recording already has frames, and the temporary
    // file cannot simply be the target's name with .part added, as that one belongs to the user
    // here.
    EXPECT_EQ(run(host, "hold power 1000\nrecord " + at("clip.gif") + "\ntap down\nwait 100\nfly\n", &err), 2);
    EXPECT_EQ(fileText(at("clip.gif")), "mine");
    EXPECT_EQ(fileText(at("clip.gif.part")), "also mine");

    std::filesystem::create_symlink(at("clip.gif"), at("link.png"));
    resetInstrument();
    SimHost again;
    // The format follows the name in the script, link.png, and not that of the link's target.
    ASSERT_EQ(run(again, "hold power 1000\nrecord " + at("link.png") + "\ntap down\nwait 100\nstop\n", &err), 0) << err;
    EXPECT_TRUE(std::filesystem::is_symlink(at("link.png")));
    const DecodedAnimation a = decode(dir / "clip.gif");  // the link's target, now an animated PNG
    ASSERT_EQ(a.error, "");
    EXPECT_EQ(a.format, "PNG");
    // The total is the wait alone: a tap takes no time on the clock.
    EXPECT_EQ(a.totalMs(), 100);
    EXPECT_EQ(fileText(at("clip.gif.part")), "also mine");
}

TEST_F(Recording, AScriptEndingWhileRecordingWritesTheFileThereAndAFailingOneLeavesNone) {
    SimHost host;
    std::string err;
    // There is no stop line: reaching the end of the script without an error finishes the
    // recording.
    ASSERT_EQ(run(host, "hold power 1000\nrecord " + at("end.apng") + "\ntap down\nwait 250\n", &err), 0) << err;
    const DecodedAnimation a = decode(dir / "end.apng");
    ASSERT_EQ(a.error, "");
    EXPECT_EQ(a.totalMs(), 250) << "the last frame lasts until the script's end";
    EXPECT_FALSE(partFileLeft(at("end.apng")));

    resetInstrument();
    SimHost again;
    EXPECT_EQ(run(again, "hold power 1000\nrecord " + at("bad.gif") + "\nwait 100\nfly\n", &err), 2);
    EXPECT_EQ(err, "script line 4: unknown command 'fly'\n");
    EXPECT_FALSE(std::filesystem::exists(at("bad.gif")));
    EXPECT_FALSE(partFileLeft(at("bad.gif")));
}

TEST_F(Recording, TheWindowPictureIsRecordedAtItsScaleWithTheKeysAsDrawn) {
    // On the Modes list: Down pressed at 50 ms (its picture and the moved cursor), released at 120.
    const int scale = 2;
    ComposedHost host((dir / "data" / "bmp").string() + "/", scale);
    // Each `window` line stands right after the event it shows, with no wait between, so its
    // picture belongs to the same millisecond as the recorded frame. Counted from the record line
    // the moments are 0, 50 and 50 + 70 = 120 ms, and the last wait brings the total to 200.
    const std::string script =
        "hold power 1000\nwait 300\n"
        "record " +
        at("w.apng") + " window\nwindow " + at("w0.png") + "\nwait 50\npress down\nwindow " + at("w1.png") +
        "\nwait 70\nrelease down\nwindow " + at("w2.png") + "\nwait 80\nstop\n";
    std::istringstream in(script);
    std::ostringstream err;
    ASSERT_EQ(runScript(in, host, err, host.scriptHooks()), 0) << err.str();
    const DecodedAnimation a = decode(dir / "w.apng");
    ASSERT_EQ(a.error, "");
    EXPECT_EQ(a.w, 400 * scale);
    EXPECT_EQ(a.h, 820 * scale);
    EXPECT_EQ(a.totalMs(), 200);
    const int moments[] = {0, 50, 120};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("at " + std::to_string(moments[i]) + " ms");
        int w, h;
        std::vector<uint32_t> px;
        ASSERT_TRUE(readPng(at("w" + std::to_string(i) + ".png"), w, h, px));
        const DecodedFrame* f = a.at(moments[i]);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->startMs, moments[i]);
        EXPECT_TRUE(f->shown.px == px) << "what `window` writes at the same moment";
        // keyRect is in unscaled window units, hence the factor. The stored part only has to lie
        // within the key, as it covers the pixels that changed and may be smaller.
        if (i == 2) {  // the release: only the key's picture changed
            const Rect key = WindowPicture::keyRect(KeyDown);
            EXPECT_GE(f->stored.x, key.x * scale);
            EXPECT_GE(f->stored.y, key.y * scale);
            EXPECT_LE(f->stored.x + f->stored.w, (key.x + key.w) * scale);
            EXPECT_LE(f->stored.y + f->stored.h, (key.y + key.h) * scale);
        }
    }
}

// ---- Ten seconds of the running return analyzer ----

TEST_F(Recording, TenSecondsOfTheReturnAnalyzerAreSmallAndShowTheLcdFrameForFrame) {
    // The run that writes the dumps and those that record start with these same lines, so moment 0
    // of a recording is the moment of lcd-0.raw. This holds only while the two give the instrument
    // the same input.
    const std::string reach = "hold power 1000\ntap down\ntap down\ntap enter\ntap enter\n";
    // The `lcd` output every 100 ms, in a run that records nothing.
    std::string dumps = reach;
    for (int t = 0; t <= 10000; t += 100) {
        if (t > 0) dumps += "wait 100\n";
        dumps += "lcd " + at("lcd-" + std::to_string(t) + ".raw") + "\n";
    }
    ASSERT_EQ(sim(dataArg(), dumps), 0) << errText;
    // The raw file has four bytes a pixel, blue, green, red and one not used here: 60 40 20 00 in
    // hex becomes 0x204060. Bytes that could not be read stay 0, so a missing dump gives a black
    // picture.
    auto lcdAt = [&](int t) {
        std::vector<unsigned char> b(kLcdBytes);
        std::ifstream(at("lcd-" + std::to_string(t) + ".raw"), std::ios::binary)
            .read(reinterpret_cast<char*>(b.data()), kLcdBytes);
        std::vector<uint32_t> px(kLcdPixels);
        for (size_t i = 0; i < px.size() && 4 * i + 2 < b.size(); ++i)
            px[i] = uint32_t(b[4 * i + 2]) << 16 | uint32_t(b[4 * i + 1]) << 8 | b[4 * i];
        return px;
    };
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.ending);
        const std::string path = at(std::string("rtn") + f.ending);
        ASSERT_EQ(sim(dataArg(), reach + "record " + path + "\nwait 10000\nstop\n"), 0) << errText;
        // About 800 bytes a sweep, the first frame whole: a tenth of what RGB frames would take.
        EXPECT_LT(std::filesystem::file_size(path), 110000u);
        const DecodedAnimation a = decode(path);
        ASSERT_EQ(a.error, "");
        EXPECT_EQ(a.frames.size(), 100u) << "a new sweep every 100 ms";
        EXPECT_EQ(a.totalMs(), 10000);
        for (const DecodedFrame& fr : a.frames) {
            // This has to stop the test, since there are dumps only for multiples of 100 ms and
            // the next line would look for a file that was not written. With 100 frames and 10000
            // ms in all, the starts are exactly 0, 100 and so on to 9900.
            ASSERT_EQ(fr.startMs % 100, 0) << "a frame between the ticks";
            EXPECT_TRUE(fr.shown.px == lcdAt(fr.startMs)) << "the frame at " << fr.startMs << " ms";
        }
    }
}

}  // namespace
