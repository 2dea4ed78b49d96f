#include "host/window/sdl_window.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "core/device_state.h"
#include "host/skin/cursor_file.h"
#include "host/common/hotspots.h"
#include "host/window/keyboard.h"
#include "host/capture/manual_export.h"
#include "host/capture/output_file.h"
#include "host/common/end_signal.h"
#include "host/capture/png_io.h"
#include "host/window/script_recorder.h"
#include "host/window/window.h"
#include "host/window/x11_connection.h"
#include "host/window/x11_lcd.h"

namespace {

SDL_Rect toSdl(Rect r, int n) { return {r.x * n, r.y * n, r.w * n, r.h * n}; }

// "<dir>/tavrix-<what>-YYYYMMDD-HHMMSS-mmm.png" (or another ending), the local time to the
// millisecond, so that the pictures of a folder sort in the order they were taken. A stamp is
// never used twice by this program, nor one older than the last (the clock set back): two in the
// same millisecond, or a name taken, move on to the next millisecond.
std::string shotPath(const std::string& dir, const char* what, const char* ending = ".png") {
    static int64_t lastStampMs = 0;
    const int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    for (int64_t stampMs = std::max(nowMs, lastStampMs + 1);; ++stampMs) {
        const std::time_t t = std::time_t(stampMs / 1000);
        std::tm local{};
        localtime_r(&t, &local);
        char stamp[48];
        const size_t n = std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        std::snprintf(stamp + n, sizeof stamp - n, "-%03d", int(stampMs % 1000));
        const std::string path =
            (std::filesystem::path(dir) / (std::string("tavrix-") + what + "-" + stamp + ending)).string();
        if (std::filesystem::exists(path)) continue;
        lastStampMs = stampMs;
        return path;
    }
}

int64_t cpuUs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (int64_t(u.ru_utime.tv_sec) + u.ru_stime.tv_sec) * 1000000 + u.ru_utime.tv_usec + u.ru_stime.tv_usec;
}

int64_t processCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t threadCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t realtimeNs() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

SdlWindow::SdlWindow(const Config& config, Opening when) : ComposedHost(config.bmpDir, config.scale), config_(config) {
    if (when == Opening::Now) open();
}

void SdlWindow::setLayout(bool lcdView, int scale, int otherScale) {
    config_.lcdView = lcdView;
    setScale(scale);
    otherScale_ = otherScale;
}

Rect SdlWindow::lcdPlace() const {
    return config_.lcdView ? Rect{0, 0, kLcdWidth, kLcdHeight} : WindowPicture::lcdRect();
}
int SdlWindow::clientW() const { return config_.lcdView ? kLcdWidth : picture().width(); }
int SdlWindow::clientH() const { return config_.lcdView ? kLcdHeight : picture().height(); }

bool SdlWindow::open() {
    if (window_) return true;
    const int n = scale();
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, clientW() * n,
                               clientH() * n, SDL_WINDOW_SHOWN);
    if (!window_) return false;
    // The power key, as the skin shows it, is the window's icon.
    const Picture& icon = picture().keyPicture(0, false);
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(icon.px.data()), icon.w, icon.h, 32,
                                                            icon.w * 4, SDL_PIXELFORMAT_RGB888)) {
        SDL_SetWindowIcon(window_, s);
        SDL_FreeSurface(s);
    }
    loadCursor(config_.bmpDir + "harrow.cur");
    if (handShown_) SDL_SetCursor(hand_);  // a key pressed by a script showed the hand
    // An X server asks for the first paint (an expose event) once the window is on the screen,
    // and what is drawn before that is lost; other video drivers are painted here.
    if (xConnectionFd(window_) < 0) repaint();
    return true;
}

void SdlWindow::setTitle(const std::vector<std::string>& parts) {
    title_ = kTitle;
    for (const std::string& p : parts)
        if (!p.empty()) title_ += " - " + p;
    if (window_) SDL_SetWindowTitle(window_, title_.c_str());
}

int SdlWindow::runScript(std::istream& in, std::ostream& err, const std::string& scriptDir,
                         const std::string& exportDir) {
    scripted_ = true;
    ScriptHooks hooks = scriptHooks();
    hooks.scriptDir = scriptDir;
    hooks.exportDir = exportDir;
    const int status = ::runScript(in, *this, err, hooks);
    scripted_ = false;
    return status;
}

