#include "host/web/web_host.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "core/device_state.h"
#include "host/skin/byte_reader.h"

namespace {

// The settings image as the file holds it now; empty when there is none (or it is not a file).
std::vector<uint8_t> settingsNow(const std::string& path) {
    std::vector<uint8_t> bytes;
    readWholeFile(path, bytes, 4096);
    return bytes;
}

// n pixels 0x00RRGGBB as the bytes R, G, B, 255: one little-endian word 0xFFBBGGRR each.
void toRgba(const uint32_t* from, uint8_t* to, int n) {
    static_assert(std::endian::native == std::endian::little, "WebAssembly is little-endian");
    for (int i = 0; i < n; ++i) {
        const uint32_t c = from[i];
        const uint32_t word = 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
        std::memcpy(to + 4 * i, &word, 4);
    }
}

// The smallest rectangle that holds both.
Rect unite(Rect a, Rect b) {
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

WebHost::WebHost(const std::string& bmpDir, std::string settingsPath)
    : picture_(bmpDir),
      rgba_(size_t(picture_.width()) * picture_.height() * 4),
      lcdRgba_(size_t(WindowPicture::lcdRect().w) * WindowPicture::lcdRect().h * 4),
      changed_{0, 0, picture_.width(), picture_.height()},
      settingsPath_(std::move(settingsPath)),
      settingsSeen_(settingsNow(settingsPath_)) {}

void WebHost::touch(Rect r) { changed_ = changed_.w == 0 ? r : unite(changed_, r); }

void WebHost::showLcd() {
    picture_.drawLcd();
    touch(WindowPicture::lcdRect());
}

void WebHost::showKey(int key, bool pressed) {
    picture_.drawKey(key, pressed);
    if (key >= 0 && key < 11) touch(WindowPicture::keyRect(key));
}

Rect WebHost::takeChanges() {
    Rect r = changed_;
    if (r.w == 0) return r;
    changed_ = Rect{};
    const Rect lcd = WindowPicture::lcdRect();
    if (r.x == lcd.x && r.y == lcd.y && r.w == lcd.w && r.h == lcd.h) {
        // The usual change: the LCD alone. The window's copy catches up at the next other one.
        toRgba(dev.LcdFrame, lcdRgba_.data(), kLcdPixels);
        rgbaLcdStale_ = true;
        return r;
    }
    if (rgbaLcdStale_) {
        r = unite(r, lcd);
        rgbaLcdStale_ = false;
    }
    const Picture& canvas = picture_.canvas();
    for (int y = r.y; y < r.y + r.h; ++y)
        toRgba(&canvas.px[size_t(y) * canvas.w + r.x], &rgba_[(size_t(y) * canvas.w + r.x) * 4], r.w);
    return r;
}

bool WebHost::settingsChanged() {
    std::vector<uint8_t> now = settingsNow(settingsPath_);
    if (now == settingsSeen_) return false;
    settingsSeen_ = std::move(now);
    return true;
}
