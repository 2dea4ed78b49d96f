// The window's LCD view in-process (SDL's dummy driver, a virtual clock): the LCD alone at every
// scale, the PC keys as in the whole window, the mouse clicking nothing, and V switching views
// with the instrument going on as it was.
#include <gtest/gtest.h>

#include "core/keys.h"
#include "host/common/hotspots.h"
#include "sdl_window_fixture.h"

namespace {

// Drives windows in the LCD view and checks that their surface is the instrument's frame, enlarged
// by the window's scale and nothing else. Events go in with rising virtual times, and the results
// are read from the window, from its surface and from the global dev and input that the window
// works on. Since the expected picture is built from dev.LcdFrame at the moment of the check, it
// follows whatever the instrument has drawn by then.
class LcdViewTest : public SdlWindowTest {
protected:
    static bool showsTheLcd(const SdlWindow& w) {
        return surface(w).px == scaledPicture(Picture{kLcdWidth, kLcdHeight, {dev.LcdFrame, dev.LcdFrame + kLcdPixels}},
                                              w.scale())
                                    .px;
    }
    static void windowSize(const SdlWindow& w, int& width, int& height) {
        SDL_GetWindowSize(w.sdlWindow(), &width, &height);
    }
};

TEST_F(LcdViewTest, TheLcdAloneAtEveryScaleWorkedByThePcKeys) {
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE("scale " + std::to_string(n));
        // The pass before left the instrument switched on; the check for a black LCD needs it off
        // again.
        resetInstrument();
        SdlWindow::Config c = config(n);
        c.lcdView = true;
        SdlWindow w(c);
        ASSERT_TRUE(w.ok()) << SDL_GetError();
        int width, height;
        windowSize(w, width, height);
        EXPECT_EQ(width, 232 * n);
        EXPECT_EQ(height, 174 * n);
        EXPECT_TRUE(showsTheLcd(w)) << "black";

        // Where the power key is in the whole window: the LCD view has no keys to click.
        const KeySpot& p = kKeySpots[KeyPower];
        // Client pixels of this view count from the LCD's own corner, so the LCD's offset in the
        // whole window is taken off before scaling.
        ASSERT_TRUE(w.handleEvent(mouse(SDL_MOUSEMOTION, n * (p.cx - kLcdClientX), n * (p.cy - kLcdClientY)), 0));
        EXPECT_FALSE(w.handShown());
        ASSERT_TRUE(w.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 10, 10), 0));
        // -1 means that no key is held.
        EXPECT_EQ(input.heldKey, -1);
        ASSERT_TRUE(w.handleEvent(mouse(SDL_MOUSEBUTTONUP, 10, 10), 10));

        ASSERT_TRUE(w.handleEvent(key(SDL_KEYDOWN, SDLK_p), 100));
        // Pressed at 100 and run to 1100, the power key has been held for the 1000 ms that switch
        // the instrument on.
        w.advanceTo(1100);
        ASSERT_TRUE(w.handleEvent(key(SDL_KEYUP, SDLK_p), 1200));
        EXPECT_EQ(dev.poweredOn, 1);
        EXPECT_TRUE(showsTheLcd(w)) << "the Modes list";
        // A chooser changes only part of the LCD: the rows sent must still make the whole.
        ASSERT_TRUE(w.handleEvent(key(SDL_KEYDOWN, SDLK_RETURN), 2000));
        ASSERT_TRUE(w.handleEvent(key(SDL_KEYUP, SDLK_RETURN), 2010));
        EXPECT_TRUE(showsTheLcd(w)) << "a chooser";
        ASSERT_TRUE(w.handleEvent(key(SDL_KEYDOWN, SDLK_DOWN), 2100));
        ASSERT_TRUE(w.handleEvent(key(SDL_KEYUP, SDLK_DOWN), 2110));
        EXPECT_TRUE(showsTheLcd(w)) << "the cursor a line down";
        // An expose changes nothing on the instrument, so the window has to repaint the same
        // frame.
        ASSERT_TRUE(w.handleEvent(windowEvent(SDL_WINDOWEVENT_EXPOSED), 2200));
        EXPECT_TRUE(showsTheLcd(w)) << "repainted";
    }
}