SdlWindow::~SdlWindow() {
    if (recording_ && recording_->failure().empty()) stopRecording();  // closing ends a recording as F9 would
    if (hand_) SDL_FreeCursor(hand_);
    if (staging_) SDL_FreeSurface(staging_);
    x11Lcd_.reset();  // before its window
    if (window_) SDL_DestroyWindow(window_);
}

// The hand cursor from its file (a 32-bit picture with alpha, drawn as large as the window);
// without a usable file, the system's hand.
void SdlWindow::loadCursor(const std::string& path) {
    const int n = scale();
    std::vector<uint8_t> bytes;
    CursorImage img;
    std::string problem;
    if (!readCursorFile(path, bytes, &problem) || !decodeCursor32(bytes.data(), bytes.size(), img, &problem)) {
        cursorProblem_ = standInNote(path, problem);
    } else {
        const Picture big = scaledPicture(Picture{img.w, img.h, img.argb}, n);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(big.px.data()), big.w, big.h, 32,
                                                            big.w * 4, SDL_PIXELFORMAT_ARGB8888);
        if (s) {
            hand_ = SDL_CreateColorCursor(s, img.hotX * n, img.hotY * n);
            SDL_FreeSurface(s);
        }
    }
    if (!hand_) hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
}

void SdlWindow::present(Rect client, const uint32_t* src, size_t srcPitch) {
    if (drawOnSurface(client, src, srcPitch)) show(client);
}

bool SdlWindow::drawOnSurface(Rect client, const uint32_t* src, size_t srcPitch) {
    if (!window_) return false;  // a script before the window opens: the picture alone keeps it
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return false;
    const int n = scale(), fullW = clientW() * n, fullH = clientH() * n;
    SDL_Rect r = toSdl(client, n);
    const SDL_PixelFormat* f = surface->format;
    const bool direct = f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 && f->Bmask == 0xFF &&
                        surface->w >= fullW && surface->h >= fullH;
    SDL_Surface* target = surface;
    if (!direct) {
        if (!staging_) staging_ = SDL_CreateRGBSurfaceWithFormat(0, fullW, fullH, 32, SDL_PIXELFORMAT_RGB888);
        if (!staging_) return false;
        target = staging_;
    }
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
    const size_t pitch = size_t(target->pitch) / 4;
    scaleBlock(src, srcPitch, client.w, client.h, n, static_cast<uint32_t*>(target->pixels) + size_t(r.y) * pitch + r.x,
               pitch, direct ? f->Amask : 0);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (!direct) {
        SDL_Rect to = r;
        SDL_BlitSurface(staging_, &r, surface, &to);
    }
    return true;
}

void SdlWindow::show(Rect client) {
    const SDL_Rect r = toSdl(client, scale());
    SDL_UpdateWindowSurfaceRects(window_, &r, 1);
    noteShown();
}

void SdlWindow::noteShown() {
    presented_ = true;
    if (timing_ && frameCpuNs_.size() < frameCpuNs_.capacity()) frameCpuNs_.push_back(processCpuNs());
    if (!firstFrameRealtimeNs_) {
        firstFrameRealtimeNs_ = realtimeNs();
        firstFrameCpuUs_ = cpuUs();
    }
}

// The skin and the LCD (or the LCD alone), straight from where they are kept, shown as one update.
void SdlWindow::repaint() {
    ComposedHost::repaint();
    lcdShown_.assign(dev.LcdFrame, dev.LcdFrame + size_t(kLcdWidth) * kLcdHeight);
    const Rect whole{0, 0, clientW(), clientH()};
    const Picture& skin = picture().skin();
    if ((config_.lcdView || drawOnSurface(whole, skin.px.data(), size_t(skin.w))) &&
        drawOnSurface(lcdPlace(), dev.LcdFrame, kLcdWidth))
        show(whole);
}

// The LCD goes from LcdFrame straight to the screen, only the rows that changed since it last
// went there (none: nothing is sent); the picture catches up when it is read.
void SdlWindow::showLcd() {
    ComposedHost::showLcd();
    if (!window_) return;  // a script before the window opens; open() paints it whole
    const int64_t t0 = timing_ ? threadCpuNs() : 0;
    presentLcdChanges();
    if (timing_ && presentNs_.size() < presentNs_.capacity()) presentNs_.push_back(threadCpuNs() - t0);
}

