#include "host/capture/recorder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/device_state.h"
#include "host/capture/apng_writer.h"
#include "host/capture/gif_writer.h"
#include "host/skin/window_picture.h"

namespace {

bool endsWith(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return s.size() > n && s.compare(s.size() - n, n, suffix) == 0;
}

// The smallest rectangle holding every pixel where a and b differ (w x h pictures); empty (w 0)
// when they are equal.
Rect changedRect(const uint32_t* a, const uint32_t* b, int w, int h) {
    const size_t rowBytes = size_t(w) * 4;
    auto rowDiffers = [&](int y) { return std::memcmp(a + size_t(y) * w, b + size_t(y) * w, rowBytes) != 0; };
    int top = 0, bottom = h - 1;
    while (top < h && !rowDiffers(top)) ++top;
    if (top == h) return {};
    while (!rowDiffers(bottom)) --bottom;
    int left = w, right = -1;
    for (int y = top; y <= bottom; ++y) {
        const uint32_t *ra = a + size_t(y) * w, *rb = b + size_t(y) * w;
        for (int x = 0; x < left; ++x)
            if (ra[x] != rb[x]) {
                left = x;
                break;
            }
        for (int x = w - 1; x > right; --x)
            if (ra[x] != rb[x]) {
                right = x;
                break;
            }
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

// Whether the w x h picture holds more than 256 colours, which no GIF frame can show exactly.
bool moreThan256Colours(const uint32_t* px, size_t n) {
    constexpr uint32_t kSlots = 1024, kEmpty = 0xFF000000u;  // no 0x00RRGGBB word has these bits
    uint32_t seen[kSlots];
    std::fill(seen, seen + kSlots, kEmpty);
    int count = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t c = px[i] & 0xFFFFFFu;
        uint32_t slot = (c * 2654435761u) >> 22;
        while (seen[slot] != kEmpty && seen[slot] != c) slot = (slot + 1) & (kSlots - 1);
        if (seen[slot] == kEmpty && ++count > 256) return true;
        seen[slot] = c;
    }
    return false;
}

}  // namespace

std::unique_ptr<Recorder> Recorder::start(SimHost& host, const std::string& path, const WindowPicture* window,
                                          int scale, std::string& error) {
    const bool gif = endsWith(path, ".gif");
    if (!gif && !endsWith(path, ".apng") && !endsWith(path, ".png")) {
        error = "recording path must end in .gif, .apng or .png: " + path;
        return nullptr;
    }
    if (host.frameObserver()) {
        error = "a recording is running already";
        return nullptr;
    }
    // The first frame is what is shown now: a GIF that could not hold it is refused at once.
    const uint32_t* first = window ? window->canvas().px.data() : dev.LcdFrame;
    if (gif && moreThan256Colours(first, window ? size_t(window->width()) * window->height() : size_t(kLcdPixels))) {
        error = "the picture shown has more than 256 colours, which a GIF cannot show exactly (record it as .apng)";
        return nullptr;
    }
    const int w = (window ? window->width() : kLcdWidth) * scale, h = (window ? window->height() : kLcdHeight) * scale;
    // The file grows under a temporary name beside the one it is to have (links followed) and
    // takes that name at the stop.
    auto output = std::make_unique<OutputFile>();
    std::string why;
    if (!output->open(path, why)) {
        error = cannotWrite(path, why);
        return nullptr;
    }
    auto writer = gif ? openGifWriter(output->stream(), w, h, why) : openApngWriter(output->stream(), output->tempPath(), w, h, why);
    if (!writer) {
        error = cannotWrite(path, why);
        return nullptr;
    }
    return std::unique_ptr<Recorder>(new Recorder(host, path, std::move(output), window, scale, std::move(writer)));
}

Recorder::Recorder(SimHost& host, const std::string& path, std::unique_ptr<OutputFile> output,
                   const WindowPicture* window, int scale, std::unique_ptr<FrameWriter> writer)
    : host_(host),
      path_(path),
      output_(std::move(output)),
      window_(window),
      scale_(scale),
      w_(window ? window->width() : kLcdWidth),
      h_(window ? window->height() : kLcdHeight),
      writer_(std::move(writer)),
      unitMs_(writer_->delayUnitMs()),
      t0_(host.now()) {
    const uint32_t* now = shown();
    a_.assign(now, now + size_t(w_) * h_);
    b_.resize(a_.size());
    written_.resize(a_.size());
    host_.setFrameObserver(this);
}

Recorder::~Recorder() { close(); }

void Recorder::close() {
    if (host_.frameObserver() == this) host_.setFrameObserver(nullptr);
    writer_.reset();  // first: it may still write into the stream
    output_->discard();
}

const uint32_t* Recorder::shown() const { return window_ ? window_->canvas().px.data() : dev.LcdFrame; }

// Frame times in the file's units from the start, rounded to the nearest: every frame's start is
// within half a unit of its presentation, so delays never drift however many frames there are.
int64_t Recorder::unitAt(int64_t tMs) const { return (tMs - t0_ + unitMs_ / 2) / unitMs_; }

bool Recorder::same(const std::vector<uint32_t>& a, const uint32_t* b) const {
    return std::memcmp(a.data(), b, a.size() * 4) == 0;
}

void Recorder::framePresented(bool lcd, int64_t tMs) {
    if (!lcd && !window_) return;
    const uint32_t* p = shown();
    const int64_t u = unitAt(tMs);
    if (!haveB_) {
        if (same(a_, p)) return;
        if (u == startA_) {  // only the first frame, before anything was written
            std::memcpy(a_.data(), p, a_.size() * 4);
            return;
        }
    } else {
        if (same(b_, p)) return;
        if (u == startB_) {  // b_ was never seen: replaced, or gone when it came back to a_
            std::memcpy(b_.data(), p, b_.size() * 4);
            haveB_ = !same(a_, p);
            return;
        }
        if (!emit(a_, startA_, startB_ - startA_)) return;
        a_.swap(b_);
        startA_ = startB_;
    }
    std::memcpy(b_.data(), p, b_.size() * 4);
    startB_ = u;
    haveB_ = true;
}

bool Recorder::emit(const std::vector<uint32_t>& pic, int64_t startUnit, int64_t delay) {
    // Longer than a delay can say: the rest follows as frames that change nothing (one pixel).
    for (bool first = true; first || delay > 0; first = false) {
        const int d = int(std::min<int64_t>(delay, FrameWriter::kMaxDelay));
        Rect r = wroteAny_ ? changedRect(pic.data(), written_.data(), w_, h_) : Rect{0, 0, w_, h_};
        if (r.w == 0) r = {0, 0, 1, 1};
        const int n = scale_;
        const uint32_t* from = &pic[size_t(r.y) * w_ + r.x];
        const uint32_t* px = from;
        size_t pitch = size_t(w_);
        if (n > 1) {
            scaled_.resize(size_t(r.w) * n * r.h * n);
            scaleBlock(from, size_t(w_), r.w, r.h, n, scaled_.data(), size_t(r.w) * n);
            px = scaled_.data();
            pitch = size_t(r.w) * n;
        }
        std::string why;
        if (!writer_->addFrame(px, pitch, {r.x * n, r.y * n, r.w * n, r.h * n}, d, why)) {
            fail("recording " + path_ + " failed at the frame of " + std::to_string(startUnit * unitMs_) +
                 " ms: " + why);
            return false;
        }
        for (int y = r.y; y < r.y + r.h; ++y)
            std::memcpy(&written_[size_t(y) * w_ + r.x], &pic[size_t(y) * w_ + r.x], size_t(r.w) * 4);
        wroteAny_ = true;
        delay -= d;
        startUnit += d;
    }
    return true;
}

void Recorder::fail(const std::string& why) {
    failure_ = why;
    close();
    if (onFailure_) onFailure_(failure_);
}

bool Recorder::stop(std::string& error) {
    if (!failure_.empty()) {
        error = failure_;
        return false;
    }
    const int64_t u = unitAt(host_.now());
    if (haveB_ && u > startB_) {
        if (!emit(a_, startA_, startB_ - startA_)) {
            error = failure_;
            return false;
        }
        a_.swap(b_);
        startA_ = startB_;
    }
    haveB_ = false;
    if (!emit(a_, startA_, u - startA_)) {
        error = failure_;
        return false;
    }
    std::string why;
    bool ok = writer_->finish(why);
    writer_.reset();
    ok = ok && output_->commit(why);
    if (!ok) error = cannotWrite(path_, why);
    close();
    return ok;
}
