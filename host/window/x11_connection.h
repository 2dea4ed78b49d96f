// The X server connection under an SDL window, kept apart because Xlib's headers define names
// (Window, None, ...) that clash with ordinary code.
#pragma once
#include <SDL.h>

// The connection's file descriptor, or -1 when the window is not on X11.
int xConnectionFd(SDL_Window* window);
