// The window's picture, shared by the desktop window and the headless runner so that both show
// the same pixels: the skin, each key's picture as last drawn, and the LCD at (83, 149).
#pragma once
#include <string>
#include <vector>

#include "host/skin/picture.h"

class WindowPicture {
public:
    // The skin and the 22 key pictures from bmpDir; each one that is missing or unusable is
    // replaced by a plainly drawn stand-in, so the window always works, and noted in problems().
    // With a stand-in skin the key pictures are not read: they are drawn for the stand-in.
    // Here only their headers are checked; the pixels are read when the picture is first used.
    explicit WindowPicture(const std::string& bmpDir);

    // The picture as the window shows it. The LCD part is brought up to date here, when the
    // picture is read: every change of LcdFrame is presented before the event that made it ends,
    // so this is the frame last presented, and presenting costs no copy into the picture.
    const Picture& canvas() const;
    int width() const { return canvas_.w; }
    int height() const { return canvas_.h; }
    static Rect lcdRect();
    static Rect keyRect(int key);  // the key picture's place: centre minus half size, 2w x 2h
    int standIns() const { return standIns_; }
    // One line for each file that was missing or refused, in the order they were read (see
    // standInNote); empty when every picture loaded.
    const std::vector<std::string>& problems() const { return problems_; }
    const Picture& keyPicture(int key, bool pressed) const;
    const Picture& skin() const;

    void repaint();  // the skin over everything, then the LCD: every key looks as the skin shows it
    // The key's picture into its rectangle. Like the LCD, the canvas catches up when it is read,
    // in the order the keys were drawn (the rectangles of the arrows and Enter overlap).
    void drawKey(int key, bool pressed);
    void drawLcd() { lcdStale_ = true; }  // LcdFrame into the LCD rectangle

    // The smallest skin that holds the LCD and every key picture, and the stand-in's size.
    static constexpr int kMinSkinW = 320, kMinSkinH = 620;
    static constexpr int kStandInW = 400, kStandInH = 820;

private:
    std::string keyPath(int key, bool pressed) const;
    void load() const;  // the pixels of the skin and the key pictures, once
    void copyIn(const Picture& from, Rect to) const;
    void ensureCanvas() const;
    std::string bmpDir_;
    mutable bool loaded_ = false;
    // Whether the header check found the file usable; otherwise a stand-in is drawn.
    mutable bool skinFromFile_ = false;
    bool keyFromFile_[11][2] = {};
    mutable Picture skin_;
    mutable Picture keys_[11][2];  // [key][0 released, 1 pressed]
    mutable Picture canvas_;
    mutable bool lcdStale_ = true;
    mutable bool fromSkin_ = true;  // the canvas is to be the skin again before it is used
    // Keys drawn since the canvas last caught up, oldest first, each key once as last drawn (its
    // own earlier picture is covered by the later one): key * 2 + pressed.
    mutable uint8_t pendingKeys_[11] = {};
    mutable int pendingCount_ = 0;
    mutable int standIns_ = 0;
    mutable std::vector<std::string> problems_;
};

// "PATH: PROBLEM; a drawn stand-in is used", PROBLEM being "missing" or "refused (REASON)" as
// the picture readers give it.
std::string standInNote(const std::string& path, const std::string& problem);

// Copies a w x h block of 32-bit pixels, n times larger by pixel repetition; every word written is
// or-ed with `orMask` (an opaque alpha byte, say). Pitches are row lengths in words.
void scaleBlock(const uint32_t* src, size_t srcPitch, int w, int h, int n, uint32_t* dst, size_t dstPitch,
                uint32_t orMask = 0);
// Rectangle r of src, n times larger, into a buffer at (n * r.x, n * r.y).
void scaleInto(const Picture& src, Rect r, int n, uint32_t* dst, size_t pitchWords, uint32_t orMask = 0);
Picture scaledPicture(const Picture& src, int n);
// The client pixel under window pixel (x, y) of a window drawn n times larger (rounding down, also
// left of or above the window).
inline int unscaleCoord(int v, int n) { return v >= 0 ? v / n : -((-v + n - 1) / n); }