void SdlWindow::presentLcdChanges() {
    const size_t rowWords = kLcdWidth;
    int top = 0, bottom = kLcdHeight;
    if (lcdShown_.empty()) {
        lcdShown_.resize(rowWords * kLcdHeight);
    } else {
        auto same = [&](int y) {
            return std::memcmp(&lcdShown_[y * rowWords], &dev.LcdFrame[y * rowWords], rowWords * 4) == 0;
        };
        while (top < bottom && same(top)) ++top;
        while (bottom > top && same(bottom - 1)) --bottom;
        if (top == bottom) return;
    }
    std::memcpy(&lcdShown_[top * rowWords], &dev.LcdFrame[top * rowWords], (bottom - top) * rowWords * 4);
    const Rect place = lcdPlace();
    if (X11Lcd* x = x11Lcd()) {
        const int n = scale();
        scaleBlock(&dev.LcdFrame[top * rowWords], rowWords, kLcdWidth, bottom - top, n, x->row(top * n), x->pitchWords(),
                   x->orMask());
        x->put(place.x * n, place.y * n, top * n, (bottom - top) * n);
        noteShown();
        return;
    }
    present({place.x, place.y + top, place.w, bottom - top}, &dev.LcdFrame[top * rowWords], rowWords);
}

X11Lcd* SdlWindow::x11Lcd() {
    const int n = scale();
    if (x11LcdScale_ != n) {  // once for each scale the window takes
        x11LcdScale_ = n;
        x11Lcd_.reset();
        x11Lcd_ = X11Lcd::open(window_, kLcdWidth * n, kLcdHeight * n);
    }
    return x11Lcd_.get();
}

// The key's picture straight to the screen, as the LCD; the LCD view shows no keys.
void SdlWindow::showKey(int key, bool pressed) {
    ComposedHost::showKey(key, pressed);
    if (key < 0 || key >= 11 || config_.lcdView) return;
    const Picture& p = picture().keyPicture(key, pressed);
    present(WindowPicture::keyRect(key), p.px.data(), size_t(p.w));
}

void SdlWindow::showHandCursor() { setCursor(true); }

void SdlWindow::setCursor(bool hand) {
    if (hand == handShown_) return;
    handShown_ = hand;
    if (window_) SDL_SetCursor(hand && hand_ ? hand_ : SDL_GetDefaultCursor());
}

void SdlWindow::takeShot(bool wholeWindow) {
    std::error_code ec;
    std::filesystem::create_directories(config_.shotsDir, ec);
    const std::string path = shotPath(config_.shotsDir, wholeWindow ? "window" : "lcd");
    std::string error, why;
    const bool ok = wholeWindow ? writeWindowPng(path, error) : writePng(path, kLcdWidth, kLcdHeight, dev.LcdFrame, why);
    if (!ok && !wholeWindow) error = cannotWrite(path, why);
    if (ok) {
        lastShot_ = path;
        std::cout << path << std::endl;
        if (recorder_) recorder_->shot(now(), wholeWindow, shownScreenName());
    } else {
        std::cerr << "tavrix-sim: " << error << std::endl;
    }
}

void SdlWindow::pointer(bool down, int x, int y) {
    const int key = hitTestKey(x, y);
    if (recorder_) {
        if (key >= 0) {
            if (down)
                recorder_->press(now(), key);
            else
                recorder_->release(now(), key);
        } else if (timerRunning(longPressTimer) || timerRunning(repeatTimer)) {
            // Off every key, a press or release changes something only while a held key's long
            // press or repeat runs: the press takes them over for no key, the release ends them.
            // Otherwise it is no instrument key event and is left out.
            recorder_->mouse(now(), down, x, y);
        }
    }
    if (down)
        mouseDown(x, y);
    else
        mouseUp(x, y);
}

// F9: the whole window picture at its scale, on the window's clock, into the shots folder. An
// animated PNG, as a GIF cannot hold the skin's colours; its path is printed once it is written.
// A recording that fails (a full disk) says so at once and has removed its file; the next F9
// starts a new one.
void SdlWindow::toggleRecording() {
    if (recording_ && recording_->failure().empty()) {
        stopRecording();
        return;
    }
    recording_.reset();
    std::error_code ec;
    std::filesystem::create_directories(config_.shotsDir, ec);
    std::string error;
    recording_ = Recorder::start(*this, shotPath(config_.shotsDir, "window", ".apng"),
                                 config_.lcdView ? nullptr : &picture(), scale(), error);
    if (!recording_) {
        std::cerr << "tavrix-sim: " << error << std::endl;
        return;
    }
    recording_->onFailure([](const std::string& why) { std::cerr << "tavrix-sim: " << why << std::endl; });
}

