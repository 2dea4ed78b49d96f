// The desktop window: the window picture on an SDL window surface, the mouse and the PC keyboard
// as the instrument's keys, the hand cursor, screenshots, recordings, and the timers on real time.
#pragma once
#include <SDL.h>

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "host/common/composed_host.h"
#include "host/capture/recorder.h"

class ScriptRecorder;
class X11Lcd;

class SdlWindow : public ComposedHost {
public:
    struct Config {
        std::string bmpDir;    // skin, key pictures and cursor
        int scale = 1;         // 1..4
        std::string shotsDir;  // where screenshots and F9 recordings go
        bool lcdView = false;  // the LCD alone, without the skin and the keys
    };
    enum class Opening { Now, Later };
    // Loads the pictures and, unless told to wait for open(), opens the window (SDL's video must
    // be initialised); check ok() afterwards.
    explicit SdlWindow(const Config& config, Opening when = Opening::Now);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool ok() const { return window_ != nullptr; }
    // The view and scale to open with, and the other view's scale for V (0: it does not fit the
    // display, whose usable area setDisplayArea gave, and V says so); before open().
    void setLayout(bool lcdView, int scale, int otherScale);
    void setDisplayArea(int w, int h) {
        areaW_ = w;
        areaH_ = h;
    }
    bool lcdView() const { return config_.lcdView; }
    // V: the other view, same instrument; a recording F9 started ends first.
    void switchView();
    // Opens the window at the scale set by then; false when SDL cannot.
    bool open();
    // The window's title: kTitle, then " - " and each of `parts` that is not empty ("TavrixMini -
    // Open cable - Task 1 of 3 done"); set before open() or while the window is shown.
    static constexpr const char* kTitle = "TavrixMini";
    void setTitle(const std::vector<std::string>& parts);
    const std::string& title() const { return title_; }
    // Runs a key script before the window opens, on the virtual clock exactly as the headless
    // runner does (every expiry on the way delivered); the window then goes on from the state and
    // the clock the script reached. Files its checks read are in `scriptDir` (empty: the current
    // folder); its `shot` and `clip` lines write into `exportDir` (empty: they are bad lines).
    // Returns the script's status.
    int runScript(std::istream& in, std::ostream& err, const std::string& scriptDir = {},
                  const std::string& exportDir = {});
    // The note on the cursor file when open() found it missing or refused; empty otherwise.
    const std::string& cursorProblem() const { return cursorProblem_; }
    SDL_Window* sdlWindow() const { return window_; }
    // Writes every instrument key event and screenshot from here on into `recorder` (nullptr: none).
    void recordTo(ScriptRecorder* recorder) { recorder_ = recorder; }

    // Handles one event at client time nowMs (timers due by then run first); false once the
    // window is to close. Time is handed in, so tests can drive the window on a virtual clock.
    bool handleEvent(const SDL_Event& event, int64_t nowMs);
    // Runs on real time until the window is closed: sleeps until the next event or the next due
    // timer. Returns the exit status.
    int run();

    void repaint() override;  // also puts the whole picture on the screen
    bool handShown() const { return handShown_; }
    const std::string& lastShot() const { return lastShot_; }
    // The recording F9 started, or null; the file F9 (or closing the window) last wrote.
    const Recorder* recording() const { return recording_.get(); }
    const std::string& lastRecording() const { return lastRecording_; }

protected:
    void showLcd() override;
    void showKey(int key, bool pressed) override;
    void showHandCursor() override;
    bool skipMissedTicks() const override { return !scripted_; }

private:
    // Client rectangle r, whose pixels are at src (rows srcPitch words apart), scaled onto the
    // window surface.
    void present(Rect r, const uint32_t* src, size_t srcPitch);
    void presentLcdChanges();
    Rect lcdPlace() const;  // where the LCD is in the window's client pixels
    int clientW() const;
    int clientH() const;
    // The two halves of present: the pixels onto the window surface, then that part to the screen.
    bool drawOnSurface(Rect r, const uint32_t* src, size_t srcPitch);
    void show(Rect r);
    void noteShown();  // the bookkeeping of a frame put on the screen
    // The LCD's own image on X11 (null elsewhere, or where the server cannot take it): made at
    // the first present at each scale the window takes.
    X11Lcd* x11Lcd();
    void setCursor(bool hand);
    void takeShot(bool wholeWindow);
    void pointer(bool down, int x, int y);  // a left-button press or release at client pixel (x, y)
    void toggleRecording();
    void stopRecording();
    void loadCursor(const std::string& path);
    void writeTimingReport(const char* path);

    Config config_;
    std::string title_ = kTitle;
    SDL_Window* window_ = nullptr;
    SDL_Surface* staging_ = nullptr;  // for a window surface of another pixel format
    // The LCD as last put on the window surface, to find the rows that changed; empty: none yet.
    std::vector<uint32_t> lcdShown_;
    std::unique_ptr<X11Lcd> x11Lcd_;
    int x11LcdScale_ = 0;  // the scale x11Lcd_ was tried at; 0: not yet
    int otherScale_ = 1;
    int areaW_ = 0, areaH_ = 0;
    SDL_Cursor* hand_ = nullptr;
    bool handShown_ = false;
    bool scripted_ = false;  // a script is running: time is virtual
    std::string cursorProblem_;
    bool presented_ = false;  // talked to the X server since SDL was last asked for events
    std::string lastShot_;
    ScriptRecorder* recorder_ = nullptr;
    std::unique_ptr<Recorder> recording_;
    std::string lastRecording_;
    // Timing report for tools/window-cpu.sh (TAVRIX_TIMING=FILE): the first frame, CPU time and how
    // late each wake-up for a due timer came, us, and the CPU time between presented frames.
    int64_t firstFrameRealtimeNs_ = 0, firstFrameCpuUs_ = 0;
    std::vector<int32_t> lateUs_;
    bool timing_ = false;
    std::vector<int64_t> frameCpuNs_;  // the process's CPU time at each frame presented, ns
    std::vector<int64_t> presentNs_;   // the CPU time each present of the LCD took, ns
};
