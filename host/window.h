// Runs the instrument in a desktop window until it is closed; returns the exit status. Prints one
// line and returns 2 when there is no display to open the window on.
#pragma once

struct Options;

int runWindow(const Options& opt);
