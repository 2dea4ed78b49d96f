// The desktop window in-process, on SDL's dummy video driver and a virtual clock: what its
// surface shows, mouse points at every scale, the PC keyboard, screenshots, repaints, closing.
#include <gtest/gtest.h>

#include <fstream>

#include "host/common/hotspots.h"
#include "host/capture/png_io.h"
#include "sdl_window_fixture.h"

namespace {

// One run per scale from 1 to 4. Client coordinates are multiplied by n to get window pixels, and
// a press just outside the circle has to do nothing before the one just inside counts.
TEST_F(SdlWindowTest, MouseAtEveryScalePowersOnAndTheSurfaceShowsThePicture) {
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE("scale " + std::to_string(n));
        // The pass before left the instrument powered on; without a reset, the poweredOn check
        // below could succeed with no press at all.
        resetInstrument();
        SdlWindow w(config(n));
        ASSERT_TRUE(w.ok()) << SDL_GetError();
        int width, height;
        SDL_GetWindowSize(w.sdlWindow(), &width, &height);
        EXPECT_EQ(width, 400 * n);
        EXPECT_EQ(height, 820 * n);
        EXPECT_TRUE(showsItsPicture(w)) << "the skin with a black LCD";

        const KeySpot& p = kKeySpots[KeyPower];
        // Window pixels of client x = centre + 20 lie outside the circle; centre + 19 inside.
        ASSERT_TRUE(w.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, n * (p.cx + 20), n * p.cy), 0));
        EXPECT_EQ(input.heldKey, -1);
        ASSERT_TRUE(w.handleEvent(mouse(SDL_MOUSEBUTTONUP, n * (p.cx + 20), n * p.cy), 10));
        // Adding n - 1 picks the last window pixel of the n by n block that shows one client
        // pixel. At scale 3, client x = c covers window x 3c to 3c + 2, and all three must map
        // back to c, so rounding up would miss the key here.
        ASSERT_TRUE(w.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, n * (p.cx + 19) + n - 1, n * p.cy + n - 1), 100));
        EXPECT_EQ(input.heldKey, KeyPower);
        EXPECT_TRUE(w.keyShownPressed(KeyPower));
        EXPECT_TRUE(showsItsPicture(w)) << "the power key pressed";
        // The press came at 100, so 1100 is exactly 1000 ms of holding, the least that powers the
        // instrument on.
        w.advanceTo(1100);
        EXPECT_EQ(dev.poweredOn, 1);
        EXPECT_TRUE(showsItsPicture(w)) << "the Modes list";
        ASSERT_TRUE(w.handleEvent(mouse(SDL_MOUSEBUTTONUP, n * p.cx, n * p.cy), 1200));
        EXPECT_FALSE(w.keyShownPressed(KeyPower));
        EXPECT_TRUE(showsItsPicture(w));
    }
}

TEST_F(SdlWindowTest, AReleaseOffEveryKeyEndsTheLongPress) {
    SdlWindow w(config(2));
    const KeySpot& p = kKeySpots[KeyPower];
    // The release at 500 comes halfway through the 1000 ms hold; running on to 3000 shows that the
    // long press was cancelled and not merely late.
    w.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 2 * p.cx, 2 * p.cy), 0);
    w.handleEvent(mouse(SDL_MOUSEBUTTONUP, -3, -7), 500);  // outside the window, as a grab delivers it
    w.advanceTo(3000);
    EXPECT_EQ(dev.poweredOn, 0);
    EXPECT_TRUE(w.keyShownPressed(KeyPower)) << "released over no key: the picture stays pushed in";
}

