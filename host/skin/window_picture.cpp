#include "host/skin/window_picture.h"

#include <algorithm>
#include <cstring>

#include "core/device_state.h"
#include "host/skin/bmp_file.h"
#include "host/common/hotspots.h"
#include "storage/file_report.h"

namespace {

constexpr uint32_t kBody = 0x2C2F33, kKeyFace = 0x4A4E54, kKeyRim = 0x8A9099, kBezel = 0x15171A;

// A plain instrument: a dark body, a bezel round the LCD and a round face at every hotspot.
// Drawn at w x h, at least the smallest skin: kStandInW x kStandInH, or the size a skin file that
// became unreadable had said.
Picture standInSkin(int w, int h) {
    Picture p{w, h, {}};
    p.px.assign(size_t(p.w) * p.h, kBody);
    const Rect lcd = WindowPicture::lcdRect();
    for (int y = lcd.y - 12; y < lcd.y + lcd.h + 12; ++y)
        for (int x = lcd.x - 12; x < lcd.x + lcd.w + 12; ++x) p.at(x, y) = kBezel;
    for (const KeySpot& s : kKeySpots)
        for (int y = s.cy - 20; y <= s.cy + 20; ++y)
            for (int x = s.cx - 20; x <= s.cx + 20; ++x) {
                const int d = (x - s.cx) * (x - s.cx) + (y - s.cy) * (y - s.cy);
                if (d < 400) p.at(x, y) = d >= 17 * 17 ? kKeyRim : kKeyFace;
            }
    return p;
}

Picture crop(const Picture& from, Rect r) {
    Picture p{r.w, r.h, std::vector<uint32_t>(size_t(r.w) * r.h)};
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) p.at(x, y) = from.at(r.x + x, r.y + y);
    return p;
}

// A key as the skin shows it, its round face darkened: pushed in.
Picture pushedIn(Picture p, const KeySpot& s) {
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const int dx = x - s.hw, dy = y - s.hh;
            if (dx * dx + dy * dy >= 400) continue;
            const uint32_t c = p.at(x, y);
            p.at(x, y) = ((c >> 16 & 0xFF) * 5 / 8) << 16 | ((c >> 8 & 0xFF) * 5 / 8) << 8 | (c & 0xFF) * 5 / 8;
        }
    return p;
}

}  // namespace

std::string standInNote(const std::string& path, const std::string& problem) {
    return path + ": " + problem + "; a drawn stand-in is used";
}

Rect WindowPicture::lcdRect() { return {kLcdClientX, kLcdClientY, kLcdWidth, kLcdHeight}; }

Rect WindowPicture::keyRect(int key) {
    const KeySpot& s = kKeySpots[key];
    return {s.cx - s.hw, s.cy - s.hh, 2 * s.hw, 2 * s.hh};
}

// Only the headers are read here, which is enough to know every problem and the window's size: a
// run that never shows or writes the window picture does not pay for decoding it (most headless
// runs). The pixels are read by load() when the picture is first used.
WindowPicture::WindowPicture(const std::string& bmpDir) : bmpDir_(bmpDir) {
    // A picture of another size than its place needs is refused, as a damaged file is.
    std::string problem;
    auto sized = [&](int w, int h, bool fits, const std::string& need) {
        if (!fits) problem = "refused (" + std::to_string(w) + " x " + std::to_string(h) + " pixels, " + need + ")";
        return fits;
    };
    // Key pictures are drawn for the skin they sit on: a stand-in skin takes stand-in keys.
    const std::string skinPath = bmpDir + "TavrixPlus.bmp";
    int w = 0, h = 0;
    skinFromFile_ = probeBmp(skinPath, w, h, &problem) &&
                    sized(w, h, w >= kMinSkinW && h >= kMinSkinH,
                          "needs at least " + std::to_string(kMinSkinW) + " x " + std::to_string(kMinSkinH));
    if (!skinFromFile_) {
        w = kStandInW;
        h = kStandInH;
        ++standIns_;
        problems_.push_back(standInNote(skinPath, problem));
    }
    for (int k = 0; k < 11; ++k) {
        const Rect r = keyRect(k);
        const std::string need = "needs " + std::to_string(r.w) + " x " + std::to_string(r.h);
        for (int pressed = 0; pressed < 2; ++pressed) {
            int kw = 0, kh = 0;
            bool& fromFile = keyFromFile_[k][pressed];
            fromFile = skinFromFile_ && probeBmp(keyPath(k, pressed), kw, kh, &problem) &&
                       sized(kw, kh, kw == r.w && kh == r.h, need);
            if (fromFile) continue;
            if (skinFromFile_) problems_.push_back(standInNote(keyPath(k, pressed), problem));
            ++standIns_;
        }
    }
    // The canvas is filled from the skin when first read: the window shows the skin, the keys and
    // the LCD from where they are kept, and a copy of them all is needed only for a picture of
    // the whole window.
    canvas_.w = w;
    canvas_.h = h;
}

std::string WindowPicture::keyPath(int key, bool pressed) const {
    return bmpDir_ + (pressed ? kKeySpots[key].pressedFile : kKeySpots[key].releasedFile);
}

