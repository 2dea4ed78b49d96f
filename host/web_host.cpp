/*
 * Keeps an RGBA copy of the window picture together with one rectangle covering what is out of
 * date in it. showLcd and showKey draw into the picture and widen that rectangle; takeChanges
 * converts just its pixels, hands it out and empties it, so a second call straight after returns
 * width 0. Apart from that, settingsChanged compares the settings file's bytes with those seen
 * last.
 */
#include "host/web_host.h"

#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

#include <algorithm>
#include <utility>

#include "core/device_state.h"
#include "host/byte_reader.h"

namespace {

// The settings image as the file holds it now; empty when there is none (or it is not a file).
std::vector<uint8_t> settingsNow(const std::string& path) {
    std::vector<uint8_t> bytes;
    readWholeFile(path, bytes, 4096);
    return bytes;
}

// n pixels 0x00RRGGBB as the bytes R, G, B, 255: four at a time where the processor can.
void toRgba(const uint32_t* from, uint8_t* to, int n) {
    int i = 0;
#ifdef __wasm_simd128__
    const v128_t opaque = wasm_i32x4_splat(int32_t(0xFF000000));
    for (; i + 4 <= n; i += 4) {
        const v128_t px = wasm_v128_load(from + i);
        // A pixel lies in memory as B, G, R, 0, so swapping bytes 0 and 2 gives R, G, B:
        // 0x00112233 is stored 33 22 11 00 and leaves as 11 22 33 FF.
        const v128_t rgb = wasm_i8x16_shuffle(px, px, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
        wasm_v128_store(to + 4 * i, wasm_v128_or(rgb, opaque));
    }
#endif
    for (; i < n; ++i) {
        to[4 * i] = uint8_t(from[i] >> 16);
        to[4 * i + 1] = uint8_t(from[i] >> 8);
        to[4 * i + 2] = uint8_t(from[i]);
        to[4 * i + 3] = 255;
    }
}

}  // namespace

// The whole window starts as changed, so the first takeChanges fills all of rgba_.
WebHost::WebHost(const std::string& bmpDir, std::string settingsPath)
    : picture_(bmpDir),
      rgba_(size_t(picture_.width()) * picture_.height() * 4),
      lcdRgba_(size_t(WindowPicture::lcdRect().w) * WindowPicture::lcdRect().h * 4),
      changed_{0, 0, picture_.width(), picture_.height()},
      settingsPath_(std::move(settingsPath)),
      settingsSeen_(settingsNow(settingsPath_)) {}

void WebHost::touch(Rect r) {
    if (changed_.w == 0) {
        changed_ = r;
        return;
    }
    // Both far edges are taken before x and y move: x 10, w 5 joined with x 2, w 3 gives edge 15,
    // then x 2, w 13.
    const int x1 = std::max(changed_.x + changed_.w, r.x + r.w), y1 = std::max(changed_.y + changed_.h, r.y + r.h);
    changed_.x = std::min(changed_.x, r.x);
    changed_.y = std::min(changed_.y, r.y);
    changed_.w = x1 - changed_.x;
    changed_.h = y1 - changed_.y;
}

void WebHost::showLcd() {
    picture_.drawLcd();
    touch(WindowPicture::lcdRect());
}

void WebHost::showKey(int key, bool pressed) {
    picture_.drawKey(key, pressed);
    if (key >= 0 && key < 11) touch(WindowPicture::keyRect(key));
}

Rect WebHost::takeChanges() {
    const Rect r = changed_;
    if (r.w == 0) return r;
    const Picture& canvas = picture_.canvas();
    for (int y = r.y; y < r.y + r.h; ++y)
        toRgba(&canvas.px[size_t(y) * canvas.w + r.x], &rgba_[(size_t(y) * canvas.w + r.x) * 4], r.w);
    const Rect lcd = WindowPicture::lcdRect();
    // An LCD change merged with a key's gives a larger rectangle, and lcdRgba_ then keeps its
    // earlier pixels.
    if (r.x == lcd.x && r.y == lcd.y && r.w == lcd.w && r.h == lcd.h) toRgba(dev.LcdFrame, lcdRgba_.data(), kLcdPixels);
    changed_ = Rect{};
    return r;
}

bool WebHost::settingsChanged() {
    std::vector<uint8_t> now = settingsNow(settingsPath_);
    if (now == settingsSeen_) return false;
    settingsSeen_ = std::move(now);
    return true;
}