TEST_F(SdlWindowTest, AHeldPcKeyIsOnePressAndNoKeyClosesTheWindow) {
    SdlWindow w(config(1));
    ASSERT_TRUE(w.handleEvent(key(SDL_KEYDOWN, SDLK_p), 0));
    // Repeats arrive at 300, 600 and 900 with SDL's repeat field set to 1. Had the last one
    // restarted the hold, power would come on at 1900 and the check at 1000 would fail.
    for (int t = 300; t < 1000; t += 300) ASSERT_TRUE(w.handleEvent(key(SDL_KEYDOWN, SDLK_p, KMOD_NONE, 1), t));
    w.advanceTo(1000);
    EXPECT_EQ(dev.poweredOn, 1) << "the system's auto-repeat did not restart the long press";
    ASSERT_TRUE(w.handleEvent(key(SDL_KEYUP, SDLK_p), 1100));
    EXPECT_FALSE(w.keyShownPressed(KeyPower));

    // Held Down: the instrument's own repeat starts after a second.
    ASSERT_TRUE(w.handleEvent(key(SDL_KEYDOWN, SDLK_DOWN), 2000));
    // A repeat halfway through the wait: if it counted as a new press, the second would end at
    // 3500 and the timer would not yet run at 3000.
    ASSERT_TRUE(w.handleEvent(key(SDL_KEYDOWN, SDLK_DOWN, KMOD_NONE, 1), 2500));
    w.advanceTo(3000);
    EXPECT_TRUE(w.timerRunning(repeatTimer));
    ASSERT_TRUE(w.handleEvent(key(SDL_KEYUP, SDLK_DOWN), 3050));
    EXPECT_FALSE(w.timerRunning(repeatTimer));

    // Return opens a chooser, Escape and Backspace leave it; the window stays open throughout.
    ASSERT_TRUE(w.handleEvent(key(SDL_KEYDOWN, SDLK_UP), 4000));
    ASSERT_TRUE(w.handleEvent(key(SDL_KEYUP, SDLK_UP), 4010));
    // A copy is needed, because the keys below redraw dev.LcdFrame in place.
    const std::vector<uint32_t> list(dev.LcdFrame, dev.LcdFrame + kLcdPixels);
    for (SDL_Keycode leave : {SDLK_ESCAPE, SDLK_BACKSPACE}) {
        // Down moves off the entry, Return opens its chooser, the leaving key closes it and Up
        // moves back. The four cancel out, so the frame must equal the copy again and the second
        // leaving key starts from the same list.
        for (SDL_Keycode k : {SDL_Keycode(SDLK_DOWN), SDL_Keycode(SDLK_RETURN), leave, SDL_Keycode(SDLK_UP)}) {
            ASSERT_TRUE(w.handleEvent(key(SDL_KEYDOWN, k), 5000)) << SDL_GetKeyName(k);
            // Checked while Return is still down; without it, a Return that did nothing would let
            // the comparison after the loop pass.
            if (k == SDLK_RETURN) {
                EXPECT_FALSE(std::equal(list.begin(), list.end(), dev.LcdFrame)) << "a chooser";
            }
            ASSERT_TRUE(w.handleEvent(key(SDL_KEYUP, k), 5010)) << SDL_GetKeyName(k);
        }
        EXPECT_TRUE(std::equal(list.begin(), list.end(), dev.LcdFrame)) << SDL_GetKeyName(leave);
    }
    EXPECT_TRUE(showsItsPicture(w));
}

TEST_F(SdlWindowTest, ClosingEndsTheRunWithoutSaving) {
    const auto settings = dir / "data" / "serv" / "settings";
    // With the file gone beforehand, finding it at the end can only mean that something in the run
    // wrote it.
    std::filesystem::remove(settings);
    for (const SDL_Event& close : {windowEvent(SDL_WINDOWEVENT_CLOSE), SDL_Event{SDL_QUIT}}) {
        resetInstrument();
        SdlWindow w(config(1));
        w.handleEvent(key(SDL_KEYDOWN, SDLK_p), 0);
        w.advanceTo(1000);
        ASSERT_EQ(dev.poweredOn, 1);
        // False is how handleEvent tells its caller to end the run; P is still held at this point.
        // The window is also destroyed at the end of each pass, so the check after the loop covers
        // its destructor too.
        EXPECT_FALSE(w.handleEvent(close, 1100));
    }
    EXPECT_FALSE(std::filesystem::exists(settings));
}

