// The window picture shared by the desktop window and `window PATH`: key pictures in their
// state, the LCD in its rectangle, repaints, stand-ins for missing files, and scaling.
#include <gtest/gtest.h>

#include <fstream>

#include "host/common/composed_host.h"
#include "host/common/hotspots.h"
#include "host/capture/png_io.h"
#include "host/skin/window_picture.h"
#include "host_fixture.h"
#include "storage/file_report.h"

namespace {

class WindowPictureTest : public HostTest {
protected:
    std::string bmpDir() const { return (dir / "data" / "bmp").string() + "/"; }
};

bool inside(Rect r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

// Pixels of a and b (same size) that differ: how many, and how many outside rectangle r.
void countDiffs(const Picture& a, const Picture& b, Rect r, int& diffs, int& outside) {
    diffs = outside = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x)
            if (a.at(x, y) != b.at(x, y)) {
                ++diffs;
                outside += !inside(r, x, y);
            }
}

// Every key, pressed, changes its own rectangle of the canvas and nothing else, and released
// gives the skin back: what a stand-in key must do as well as a key picture from its file.
void expectKeysDrawnInTheirPlaces(WindowPicture& pic, const Picture& skin) {
    for (int k = 0; k < 11; ++k) {
        ASSERT_EQ(pic.keyPicture(k, true).w, WindowPicture::keyRect(k).w) << k;
        ASSERT_EQ(pic.keyPicture(k, true).h, WindowPicture::keyRect(k).h) << k;
        int diffs, outside;
        pic.drawKey(k, true);
        countDiffs(pic.canvas(), skin, WindowPicture::keyRect(k), diffs, outside);
        EXPECT_GT(diffs, 300) << k;
        EXPECT_EQ(outside, 0) << k;
        pic.drawKey(k, false);
        countDiffs(pic.canvas(), skin, WindowPicture::keyRect(k), diffs, outside);
        EXPECT_EQ(diffs, 0) << k;
    }
}

// Ways of spoiling a copy of bmp/, before the start or between the start and first use.
void truncateTheSkin(const std::filesystem::path& b) { std::filesystem::resize_file(b / "TavrixPlus.bmp", 5000); }
void replaceTheSkinByAKey(const std::filesystem::path& b) {
    std::filesystem::copy_file(b / "KeyEnter.bmp", b / "TavrixPlus.bmp",
                               std::filesystem::copy_options::overwrite_existing);
}
void replaceAKeyByASmallerOne(const std::filesystem::path& b) {
    std::filesystem::copy_file(b / "KeyF10.bmp", b / "KeyEnter0.bmp",
                               std::filesystem::copy_options::overwrite_existing);
}

std::vector<std::string> reported;
void collectReport(const char* line) { reported.push_back(line); }

TEST_F(WindowPictureTest, KeysDrawPressedInTheirRectangleAndReleasedAsTheSkin) {
    WindowPicture pic(bmpDir());
    EXPECT_EQ(pic.standIns(), 0);
    EXPECT_TRUE(pic.problems().empty());
    const Picture skin = pic.canvas();
    for (int k = 0; k < 11; ++k) {
        SCOPED_TRACE(k);
        int diffs, outside;
        pic.drawKey(k, true);
        countDiffs(pic.canvas(), skin, WindowPicture::keyRect(k), diffs, outside);
        EXPECT_GT(diffs, 300) << "visibly pushed in";
        EXPECT_EQ(outside, 0);
        pic.drawKey(k, false);
        countDiffs(pic.canvas(), skin, WindowPicture::keyRect(k), diffs, outside);
        EXPECT_EQ(diffs, 0) << "released is what the skin shows";
    }
}

TEST_F(WindowPictureTest, LcdFillsItsRectangleAndARepaintReleasesEveryKey) {
    WindowPicture pic(bmpDir());
    const Picture skin = pic.canvas();
    for (int i = 0; i < kLcdPixels; ++i) dev.LcdFrame[i] = uint32_t(i) * 2654435761u & 0xFFFFFF;
    pic.drawKey(KeyEnter, true);
    pic.drawLcd();
    const Rect lcd = WindowPicture::lcdRect();
    EXPECT_EQ(lcd.x, 83);
    EXPECT_EQ(lcd.y, 149);
    for (int y = 0; y < kLcdHeight; ++y)
        for (int x = 0; x < kLcdWidth; ++x)
            ASSERT_EQ(pic.canvas().at(83 + x, 149 + y), dev.LcdFrame[y * kLcdWidth + x]) << x << "," << y;
    pic.repaint();
    int diffs, outside;
    countDiffs(pic.canvas(), skin, lcd, diffs, outside);
    EXPECT_EQ(outside, 0) << "the Enter key shows as the skin does";
    EXPECT_GT(diffs, 0) << "the LCD is drawn again";
}

// Key pictures drawn between two reads of the picture must land in the order they were drawn:
// Left's rectangle overlaps Enter's and Up's. The reference copies each picture at once.
TEST_F(WindowPictureTest, KeysDrawnBetweenReadsLandInTheirOrder) {
    struct Draw {
        int key;
        bool pressed;
        bool readAfter;  // read the picture after this draw
    };
    const Draw draws[] = {
        {KeyEnter, true, false},  {KeyLeft, true, false}, {KeyEnter, false, true},  // Enter on top
        {KeyUp, true, false},     {KeyLeft, false, true},                           // Left on top
        {KeyLeft, true, false},   {KeyEnter, true, true},                           // Enter on top
        {KeyEnter, false, false}, {KeyUp, false, false},  {KeyLeft, false, true},
    };
    WindowPicture pic(bmpDir());
    Picture expected = pic.canvas();
    for (const Draw& d : draws) {
        pic.drawKey(d.key, d.pressed);
        const Picture& p = pic.keyPicture(d.key, d.pressed);
        const Rect r = WindowPicture::keyRect(d.key);
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x) expected.at(r.x + x, r.y + y) = p.at(x, y);
        if (d.readAfter) {
            ASSERT_TRUE(pic.canvas().px == expected.px) << "after key " << d.key;
        }
    }
    // Keys drawn after a repaint land on the skin, earlier ones are gone.
    pic.drawKey(KeyRight, true);
    pic.repaint();
    pic.drawKey(KeyLeft, true);
    expected = WindowPicture(bmpDir()).canvas();
    const Picture& left = pic.keyPicture(KeyLeft, true);
    const Rect r = WindowPicture::keyRect(KeyLeft);
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) expected.at(r.x + x, r.y + y) = left.at(x, y);
    EXPECT_TRUE(pic.canvas().px == expected.px);
}

