// F9 in the window, in-process on SDL's dummy video driver and a virtual clock: a recording of the
// window as it is shown, at its scale, into the shots folder, until F9 again or the window closes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>

#include "decoded_animation.h"
#include "host/common/hotspots.h"
#include "sdl_window_fixture.h"

namespace {

class WindowRecording : public SdlWindowTest {
protected:
    DecodedAnimation decode(const std::string& file) { return decodeAnimation(file, dir / "decoded"); }
    static void tapPcKey(SdlWindow& w, SDL_Keycode k, int64_t t) {
        w.handleEvent(key(SDL_KEYDOWN, k), t);
        w.handleEvent(key(SDL_KEYUP, k), t);
    }
};

TEST_F(WindowRecording, F9RecordsTheWindowAsShownUntilF9Again) {
    SdlWindow w(config(2));
    w.handleEvent(key(SDL_KEYDOWN, SDLK_p), 0);
    w.advanceTo(1000);
    w.handleEvent(key(SDL_KEYUP, SDLK_p), 1000);

    // Shown from 2000: the Modes list; from 2300 Down held (its picture pushed in, the cursor
    // moved); from 2400 a repaint that shows every key released; stopped at 3000.
    w.handleEvent(key(SDL_KEYDOWN, SDLK_F9), 2000);
    w.handleEvent(key(SDL_KEYDOWN, SDLK_F9, KMOD_NONE, 1), 2100);  // auto-repeat: no second start
    w.handleEvent(key(SDL_KEYUP, SDLK_F9), 2150);
    ASSERT_NE(w.recording(), nullptr);
    const Picture modes = surface(w);
    w.handleEvent(key(SDL_KEYDOWN, SDLK_DOWN), 2300);
    const Picture held = surface(w);
    w.handleEvent(windowEvent(SDL_WINDOWEVENT_EXPOSED), 2400);
    const Picture repainted = surface(w);
    ASSERT_FALSE(held.px == repainted.px);
    EXPECT_EQ(w.lastRecording(), "") << "nothing written while recording";
    tapPcKey(w, SDLK_F9, 3000);
    EXPECT_EQ(w.recording(), nullptr);

    const std::filesystem::path file = w.lastRecording();
    EXPECT_EQ(file.parent_path(), dir / "shots");
    EXPECT_TRUE(std::regex_match(file.filename().string(), std::regex("tavrix-window-[0-9]{8}-[0-9]{6}-[0-9]{3}\\.apng")))
        << file;
    EXPECT_FALSE(partFileLeft(file));
    const DecodedAnimation a = decode(file);
    ASSERT_EQ(a.error, "");
    EXPECT_EQ(a.w, 800);
    EXPECT_EQ(a.h, 1640);
    ASSERT_EQ(a.frames.size(), 3u);
    EXPECT_EQ(a.totalMs(), 1000);
    const struct {
        int startMs;
        const Picture* shown;
    } expected[] = {{0, &modes}, {300, &held}, {400, &repainted}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(a.frames[i].startMs, expected[i].startMs) << "frame " << i;
        EXPECT_TRUE(a.frames[i].shown.px == expected[i].shown->px) << "frame " << i << ": the window as shown";
    }
}

TEST_F(WindowRecording, ClosingTheWindowWhileRecordingWritesTheFile) {
    std::string file;
    {
        SdlWindow w(config(1));
        tapPcKey(w, SDLK_F9, 100);
        w.handleEvent(key(SDL_KEYDOWN, SDLK_p), 200);
        w.advanceTo(1200);
        EXPECT_FALSE(w.handleEvent(windowEvent(SDL_WINDOWEVENT_CLOSE), 1500));
        ASSERT_NE(w.recording(), nullptr);
        file = w.recording()->path();
    }
    const DecodedAnimation a = decode(file);
    ASSERT_EQ(a.error, "");
    EXPECT_EQ(a.w, 400);
    EXPECT_EQ(a.totalMs(), 1400) << "until the window closed";
    EXPECT_FALSE(partFileLeft(file));
}

// The pictures and the recording the window writes are made as an ordinary open makes a file:
// the umask's mode, like every other output.
TEST_F(WindowRecording, ShotsAndRecordingsTakeTheUmasksMode) {
    const mode_t saved = umask(027);
    std::vector<std::string> files;
    {
        SdlWindow w(config(1));
        w.handleEvent(key(SDL_KEYDOWN, SDLK_F12), 100);
        files.push_back(w.lastShot());
        w.handleEvent(key(SDL_KEYDOWN, SDLK_F12, KMOD_LSHIFT), 200);
        files.push_back(w.lastShot());
        tapPcKey(w, SDLK_F9, 300);
        tapPcKey(w, SDLK_F9, 400);
        files.push_back(w.lastRecording());
    }
    umask(saved);
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        struct stat st {};
        ASSERT_EQ(stat(f.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
        EXPECT_FALSE(partFileLeft(f));
    }
}

}  // namespace