TEST_F(LcdViewTest, VSwitchesViewsAndTheInstrumentGoesOn) {
    // Opening is put off so that the layout can be set before open() uses it.
    SdlWindow w(config(1), SdlWindow::Opening::Later);
    // Starts in the whole window at scale 1; the 3 is the scale V must bring for the LCD view,
    // checked below.
    w.setLayout(false, 1, 3);
    ASSERT_TRUE(w.open());
    ASSERT_TRUE(w.handleEvent(key(SDL_KEYDOWN, SDLK_p), 0));
    w.advanceTo(1000);
    ASSERT_TRUE(w.handleEvent(key(SDL_KEYUP, SDLK_p), 1100));
    ASSERT_TRUE(w.handleEvent(key(SDL_KEYDOWN, SDLK_DOWN), 1200));
    ASSERT_TRUE(w.handleEvent(key(SDL_KEYUP, SDLK_DOWN), 1210));
    // A copy, because later keys draw over dev.LcdFrame in place.
    const std::vector<uint32_t> before(dev.LcdFrame, dev.LcdFrame + kLcdPixels);
    const int selected = dev.cursor;

    ASSERT_TRUE(w.handleEvent(key(SDL_KEYDOWN, SDLK_v), 1300));
    ASSERT_TRUE(w.handleEvent(key(SDL_KEYUP, SDLK_v), 1310));
    EXPECT_TRUE(w.lcdView());
    EXPECT_EQ(w.scale(), 3);
    int width, height;
    windowSize(w, width, height);
    EXPECT_EQ(width, 232 * 3);
    EXPECT_EQ(height, 174 * 3);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), dev.LcdFrame)) << "the same screen";
    EXPECT_EQ(dev.poweredOn, 1);
    EXPECT_EQ(dev.cursor, selected);
    EXPECT_TRUE(showsTheLcd(w));
    ASSERT_TRUE(w.handleEvent(key(SDL_KEYDOWN, SDLK_DOWN), 1400));
    ASSERT_TRUE(w.handleEvent(key(SDL_KEYUP, SDLK_DOWN), 1410));
    EXPECT_EQ(dev.cursor, selected + 1) << "the PC keys work in the LCD view";
    EXPECT_TRUE(showsTheLcd(w));

    ASSERT_TRUE(w.handleEvent(key(SDL_KEYDOWN, SDLK_v, KMOD_LCTRL), 1500));
    EXPECT_TRUE(w.lcdView()) << "Ctrl+V is no view key";
    // Back to the first view at its own scale, 1, not the LCD view's 3.
    ASSERT_TRUE(w.handleEvent(key(SDL_KEYDOWN, SDLK_v), 1600));
    EXPECT_FALSE(w.lcdView());
    EXPECT_EQ(w.scale(), 1);
    windowSize(w, width, height);
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 820);
    EXPECT_TRUE(showsItsPicture(w)) << "the whole window again, on the same screen";
    EXPECT_EQ(dev.cursor, selected + 1);
}

TEST_F(LcdViewTest, TheWholeWindowThatFitsNowhereIsRefusedWithALine) {
    SdlWindow w(config(1), SdlWindow::Opening::Later);
    // Starts in the LCD view at scale 4: 232 * 4 = 928 by 174 * 4 = 696, which fits 1024 x 768.
    // The whole window is 820 high even at scale 1, more than 768, so V must leave both view and
    // size alone.
    w.setLayout(true, 4, 0);
    w.setDisplayArea(1024, 768);
    ASSERT_TRUE(w.open());
    // Capturing starts after open(), so the text compared is what the V key alone printed.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(w.handleEvent(key(SDL_KEYDOWN, SDLK_v), 0));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tavrix-sim: the whole window, 400 x 820 at scale 1, does not fit the display's usable 1024 x 768; the "
              "LCD view stays\n");
    EXPECT_TRUE(w.lcdView());
    int width, height;
    windowSize(w, width, height);
    EXPECT_EQ(width, 928);
    EXPECT_EQ(height, 696);
    EXPECT_TRUE(showsTheLcd(w));
}

}  // namespace
