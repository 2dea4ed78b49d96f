// The signals that end a run from outside: SIGINT, SIGTERM, SIGHUP and SIGQUIT. Caught, they only
// set a flag; the run loops (the key-script runner, the clock's advance, the window's wait) look at
// it and end the run as its end would: a recording in progress is finished and kept, temporary
// files are removed. The program then ends by the same signal, so its parent sees the usual status.
#pragma once

// Catches the four signals, except one the program was started with ignored (nohup, a background
// job) which stays ignored. For main() only: the handlers are the whole process's.
void catchEndSignals();
// The signal caught, or 0. Safe to call at any time and as often as needed.
int endSignalCaught();
// Returns status when no signal was caught; otherwise flushes the standard streams and ends the
// program by the signal caught, its default action restored.
int endRun(int status);
