// The picture files the window loads: the skin, a key picture and the cursor, each read through
// the code the window uses. A refused file gives its stand-in; nothing reads or writes outside the
// buffers, and every picture kept has the size its place in the window needs.
//
// Input: byte 0 picks the file (% 3: 0 the skin, 1 a key picture beside the committed skin, 2 the
// cursor; / 3 % 11 the key, / 33 % 2 pressed or released) and the window scale (/ 66 % 4 + 1); the rest is the file's
// content; the bytes are also decoded straight from memory as a BMP and as a cursor.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/device_state.h"
#include "core/keys.h"
#include "fuzz_support.h"
#include "host/skin/bmp_file.h"
#include "host/skin/cursor_file.h"
#include "host/common/hotspots.h"
#include "host/skin/window_picture.h"

namespace {

struct Folders {
    std::string root = makeTempDir("pictures");
    std::string alone = root + "/alone/";  // only the file under test
    std::string skin = root + "/skin/";    // the committed skin, and the file under test
    Folders() {
        std::filesystem::create_directory(alone);
        std::filesystem::create_directory(skin);
        writeFile(skin + "TavrixPlus.bmp", readFile(sourceDataDir() + "/bmp/TavrixPlus.bmp"));
    }
};

void checkPicture(const Picture& p) {
    need(p.w >= 1 && p.w <= kMaxBmpSide && p.h >= 1 && p.h <= kMaxBmpSide, "decoded size", p.w * 100000LL + p.h);
    need(p.px.size() == size_t(p.w) * size_t(p.h), "pixels of a decoded picture", long(p.px.size()));
}

void checkCursor(const CursorImage& c) {
    need(c.w >= 1 && c.w <= 256 && c.h >= 1 && c.h <= 256, "cursor size", c.w * 1000LL + c.h);
    need(c.hotX >= 0 && c.hotX < c.w && c.hotY >= 0 && c.hotY < c.h, "hot spot inside the cursor");
    need(c.argb.size() == size_t(c.w) * size_t(c.h), "cursor pixels", long(c.argb.size()));
}

// What the window does with its picture: every key drawn both ways, the LCD presented and copied
// out with a key at one of the window's scales, a repaint.
void useWindowPicture(const std::string& dir, int scale) {
    WindowPicture w(dir);
    need(w.width() >= WindowPicture::kMinSkinW && w.height() >= WindowPicture::kMinSkinH,
         "skin holds the LCD and keys");
    for (int k = 0; k < kKeyCount; ++k) {
        const Rect r = WindowPicture::keyRect(k);
        for (bool pressed : {true, false}) {
            const Picture& p = w.keyPicture(k, pressed);
            need(p.w == r.w && p.h == r.h && p.px.size() == size_t(r.w) * r.h, "key picture fits its place", k);
            w.drawKey(k, pressed);
        }
    }
    w.drawLcd();
    const Picture& canvas = w.canvas();
    need(canvas.px.size() == size_t(canvas.w) * canvas.h, "canvas pixels");
    // At the scale the input picks; a skin larger than the stand-in only at scale 1, where it costs
    // no more than the test of the reading itself.
    const bool small = size_t(canvas.w) * canvas.h <= size_t(WindowPicture::kStandInW) * WindowPicture::kStandInH;
    const int n = small ? scale : 1;
    static std::vector<uint32_t> out;  // grown once: filling it afresh would cost more than the test
    const size_t words = size_t(canvas.w) * n * size_t(canvas.h) * n;
    if (out.size() < words) out.resize(words);
    scaleInto(canvas, WindowPicture::lcdRect(), n, out.data(), size_t(canvas.w) * n, 0xFF000000u);
    scaleInto(canvas, WindowPicture::keyRect(KeyEnter), n, out.data(), size_t(canvas.w) * n);
    w.repaint();
    w.canvas();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folders f;
    if (size == 0) return 0;
    const uint8_t* file = data + 1;
    const size_t fileSize = size - 1;
    const int scale = 1 + data[0] / 66 % 4;

    Picture p;
    if (decodeBmp(file, fileSize, p)) checkPicture(p);
    CursorImage c;
    if (decodeCursor32(file, fileSize, c)) checkCursor(c);

    switch (data[0] % 3) {
    case 0:
        writeFile(f.alone + "TavrixPlus.bmp", file, fileSize);
        useWindowPicture(f.alone, scale);
        break;
    case 1: {
        const int key = data[0] / 3 % kKeyCount;
        const std::string name = data[0] / 33 % 2 ? kKeySpots[key].pressedFile : kKeySpots[key].releasedFile;
        writeFile(f.skin + name, file, fileSize);
        useWindowPicture(f.skin, scale);
        std::filesystem::remove(f.skin + name);
        break;
    }
    default: {
        writeFile(f.alone + "harrow.cur", file, fileSize);
        std::vector<uint8_t> bytes;
        CursorImage img;
        if (readCursorFile(f.alone + "harrow.cur", bytes) && decodeCursor32(bytes.data(), bytes.size(), img)) {
            checkCursor(img);
            const Picture big = scaledPicture(Picture{img.w, img.h, img.argb}, scale);
            need(big.px.size() == size_t(img.w) * scale * size_t(img.h) * scale, "scaled cursor");
        }
        break;
    }
    }
    return 0;
}