TEST_F(SdlWindowTest, F12SavesTheLcdAndShiftF12TheWindowAsShown) {
    SdlWindow w(config(2));
    w.handleEvent(key(SDL_KEYDOWN, SDLK_p), 0);
    w.advanceTo(1000);
    w.handleEvent(key(SDL_KEYUP, SDLK_p), 1000);
    // Enter is never released in this test, so its pushed-in picture must still be in the window
    // shot taken at 1500.
    w.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 2 * kKeySpots[KeyEnter].cx, 2 * kKeySpots[KeyEnter].cy), 1100);

    int width, height;
    std::vector<uint32_t> px;
    std::vector<std::string> shots;
    for (int i = 0; i < 2; ++i) {
        w.handleEvent(key(SDL_KEYDOWN, SDLK_F12), 1200);
        w.handleEvent(key(SDL_KEYDOWN, SDLK_F12, KMOD_NONE, 1), 1300);  // auto-repeat: no further picture
        w.handleEvent(key(SDL_KEYUP, SDLK_F12), 1400);
        shots.push_back(w.lastShot());
    }
    EXPECT_NE(shots[0], shots[1]) << "a second shot in the same second keeps the first";
    for (const std::string& shot : shots) {
        EXPECT_EQ(std::filesystem::path(shot).parent_path(), dir / "shots");
        EXPECT_EQ(std::filesystem::path(shot).filename().string().rfind("tavrix-lcd-", 0), 0u) << shot;
        ASSERT_TRUE(readPng(shot, width, height, px)) << shot;
        // The LCD shot has one pixel per LCD pixel, although the window runs at scale 2.
        EXPECT_EQ(width, kLcdWidth);
        EXPECT_EQ(height, kLcdHeight);
        EXPECT_TRUE(std::equal(px.begin(), px.end(), dev.LcdFrame));
    }

    w.handleEvent(key(SDL_KEYDOWN, SDLK_F12, KMOD_LSHIFT), 1500);
    EXPECT_EQ(std::filesystem::path(w.lastShot()).filename().string().rfind("tavrix-window-", 0), 0u);
    ASSERT_TRUE(readPng(w.lastShot(), width, height, px));
    EXPECT_EQ(width, 800);
    EXPECT_TRUE(px == surface(w).px) << "the window as shown, Enter pressed";
    size_t files = 0;
    for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(dir / "shots")) ++files;
    // Two LCD shots and one window shot; a picture taken on auto-repeat would raise the count to
    // five.
    EXPECT_EQ(files, 3u);
}

TEST_F(SdlWindowTest, ARepaintShowsTheSkinAndTheLcdAndEveryKeyReleased) {
    SdlWindow w(config(1));
    // Copied by value before the press, so later drawing on the window's canvas cannot change the
    // reference.
    const Picture skin = w.picture().canvas();
    w.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, kKeySpots[KeyF2].cx, kKeySpots[KeyF2].cy), 0);
    // Proves that the press altered the surface; otherwise the comparison after the repaint would
    // hold even if the repaint did nothing.
    ASSERT_FALSE(surface(w).px == skin.px);
    // No button release is sent, so the repaint alone has to put the key picture back.
    w.handleEvent(windowEvent(SDL_WINDOWEVENT_EXPOSED), 10);
    EXPECT_TRUE(surface(w).px == skin.px) << "instrument off: the skin with a black LCD";
    EXPECT_FALSE(w.keyShownPressed(KeyF2));
}

TEST_F(SdlWindowTest, HandCursorOverHotspotsOnly) {
    SdlWindow w(config(3));
    const KeySpot& f4 = kKeySpots[KeyF4];
    // The hotspot's edge again, now vertically: 19 below the centre is inside and 20 is outside,
    // as for the power key's x.
    w.handleEvent(mouse(SDL_MOUSEMOTION, 3 * f4.cx, 3 * (f4.cy + 19)), 0);
    EXPECT_TRUE(w.handShown());
    w.handleEvent(mouse(SDL_MOUSEMOTION, 3 * f4.cx, 3 * (f4.cy + 20)), 10);
    EXPECT_FALSE(w.handShown());
    // The pointer still rests outside the circle, so the hand can only come from the key.
    w.handleEvent(key(SDL_KEYDOWN, SDLK_F4), 20);  // a key press shows the hand, as a click does
    EXPECT_TRUE(w.handShown());
}

TEST_F(SdlWindowTest, RunsWithoutAnyPictureFile) {
    std::filesystem::remove_all(dir / "data" / "bmp");
    SdlWindow w(config(1));
    ASSERT_TRUE(w.ok());
    // Each picture that had to be drawn is counted, while problems() below holds a single note for
    // all of them.
    EXPECT_EQ(w.picture().standIns(), 23);
    // File names are appended directly, so bmpDir must already end in a separator.
    const std::string bmp = config(1).bmpDir;
    EXPECT_EQ(w.picture().problems(),
              std::vector<std::string>{bmp + "TavrixPlus.bmp: missing; a drawn stand-in is used"})
        << "one note for the skin: the key pictures are not looked for without it";
    EXPECT_EQ(w.cursorProblem(), bmp + "harrow.cur: missing; a drawn stand-in is used");
    w.handleEvent(mouse(SDL_MOUSEMOTION, kKeySpots[KeyUp].cx, kKeySpots[KeyUp].cy), 0);
    w.handleEvent(key(SDL_KEYDOWN, SDLK_p), 0);
    w.advanceTo(1000);
    EXPECT_EQ(dev.poweredOn, 1);
    EXPECT_TRUE(showsItsPicture(w));
}

}  // namespace