TEST_F(WindowPictureTest, MissingOrUnusableFilesGetStandInsAndANoteEach) {
    struct Case {
        const char* what;
        void (*spoil)(const std::filesystem::path& bmp);
        int standIns;
        std::vector<std::string> notes;  // file, then what is wrong with it
    };
    const Case cases[] = {
        {"no bmp folder",
         [](const std::filesystem::path& b) { std::filesystem::remove_all(b); },
         23,
         {"TavrixPlus.bmp: missing"}},
        {"a missing key picture",
         [](const std::filesystem::path& b) { std::filesystem::remove(b / "KeyF1.bmp"); },
         1,
         {"KeyF1.bmp: missing"}},
        {"both pictures of a key missing",
         [](const std::filesystem::path& b) {
             std::filesystem::remove(b / "KeyUp.bmp");
             std::filesystem::remove(b / "KeyUp0.bmp");
         },
         2,
         {"KeyUp0.bmp: missing", "KeyUp.bmp: missing"}},
        {"a key picture of the wrong size",
         replaceAKeyByASmallerOne,
         1,
         {"KeyEnter0.bmp: refused (58 x 34 pixels, needs 110 x 44)"}},
        {"a truncated skin", truncateTheSkin, 23, {"TavrixPlus.bmp: refused (truncated)"}},
        {"a skin too small for the keys",
         replaceTheSkinByAKey,
         23,
         {"TavrixPlus.bmp: refused (110 x 44 pixels, needs at least 320 x 620)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir / "data" / "bmp");
        std::filesystem::copy(std::string(DATA_DIR) + "/bmp", dir / "data" / "bmp");
        c.spoil(dir / "data" / "bmp");
        WindowPicture pic(bmpDir());
        std::vector<std::string> notes;
        for (const std::string& n : c.notes) notes.push_back(bmpDir() + n + "; a drawn stand-in is used");
        EXPECT_EQ(pic.problems(), notes);
        EXPECT_EQ(pic.standIns(), c.standIns);
        const Picture skin = pic.canvas();
        EXPECT_GE(skin.w, WindowPicture::kMinSkinW);
        EXPECT_GE(skin.h, WindowPicture::kMinSkinH);
        expectKeysDrawnInTheirPlaces(pic, skin);
    }
}

// Only the headers are read at the start; a file that changes before the picture is first used
// gets its stand-in then, and a note that is said at once, and the window keeps the size it was
// given.
TEST_F(WindowPictureTest, AFileChangedBeforeFirstUseGetsAStandInThen) {
    struct Case {
        const char* what;
        void (*spoil)(const std::filesystem::path& bmp);
        int standIns;
        std::vector<std::string> notes;  // file, then what is wrong with it
    };
    const Case cases[] = {
        {"the skin truncated", truncateTheSkin, 23, {"TavrixPlus.bmp: refused (truncated)"}},
        {"the skin replaced by a smaller one",
         replaceTheSkinByAKey,
         23,
         {"TavrixPlus.bmp: refused (changed since the start)"}},
        {"a key picture removed",
         [](const std::filesystem::path& b) { std::filesystem::remove(b / "KeyF1.bmp"); },
         1,
         {"KeyF1.bmp: missing"}},
        {"a key picture replaced by one of another size",
         replaceAKeyByASmallerOne,
         1,
         {"KeyEnter0.bmp: refused (changed since the start)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir / "data" / "bmp");
        std::filesystem::copy(std::string(DATA_DIR) + "/bmp", dir / "data" / "bmp");
        WindowPicture pic(bmpDir());
        EXPECT_TRUE(pic.problems().empty());
        c.spoil(dir / "data" / "bmp");
        reported.clear();
        setFileProblemSink(collectReport);
        const Picture skin = pic.canvas();
        setFileProblemSink(nullptr);
        std::vector<std::string> notes;
        for (const std::string& n : c.notes) notes.push_back(bmpDir() + n + "; a drawn stand-in is used");
        EXPECT_EQ(pic.problems(), notes);
        EXPECT_EQ(reported, notes);
        EXPECT_EQ(pic.standIns(), c.standIns);
        ASSERT_EQ(skin.w, 400);
        ASSERT_EQ(skin.h, 820);
        EXPECT_EQ(pic.width(), 400);
        EXPECT_EQ(pic.height(), 820);
        expectKeysDrawnInTheirPlaces(pic, skin);
    }
}

TEST(WindowScale, PixelsRepeatAndPointsDivideBack) {
    Picture src{3, 2, {1, 2, 3, 4, 5, 6}};
    const Picture big = scaledPicture(src, 3);
    ASSERT_EQ(big.w, 9);
    ASSERT_EQ(big.h, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_EQ(big.at(x, y), src.at(x / 3, y / 3)) << x << "," << y;

    // A sub-rectangle into a wider buffer: only its pixels change, each with the mask or-ed in.
    std::vector<uint32_t> buf(12 * 5, 7);
    scaleInto(src, {1, 1, 2, 1}, 2, buf.data(), 12, 0xFF000000u);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool in = x >= 2 && x < 6 && y >= 2 && y < 4;
            EXPECT_EQ(buf[size_t(y) * 12 + x], in ? (0xFF000000u | src.at(x / 2, 1)) : 7u) << x << "," << y;
        }

    struct Point {
        int window, scale, client;
    };
    for (const Point p : {Point{0, 2, 0}, Point{1, 2, 0}, Point{2, 2, 1}, Point{-1, 2, -1}, Point{-2, 2, -1},
                          Point{-3, 2, -2}, Point{799, 2, 399}, Point{11, 4, 2}, Point{5, 1, 5}})
        EXPECT_EQ(unscaleCoord(p.window, p.scale), p.client) << p.window << " / " << p.scale;
}

TEST_F(WindowPictureTest, WindowCommandWritesThePictureAsShown) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        resetInstrument();
        ComposedHost host(bmpDir(), scale);
        const auto png = dir / "w.png";
        std::istringstream script("hold power 1000\npress enter\nwindow " + png.string() + "\n");
        std::ostringstream err;
        ASSERT_EQ(runScript(script, host, err, host.scriptHooks()), 0) << err.str();
        int w, h;
        std::vector<uint32_t> px;
        ASSERT_TRUE(readPng(png.string(), w, h, px));
        const Picture shown = scaledPicture(host.picture().canvas(), scale);
        ASSERT_EQ(w, 400 * scale);
        ASSERT_EQ(h, 820 * scale);
        EXPECT_TRUE(px == shown.px);
        const KeySpot& enter = kKeySpots[KeyEnter];
        EXPECT_NE(host.picture().canvas().at(enter.cx, enter.cy),
                  WindowPicture(bmpDir()).canvas().at(enter.cx, enter.cy))
            << "Enter shows pressed";
    }
    ComposedHost host(bmpDir(), 1);
    std::istringstream script("window " + (dir / "w.bmp").string() + "\n");
    std::ostringstream err;
    EXPECT_EQ(runScript(script, host, err, host.scriptHooks()), 2);
    EXPECT_EQ(err.str(), "script line 1: window picture path must end in .png: " + (dir / "w.bmp").string() + "\n");
}

}  // namespace
