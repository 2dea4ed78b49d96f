// A host that keeps the window's picture up to date as the instrument draws: the headless runner
// uses it for `window PATH`, and the desktop window shows the same picture on the screen.
#pragma once
#include <string>

#include "host/common/script.h"
#include "host/common/sim_host.h"
#include "host/skin/window_picture.h"

class ComposedHost : public SimHost {
public:
    // Pictures come from bmpDir; the window is drawn `scale` times larger (1..4).
    ComposedHost(const std::string& bmpDir, int scale);

    const WindowPicture& picture() const { return picture_; }
    int scale() const { return scale_; }
    // Draws the window n times larger from now on; for a window not yet on the screen.
    void setScale(int n) { scale_ = n; }
    // What a full repaint of the window does: the skin, then the LCD; every key shows released.
    virtual void repaint();
    // The window picture as shown, scale included, as a PNG.
    bool writeWindowPng(const std::string& path, std::string& error) const;
    // Script hooks whose `window PATH` writes this picture.
    ScriptHooks scriptHooks() const;
    // One line for each picture file that was missing or refused, where the instrument's file
    // problems go too (standard error).
    void reportPictureProblems() const;

protected:
    void showLcd() override { picture_.drawLcd(); }
    void showKey(int key, bool pressed) override { picture_.drawKey(key, pressed); }

private:
    WindowPicture picture_;
    int scale_;
};
