#include "host/web_host.h"

#include <algorithm>
#include <utility>

#include "host/byte_reader.h"

namespace {

// The settings image as the file holds it now; empty when there is none (or it is not a file).
std::vector<uint8_t> settingsNow(const std::string& path) {
    std::vector<uint8_t> bytes;
    readWholeFile(path, bytes, 4096);
    return bytes;
}

}  // namespace

WebHost::WebHost(const std::string& bmpDir, std::string settingsPath)
    : picture_(bmpDir),
      rgba_(size_t(picture_.width()) * picture_.height() * 4),
      changed_{0, 0, picture_.width(), picture_.height()},
      settingsPath_(std::move(settingsPath)),
      settingsSeen_(settingsNow(settingsPath_)) {}

void WebHost::touch(Rect r) {
    if (changed_.w == 0) {
        changed_ = r;
        return;
    }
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
    for (int y = r.y; y < r.y + r.h; ++y) {
        const uint32_t* from = &canvas.px[size_t(y) * canvas.w + r.x];
        uint8_t* to = &rgba_[(size_t(y) * canvas.w + r.x) * 4];
        for (int x = 0; x < r.w; ++x, to += 4) {
            to[0] = uint8_t(from[x] >> 16);
            to[1] = uint8_t(from[x] >> 8);
            to[2] = uint8_t(from[x]);
            to[3] = 255;
        }
    }
    changed_ = Rect{};
    return r;
}

bool WebHost::settingsChanged() {
    std::vector<uint8_t> now = settingsNow(settingsPath_);
    if (now == settingsSeen_) return false;
    settingsSeen_ = std::move(now);
    return true;
}