void WindowPicture::load() const {
    if (loaded_) return;
    loaded_ = true;
    // A file that passed its header check but cannot be read now (changed since) gets its stand-in
    // as well, at the size already given out; its note joins problems() and is said at once, since
    // the notes of the start have been said already.
    const std::string kChanged = "refused (changed since the start)";
    std::string problem;
    auto late = [&](const std::string& path, const std::string& why) {
        problems_.push_back(standInNote(path, why));
        reportFileProblem("%s", problems_.back().c_str());
    };
    if (skinFromFile_ &&
        !(loadBmp(bmpDir_ + "TavrixPlus.bmp", skin_, &problem) && skin_.w == canvas_.w && skin_.h == canvas_.h)) {
        late(bmpDir_ + "TavrixPlus.bmp", skin_.w ? kChanged : problem);
        skinFromFile_ = false;
        ++standIns_;
    }
    if (!skinFromFile_) skin_ = standInSkin(canvas_.w, canvas_.h);
    for (int k = 0; k < 11; ++k) {
        const Rect r = keyRect(k);
        for (int pressed = 0; pressed < 2; ++pressed) {
            Picture& p = keys_[k][pressed];
            if (keyFromFile_[k][pressed] && !skinFromFile_) ++standIns_;  // drawn for the stand-in skin
            if (keyFromFile_[k][pressed] && skinFromFile_) {
                if (loadBmp(keyPath(k, pressed), p, &problem) && p.w == r.w && p.h == r.h) continue;
                late(keyPath(k, pressed), p.w ? kChanged : problem);
                ++standIns_;
            }
            p = pressed ? pushedIn(crop(skin_, r), kKeySpots[k]) : crop(skin_, r);
        }
    }
}

const Picture& WindowPicture::keyPicture(int key, bool pressed) const {
    load();
    return keys_[key][pressed ? 1 : 0];
}

const Picture& WindowPicture::skin() const {
    load();
    return skin_;
}

void WindowPicture::ensureCanvas() const {
    load();
    if (!fromSkin_) return;
    canvas_.px = skin_.px;
    fromSkin_ = false;
}

void WindowPicture::copyIn(const Picture& from, Rect to) const {
    for (int y = 0; y < to.h; ++y)
        std::memcpy(&canvas_.at(to.x, to.y + y), &from.px[size_t(y) * from.w], size_t(to.w) * 4);
}

const Picture& WindowPicture::canvas() const {
    ensureCanvas();
    for (int i = 0; i < pendingCount_; ++i) {
        const int key = pendingKeys_[i] / 2;
        copyIn(keys_[key][pendingKeys_[i] % 2], keyRect(key));
    }
    pendingCount_ = 0;
    if (lcdStale_) {
        const Rect r = lcdRect();
        for (int y = 0; y < r.h; ++y)
            std::memcpy(&canvas_.at(r.x, r.y + y), &dev.LcdFrame[size_t(y) * kLcdWidth], size_t(kLcdWidth) * 4);
        lcdStale_ = false;
    }
    return canvas_;
}

void WindowPicture::repaint() {
    fromSkin_ = true;
    pendingCount_ = 0;
    drawLcd();
}

void WindowPicture::drawKey(int key, bool pressed) {
    if (key < 0 || key >= 11) return;
    int kept = 0;
    for (int i = 0; i < pendingCount_; ++i)
        if (pendingKeys_[i] / 2 != key) pendingKeys_[kept++] = pendingKeys_[i];
    pendingKeys_[kept] = uint8_t(key * 2 + (pressed ? 1 : 0));
    pendingCount_ = kept + 1;
}

void scaleBlock(const uint32_t* src, size_t srcPitch, int w, int h, int n, uint32_t* dst, size_t dstPitch,
                uint32_t orMask) {
    for (int y = 0; y < h; ++y, src += srcPitch, dst += size_t(n) * dstPitch) {
        if (n == 1 && orMask == 0) {
            std::memcpy(dst, src, size_t(w) * 4);
            continue;
        }
        if (n == 1) {
            for (int x = 0; x < w; ++x) dst[x] = src[x] | orMask;
            continue;
        }
        for (int x = 0; x < w; ++x)
            for (int i = 0; i < n; ++i) dst[n * x + i] = src[x] | orMask;
        for (int i = 1; i < n; ++i) std::memcpy(dst + i * dstPitch, dst, size_t(n) * w * 4);
    }
}

void scaleInto(const Picture& src, Rect r, int n, uint32_t* dst, size_t pitchWords, uint32_t orMask) {
    scaleBlock(&src.px[size_t(r.y) * src.w + r.x], size_t(src.w), r.w, r.h, n,
               dst + size_t(n) * r.y * pitchWords + size_t(n) * r.x, pitchWords, orMask);
}

Picture scaledPicture(const Picture& src, int n) {
    Picture p{src.w * n, src.h * n, std::vector<uint32_t>(size_t(src.w) * n * src.h * n)};
    scaleInto(src, {0, 0, src.w, src.h}, n, p.px.data(), size_t(p.w));
    return p;
}