void SdlWindow::stopRecording() {
    std::string error;
    if (recording_->stop(error)) {
        lastRecording_ = recording_->path();
        std::cout << lastRecording_ << std::endl;
    } else {
        std::cerr << "tavrix-sim: " << error << std::endl;
    }
    recording_.reset();
}

void SdlWindow::switchView() {
    if (otherScale_ == 0) {
        std::cerr << "tavrix-sim: " << wholeWindowDoesNotFit(picture().width(), picture().height(), areaW_, areaH_)
                  << "; the LCD view stays" << std::endl;
        return;
    }
    // A recording holds frames of one size: it ends as F9 would end it.
    if (recording_ && recording_->failure().empty()) stopRecording();
    recording_.reset();
    if (!config_.lcdView) pointer(false, -1, -1);  // a key held with the mouse goes with the keys
    setCursor(false);
    config_.lcdView = !config_.lcdView;
    const int n = otherScale_;
    otherScale_ = scale();
    setScale(n);
    if (!window_) return;
    if (hand_) SDL_FreeCursor(hand_);
    hand_ = nullptr;
    loadCursor(config_.bmpDir + "harrow.cur");  // at the new scale
    if (staging_) SDL_FreeSurface(staging_);
    staging_ = nullptr;
    SDL_SetWindowSize(window_, clientW() * n, clientH() * n);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    repaint();  // again when the window says its new size
}

bool SdlWindow::handleEvent(const SDL_Event& e, int64_t nowMs) {
    advanceTo(nowMs);
    const int n = scale();
    switch (e.type) {
    case SDL_QUIT: return false;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) repaint();
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        if (config_.lcdView) break;  // no keys to click
        pointer(e.type == SDL_MOUSEBUTTONDOWN, unscaleCoord(e.button.x, n), unscaleCoord(e.button.y, n));
        break;
    case SDL_MOUSEMOTION:
        setCursor(!config_.lcdView && hitTestKey(unscaleCoord(e.motion.x, n), unscaleCoord(e.motion.y, n)) >= 0);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // A key held on the PC keyboard is one press: the instrument repeats by itself.
        if (e.key.repeat) break;
        const SDL_Keycode sym = e.key.keysym.sym;
        const int key = instrumentKeyForPcKey(sym);
        if (e.type == SDL_KEYUP) {
            if (key >= 0 && recorder_) recorder_->release(now(), key);
            if (key >= 0) releaseKey(key);
            break;
        }
        const Shot shot = shotForPcKey(sym, e.key.keysym.mod);
        if (shot != Shot::None) takeShot(shot == Shot::Window);
        if (key >= 0 && recorder_) recorder_->press(now(), key);
        if (recordsForPcKey(sym)) toggleRecording();
        if (sym == SDLK_v && !(e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI))) switchView();
        if (key >= 0) pressKey(key);
        break;
    }
    default: break;
    }
    return true;
}

