/*
 * Turns key, pointer and wait events into short action sentences. A pointer event on a key becomes
 * that key's press or release, and waiting time counts for the held key if there is one, else for
 * the pause. Key and pointer events flush the pause first, so a told wait stands before the action
 * that ended it.
 */
#include "host/capture/key_words.h"

#include "core/power.h"
#include "host/common/hotspots.h"

namespace {

// A pause shorter than this between two events is not told.
constexpr int64_t kToldPauseMs = 1000;

std::string point(int x, int y) { return std::to_string(x) + ", " + std::to_string(y); }

}  // namespace

std::string durationInWords(int64_t ms) {
    if (ms < 1000) return std::to_string(ms) + " ms";
    // Only whole minutes are told in minutes: 120000 gives "2 min", 90000 gives "90 s".
    if (ms % 60000 == 0) return std::to_string(ms / 60000) + " min";
    return secondsText(ms);
}

void KeyWords::flushPause() {
    if (pauseMs_ >= kToldPauseMs) {
        actions_.push_back("Wait " + durationInWords(pauseMs_));
        // A told wait ends a run of presses, so the next press starts a new sentence.
        lastTapKey_ = -1;
    }
    pauseMs_ = 0;
}

void KeyWords::add(const std::string& action, int tapKey) {
    if (tapKey >= 0 && tapKey == lastTapKey_ && !actions_.empty()) {
        // Rewrites the last sentence instead of adding one: "Press Down" becomes "Press Down 2
        // times".
        actions_.back() = std::string("Press ") + keyLabel(tapKey) + " " + std::to_string(++tapCount_) + " times";
        return;
    }
    actions_.push_back(action);
    lastTapKey_ = tapKey;
    tapCount_ = 1;
}

void KeyWords::press(int key) {
    flushPause();
    // Only one key is tracked, so one still down is told before the new key takes its place.
    if (held_ >= 0 && !heldTold_) add(std::string("Press and hold ") + keyLabel(held_));
    held_ = key;
    heldMs_ = 0;
    heldTold_ = false;
}

void KeyWords::release(int key) {
    flushPause();
    if (key != held_ || heldTold_) {
        add(std::string("Release ") + keyLabel(key));
    } else if (heldMs_ < kLongPressMs) {
        add(std::string("Press ") + keyLabel(key), key);
    } else {
        add(std::string("Hold ") + keyLabel(key) + " for " + durationInWords(heldMs_));
    }
    if (key == held_) held_ = -1;
}

void KeyWords::wait(int64_t ms) {
    if (held_ >= 0)
        heldMs_ += ms;
    else
        pauseMs_ += ms;
}

void KeyWords::mouseDown(int x, int y) {
    const int key = hitTestKey(x, y);
    if (key >= 0) return press(key);
    flushPause();
    add("Put the pointer down at " + point(x, y) + " (on no key)");
}

// A release off every key ends the press of the key held, as the instrument takes it.
void KeyWords::mouseUp(int x, int y) {
    const int key = hitTestKey(x, y);
    if (key >= 0) return release(key);
    if (held_ >= 0) return release(held_);
    flushPause();
    add("Lift the pointer at " + point(x, y) + " (on no key)");
}

std::vector<std::string> KeyWords::take() {
    flushPause();
    if (held_ >= 0 && !heldTold_) {
        add(std::string("Press and hold ") + keyLabel(held_));
        // Its release will then read "Release KEY", not a second full press.
        heldTold_ = true;
    }
    std::vector<std::string> out;
    out.swap(actions_);
    lastTapKey_ = -1;
    return out;
}
