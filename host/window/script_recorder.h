// What is done in the window, written down as a key script while it happens (--record-script):
// every instrument key press and release, and the time between them as `wait` lines, so that the
// headless runner replaying the file on its virtual clock delivers the same timer expiries between
// the same key events and reaches the same frames. The time before the first event is left out
// when the window opened on a fresh instrument (nothing runs while it is off), so a replay starts
// at once; after a start script it is kept, as that script's screen may be moving. F12 and
// Shift+F12 become `shot` and `shot window` lines captioned with the screen's name, so that a
// replay with --export writes the same pictures as a numbered series. Each line is written and
// flushed at once, so a crash or a kill keeps everything up to the last event.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "host/capture/output_file.h"

class ScriptRecorder {
public:
    ScriptRecorder() = default;
    ~ScriptRecorder();
    ScriptRecorder(const ScriptRecorder&) = delete;
    ScriptRecorder& operator=(const ScriptRecorder&) = delete;

    // Starts the recording in a new file beside path (a pipe or a device is written straight into,
    // one with no reader refused); the first `wait` counts from startMs, the
    // host clock when the recording begins (0, or where a start script left it). False, with the
    // reason, when no file can be written there.
    bool open(const std::string& path, int64_t startMs, std::string& error);
    // Gives the file path's name, replacing a file there; until then a file of that name is left
    // as it was, and a recording never placed is removed. False, with the reason, when it cannot.
    bool place(std::string& error);
    bool recording() const { return file_ != nullptr; }

    // The lines of the script that ran before the window opened, named `name`, so that a replay
    // starts from the same state and clock. Its lines that write files (`lcd`, `window`, `shot`,
    // ...) become comments, so the replay does not write them again; keys, waits and the manual's
    // prose lines stay as they are.
    void copyStartScript(const std::string& name, const std::string& text);

    // Times are the host clock at the moment the window handled the event, ms.
    void press(int64_t nowMs, int key);
    void release(int64_t nowMs, int key);
    // A mouse press or release that hit no key, at client pixel (x, y); written as `mouse down X Y`
    // or `mouse up X Y`, since the replay must send it through the same hit test.
    void mouse(int64_t nowMs, bool down, int x, int y);
    // A screenshot the window wrote, as `shot CAPTION` or `shot window CAPTION` at its moment: a
    // replay with --export writes the same picture as the next step of its series.
    void shot(int64_t nowMs, bool wholeWindow, const std::string& caption);
    // The time up to nowMs (the window closing), so that a replay ends at the same moment; then
    // the file is closed.
    void finish(int64_t nowMs);

private:
    void waitUntil(int64_t nowMs);
    void line(const std::string& text);

    OutputFile out_;
    std::FILE* file_ = nullptr;  // out_'s stream while the recording goes on
    std::string path_;
    int64_t lastMs_ = 0;     // the clock at the end of the last line written
    bool skipIdle_ = false;  // the time up to the first event is left out
};
