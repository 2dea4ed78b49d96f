// The real program in a real window under Xvfb: holding the power hotspot with the mouse powers
// the instrument on, and the window shows exactly what the headless run of the same keys writes.
// The window is started as users start it, tavrix-sim becoming tavrix-sim-window, and also by
// starting tavrix-sim-window itself.
#include "host/common/hotspots.h"
#include "host/skin/window_picture.h"
#include "xvfb_fixture.h"

namespace {

using namespace xvfb;

struct Start {
    int scale;
    const char* program;  // the executable started for the window
};

class RealWindow : public XvfbTest, public ::testing::WithParamInterface<Start> {};

TEST_P(RealWindow, HoldingPowerShowsWhatTheHeadlessRunWrites) {
    const int n = GetParam().scale;
    const std::string data = (dir / "data").string(), scale = std::to_string(n);
    const std::vector<uint8_t> settingsBefore = [&] {
        std::ifstream f(dir / "data" / "serv" / "settings", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
    }();

    // The same keys headless: the window at start, the LCD and the window after holding power.
    std::ofstream(dir / "ref.script") << "window " << (dir / "start.png").string() << "\nhold power 1000\nlcd "
                                      << (dir / "lcd.png").string() << "\nwindow " << (dir / "end.png").string()
                                      << "\n";
    ASSERT_EQ(std::system(("'" SIM_EXE "' --headless --scale " + scale + " --data '" + data + "' --script '" +
                           (dir / "ref.script").string() + "'")
                              .c_str()),
              0);
    const Picture start = readPicture(dir / "start.png"), lcd = readPicture(dir / "lcd.png"),
                  end = readPicture(dir / "end.png");

    sim = spawn({GetParam().program, "--data", data, "--scale", scale}, display, (dir / "sim.log").string());
    const std::string window = waitForWindow();
    ASSERT_FALSE(window.empty()) << "no window appeared:\n" << fileText(dir / "sim.log");
    Picture shot;
    EXPECT_TRUE(waitFor(
        window, [&](const Picture& p) { return p.px == start.px; }, shot))
        << "the skin with a black LCD, " << start.w << " x " << start.h << " (shot " << shot.w << " x " << shot.h
        << ")";

    const KeySpot& power = kKeySpots[KeyPower];
    x("xdotool mousemove --window " + window + " " + std::to_string(n * power.cx) + " " + std::to_string(n * power.cy) +
      " mousedown 1");
    const Rect r = WindowPicture::lcdRect();
    const bool lcdShown = waitFor(
        window,
        [&](const Picture& p) {
            if (p.w != start.w || p.h != start.h) return false;
            for (int y = 0; y < n * r.h; ++y)
                for (int xx = 0; xx < n * r.w; ++xx)
                    if (p.at(n * r.x + xx, n * r.y + y) != lcd.at(xx / n, y / n)) return false;
            return true;
        },
        shot);
    x("xdotool mouseup 1");
    EXPECT_TRUE(lcdShown) << "the LCD rectangle never showed the headless LCD";
    EXPECT_TRUE(waitFor(
        window, [&](const Picture& p) { return p.px == end.px; }, shot))
        << "the whole window differs from the headless `window` picture";
    if (HasFailure())
        writePng((dir.parent_path() / "tavrix-window-e2e-last.png").string(), shot.w, shot.h, shot.px.data());

    const int status = stop(sim);
    sim = -1;
    EXPECT_EQ(status, kEndedBySigterm) << "SIGTERM closes the window, then ends the program by it:\n"
                                       << fileText(dir / "sim.log");
    std::ifstream f(dir / "data" / "serv" / "settings", std::ios::binary);
    EXPECT_TRUE(std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {}) == settingsBefore)
        << "closing saves nothing";
}

INSTANTIATE_TEST_SUITE_P(Starts, RealWindow,
                         ::testing::Values(Start{1, SIM_EXE}, Start{2, SIM_EXE}, Start{1, WINDOW_EXE}),
                         [](const auto& info) {
                             return "Scale" + std::to_string(info.param.scale) +
                                    (info.param.program == std::string(SIM_EXE) ? "" : "WindowProgramItself");
                         });

}  // namespace