int SdlWindow::run() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point t0 = Clock::now() - std::chrono::milliseconds(now());
    auto elapsedUs = [&] { return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count(); };
    const char* timingFile = std::getenv("TAVRIX_TIMING");
    timing_ = timingFile != nullptr;
    if (timing_) {
        lateUs_.reserve(1 << 16);
        frameCpuNs_.reserve(1 << 16);
        presentNs_.reserve(1 << 16);
    }
    auto noteLateness = [&](int64_t due, int64_t nowUs) {
        if (timingFile && due <= nowUs / 1000 && lateUs_.size() < lateUs_.capacity())
            lateUs_.push_back(int32_t(std::min<int64_t>(nowUs - due * 1000, INT32_MAX)));
    };
    SDL_Event e;
    const int fd = xConnectionFd(window_);
    if (fd < 0) {
        // Any other video driver: SDL's own wait, which a signal need not end; it is cut into waits
        // of at most kSignalCheckMs, after each of which a signal that ends the run is seen.
        constexpr int64_t kSignalCheckMs = 200;
        while (!endSignalCaught()) {
            const int64_t due = nextDeadline();
            // Round up, so that the wait never ends before the deadline.
            const int64_t waitMs = due == TimerSet::kNever ? kSignalCheckMs
                                                           : std::min((due * 1000 - elapsedUs() + 999) / 1000, kSignalCheckMs);
            const int got = waitMs > 0 ? SDL_WaitEventTimeout(&e, int(waitMs)) : SDL_PollEvent(&e);
            const int64_t nowUs = elapsedUs();
            noteLateness(due, nowUs);
            if (!got) {
                advanceTo(nowUs / 1000);
                continue;
            }
            if (!handleEvent(e, nowUs / 1000)) break;
        }
    } else {
        // On X11 the loop waits on the server connection itself. SDL is asked for events only when
        // the connection has something to read, or after this program talked to the server (a
        // present waits for the server's reply, which can bring events along). A wake-up for a
        // timer then costs one poll, where SDL's own wait would read the connection a dozen times.
        // The signals that end the run (host/common/end_signal.h) are let through only in the wait,
        // so that one always ends it and is seen at once.
        sigset_t endSignals, waitMask;
        sigemptyset(&endSignals);
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&endSignals, sig);
        pthread_sigmask(SIG_BLOCK, &endSignals, &waitMask);
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigdelset(&waitMask, sig);
        // SDL's threads, if any, have them blocked (runWindow), so a signal always ends the wait.
        // Should some other thread take one, the next wake-up, within this, sees it.
        constexpr int64_t kLongestWaitUs = 10000000;
        bool ask = true, open = true;
        while (open && !endSignalCaught()) {
            if (ask || presented_) {
                ask = presented_ = false;
                // SDL reads the connection once per round of SDL_PollEvent calls: it stops at a
                // marker it queued when it read. Handling an event can itself take in what has
                // arrived meanwhile (a request flushed to the server reads the connection too),
                // where the wait below would not see it; so a round that handled anything, or
                // presented, is followed by another, until one finds nothing.
                while (open && SDL_PollEvent(&e)) {
                    open = handleEvent(e, elapsedUs() / 1000);
                    ask = true;
                }
                continue;
            }
            // Ticks that would change nothing (a refresh tick on a menu) are not woken for; they
            // are delivered, as the no-ops they are, with the next wake-up.
            const int64_t due = nextEffectiveDeadline();
            int64_t waitUs =
                due == TimerSet::kNever ? kLongestWaitUs : std::min(due * 1000 - elapsedUs(), kLongestWaitUs);
            if (waitUs < 0) waitUs = 0;
            const timespec timeout{time_t(waitUs / 1000000), long(waitUs % 1000000) * 1000};
            pollfd connection{fd, POLLIN, 0};
            const int ready = ppoll(&connection, 1, &timeout, &waitMask);
            const int64_t nowUs = elapsedUs();
            if (ready != 0 || due == TimerSet::kNever || due * 1000 > nowUs)
                ask = true;  // input, a signal, or no timer due
            noteLateness(due, nowUs);
            advanceTo(nowUs / 1000);
        }
        pthread_sigmask(SIG_UNBLOCK, &endSignals, nullptr);
    }
    if (timingFile) writeTimingReport(timingFile);
    return 0;
}

void SdlWindow::writeTimingReport(const char* path) {
    std::FILE* f = std::fopen(path, "w");
    if (!f) return;
    std::sort(lateUs_.begin(), lateUs_.end());
    auto pct = [&](size_t p) { return lateUs_.empty() ? 0 : lateUs_[(lateUs_.size() - 1) * p / 100]; };
    // The CPU time from one presented frame to the next: the wake-up, the instrument's event, the
    // present and the events read after it; the median leaves out the rare costlier ones (a key).
    std::vector<int64_t> frameNs;
    for (size_t i = 1; i < frameCpuNs_.size(); ++i) frameNs.push_back(frameCpuNs_[i] - frameCpuNs_[i - 1]);
    auto us = [](std::vector<int64_t>& ns, size_t p) {
        std::sort(ns.begin(), ns.end());
        return ns.empty() ? 0.0 : double(ns[(ns.size() - 1) * p / 100]) / 1000;
    };
    std::fprintf(f,
                 "first_frame_realtime_ns %lld\ncpu_us_to_first_frame %lld\ncpu_us_total %lld\nexpiries %zu\n"
                 "late_us_median %d\nlate_us_p90 %d\nlate_us_max %d\nframes %zu\n"
                 "frame_cpu_us_median %.1f\nframe_cpu_us_p90 %.1f\nlcd_presents %zu\n"
                 "present_cpu_us_median %.1f\npresent_cpu_us_p90 %.1f\n",
                 (long long)firstFrameRealtimeNs_, (long long)firstFrameCpuUs_, (long long)cpuUs(), lateUs_.size(),
                 pct(50), pct(90), pct(100), frameCpuNs_.size(), us(frameNs, 50), us(frameNs, 90), presentNs_.size(), us(presentNs_, 50),
                 us(presentNs_, 90));
    std::fclose(f);
}
