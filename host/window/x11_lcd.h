// The LCD put into an SDL window on X11 straight from shared memory, without waiting for the
// server to answer: SDL's window surface waits for a round trip on every update, which costs as
// much CPU again as the update itself. Kept apart because Xlib's headers define names that clash
// with ordinary code.
#pragma once
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>

class X11Lcd {
public:
    // An image of w x h window pixels for `window`; nullptr where the window is not on X11, the
    // server shares no memory with this program (a remote display) or its pixels are not 32-bit
    // words 0x00RRGGBB. SDL's surface then does it all.
    static std::unique_ptr<X11Lcd> open(SDL_Window* window, int w, int h);
    ~X11Lcd();
    X11Lcd(const X11Lcd&) = delete;
    X11Lcd& operator=(const X11Lcd&) = delete;

    int width() const { return w_; }
    int height() const { return h_; }
    // Row y of the image, to write pixel words into. The server may still be reading the last
    // put: the first call after a put waits for it then (it has nearly always finished).
    uint32_t* row(int y);
    size_t pitchWords() const { return pitch_; }
    // The OR of every pixel word the server needs (an alpha byte on a 32-bit visual).
    uint32_t orMask() const { return orMask_; }
    // Sends image rows y0 .. y0 + h - 1 to window pixels (x, y + y0) and on; returns at once.
    void put(int x, int y, int y0, int h);

private:
    struct Impl;
    explicit X11Lcd(std::unique_ptr<Impl> impl, int w, int h, size_t pitch, uint32_t orMask);
    void waitForServer();
    std::unique_ptr<Impl> impl_;
    int w_, h_;
    size_t pitch_;
    uint32_t orMask_;
};
