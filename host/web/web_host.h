// The host of the browser page: the window's picture, kept as RGBA bytes a canvas takes as they
// are, with the rectangle that changed since the page last drew; timers on the clock the page
// hands in (real milliseconds, or virtual ones for tests); and the save points of the settings
// file noticed, so the page can keep a copy of it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/skin/picture.h"
#include "host/common/sim_host.h"
#include "host/skin/window_picture.h"

class WebHost : public SimHost {
public:
    // Pictures come from bmpDir; the settings file watched is settingsPath.
    WebHost(const std::string& bmpDir, std::string settingsPath);

    const WindowPicture& picture() const { return picture_; }
    // Brings the RGBA copy (R, G, B, 255 per pixel, top row first) up to date and returns the
    // rectangle that changed since the last call; w == 0 when nothing did. The first call
    // returns the whole window. When the rectangle is the LCD's, the new pixels are in lcdRgba()
    // (232 x 174) only, and rgba() catches up with them at the next other change, whose
    // rectangle then holds the LCD's.
    Rect takeChanges();
    const uint8_t* rgba() const { return rgba_.data(); }
    const uint8_t* lcdRgba() const { return lcdRgba_.data(); }

    // Virtual time replays every period a jump of the clock passes, as scripts do; real time
    // skips the periods a stalled page missed, as the desktop window does.
    void setVirtualClock(bool on) { virtual_ = on; }
    // Whether the settings file differs from the last time this was asked (or from start).
    // The instrument writes it only while handling a key, so the page asks after input and
    // while a key is held (a held F4 repeats, and each repeat saves).
    bool settingsChanged();

protected:
    void showLcd() override;
    void showKey(int key, bool pressed) override;
    bool skipMissedTicks() const override { return !virtual_; }

private:
    void touch(Rect r);
    WindowPicture picture_;
    std::vector<uint8_t> rgba_;
    std::vector<uint8_t> lcdRgba_;
    bool rgbaLcdStale_ = false;  // lcdRgba_ holds a newer LCD than rgba_
    Rect changed_;
    std::string settingsPath_;
    std::vector<uint8_t> settingsSeen_;
    bool virtual_ = false;
};
