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

struct WindowLayout {
    bool lcdView = false;  // the LCD alone
    int scale = 1;
    // The scale of the other view, for switching to it; 0 when it fits the display at no scale.
    int otherScale = 1;
    std::string note;  // empty, or one line on what was changed to make the window fit
};
// The view and scale of a window whose whole picture is windowW x windowH (the LCD view is the
// LCD alone) on a display whose usable area is areaW x areaH (0 x 0: unknown, nothing is
// changed). Without --view the whole window, or the LCD view where the whole window fits at no
// scale; --view window that does not fit gives the LCD view too. Without --scale (asked 0) the
// largest of 1..4 that fits; a scale asked for that does not fit is lowered to the largest that
// does. The window is never made larger than the area, unless even the LCD alone at scale 1 is.
WindowLayout chooseWindowLayout(bool viewGiven, bool lcdView, int askedScale, int windowW, int windowH, int areaW,
                                int areaH);
// The largest scale of 1..4 at which w x h fits the area, or 0.
int largestFittingScale(int w, int h, int areaW, int areaH);
// The line said when the whole window cannot be shown on this display.
std::string wholeWindowDoesNotFit(int windowW, int windowH, int areaW, int areaH);
