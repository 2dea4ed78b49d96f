// Runs the instrument in a desktop window until it is closed; returns the exit status. Prints one
// line and returns 2 when there is no display to open the window on.
#pragma once
#include <functional>
#include <string>

struct Options;

// The usable area of a display (without panels and docks), pixels; false when it is not known.
using UsableArea = std::function<bool(int& w, int& h)>;
// The area of the display the window opens on, as SDL tells it (video initialised).
bool displayUsableArea(int& w, int& h);

// With a key script (--script), the script runs first on the virtual clock, as headless; a bad
// line ends the run with status 2 before the window opens, otherwise the window opens on the
// state the script reached and its timers go on in real time from the script's clock.
int runWindow(const Options& opt, const UsableArea& usableArea = displayUsableArea);

struct ScaleChoice {
    int scale = 1;
    std::string warning;  // empty, or why the scale asked for does not fit
};
// The window's scale for a window picture of windowW x windowH: the one asked for (1..4), kept
// with a warning when it does not fit the usable area; without one (asked 0), the largest of 1..4
// that fits, or 1. An area of 0 x 0 is unknown: a scale asked for is kept without a word, and
// without one the window takes 1.
ScaleChoice chooseWindowScale(int asked, int windowW, int windowH, int areaW, int areaH);
