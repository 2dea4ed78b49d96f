// The keys a key script pressed, told in words for a manual: "Hold power for 1 s", "Press Down 3
// times", "Wait 5 s". Fed the script's events as they run; taken (and emptied) at each step.
//
//   a press and its release under kLongPressMs apart   "Press KEY" (the instrument saw one press)
//   the same key pressed so again, nothing between    "Press KEY N times"
//   a press held kLongPressMs or longer               "Hold KEY for D"
//   a press not yet released when the step is taken  "Press and hold KEY"; later "Release KEY"
//   the time between events, added up                "Wait D" from 1 s on; shorter pauses are
//                                                    a person's pace and are not told
//   the pointer on no key                            "Put the pointer down at X, Y (on no key)",
//                                                    "Lift the pointer at X, Y (on no key)"
// A pointer press on a key is that key's press. Keys are named as the skin labels them: power,
// Exit, Enter, Left, Right, Down, Up, F1..F4. D is "250 ms", "1 s", "1.5 s" or "2 min".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/capture/key_label.h"

class KeyWords {
public:
    void press(int key);
    void release(int key);
    void wait(int64_t ms);
    void mouseDown(int x, int y);
    void mouseUp(int x, int y);

    // The actions since the last take, one sentence each without its full stop ("Press Enter");
    // a key still held stays held into the next take.
    std::vector<std::string> take();

private:
    void flushPause();
    void add(const std::string& action, int tapKey = -1);

    std::vector<std::string> actions_;
    int lastTapKey_ = -1, tapCount_ = 0;  // the last action, when it is a run of presses of a key
    int held_ = -1;                       // the key pressed and not yet released, or -1
    int64_t heldMs_ = 0;                  // how long it has been held
    bool heldTold_ = false;               // its "Press and hold" was already taken
    int64_t pauseMs_ = 0;                 // the time since the last event
};

// A duration as a manual says it: "250 ms", "1 s", "1.5 s", "2 min".
std::string durationInWords(int64_t ms);
